// A message box is wide enough for its caption and its first line, and
// breaks a long path only at its separators.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "qt_modal_responder.h"
#include "text_breaking.h"

namespace korpel::test {
namespace {

using namespace korpel::classlib;

// Every line fits, and every break falls after a '/' or in place of a blank.
void ExpectBrokenAtSeparators(const QString& original, const QString& broken, const QFontMetrics& metrics,
                              int width) {
    qsizetype at = 0;
    const QStringList lines = broken.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_LE(metrics.horizontalAdvance(lines[i]), width);
        ASSERT_EQ(original.mid(at, lines[i].size()), lines[i]);
        at += lines[i].size();
        if (i + 1 == lines.size()) break;
        if (original[at] == QLatin1Char(' ')) {
            ++at;
        } else {
            EXPECT_TRUE(lines[i].endsWith(QLatin1Char('/')));
        }
    }
    EXPECT_EQ(at, original.size());
}

TEST(BreakAtSeparators, BreaksLongPathsAfterTheirSeparatorsOnly) {
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral(
        "/home/someone/projects/commodore-64/disk-images/games-and-demos/"
        "a-rather-long-program-name.prg: No such file or directory");
    // From the widest piece between separators up: nothing needs eliding.
    int widestPiece = 0;
    for (const QString& piece : path.split(QRegularExpression("(?<=[/ ])")))
        widestPiece = std::max(widestPiece, metrics.horizontalAdvance(piece));
    for (int width : {widestPiece, widestPiece + 60, widestPiece + 200, 5000}) {
        SCOPED_TRACE(width);
        const QString broken = BreakAtSeparators(path, metrics, width);
        ExpectBrokenAtSeparators(path, broken, metrics, width);
        EXPECT_EQ(broken.count(QLatin1Char('\n')) == 0, width == 5000);
    }
    // Line breaks of its own stay; short text is left alone.
    EXPECT_EQ(BreakAtSeparators("a\nb/c", metrics, 1000), "a\nb/c");
    EXPECT_EQ(BreakAtSeparators("", metrics, 100), "");

    // A name wider than the line is elided in its middle, ends kept.
    const QString name(200, QLatin1Char('x'));
    const QString elided = BreakAtSeparators("/d/" + name + "y.prg", metrics, 150);
    const QStringList lines = elided.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "/d/");
    EXPECT_TRUE(lines[1].startsWith("xx"));
    EXPECT_TRUE(lines[1].endsWith("y.prg"));
    EXPECT_TRUE(lines[1].contains(QChar(0x2026)));
    EXPECT_LE(metrics.horizontalAdvance(lines[1]), 150);
}

TEST(QtMessageBoxWidth, HoldsItsCaptionAndItsFirstLine) {
    const struct {
        const char* text;
        const char* detail;
        const char* caption;
    } cases[] = {
        {"Failed to Open!", "m.prg: No such file or directory", "File Error"},
        {"Failed to Open!", "/tmp/some/longer-directory-name/with-more-parts/missing-program-file.prg: "
                            "No such file or directory",
         "File Error"},
        {"OK?", "", "A caption that is a good deal longer than the text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        MessageRequest request;
        request.text = c.text;
        request.detail = c.detail;
        request.caption = c.caption;
        request.type = mtError;
        request.buttons = {mbOK};
        BuiltMessageBox built = BuildMessageBox(request);
        QMessageBox& box = *built.box;
        box.show();
        QApplication::processEvents();
        auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        const QFontMetrics metrics(label->font());
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GT(box.width(), QFontMetrics(bold).horizontalAdvance(c.caption) + 100);
        EXPECT_GE(label->width(), metrics.horizontalAdvance(c.text));
        if (auto* info = box.findChild<QLabel*>("qt_msgbox_informativelabel"); info && *c.detail) {
            const QString shown = info->text();
            ExpectBrokenAtSeparators(QString::fromUtf8(c.detail), shown, metrics, info->width());
            // Each of its lines is shown whole: none is wrapped further.
            EXPECT_EQ(info->heightForWidth(info->width()),
                      info->heightForWidth(QWIDGETSIZE_MAX));
        }
        box.hide();
    }
}

}  // namespace
}  // namespace korpel::test
