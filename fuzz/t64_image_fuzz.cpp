// The T64 reader on any bytes, taken as the whole container.
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korpel::fuzz::ExerciseImage(korpel::fuzz::FormatNamed("T64"), {data, size}, "fuzz.t64");
    return 0;
}
