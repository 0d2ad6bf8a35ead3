#include "listing/listing_options.h"

namespace korpel {

analysis::AnalysisOptions AnalysisOptionsOf(const ListingOptions& options) {
    analysis::AnalysisOptions analysis;
    analysis.undocumented = options.Undocumented != 0;
    analysis.trace = options.Analyze != 0;
    if (analysis.trace) {
        analysis.entries = options.Entries;
        analysis.code = options.CodeRanges;
        analysis.data = options.DataRanges;
        analysis.text = options.TextRanges;
        analysis.screen = options.ScreenRanges;
        analysis.words = options.WordRanges;
        analysis.names = options.Names;
        analysis.comments = options.Comments;
        analysis.notes = options.Notes;
    }
    return analysis;
}

analysis::AnalysisOptions AnalysisOptionsOf(const ListingOptions& options, const FileFacts& facts) {
    analysis::AnalysisOptions analysis = AnalysisOptionsOf(options);
    if (analysis.trace) {
        // The format's entries and their names; the user's names follow
        // and so win where both name one address.
        for (const analysis::UserText& entry : facts.entries) {
            analysis.entries.push_back(entry.address);
            if (!entry.text.empty()) analysis.names.insert(analysis.names.begin(), entry);
        }
        analysis.data.insert(analysis.data.end(), facts.data.begin(), facts.data.end());
        analysis.symbols = facts.symbols;
        analysis.interruptName = facts.interruptName;
    }
    return analysis;
}

}  // namespace korpel
