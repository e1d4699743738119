// The log viewer.
#include "config/ui/dialogs/Tlogfrm.h"

#include <algorithm>

#include "config/engine/ActivityLogFile.h"
#include "config/engine/Messages.h"
#include "config/ui/Program.h"
#include "config/ui/pages/WebSpyPagesRes.h"
#include "platform/App.h"
#include "platform/Placement.h"

namespace gv {

std::wstring LogFileName;

namespace {
constexpr wchar_t kCaption[] = L"View the Log File";

FormPlacement placement() {
    return FormPlacement(Application::programFolder() + kPlacementFileName, L"mainwin", L"logfrm\\");
}
}  // namespace

void Tlogfrm::Execute(HWND owner, const std::wstring& fileName) {
    pending_ = fileName;
    runModal(GetModuleHandleW(nullptr), IDD_VIEWLOG, owner);
}

BOOL Tlogfrm::onInit() {
    SendDlgItemMessageW(hwnd(), IDC_LOGMEMO, EM_SETLIMITTEXT, 0, 0);
    if (!placement().restore(hwnd())) centreOnOwner(hwnd());
    layout();
    LoadLogFile(pending_);
    // The text is shown from its start, nothing selected.
    SetFocus(item(IDC_LOGMEMO));
    SendDlgItemMessageW(hwnd(), IDC_LOGMEMO, EM_SETSEL, 0, 0);
    return FALSE;
}

void Tlogfrm::LoadLogFile(const std::wstring& fileName) {
    LogFileName = fileName;
    auto shown = ReadLogText(fileName);
    if (!shown) {
        CurrentMessages().showCaptioned(L"Error in the log file !", fileName);
        shown = L"Gatevane log file\r\n";
    }
    SetDlgItemTextW(hwnd(), IDC_LOGMEMO, shown->c_str());
    // Loading the text counts as no change.
    EnableWindow(item(IDOK), FALSE);
}

std::wstring Tlogfrm::text() const { return windowText(item(IDC_LOGMEMO)); }

void Tlogfrm::Button1Click() {
    SetDlgItemTextW(hwnd(), IDC_LOGMEMO, L"");
    EnableWindow(item(IDOK), TRUE);
}

void Tlogfrm::OKBtnClick() {
    if (!CurrentMessages().askYesNo(kSaveQuestion, kCaption)) return;
    // Saved as lines: each one ends with CR LF.
    std::wstring lines = text();
    if (!lines.empty() && (lines.size() < 2 || lines.compare(lines.size() - 2, 2, L"\r\n") != 0)) lines += L"\r\n";
    if (!WriteLogText(LogFileName, lines)) {
        CurrentMessages().showCaptioned(L"The log file can not be saved !", kCaption);
        return;
    }
    EnableWindow(item(IDOK), FALSE);
}

bool Tlogfrm::onCommand(int id, int code, HWND ctrl) {
    switch (id) {
    case IDC_LOGMEMO:
        if (code == EN_CHANGE && !IsWindowEnabled(item(IDOK))) EnableWindow(item(IDOK), TRUE);
        return true;
    case IDC_LOG_CLEAR:
        if (code == BN_CLICKED) Button1Click();
        return true;
    case IDOK:
        // Enter in the text is a line break; only the button saves.
        if (GetFocus() == item(IDC_LOGMEMO) && ctrl == nullptr) return true;
        if (IsWindowEnabled(item(IDOK))) OKBtnClick();
        return true;
    case IDCANCEL:
        placement().save(hwnd());
        EndDialog(hwnd(), IDCANCEL);
        return true;
    }
    return Dialog::onCommand(id, code, ctrl);
}

void Tlogfrm::layout() {
    RECT r{};
    GetClientRect(hwnd(), &r);
    RECT button{0, 0, 54, 14};
    MapDialogRect(hwnd(), &button);
    const int margin = 6, gap = 4;
    const int bw = button.right, bh = button.bottom;
    const int x = r.right - margin - bw;
    SetWindowPos(item(IDC_LOGMEMO), nullptr, margin, margin, std::max(0, x - 2 * margin), std::max(0, static_cast<int>(r.bottom) - 2 * margin),
                 SWP_NOZORDER);
    int y = margin;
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
        mmi->ptMinTrackSize = POINT{kMinWidth, kMinHeight};
        result = 0;
        return true;
    }
    }
    return false;
}

}  // namespace gv
