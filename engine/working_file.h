#pragma once

#include <cstdio>
#include <string>

#include "notice.h"

namespace korpel {

// The working file that holds the latest listing. It lives at the path it is
// given; where that cannot be created (an installed program's directory is not
// writable by its users) it moves once to a private file of the user's own,
// made with a unique name in the user's runtime or temporary directory.
class WorkingFile {
public:
    explicit WorkingFile(std::string path);

    // The path in use: the one given, or the private file once moved there.
    const std::string& Path() const { return path_; }

    // Opens the file emptied for writing, as "w+". On failure returns null
    // and `failure` names the paths tried and the reason.
    std::FILE* OpenForRewrite(Notice& failure);

    // Whether this run has written the file at Path(); a file of that name
    // that it never wrote is somebody else's.
    bool Written() const { return written_; }

private:
    std::string path_;
    bool private_ = false;
    bool written_ = false;
};

}  // namespace korpel
