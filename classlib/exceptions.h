#pragma once

#include <exception>
#include <string>

namespace korpel::classlib {

// The class library's own exception: a message for the user and, where
// known, the reason behind it.
class Exception : public std::exception {
public:
    explicit Exception(std::string message, std::string detail = {});
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }
    const std::string& Detail() const { return detail_; }

private:
    std::string message_;
    std::string detail_;
};

// A file could not be created or replaced.
class EFCreateError : public Exception {
public:
    EFCreateError(const std::string& path, std::string reason);
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
public:
    EFOpenError(const std::string& path, std::string reason);
};

// Reading a file failed part way.
class EReadError : public Exception {
public:
    EReadError(const std::string& path, std::string reason);
};

// Writing a file failed part way; what is on disk is incomplete, or, with
// `fileKept`, the file is as it was before.
class EWriteError : public Exception {
public:
    EWriteError(const std::string& path, std::string reason, bool fileKept = false);
};

}  // namespace korpel::classlib
