#include "analysis_options.h"

#include <vector>

#include "analysis/marks.h"
#include "text/address_text.h"
#include "command_line.h"

namespace korpel::cli {

bool ApplyAnalysisOption(std::string_view name, const std::string& value, CommandLine& line, std::string& error) {
    listing::ListingOptions& listing = line.listing;
    const std::string option = "--" + std::string(name);
    if (name == "analyze") {
        listing.Analyze = 1;
        return true;
    }
    if (name == "cpu") {
        if (value == "6510") {
            listing.Undocumented = 1;
        } else if (value == "6502") {
            listing.Undocumented = 0;
        } else {
            error = "invalid argument '" + value + "' for '--cpu': 6502 or 6510 expected";
            return false;
        }
        return true;
    }
    if (name == "labels") {
        if (value.empty()) {
            error = "the label file name is empty";
            return false;
        }
        if (!line.labels.empty()) {
            error = "more than one label file given";
            return false;
        }
        line.labels = value;
        return true;
    }
    std::string why;
    if (name == "entry") {
        const auto address = text::ParseAddress(value, why);
        if (!address) {
            error = "invalid argument for '" + option + "': " + why;
            return false;
        }
        listing.Entries.push_back(*address);
        line.hinted = true;
        return true;
    }
    const analysis::MarkKindFacts* kind = analysis::FindMarkKind(name);
    if (!kind || !kind->option) {
        error = "unknown analysis option '" + option + "'";
        return false;
    }
    const auto range = text::ParseAddressRange(value, why);
    if (!range) {
        error = "invalid argument for '" + option + "': " + why;
        return false;
    }
    listing.Marks.push_back({kind->kind, *range});
    line.hinted = true;
    return true;
}

namespace {

// "'--sprites', '--sprites-mc', '--chars' and '--chars-mc'": the options of
// the marks that `meaning` picks.
template <typename Picks>
std::string MarkOptions(Picks picks) {
    std::vector<std::string> names;
    for (const analysis::MarkKindFacts& kind : analysis::MarkKinds())
        if (kind.option && picks(kind)) names.push_back("'--" + std::string(kind.keyword) + "'");
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

}  // namespace

bool CheckAnalysisOptions(const CommandLine& line, std::string& error) {
    if (line.listing.Analyze) return true;
    const auto graphic = [](const analysis::MarkKindFacts& kind) { return kind.meaning == analysis::MarkMeaning::Graphic; };
    for (const analysis::Mark& mark : line.listing.Marks)
        if (graphic(analysis::FactsOf(mark.kind))) {
            error = "the options " + MarkOptions(graphic) + " need '--analyze'";
            return false;
        }
    if (line.hinted) {
        error = "the options '--entry', '--code' and '--data' need '--analyze'";
        return false;
    }
    if (line.listing.ShowReferences) {
        error = "the option '--references' needs '--analyze' or '--project'";
        return false;
    }
    if (!line.labels.empty()) {
        error = "the option '--labels' needs '--analyze'";
        return false;
    }
    if (!line.importLabels.empty()) {
        error = "the option '--import-labels' needs '--analyze' or '--project'";
        return false;
    }
    return true;
}

}  // namespace korpel::cli
