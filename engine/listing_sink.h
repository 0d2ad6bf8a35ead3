#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace korpel {

// Where a listing's text goes, in blocks of a few KiB.
class ListingSink {
public:
    virtual ~ListingSink() = default;
    virtual void Write(std::string_view block) = 0;
};

// Collects the listing in memory; for tests and small listings.
class StringSink : public ListingSink {
public:
    void Write(std::string_view block) override { text.append(block); }
    std::string text;
};

// Writes to an open stdio stream. The first failure is kept and later writes
// are dropped, so the caller checks Ok() once at the end.
class FileSink : public ListingSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    void Write(std::string_view block) override;
    // Flushes the stream and reports whether every byte reached it.
    bool Finish();
    bool Ok() const { return error_ == 0; }
    int Error() const { return error_; }  // an errno value, 0 while all went well

private:
    std::FILE* file_;
    int error_ = 0;
};

}  // namespace korpel
