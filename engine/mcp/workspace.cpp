#include "mcp/workspace.h"

#include <algorithm>
#include <cctype>

#include "text/address_text.h"
#include "analysis/analysed_program.h"
#include "c64/device_comments.h"
#include "listing/run_options.h"
#include "opening/chooser.h"
#include "opening/name_meaning.h"
#include "opening/open_name.h"
#include "project/project_program.h"
#include "project/project_opening.h"

namespace korpel::mcp {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool Workspace::Open(const std::string& name, const OpenChoices& choices, std::string& fault,
                     std::vector<std::string>& warnings) {
    if (name == "-") {
        fault = "standard input carries the protocol: name a file to open";
        return false;
    }
    // The name as the window's start-up argument reads it (IMAGE:NAME,
    // CART.crt:N, FILE@$ADDR, a project); the choices given as korpel-list's
    // --file, --bank and --load-address are read with it.
    const opening::GivenChoices given{choices.file, choices.bank, choices.loadAddress};
    const bool chosen = choices.file || choices.bank || choices.loadAddress;
    const opening::NameMeaning meaning =
        opening::MeaningOfName(name, chosen ? opening::NameSource::CommandLine : opening::NameSource::StartUp, given);
    if (chosen) {
        const opening::ChoiceMisfit misfit = opening::CheckGivenChoices(name, given);
        // As korpel-list says it of --bank, --file and --load-address.
        if (misfit == opening::ChoiceMisfit::BankOfNoCartridge)
            fault = "the argument bank of open applies to a cartridge image (.crt) only";
        if (misfit == opening::ChoiceMisfit::FileOfAFormat)
            fault = "the argument file of open applies to a disk or tape image only";
        if (choices.loadAddress && choices.file)
            fault = "the argument load_address of open does not apply with file";
        if (opening::IsProjectFileName(name))
            fault = name + ": a project names its program, and takes no file, bank or load_address";
        if (!fault.empty()) return false;
    }
    const program::ShowNotice warn = [&](const program::Notice& notice) { warnings.push_back(notice.detail); };
    opening::GivenChooser chooser(given);
    opening::Opened opened;
    program::Notice failure;
    if (!opening::Open(opened, meaning, chooser, failure, warn)) {
        fault = failure.detail.empty() ? name + ": nothing was opened" : failure.detail;
        return false;
    }
    program::ProgramImage& image = opened.program;
    if (opened.project) {
        // Checked against its program as korpel-list --project checks it.
        listing::ListingOptions options;
        project::ProjectOpeningWarnings said;
        const bool applied = project::OpenProjectOver(*opened.project, name, image, project::ChangedWording::Line,
                                                      project::TextsInside::FoundNow, options, said, fault);
        if (!said.changed.empty()) warnings.push_back(said.changed);
        warnings.insert(warnings.end(), said.applied.begin(), said.applied.end());
        if (!applied) return false;
        warnings.insert(warnings.end(), said.inside.begin(), said.inside.end());
    }
    image_ = std::move(image);
    session_.Opened(image_.FileName, image_, opened.project ? &*opened.project : nullptr,
                    opened.project ? name : std::string());
    format_ = opening::FormatName(meaning.kind == opening::NameMeaning::Kind::Project
                                      ? opening::MeaningOfName(project::ProgramPath(name, opened.project->program),
                                                               opening::NameSource::Also)
                                      : meaning);
    unpacked_.reset();
    listing_.reset();
    return true;
}

void Workspace::TakeUnpacked(const emulation::UnpackResult& result) {
    image_ = listing::UnpackedImage(image_, result);
    unpacked_ = result;
    listing_.reset();
}

listing::ListingOptions Workspace::Options() const {
    listing::ListingOptions options;
    project::PutProjectOptions(session_.Current(), options);
    if (unpacked_) listing::AddUnpackNotes(options, *unpacked_);
    return options;
}

std::string Workspace::FormRefusal(const project::Project& changed, std::uint16_t address) const {
    listing::ListingOptions options = Options();
    project::PutProjectOptions(changed, options);
    static const std::vector<std::uint8_t> kNoBody;
    const analysis::AnalysedProgram program = analysis::Analyse(
        image_.Body ? *image_.Body : kNoBody, image_.LoadAddress, listing::AnalysisOptionsOf(options, image_.Facts));
    for (const analysis::RefusedForm& refused : program.refusedForms)
        if (refused.address == address) return "the operand keeps its form: " + refused.reason;
    return {};
}

const listing::ItemListing& Workspace::Listing() {
    if (!listing_) listing_ = listing::ListItems(image_, Options(), c64::CommentSource(c64::LookupDeviceComment));
    return *listing_;
}

std::optional<std::uint16_t> Workspace::AddressOf(std::string_view text, std::string& fault) {
    // A name comes before a number written without "$" or "0x" (ADD is a
    // name before it is $0ADD).
    const bool marked = !text.empty() && (text[0] == '$' || text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X");
    if (!marked && Loaded())
        for (const listing::NamedAddress& named : Listing().names)
            if (SameName(named.name, text)) return static_cast<std::uint16_t>(named.address);
    std::string why;
    if (const std::optional<std::uint16_t> address = text::ParseAddress(text, why)) return address;
    fault = "\"" + std::string(text) + "\" is neither an address ($080D, 0x080D, 080D) nor a name of the listing";
    return std::nullopt;
}

std::optional<text::AddressRange> Workspace::RangeOf(std::string_view text, std::string& fault) {
    const std::size_t dash = text.find('-');
    const std::optional<std::uint16_t> first = AddressOf(text.substr(0, dash), fault);
    if (!first) return std::nullopt;
    if (dash == std::string_view::npos) return text::AddressRange{*first, *first};
    const std::optional<std::uint16_t> last = AddressOf(text.substr(dash + 1), fault);
    if (!last) return std::nullopt;
    if (*last < *first) {
        fault = "the range " + std::string(text) + " ends before it starts";
        return std::nullopt;
    }
    return text::AddressRange{*first, *last};
}

bool Workspace::InBody(std::uint16_t address, std::string& fault) const {
    const std::int64_t end = std::min<std::int64_t>(std::int64_t{image_.LoadAddress} + image_.BodyLength(), 0x10000);
    if (address >= image_.LoadAddress && address < end) return true;
    fault = image_.BodyLength() == 0 ? "the program's body is empty"
                                     : text::FormatAddress(address) + " lies outside the program's body: " +
                                           text::FormatAddress(static_cast<unsigned>(image_.LoadAddress)) + "-" +
                                           text::FormatAddress(static_cast<unsigned>(end - 1));
    return false;
}

}  // namespace korpel::mcp
