#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <Qsci/qscilexercustom.h>

#include "listing/line_style.h"

namespace korpel::ui {

// Colours the columns of a listing in the view. Scintilla asks only for the
// lines it is about to show, so a listing of any length opens as fast as
// without colours. Styling never touches the text.
class ListingLexer : public QsciLexerCustom {
public:
    enum Style {
        Default = listing::kStyleDefault,
        Address = listing::kStyleAddress,
        RawBytes = listing::kStyleRawBytes,
        Mnemonic = listing::kStyleMnemonic,
        Operand = listing::kStyleOperand,
        Label = listing::kStyleLabel,
        Directive = listing::kStyleDirective,
        Comment = listing::kStyleComment,
        StyleCount = listing::kStyleCount
    };

    explicit ListingLexer(QObject* parent = nullptr);

    // Which columns the listing has, so the fields can be told apart.
    void SetColumns(bool addresses, bool rawBytes);
    // Whether the view holds a listing; the banner, or whatever it holds
    // before one, stays in the default style.
    void SetListing(bool listing) { listing_ = listing; }
    // Colours from `palette`'s roles and the view's font.
    void SetLook(const QPalette& palette, const QFont& font);

    const char* language() const override { return "Korpel listing"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

    // The style of each byte of `line`, as styleText gives it
    // (StyleListingLine); for tests.
    static void StyleLine(const char* line, int length, bool addresses, bool rawBytes, char* styles);

private:
    bool addresses_ = true;
    bool rawBytes_ = true;
    bool listing_ = false;
};

}  // namespace korpel::ui
