#pragma once

#include <string>
#include <string_view>

namespace korpel::program {
class ReplacementFile;
}

namespace korpel::classlib {

// Turns CR LF and lone CR into LF.
void NormaliseLineBreaks(std::string& text);

// Writes `text` to `path` as lines each ending in CR LF, the last one
// included; a line break at the very end starts no further line. Creates the
// file or replaces it; a file replaced stays as it was until the new one is
// complete, and then keeps its mode (and a link to it stays a link). Throws
// EFCreateError when the file cannot be created and EWriteError when not
// every byte reached it; the file at `path` is then untouched.
void SaveLinesToFile(std::string_view text, const std::string& path);

// Ends the replacement of `path` once the writing of `file` ended with
// `writeError` (0 or an errno): commits it, or abandons it and leaves the
// old file. Throws EWriteError when the writing or the commit failed.
void FinishReplacement(program::ReplacementFile& file, int writeError, const std::string& path);

// The whole content of `path`. Throws EFOpenError when it cannot be opened
// and EReadError when reading fails.
std::string ReadWholeFile(const std::string& path);

}  // namespace korpel::classlib
