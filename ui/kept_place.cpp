#include "kept_place.h"

#include <algorithm>

#include <Qsci/qsciscintilla.h>

#include "listing_navigator.h"

namespace korpel::ui {

namespace {

using Sci = QsciScintillaBase;

long Send(QsciScintilla& view, unsigned int message, unsigned long w = 0, long l = 0) {
    return view.SendScintilla(message, w, l);
}

}  // namespace

KeptPlace::KeptPlace(ListingNavigator& navigator) : navigator_(navigator) {
    if (!navigator_.Mapped()) return;
    QsciScintilla& view = navigator_.View();
    kept_ = true;
    file_ = navigator_.ShownFile();
    shown_ = navigator_.Shown();
    const long position = Send(view, Sci::SCI_GETCURRENTPOS);
    line_ = Send(view, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    column_ = position - Send(view, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line_));
    row_ = line_ - Send(view, Sci::SCI_GETFIRSTVISIBLELINE);
    // A line without an item (a label, the header) goes with the item after
    // it; lines typed into the view leave only the line number to go by.
    const korpel::listing::ListedItem* item = navigator_.MatchesView() ? navigator_.Map().ItemFromLine(line_) : nullptr;
    if (item) {
        offset_ = item->offset;
        above_ = item->line - line_;
    }
}

void KeptPlace::Restore() {
    if (!kept_ || !navigator_.Mapped() || navigator_.Shown() == shown_ || navigator_.ShownFile() != file_) return;
    QsciScintilla& view = navigator_.View();
    const korpel::listing::ListingMap& map = navigator_.Map();
    const long last = Send(view, Sci::SCI_GETLINECOUNT) - 1;
    std::int64_t line = std::min<std::int64_t>(line_, last);
    if (const korpel::listing::ListedItem* item = offset_ >= 0 ? map.ItemCovering(offset_) : nullptr) {
        line = item->line;
        // Back to the label above it, unless that line now holds another item.
        if (above_ > 0 && item->offset == offset_ && item->line - above_ >= 0 &&
            !map.ItemAtLine(item->line - above_))
            line = item->line - above_;
    }
    line = std::max<std::int64_t>(0, line);
    const long start = Send(view, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = Send(view, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    Send(view, Sci::SCI_GOTOPOS, static_cast<unsigned long>(std::min<long>(start + column_, end)));
    Send(view, Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(std::max<std::int64_t>(0, line - row_)));
    navigator_.UpdatePosition();
}

}  // namespace korpel::ui
