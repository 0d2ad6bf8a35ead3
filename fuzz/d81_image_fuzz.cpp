// The D81 reader on any bytes, laid out over a D81 image (see DiskFromRecords).
#include "image_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& format = korpel::fuzz::FormatNamed("D81");
    const korpel::images::ImageBytes image = korpel::fuzz::DiskFromRecords(format, data, size);
    korpel::fuzz::ExerciseImage(format, image, "fuzz.d81");
    return 0;
}
