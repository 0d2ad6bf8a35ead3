#pragma once

#include <cstdio>
#include <string>

#include "program/notice.h"

namespace korpel::program {

// The working file that holds the latest listing. The path it is given is
// used only when this run can create the file there itself: an existing file
// of that name (the user's own, a link, another instance's) is never opened.
// Otherwise, and where the directory is not writable, the listing goes to a
// private file with a unique name in the user's runtime directory or, failing
// that, the temporary directory. The file in use is held open and locked for
// the life of the object, so a second instance sees that it is taken.
class WorkingFile {
public:
    explicit WorkingFile(std::string path);
    ~WorkingFile();
    WorkingFile(const WorkingFile&) = delete;
    WorkingFile& operator=(const WorkingFile&) = delete;

    // The path in use: the one given, or the private file once moved there.
    const std::string& Path() const { return path_; }

    // Opens the file emptied for writing, as "w+". On failure returns null
    // and `failure` names the paths tried and the reason.
    std::FILE* OpenForRewrite(Notice& failure);

    // Whether the file now at Path() is the one this run created and wrote;
    // anything else there is somebody else's.
    bool Written() const;

private:
    bool Claim(Notice& failure);
    bool StillOurs() const;
    void Drop();

    std::string requested_;
    std::string path_;
    int fd_ = -1;
};

}  // namespace korpel::program
