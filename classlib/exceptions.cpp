#include "exceptions.h"

#include <utility>

namespace korpel::classlib {

Exception::Exception(std::string message, std::string detail)
    : message_(std::move(message)), detail_(std::move(detail)) {}

EFCreateError::EFCreateError(const std::string& path, std::string reason)
    : Exception("Cannot create file " + path, std::move(reason)) {}

EFOpenError::EFOpenError(const std::string& path, std::string reason)
    : Exception("Cannot open file " + path, std::move(reason)) {}

EReadError::EReadError(const std::string& path, std::string reason)
    : Exception("Cannot read file " + path, std::move(reason)) {}

EWriteError::EWriteError(const std::string& path, std::string reason, bool fileKept)
    : Exception("Cannot write file " + path,
                std::move(reason) + (fileKept ? "; the file was left as it was" : "; the file is incomplete")) {}

}  // namespace korpel::classlib
