#include <gtest/gtest.h>

#include "access_keys.h"

namespace korpel::test {
namespace {

using korpel::classlib::WithAccessKeys;

struct AccessKeyCase {
    const char* name;
    std::vector<std::string> captions;
    std::vector<std::string> marked;
};

void PrintTo(const AccessKeyCase& c, std::ostream* os) { *os << c.name; }

class AccessKeys : public ::testing::TestWithParam<AccessKeyCase> {};

TEST_P(AccessKeys, EachItemOfAMenuGetsAKeyOfItsOwn) {
    EXPECT_EQ(WithAccessKeys(GetParam().captions), GetParam().marked);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, AccessKeys,
    ::testing::Values(
        AccessKeyCase{"MenuBar", {"File", "Options", "Help"}, {"&File", "&Options", "&Help"}},
        AccessKeyCase{"FileMenu", {"Open...", "Save As...", "-", "Exit"}, {"&Open...", "&Save As...", "-", "&Exit"}},
        // The second "S" item falls back to the start of its next word.
        AccessKeyCase{"OptionsMenu",
                      {"Show Addresses", "Show Raw Bytes", "Device Comments"},
                      {"&Show Addresses", "Show &Raw Bytes", "&Device Comments"}},
        AccessKeyCase{"DeviceComments", {"Commodore 64", "Off"}, {"&Commodore 64", "&Off"}},
        // With every word start taken, any later letter or digit will do.
        AccessKeyCase{"LaterLetters", {"Open", "Over", "O"}, {"&Open", "O&ver", "O"}},
        AccessKeyCase{"Digits", {"Commodore 64", "C"}, {"&Commodore 64", "C"}},
        // An item's own mark is kept and its key is not given to another.
        AccessKeyCase{"OwnMark", {"Save", "E&xit", "Exit"}, {"&Save", "E&xit", "&Exit"}},
        AccessKeyCase{"LiteralAmpersand", {"R&&D"}, {"&R&&D"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korpel::test
