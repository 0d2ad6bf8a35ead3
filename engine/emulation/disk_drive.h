#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "images/disk_image.h"

namespace korpel::emulation {

// A disk drive at the level of its DOS, as the serial bus sees it: files
// opened by name on secondary addresses 0-14 (0 reads, 1 writes, "$" the
// directory as LOAD delivers it), the command channel 15 with the DOS's
// status messages, scratch, rename, copy and new on it. The files come from
// a disk image (through engine/images, read when opened) or from a folder
// of program files. Whatever the program writes stays in this copy in
// memory; the user's files are never written. Code sent to run in the
// drive (M-E, B-E, U3-U8) cannot run here: the drive says so through
// DriveCodeRequested(). Facts: the 1541 user's manual (commands, error
// messages), Commodore's 1541 DOS source (mist64/cbmsrc DOS_1541_05:
// erproc.src, lstdir.src) and pagetable.com's "LOAD"$",8" article.
class DiskDrive {
public:
    // A drive with the disk image `bytes` (`fileName` names it in errors);
    // nothing, with `error`, when no format reads it.
    static std::shared_ptr<DiskDrive> FromImage(std::vector<std::uint8_t> bytes, const std::string& fileName,
                                                std::string& error);
    // A drive whose files are those of the folder `path` (NAME.PRG as a PRG
    // named NAME, .SEQ and .USR likewise; other files as PRGs of their
    // whole name).
    static std::shared_ptr<DiskDrive> FromFolder(const std::string& path, std::string& error);

    // Back to the disk as given, every channel closed, status 00.
    void Reset();

    // The bus's view: OPEN (SECOND $Fx, the name, UNLSN), CLOSE (SECOND
    // $Ex), data to a channel (SECOND $6x, bytes, UNLSN ends a command),
    // data from a channel (TALK, TKSA $6x): false when it has nothing to
    // send; `last` marks the final byte (EOI).
    void Open(std::uint8_t channel, std::span<const std::uint8_t> name);
    void Close(std::uint8_t channel);
    void Receive(std::uint8_t channel, std::uint8_t byte);
    void EndOfData(std::uint8_t channel);
    bool Send(std::uint8_t channel, std::uint8_t& byte, bool& last);

    // The last code-running command, "M-E $0500", or empty.
    const std::string& DriveCodeRequested() const { return driveCode_; }
    void ClearDriveCode() { driveCode_.clear(); }
    // The status the command channel would send now, "00, OK,00,00".
    std::string StatusText() const;

private:
    struct File {
        images::DirectoryEntry entry;
        std::optional<std::vector<std::uint8_t>> bytes;  // read when first opened
        std::string path;                                // in a folder
        bool deleted = false;
    };
    struct Channel {
        bool open = false;
        bool writing = false;
        std::size_t file = 0;            // the file written
        std::vector<std::uint8_t> data;  // what it sends, or what was written
        std::size_t at = 0;
    };

    DiskDrive() = default;
    void SetStatus(int code, int track = 0, int sector = 0);
    void Command(std::span<const std::uint8_t> command);
    const std::vector<std::uint8_t>* Contents(File& file);
    File* Find(std::span<const std::uint8_t> pattern);
    std::vector<std::uint8_t> DirectoryListing(std::span<const std::uint8_t> pattern);
    int BlocksUsed() const;
    int DiskBlocks() const;  // of the files on the disk as given

    std::vector<std::uint8_t> image_;
    const images::ImageFormat* format_ = nullptr;
    images::ImageDirectory directory_;
    std::vector<File> disk_;   // as given
    std::vector<File> files_;  // as the program left them
    int blocksFree_ = 0;
    int capacity_ = 0;         // blocks, for DISK FULL
    std::array<Channel, 16> channels_{};
    std::vector<std::uint8_t> command_;
    int status_ = 0, statusTrack_ = 0, statusSector_ = 0;
    std::string driveCode_;
    std::vector<std::uint8_t> memoryRead_;  // M-R's answer, sent on channel 15
};

}  // namespace korpel::emulation
