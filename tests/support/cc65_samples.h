#pragma once

// cc65's sample C programs built with cl65 (Debian package cc65), for the C64
// or another target, for the tests and benchmarks that take compiled code as
// it comes.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace korpel::test {

inline constexpr const char* kCc65Samples = "/usr/share/cc65/samples";

inline bool HaveCc65() { return std::system("command -v cl65 >/dev/null 2>&1") == 0 && std::filesystem::exists(kCc65Samples); }

// The files one build leaves in its directory.
struct Cc65Build {
    std::string prg;  // the program file
    std::string map;  // the linker's map
};

// Builds the sample `name` ("hello") with `options` ("-Oirs") for `target`
// ("c64", "vic20"; `config` a link configuration such as "vic20-32k.cfg",
// empty for the target's own) in `dir`, named after all three. Its source
// is copied there first: cl65 leaves its object file beside the source, and
// builds side by side would write over each other's. Nothing when the
// sample is missing or cl65 fails.
inline std::optional<Cc65Build> BuildCc65Sample(const TempDir& dir, const std::string& name, const std::string& options,
                                                const std::string& target = "c64", const std::string& config = "") {
    const std::string sample = std::string(kCc65Samples) + "/" + name + ".c";
    if (!std::filesystem::exists(sample)) return std::nullopt;
    const std::string prefix = target == "c64" ? name : target + "-" + name;
    const std::string source = dir.File(prefix + ".c");
    std::filesystem::copy_file(sample, source, std::filesystem::copy_options::overwrite_existing);
    const Cc65Build build{dir.File(prefix + options + ".prg"), dir.File(prefix + options + ".map")};
    const std::string linkConfig = config.empty() ? "" : " -C " + config;
    const std::string command = "cl65 -t " + target + linkConfig + " " + options + " -m '" + build.map + "' -o '" +
                                build.prg + "' '" + source + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return build;
}

}  // namespace korpel::test
