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
        analysis.sprites = options.SpriteRanges;
        analysis.spritesMc = options.SpriteMcRanges;
        analysis.chars = options.CharRanges;
        analysis.charsMc = options.CharMcRanges;
        analysis.text = options.TextRanges;
        analysis.screen = options.ScreenRanges;
        analysis.words = options.WordRanges;
        analysis.names = options.Names;
        analysis.comments = options.Comments;
        analysis.notes = options.Notes;
        analysis.findText = true;  // text among the data reads as strings
    }
    return analysis;
}

}  // namespace korpel
