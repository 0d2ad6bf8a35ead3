#pragma once

#include <string>
#include <vector>

namespace korpel::ui {

// The programs opened last, newest first, kept in the user's own settings.
class RecentFiles {
public:
    static constexpr std::size_t kMaxFiles = 8;

    std::vector<std::string> Files() const;
    // Puts `path` (made absolute) at the front.
    void Add(const std::string& path);
    void Remove(const std::string& path);
};

}  // namespace korpel::ui
