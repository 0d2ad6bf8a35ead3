// The SID tune reader on any bytes, taken as the whole file.
#include "format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    korpel::formats::OpenedFormat opened;
    opened.file.path = "fuzz.sid";
    opened.file.bytes.assign(data, data + size);
    korpel::Notice failure;
    opened.sid = korpel::formats::ReadSid("fuzz.sid", opened.file.bytes, failure, opened.warnings);
    if (!opened.sid) return 0;
    korpel::fuzz::ListEveryWay(opened);
    return 0;
}
