// The PC64 reader on any bytes, taken as the whole file.
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korpel::fuzz::ExerciseImage(korpel::fuzz::FormatNamed("P00"), {data, size}, "fuzz.p00");
    return 0;
}
