// The D71 reader on any bytes, laid out over a D71 image (see DiskFromRecords).
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& format = korpel::fuzz::FormatNamed("D71");
    const korpel::images::ImageBytes image = korpel::fuzz::DiskFromRecords(format, data, size);
    korpel::fuzz::ExerciseImage(format, image, "fuzz.d71");
    return 0;
}
