#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace korpel::program {

// Where a listing's text goes, in blocks of a few KiB.
class ListingSink {
public:
    virtual ~ListingSink() = default;
    virtual void Write(std::string_view block) = 0;
    // Whether a write has failed, so that nothing further need be produced.
    virtual bool Failed() const { return false; }
};

// Collects the listing in memory; for tests and small listings.
class StringSink : public ListingSink {
public:
    void Write(std::string_view block) override { text.append(block); }
    std::string text;
};

// Writes to an open stdio stream. The first failure is kept and later writes
// are dropped; the listing writer stops at it, and the caller checks Ok()
// once at the end.
class FileSink : public ListingSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    void Write(std::string_view block) override;
    bool Failed() const override { return error_ != 0; }
    // Bytes handed to the stream so far.
    std::uint64_t Written() const { return written_; }
    // Flushes the stream and reports whether every byte reached it.
    bool Finish();
    bool Ok() const { return error_ == 0; }
    int Error() const { return error_; }  // an errno value, 0 while all went well

private:
    std::FILE* file_;
    int error_ = 0;
    std::uint64_t written_ = 0;
};

}  // namespace korpel::program
