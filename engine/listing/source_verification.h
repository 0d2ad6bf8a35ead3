#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "source/dialect.h"

namespace korpel::listing {

// Whether a source gives back the program: its first line's command run by
// the installed assembler, and the file that comes out compared with the
// program file.
struct SourceVerification {
    enum class Outcome {
        Verified,        // the assembler wrote the program file's very bytes
        Differs,         // it wrote something else
        Failed,          // it failed, or wrote nothing
        NotInstalled,    // a program or file the command needs is not there
    };
    Outcome outcome = Outcome::Failed;
    // "verified: ACME reassembles the source to the program's 2,565 bytes",
    // or what went wrong, beginning "not verified: ".
    std::string message;
    std::string log;  // what the assembler said, when it failed
};

// Assembles `source` (in `dialect`, whose first line is the command) in a
// private temporary directory, removed afterwards. The command runs without
// a shell: its words are the argument list, SOURCE and PROGRAM replaced by
// files in that directory, each program found on the PATH; a .jar it names
// is looked for in the variable NAME_JAR (KICKASS_JAR for KickAss.jar), the
// current directory, the PATH's directories and /usr/share/java. Each step
// may take `timeoutSeconds`. `programFile` is the load address and body.
SourceVerification VerifySource(const source::Dialect& dialect, std::string_view source,
                                std::span<const std::uint8_t> programFile, int timeoutSeconds = 120);

}  // namespace korpel::listing
