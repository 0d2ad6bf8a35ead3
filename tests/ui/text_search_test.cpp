// The find bar's search against the plainest possible search, over random
// texts, every starting point, both directions and both case rules.
#include "text_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

namespace korpel::ui {
namespace {

bool SameAt(const std::string& text, std::size_t at, const std::string& needle, bool matchCase) {
    for (std::size_t i = 0; i < needle.size(); ++i) {
        char a = text[at + i], b = needle[i];
        if (!matchCase) {
            a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
            b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
        }
        if (a != b) return false;
    }
    return true;
}

std::optional<TextMatch> Naive(const std::string& text, const std::string& needle, std::size_t from, bool forward,
                               bool matchCase) {
    if (needle.empty() || needle.size() > text.size()) return std::nullopt;
    const std::size_t last = text.size() - needle.size();
    if (forward) {
        for (std::size_t at = from; at <= last; ++at)
            if (SameAt(text, at, needle, matchCase)) return TextMatch{at, false};
        for (std::size_t at = 0; at < from && at <= last; ++at)
            if (SameAt(text, at, needle, matchCase)) return TextMatch{at, true};
        return std::nullopt;
    }
    for (std::size_t at = std::min(from, last + 1); at-- > 0;)
        if (SameAt(text, at, needle, matchCase)) return TextMatch{at, false};
    for (std::size_t at = last + 1; at-- > from;)
        if (SameAt(text, at, needle, matchCase)) return TextMatch{at, true};
    return std::nullopt;
}

TEST(FindText, AgreesWithAPlainSearchEverywhere) {
    std::mt19937 random(5);
    const std::string letters = "aAbB$ \n";
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 40, ' ');
        for (char& c : text) c = letters[random() % letters.size()];
        std::string needle(1 + random() % 4, ' ');
        for (char& c : needle) c = letters[random() % letters.size()];
        for (std::size_t from = 0; from <= text.size(); ++from)
            for (bool forward : {true, false})
                for (bool matchCase : {true, false}) {
                    const auto expected = Naive(text, needle, from, forward, matchCase);
                    const auto found = FindText(text, needle, from, forward, matchCase);
                    ASSERT_EQ(found.has_value(), expected.has_value())
                        << "'" << text << "' '" << needle << "' from " << from << " forward " << forward;
                    if (found) {
                        ASSERT_EQ(found->position, expected->position) << "'" << text << "' '" << needle << "'";
                        ASSERT_EQ(found->wrapped, expected->wrapped);
                    }
                }
    }
}

// Every printable character at each place of the needle, the text holding
// it in the other case: a letter matches its other case only when case does
// not matter, and nothing else changes (the skip table covers every letter,
// not only the few the random texts hold).
TEST(FindText, EveryCharacterAtEveryPlaceOfTheNeedle) {
    auto otherCase = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
    };
    for (int c = 0x20; c < 0x7F; ++c)
        for (std::size_t place = 0; place < 3; ++place) {
            std::string needle = "q5%";
            needle[place] = static_cast<char>(c);
            std::string shown = needle;
            for (char& s : shown) s = otherCase(s);
            // Each length of lead-in puts the other-case copy under the
            // window's last character at some step.
            for (std::size_t lead = 0; lead < 4; ++lead) {
                const std::string text = std::string("mn#").substr(0, lead) + shown + "-" + needle + "uv";
                for (bool forward : {true, false})
                    for (bool matchCase : {true, false})
                        for (const std::size_t from : {std::size_t{0}, std::size_t{4}, text.size()}) {
                            const auto expected = Naive(text, needle, from, forward, matchCase);
                            const auto found = FindText(text, needle, from, forward, matchCase);
                            ASSERT_EQ(found.has_value(), expected.has_value()) << "'" << text << "' '" << needle << "'";
                            if (found) ASSERT_EQ(found->position, expected->position) << "'" << text << "' '" << needle << "'";
                        }
            }
        }
}

}  // namespace
}  // namespace korpel::ui
