#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFont>

#include "component.h"
#include "listing/disassemble.h"
#include "listing_navigator.h"
#include "menu.h"
#include "recent_files.h"

class QObject;
class QWidget;

namespace korpel::classlib {
class TControl;
}

namespace korpel::ui {

class FindBar;
class ListingLexer;
class ReferencesPanel;
class TForm1;

// The commands for reading a listing: the Search menu, the find bar, the
// references panel, syntax colours, the position in the status bar, and the
// file commands beside Open... (Open Recent, Reload, dropping a file).
class ListingNavigation : public classlib::TComponent {
public:
    explicit ListingNavigation(TForm1& form);
    ~ListingNavigation() override;

    classlib::TMenuItem* OpenRecent1;
    classlib::TMenuItem* Reload1;
    classlib::TMenuItem* SyntaxColours1;
    classlib::TMenuItem* Search1;
    classlib::TMenuItem* Find1;
    classlib::TMenuItem* FindNext1;
    classlib::TMenuItem* FindPrevious1;
    classlib::TMenuItem* GoToAddress1;
    classlib::TMenuItem* Follow1;
    classlib::TMenuItem* Back1;
    classlib::TMenuItem* Forward1;
    classlib::TMenuItem* FindReferences1;

    // A rendering is about to fill this map.
    korpel::listing::ListingMap& NextMap() { return navigator_.NextMap(); }
    // A rendering of the program `fileName` ended as `outcome` says.
    void Rendered(korpel::listing::RenderOutcome outcome, const std::string& fileName);
    // The cursor is back on its item after a rendering: the panels that
    // follow it follow it there.
    void PlaceRestored();
    // A program was loaded from `path`.
    void ProgramLoaded(const std::string& path);

    // Another panel under the view, shown and hidden by its owner, which
    // calls LayOutBelowView after either.
    void AddBelowView(QWidget* panel);
    void LayOutBelowView();
    // A pane beside the view, on its right, `width` wide while shown; its
    // owner shows and hides it and calls LayOutBelowView after either.
    void SetBesideView(QWidget* pane, std::function<int()> width);
    // Called once a rendering or a newly loaded program changed the listing.
    std::function<void()> onListingChanged;

    ListingNavigator& Navigator() { return navigator_; }
    FindBar& Finder() { return *findBar_; }
    ReferencesPanel& References() { return *references_; }
    ListingLexer& Lexer() { return *lexer_; }

    void FindClick();
    void FindNextClick();
    void FindPreviousClick();
    void GoToAddressClick();
    void FollowClick();
    void BackClick();
    void ForwardClick();
    void FindReferencesClick();
    void SyntaxColoursClick();
    void ReloadClick();
    void OpenRecentFile(const std::string& path);
    // Opens a file dropped on the window.
    void OpenDropped(const std::string& path);

private:
    class Events;

    void RebuildRecent();
    void ApplyColours();
    void FocusView();

    TForm1& form_;
    ListingNavigator navigator_;
    FindBar* findBar_;
    ReferencesPanel* references_;
    ListingLexer* lexer_;
    classlib::TComponent* belowView_;
    std::vector<QWidget*> panels_;  // added below the view by others
    classlib::TControl* besideView_ = nullptr;
    std::function<int()> besideWidth_;
    QFont listingFont_;
    RecentFiles recent_;
    std::vector<std::string> recentShown_;  // as the Open Recent items list them
    std::unique_ptr<Events> events_;
};

}  // namespace korpel::ui
