#include "notice_box.h"

#include "application.h"

namespace korpel::ui {

void ShowNoticeBox(const korpel::program::Notice& notice) {
    if (korpel::classlib::Application)
        korpel::classlib::Application->MessageBox(notice.text, notice.caption, notice.detail);
}

}  // namespace korpel::ui
