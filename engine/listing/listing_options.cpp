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
    }
    return analysis;
}

analysis::AnalysisOptions AnalysisOptionsOf(const ListingOptions& options, const FileFacts& facts) {
    analysis::AnalysisOptions analysis = AnalysisOptionsOf(options);
    if (analysis.trace) {
        analysis.named = facts.entries;
        analysis.data.insert(analysis.data.end(), facts.data.begin(), facts.data.end());
        analysis.symbols = facts.symbols;
        analysis.interruptName = facts.interruptName;
    }
    return analysis;
}

}  // namespace korpel
