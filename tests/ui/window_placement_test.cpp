// Windows open where they are asked to wherever that fits on the screen, and
// centred on its free area where it does not.
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "form.h"
#include "form_window.h"
#include "window_placement.h"

namespace korpel::test {
namespace {

using namespace korpel::classlib;

struct PlaceCase {
    const char* name;
    QRect wanted;
    QRect placed;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class Placement : public ::testing::TestWithParam<PlaceCase> {};

// A screen of 640 x 400 with a 24-pixel panel at its top: the main window's
// and the About box's places at scale factor 2 on 1280 x 800.
const QRect kAvailable(0, 24, 640, 376);

TEST_P(Placement, KeepsWhatFitsAndCentresTheRestOnTheFreeArea) {
    EXPECT_EQ(PlaceOnScreen(GetParam().wanted, kAvailable), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(Windows, Placement,
                         ::testing::Values(
                             PlaceCase{"Fits", {200, 144, 425, 200}, {200, 144, 425, 200}},
                             PlaceCase{"FitsExactly", {0, 24, 640, 376}, {0, 24, 640, 376}},
                             PlaceCase{"MainWindowAtScale2", {242, 144, 425, 320}, {107, 52, 425, 320}},
                             PlaceCase{"AboutBoxAtScale2", {444, 148, 221, 150}, {209, 137, 221, 150}},
                             PlaceCase{"UnderThePanel", {10, 0, 100, 100}, {270, 162, 100, 100}},
                             PlaceCase{"LeftOfTheScreen", {-50, 100, 100, 100}, {270, 162, 100, 100}},
                             PlaceCase{"WiderThanTheScreen", {100, 100, 700, 100}, {0, 162, 640, 100}},
                             PlaceCase{"LargerThanTheScreen", {100, 100, 900, 500}, {0, 24, 640, 376}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The form uses it with its screen's free area and the window's frame.
TEST(FormPlacement, AFormAskedToOpenPartlyOffTheScreenOpensOnIt) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    TForm fixed(nullptr);
    fixed.SetBorderStyle(bsToolWindow);
    fixed.SetClientSize(213, 127);
    fixed.SetPosition(available.right() - 100, available.bottom() - 50);
    fixed.Show();
    QWidget* window = fixed.QtWindow();
    EXPECT_EQ(window->size(), QSize(213, 127));
    EXPECT_EQ(window->frameGeometry().topLeft(),
              QPoint(available.x() + (available.width() - 213) / 2, available.y() + (available.height() - 127) / 2));

    TForm large(nullptr);
    large.SetClientSize(available.width() + 300, available.height() + 200);
    large.SetPosition(10, 10);
    large.Show();
    EXPECT_EQ(large.QtWindow()->frameGeometry(), available);

    TForm fits(nullptr);
    fits.SetClientSize(100, 100);
    fits.SetPosition(20, 30);
    fits.Show();
    EXPECT_EQ(fits.QtWindow()->pos(), QPoint(20, 30));
    EXPECT_EQ(fits.QtWindow()->size(), QSize(100, 100));
}

}  // namespace
}  // namespace korpel::test
