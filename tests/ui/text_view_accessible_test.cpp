#include <QAccessible>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form.h"
#include "rich_edit.h"
#include "text_view.h"

namespace korpel::test {
namespace {

using namespace korpel::classlib;
using Sci = QsciScintillaBase;

// Multi-byte characters of every length on several lines, a blank line and
// no break at the end.
const std::string kText = "LDA #$00 ; caf\xC3\xA9\n\n\xE2\x82\xAC" "1 \xF0\x9F\x98\x80 x\nlast";

class TextViewAccessibility : public ::testing::Test {
protected:
    TextViewAccessibility() : form(nullptr), edit(new TRichEdit(&form)) {
        edit->SetParent(&form);
        edit->Lines().SetText(kText);
        view = static_cast<TextView*>(edit->Editor());
        iface = QAccessible::queryAccessibleInterface(view);
    }

    long CountFromStart(long position) const {
        return view->SendScintilla(Sci::SCI_COUNTCHARACTERS, 0UL, position);
    }
    // The byte positions that start a character, and the end.
    std::vector<long> CharacterStarts() const {
        std::vector<long> starts;
        const long length = view->SendScintilla(Sci::SCI_GETLENGTH);
        for (long p = 0; p < length; p = view->SendScintilla(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(p)))
            starts.push_back(p);
        starts.push_back(length);
        return starts;
    }
    QAccessibleTextInterface* Text() const { return iface ? iface->textInterface() : nullptr; }

    TForm form;
    TRichEdit* edit;
    TextView* view = nullptr;
    QAccessibleInterface* iface = nullptr;
};

// Every position converts to the count of characters before it and back,
// before and after an edit in the middle of the text.
TEST_F(TextViewAccessibility, OffsetsCountCharactersFromTheStart) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const long position : CharacterStarts()) {
            const long offset = CountFromStart(position);
            EXPECT_EQ(view->OffsetOfPosition(position), offset) << position;
            EXPECT_EQ(view->PositionOfOffset(offset), position) << offset;
        }
        EXPECT_EQ(view->CharacterCount(), CountFromStart(view->SendScintilla(Sci::SCI_GETLENGTH)));
        view->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<uintptr_t>(4), "\xC3\xBC\n\xE2\x82\xAC");
    }
    EXPECT_EQ(view->PositionOfOffset(-1), 0);
    EXPECT_EQ(view->PositionOfOffset(1 << 20), view->SendScintilla(Sci::SCI_GETLENGTH));
}

// A screen reader reads the view through the text interface: the cursor,
// the line at it, a selection and an edit, in characters.
TEST_F(TextViewAccessibility, ScreenReaderReadsAndEditsTheText) {
    ASSERT_NE(Text(), nullptr);
    ASSERT_NE(iface->editableTextInterface(), nullptr);
    EXPECT_TRUE(iface->state().editable);
    EXPECT_TRUE(iface->state().multiLine);

    view->SendScintilla(Sci::SCI_GOTOLINE, 2UL);
    const int lineStart = static_cast<int>(CountFromStart(view->SendScintilla(Sci::SCI_GETCURRENTPOS)));
    EXPECT_EQ(lineStart, 17);
    EXPECT_EQ(Text()->cursorPosition(), lineStart);
    int start = 0, end = 0;
    EXPECT_EQ(Text()->textAtOffset(lineStart, QAccessible::LineBoundary, &start, &end),
              QString::fromUtf8("\xE2\x82\xAC" "1 \xF0\x9F\x98\x80 x\n"));
    EXPECT_EQ(start, lineStart);
    EXPECT_EQ(end, lineStart + 7);
    EXPECT_EQ(Text()->textAtOffset(lineStart + 3, QAccessible::CharBoundary, &start, &end),
              QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(Text()->text(12, 15), QString::fromUtf8("af\xC3\xA9"));
    EXPECT_EQ(Text()->characterCount(), 28);
    EXPECT_EQ(Text()->textAtOffset(27, QAccessible::LineBoundary, &start, &end), QStringLiteral("last"));
    EXPECT_EQ(end, 28);
    EXPECT_EQ(Text()->textAfterOffset(27, QAccessible::LineBoundary, &start, &end), QString());

    Text()->setCursorPosition(lineStart + 4);
    EXPECT_EQ(view->SendScintilla(Sci::SCI_GETCURRENTPOS), CharacterStarts()[static_cast<std::size_t>(lineStart + 4)]);

    EXPECT_EQ(Text()->selectionCount(), 0);
    Text()->setSelection(0, 11, 15);
    EXPECT_EQ(Text()->selectionCount(), 1);
    Text()->selection(0, &start, &end);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 15);
    EXPECT_EQ(view->selectedText(), QString::fromUtf8("caf\xC3\xA9"));

    iface->editableTextInterface()->replaceText(11, 15, QStringLiteral("tea"));
    iface->editableTextInterface()->insertText(0, QString::fromUtf8("\xC3\xB6"));
    iface->editableTextInterface()->deleteText(1, 4);
    EXPECT_EQ(edit->Lines().Text(), "\xC3\xB6 #$00 ; tea\n\n\xE2\x82\xAC" "1 \xF0\x9F\x98\x80 x\nlast");
}

}  // namespace
}  // namespace korpel::test
