#include "listing/listing_options.h"
#include "text/names.h"

#include <algorithm>
#include <cctype>

namespace korpel::listing {

namespace {

}  // namespace

analysis::AnalysisOptions AnalysisOptionsOf(const ListingOptions& options) {
    analysis::AnalysisOptions analysis;
    analysis.undocumented = options.Undocumented != 0;
    analysis.trace = options.Analyze != 0;
    analysis.machine = options.Machine;
    if (analysis.trace) {
        analysis.entries = options.Entries;
        analysis.marks = options.Marks;
        analysis.names = options.Names;
        analysis.comments = options.Comments;
        analysis.notes = options.Notes;
        analysis.constants = options.Constants;
        analysis.operandForms = options.OperandForms;
        analysis.findText = true;  // text among the data reads as strings
    }
    return analysis;
}

analysis::AnalysisOptions AnalysisOptionsOf(const ListingOptions& options, const program::FileFacts& facts) {
    analysis::AnalysisOptions analysis = AnalysisOptionsOf(options);
    if (analysis.trace) {
        // The format's entries and their names; the user's names follow
        // and so win where both name one address. A name taken already
        // (two tunes in one memory both have an INIT) gets a number.
        std::vector<text::UserText> named;
        auto taken = [&](const std::string& name) {
            auto same = [&](const text::UserText& t) { return text::Lower(t.text) == text::Lower(name); };
            return std::any_of(named.begin(), named.end(), same) ||
                   std::any_of(analysis.names.begin(), analysis.names.end(), same);
        };
        for (const text::UserText& entry : facts.entries) {
            analysis.entries.push_back(entry.address);
            if (entry.text.empty()) continue;
            const std::string name = text::UniqueName(entry.text, taken);
            named.push_back({entry.address, name});
        }
        analysis.names.insert(analysis.names.begin(), named.begin(), named.end());
        for (const text::AddressRange& range : facts.data) analysis.marks.push_back({analysis::MarkKind::Data, range});
        analysis.symbols = facts.symbols;
        analysis.interruptName = facts.interruptName;
    }
    return analysis;
}

}  // namespace korpel::listing
