// TSetRFrm, "View set restrictions": the restrictions that are on in the node records (unsaved
// edits included), one row each, and a button that saves the list to a text file. Modal; changes
// nothing. Its size and place are kept in "gatevane.ini".
#pragma once
#include <string>
#include <vector>

#include "config/engine/OptionTree.h"
#include "platform/Window.h"

namespace gv {

class TSetRFrm final : public Dialog {
public:
    // The rows are made once, from `tree` as it stands; `user` names the list in the saved file.
    TSetRFrm(const OptionTree& tree, std::wstring user);

    // Shows the dialog modally over `owner`; the result is not used.
    INT_PTR show(HWND owner);

    const std::vector<std::wstring>& rows() const noexcept { return rows_; }

    // Asks for a file name and writes the list; a file that cannot be written is reported by
    // name and the dialog stays as it was.
    void Button1Click();

protected:
    BOOL onInit() override;
    bool onCommand(int id, int code, HWND ctrl) override;
    bool onMessage(UINT msg, WPARAM wp, LPARAM lp, INT_PTR& result) override;

private:
    void layout();
    std::vector<std::wstring> rows_;
    std::wstring user_;
};

// The current date and time in the user's short date and time formats.
std::wstring LocalDateTimeText();

}  // namespace gv
