#include "emulation/run_inputs.h"

#include <filesystem>

#include "emulation/c64_machine.h"
#include "images/image_argument.h"
#include "images/image_file.h"
#include "program/program_image.h"

namespace korpel::emulation {

namespace {

std::shared_ptr<DiskDrive> DriveFromPath(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return DiskDrive::FromFolder(path, error);
    program::Notice failure;
    std::optional<images::OpenedImage> image = images::OpenImage(path, failure);
    if (!image) {
        error = failure.detail.empty() ? failure.text : failure.detail;
        return nullptr;
    }
    return DiskDrive::FromImage(std::move(image->bytes), path, error);
}

}  // namespace

std::shared_ptr<DiskDrive> DriveForRun(const program::ProgramImage& program, const std::optional<std::string>& disk,
                                       std::string& error) {
    if (disk) return DriveFromPath(*disk, error);
    // A program read from a disk image finds that disk in drive 8.
    const std::optional<images::ImageArgument> from = images::SplitImageArgument(program.FileName);
    if (!from || !from->name) return nullptr;
    std::string ignored;
    std::shared_ptr<DiskDrive> drive = DriveFromPath(from->image, ignored);
    return drive;
}

void GiveInputs(C64Machine& machine, const RunInputs& inputs) {
    machine.AttachDrive(inputs.drive);
    machine.Keys().Type(inputs.keys);
}

}  // namespace korpel::emulation
