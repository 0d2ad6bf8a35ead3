#include "access_keys.h"

#include <cctype>
#include <set>

namespace korpel::classlib {

namespace {

bool Usable(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char Key(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The position of the caption's own mark ("&x", not "&&"), or npos.
std::size_t OwnMark(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return i;
        ++i;
    }
    return std::string::npos;
}

}  // namespace

std::vector<std::string> WithAccessKeys(const std::vector<std::string>& captions) {
    std::set<char> taken;
    for (const std::string& caption : captions)
        if (std::size_t mark = OwnMark(caption); mark != std::string::npos) taken.insert(Key(caption[mark + 1]));

    std::vector<std::string> result;
    for (const std::string& caption : captions) {
        if (caption == "-" || OwnMark(caption) != std::string::npos) {
            result.push_back(caption);
            continue;
        }
        // Word starts first, then every other character, in caption order.
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < caption.size(); ++i)
            if (i == 0 || caption[i - 1] == ' ') candidates.push_back(i);
        for (std::size_t i = 0; i < caption.size(); ++i)
            if (!(i == 0 || caption[i - 1] == ' ')) candidates.push_back(i);

        std::string marked = caption;
        for (std::size_t i : candidates) {
            if (!Usable(caption[i]) || taken.count(Key(caption[i]))) continue;
            taken.insert(Key(caption[i]));
            marked.insert(i, 1, '&');
            break;
        }
        result.push_back(marked);
    }
    return result;
}

}  // namespace korpel::classlib
