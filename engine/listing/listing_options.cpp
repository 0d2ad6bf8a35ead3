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

}  // namespace korpel
