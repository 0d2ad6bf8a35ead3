#pragma once

#include <optional>

#include "component.h"
#include "emulation/unpack.h"
#include "file_dialogs.h"
#include "listing/listing_options.h"
#include "menu.h"
#include "program/program_image.h"

namespace korpel::ui {

class TForm1;

// The commands that run the program on the model of the C64: File > Unpack,
// File > Save Unpacked Program As..., Options > Trace by Running.
class RunCommands : public classlib::TComponent {
public:
    explicit RunCommands(TForm1& form);

    classlib::TMenuItem* Unpack1;
    classlib::TMenuItem* SaveUnpacked1;
    classlib::TMenuItem* TraceByRunning1;
    classlib::TSaveDialog* SaveUnpackedDialog1;

    // The options a rendering of `image` uses: `options`, with the unpacked
    // program's header line when `image` is it, and with what running it
    // found when Trace by Running and the analysis are on.
    korpel::listing::ListingOptions OptionsFor(const korpel::program::ProgramImage& image, const korpel::listing::ListingOptions& options);

    void UnpackClick();
    void SaveUnpackedClick();
    void TraceByRunningClick();

private:
    bool Shows(const korpel::program::ProgramImage& image) const;

    TForm1& form_;
    std::optional<korpel::emulation::UnpackResult> unpacked_;  // the last program unpacked
};

}  // namespace korpel::ui
