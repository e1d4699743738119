// The log viewer.
#include "config/ui/dialogs/Tlogfrm.h"

#include <shlwapi.h>

#include <algorithm>

#include "config/engine/Messages.h"
#include "config/ui/Program.h"
#include "config/ui/pages/WebSpyPagesRes.h"
#include "platform/App.h"
#include "platform/Placement.h"

namespace gv {

// Holds the name the viewer last loaded.
std::wstring LogFileName;

namespace {
constexpr wchar_t kCaption[] = L"View the Log File";
constexpr wchar_t kChanged[] =
    L"The log file has been emptied or rewritten since it was opened: it is not saved ! Close the viewer and open the log again.";
constexpr wchar_t kUnread[] =
    L"The log file could not be read when the viewer opened it: it is not saved, so that nothing of it is lost ! Close the "
    L"viewer and open the log again.";
// Another program keeps the log locked: the viewer waited a few seconds for it, at open or at Save.
constexpr wchar_t kInUse[] = L"The log file is in use by another program !";

// Made for each restore and save, always with the same keys, so a save is found by the next open.
FormPlacement placement() {
    return FormPlacement(Application::programFolder() + kPlacementFileName, L"mainwin", L"logfrm\\");
}
}  // namespace

void Tlogfrm::Execute(HWND owner, const std::wstring& fileName) {
    // onInit runs inside runModal, so the name is kept in pending_ for it to load.
    pending_ = fileName;
    runModal(GetModuleHandleW(nullptr), IDD_VIEWLOG, owner);
}

BOOL Tlogfrm::onInit() {
    // A zero limit lifts the edit control's default text limit, so a long log fits.
    SendDlgItemMessageW(hwnd(), IDC_LOGMEMO, EM_SETLIMITTEXT, 0, 0);
    if (!placement().restore(hwnd())) centreOnOwner(hwnd());
    // Places the controls once at the restored size; LoadLogFile lays them out again when the note
    // line shows or hides.
    layout();
    LoadLogFile(pending_);
    // The text is shown from its start, nothing selected.
    SetFocus(item(IDC_LOGMEMO));
    SendDlgItemMessageW(hwnd(), IDC_LOGMEMO, EM_SETSEL, 0, 0);
    // FALSE because the focus was set above.
    return FALSE;
}

void Tlogfrm::LoadLogFile(const std::wstring& fileName) {
    LogFileName = fileName;
    // A new load starts with nothing cleared.
    cleared_ = false;
    std::wstring shown;
    // When the file cannot be read, the message says either that it is in use or that there was an
    // error, and the box shows only a header line.
    if (view_.load(fileName)) {
        shown = view_.text();
    } else {
        CurrentMessages().showCaptioned(view_.inUse() ? kInUse : L"Error in the log file !", fileName);
        shown = L"Gatevane log file\r\n";
    }
    SetDlgItemTextW(hwnd(), IDC_LOGMEMO, shown.c_str());
    showHiddenNote();
    // Loading the text counts as no change.
    EnableWindow(item(IDOK), FALSE);
}

std::wstring Tlogfrm::text() const { return windowText(item(IDC_LOGMEMO)); }

// Empty after a clear, or when every line is shown; otherwise the byte count is in shell form,
// such as "1.50 MB".
std::wstring Tlogfrm::hiddenNote() const {
    if (cleared_ || view_.hiddenBytes() == 0) return {};
    wchar_t size[64]{};
    StrFormatByteSizeW(static_cast<LONGLONG>(view_.hiddenBytes()), size, 64);
    return std::wstring(size) + L" of earlier lines are not shown; Save keeps them.";
}

void Tlogfrm::showHiddenNote() {
    const std::wstring note = hiddenNote();
    SetDlgItemTextW(hwnd(), IDC_LOG_HIDDEN, note.c_str());
    // SW_SHOWNA shows the line without activating it, and layout then takes its room from the text
    // box or gives it back.
    ShowWindow(item(IDC_LOG_HIDDEN), note.empty() ? SW_HIDE : SW_SHOWNA);
    layout();
}

void Tlogfrm::Button1Click() {
    // Empties the whole log, the part not shown included, once saved.
    cleared_ = true;
    // SetDlgItemTextW also raises EN_CHANGE; OK is enabled directly below as well.
    SetDlgItemTextW(hwnd(), IDC_LOGMEMO, L"");
    showHiddenNote();
    EnableWindow(item(IDOK), TRUE);
}

void Tlogfrm::OKBtnClick() {
    // Answering no changes nothing. The save gets the shown text and whether the whole log was
    // cleared.
    if (!CurrentMessages().askYesNo(kSaveQuestion, kCaption)) return;
    switch (view_.save(text(), cleared_)) {
    case LogFileView::SaveResult::Saved: break;
    // Each failure returns with OK still enabled and cleared_ kept, so the same edit can be saved
    // again.
    case LogFileView::SaveResult::Changed: CurrentMessages().showCaptioned(kChanged, kCaption); return;
    case LogFileView::SaveResult::Unread: CurrentMessages().showCaptioned(kUnread, kCaption); return;
    case LogFileView::SaveResult::Foreign:
        CurrentMessages().showCaptioned(L"The log file can not be saved: the line " + QuotedName(view_.refusedLine(), L'"') +
                                            L" has characters that the system's code page can not hold !",
                                        kCaption);
        return;
    case LogFileView::SaveResult::Failed: CurrentMessages().showCaptioned(L"The log file can not be saved !", kCaption); return;
    case LogFileView::SaveResult::InUse: CurrentMessages().showCaptioned(kInUse, kCaption); return;
    }
    // After a save nothing is left to save: the note is built again from the file view and OK is
    // disabled.
    cleared_ = false;
    showHiddenNote();
    EnableWindow(item(IDOK), FALSE);
}

bool Tlogfrm::onCommand(int id, int code, HWND ctrl) {
    switch (id) {
    case IDC_LOGMEMO:
        // Any edit of the text enables OK.
        if (code == EN_CHANGE && !IsWindowEnabled(item(IDOK))) EnableWindow(item(IDOK), TRUE);
        return true;
    case IDC_LOG_CLEAR:
        if (code == BN_CLICKED) Button1Click();
        return true;
    case IDOK:
        // Enter in the text is a line break; only the button saves.
        if (GetFocus() == item(IDC_LOGMEMO) && ctrl == nullptr) return true;
        // A disabled OK means nothing is to be saved, so Enter elsewhere does nothing.
        if (IsWindowEnabled(item(IDOK))) OKBtnClick();
        return true;
    case IDCANCEL:
        // The size and place are saved before the window ends, for the next Execute to restore.
        placement().save(hwnd());
        EndDialog(hwnd(), IDCANCEL);
        return true;
    }
    return Dialog::onCommand(id, code, ctrl);
}

void Tlogfrm::layout() {
    RECT r{};
    GetClientRect(hwnd(), &r);
    // The buttons are 54x14 dialog units, turned into pixels for the dialog's font.
    RECT button{0, 0, 54, 14};
    MapDialogRect(hwnd(), &button);
    const int margin = 6, gap = 4;
    const int bw = button.right, bh = button.bottom;
    // For example, if a button maps to 81 pixels and the client is 600 wide, the buttons stand at
    // x=513 and the text box is 501 wide.
    const int x = r.right - margin - bw;
    const int width = std::max(0, x - 2 * margin);
    int top = margin;
    // Its own style, not IsWindowVisible: the window itself is not shown yet while it starts.
    if (GetWindowLongW(item(IDC_LOG_HIDDEN), GWL_STYLE) & WS_VISIBLE) {
        RECT line{0, 0, 0, 10};
        MapDialogRect(hwnd(), &line);
        SetWindowPos(item(IDC_LOG_HIDDEN), nullptr, margin, top, width, line.bottom, SWP_NOZORDER);
        top += line.bottom + gap;
    }
    // The text box takes the height below the note line, or below the top margin when the note is
    // hidden, never less than 0.
    SetWindowPos(item(IDC_LOGMEMO), nullptr, margin, top, width, std::max(0, static_cast<int>(r.bottom) - top - margin), SWP_NOZORDER);
    int y = margin;
    // Clear, Save and Close are stacked down the right edge, 4 pixels apart.
    for (int id : {IDC_LOG_CLEAR, IDOK, IDCANCEL}) {
        SetWindowPos(item(id), nullptr, x, y, bw, bh, SWP_NOZORDER);
        y += bh + gap;
    }
}

bool Tlogfrm::onMessage(UINT msg, WPARAM, LPARAM lp, INT_PTR& result) {
    switch (msg) {
    case WM_SIZE:
        layout();
        result = 0;
        return true;
    case WM_GETMINMAXINFO: {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        // Sets the smallest size the window can be dragged to.
        mmi->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
        result = 0;
        return true;
    }
    }
    // Other messages go to the default handling.
    return false;
}

}  // namespace gv
