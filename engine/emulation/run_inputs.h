#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emulation/disk_drive.h"

namespace korpel::program {
struct ProgramImage;
}

namespace korpel::emulation {

class C64Machine;

// What a run is given from outside: keys to type, a disk drive as device 8.
struct RunInputs {
    std::vector<std::uint8_t> keys;     // PETSCII, typed as the program asks
    std::shared_ptr<DiskDrive> drive;   // null: nothing on the serial bus
};

// The drive for a run of `program`: the image or folder `disk` names, else
// the disk image the program was opened from ("disk.d64:NAME"), else none.
// Null with `error` filled when `disk` cannot be read.
std::shared_ptr<DiskDrive> DriveForRun(const program::ProgramImage& program, const std::optional<std::string>& disk,
                                       std::string& error);

// Attaches the inputs to a machine that was reset: the drive, the keys.
void GiveInputs(C64Machine& machine, const RunInputs& inputs);

}  // namespace korpel::emulation
