#pragma once

namespace korpel::cli {

// Ends the process on SIGINT, SIGTERM, SIGHUP and the other signals that
// end a process by default (SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, ...) as it
// would have ended, but with no half-written temporary left behind where
// the temporary has a name (a signal ignored when the program started stays
// ignored). SIGXFSZ is ignored, so that a write past
// the file-size limit fails with EFBIG and is reported like any other write
// error, the old file kept.
void CleanUpOnSignals();

}  // namespace korpel::cli
