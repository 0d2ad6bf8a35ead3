// Any text as a project file, and as a VICE label file. No crash, no hang;
// a project that reads writes a file that reads back to the same project,
// and writing that gives the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "project/label_import.h"
#include "project/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto project = korpel::project::ParseProject(text, "fuzz.korpel", error);
    if (project) {
        const std::string written = korpel::project::WriteProject(*project);
        const auto again = korpel::project::ParseProject(written, "fuzz.korpel", error);
        if (!again || korpel::project::WriteProject(*again) != written) std::abort();
    } else if (error.rfind("fuzz.korpel", 0) != 0) {
        std::abort();  // every error names the file
    }
    std::vector<korpel::text::UserText> names;
    if (!korpel::project::ImportViceLabels(text, "fuzz.lbl", names, error) && !names.empty()) std::abort();
    return 0;
}
