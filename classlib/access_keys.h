#pragma once

#include <string>
#include <vector>

namespace korpel::classlib {

// Gives the items of one menu their access keys, as Qt marks them with "&":
// each caption that has no mark of its own gets the first letter or digit
// not yet taken in the menu, preferring the first letters of its words.
// "-" (a separator) is passed through unchanged.
std::vector<std::string> WithAccessKeys(const std::vector<std::string>& captions);

}  // namespace korpel::classlib
