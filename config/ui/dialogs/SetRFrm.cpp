// The restrictions viewer and its command.
#include "config/ui/dialogs/SetRFrm.h"

#include <algorithm>

#include "config/engine/Messages.h"
#include "config/engine/RestrictionList.h"
#include "config/ui/MainFrm.h"
#include "config/ui/Program.h"
#include "config/ui/Resources.h"
#include "config/ui/pages/OptionPagesRes.h"
#include "platform/App.h"
#include "platform/FileDialogs.h"
#include "platform/Placement.h"
#include "store/UserContext.h"

namespace gv {

namespace {

// Width in pixels of the right-hand strip that holds the buttons; the list takes the rest of the
// client width, and each button is this width less 8, inset by 4.
constexpr int kPanelWidth = 81;
// Minimum window size: it is the tracking limit in WM_GETMINMAXINFO and also the floor for the
// first-run size in onInit.
constexpr int kMinWidth = 470;
constexpr int kMinHeight = 245;

// A new FormPlacement is made for each restore and save, but all of them use the same file and
// keys, so what WM_DESTROY saves is what the next onInit restores.
FormPlacement placement() {
    return FormPlacement(Application::programFolder() + kPlacementFileName, L"SetRFrm", L"SetRFrm\\");
}

}  // namespace

// The null time argument means the current local time; the date and time texts are joined by one
// blank.
std::wstring LocalDateTimeText() {
    wchar_t date[128] = {}, time[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 128);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, 128);
    return std::wstring(date) + L" " + time;
}

// The list is built here and not again, so the rows stay as the tree was when the command ran.
TSetRFrm::TSetRFrm(const OptionTree& tree, std::wstring user) : rows_(FillRestrictionList(tree)), user_(std::move(user)) {}

INT_PTR TSetRFrm::show(HWND owner) { return runModal(GetModuleHandleW(nullptr), IDD_SETRESTR, owner); }

BOOL TSetRFrm::onInit() {
    fillListBox(item(IDC_RESTRLIST), rows_);

    // restore returns false when nothing is stored for this window, which makes this the first-run
    // case.
    if (!placement().restore(hwnd())) {
        // First run: at least the smallest size, over the centre of the main window.
        RECT d{};
        GetWindowRect(hwnd(), &d);
        // The template size is only grown, never shrunk: a 400x200 dialog becomes 470x245, while a
        // 500x300 one stays as it is. SWP_NOMOVE keeps the position, because centreOnOwner places
        // the window next.
        SetWindowPos(hwnd(), nullptr, 0, 0, std::max<int>(d.right - d.left, kMinWidth), std::max<int>(d.bottom - d.top, kMinHeight),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        centreOnOwner(hwnd());
    }
    // Fits the controls to the final size, whether that size was restored or set on first run.
    layout();
    // The list has the focus, so Enter is the default button's, "OK".
    SetFocus(item(IDC_RESTRLIST));
    // FALSE because the focus was set above; TRUE would let the dialog manager move it to a
    // control of its own choice.
    return FALSE;
}

void TSetRFrm::layout() {
    RECT r{};
    GetClientRect(hwnd(), &r);
    // For example, a 450-pixel client area gives a 369-pixel list and buttons at x=373, 73 pixels
    // wide, at y 8 and 41. Clamping at 0 keeps a very narrow window from giving a negative width.
    const int panel = std::max(0, static_cast<int>(r.right) - kPanelWidth);
    SetWindowPos(item(IDC_RESTRLIST), nullptr, 0, 0, panel, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    int y = 8;
    for (int id : {IDC_SAVETOFILE, IDOK}) {
        SetWindowPos(item(id), nullptr, panel + 4, y, kPanelWidth - 8, 25, SWP_NOZORDER | SWP_NOACTIVATE);
        y += 33;
    }
    // Repaints every child, so nothing is left drawn at the controls' old places after they move.
    RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ChooseFile returns nothing when the user cancels, and then nothing is written. The file gets the
// time of the save, the user's name and the rows built at open.
void TSetRFrm::Button1Click() {
    const auto path = ChooseFile({.owner = hwnd(), .save = true, .defaultExtension = L"txt"});
    if (!path) return;
    std::wstring error;
    if (!WriteRestrictionFile(*path, LocalDateTimeText(), user_, rows_, error)) CurrentMessages().showError(error);
}

bool TSetRFrm::onCommand(int id, int code, HWND ctrl) {
    // Only a click on the save button is handled here; every other command, including OK, goes to
    // the base dialog.
    if (id == IDC_SAVETOFILE && code == BN_CLICKED) {
        Button1Click();
        return true;
    }
    return Dialog::onCommand(id, code, ctrl);
}

bool TSetRFrm::onMessage(UINT msg, WPARAM, LPARAM lp, INT_PTR& result) {
    switch (msg) {
    // The layout follows each resize.
    case WM_SIZE: layout(); return true;
    case WM_GETMINMAXINFO: {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        mmi->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
        result = 0;
        return true;
    }
    // Returns false after saving so the base dialog still does its own handling of WM_DESTROY.
    case WM_DESTROY: placement().save(hwnd()); return false;
    }
    return false;
}

namespace {

// The initializer runs during static initialization, so the command is registered before the main
// window can send it; each run builds a new dialog from the tree and user of that moment.
const bool registered = [] {
    TMainFrm::RegisterCommandDialog(ID_CMD_SETRESTR, [](TMainFrm& frm) {
        TSetRFrm dlg(frm.tree(), SelectedUser);
        dlg.show(frm.hwnd());
    });
    return true;
}();

}  // namespace

}  // namespace gv
