// The time window dialog.
#include "config/ui/dialogs/TTimeEditFrm.h"

#include <commctrl.h>

#include <algorithm>

#include "config/ui/pages/WebSpyPagesRes.h"

namespace gv {

namespace {
// An edit box, its up-down control, and the range of its value.
struct Spin {
    int edit, spin, lo, hi;
};
// The order is start hour, start minute, finish hour, finish minute; onInit and readControls match
// Interval's fields to these entries by index.
constexpr Spin kSpins[] = {
    {IDC_STARTHOUR, IDC_STARTHOUR_SPIN, 0, 24},
    {IDC_STARTMIN, IDC_STARTMIN_SPIN, 0, 60},
    {IDC_FINISHHOUR, IDC_FINISHHOUR_SPIN, 0, 24},
    {IDC_FINISHMIN, IDC_FINISHMIN_SPIN, 0, 60},
};
// Returns nullptr for any id that is not a spin edit box, so onCommand moves on to the buttons.
const Spin* spinOf(int edit) {
    for (const auto& s : kSpins)
        if (s.edit == edit) return &s;
    return nullptr;
}
}  // namespace

std::int32_t TTimeEditFrm::SpinValue(const std::wstring& text, std::int32_t lo, std::int32_t hi) {
    // Only digits count, so "12a", "-3" and "" all give 0.
    const bool number = !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    // Texts longer than 9 digits go straight to hi, so stoll only sees numbers that fit; for
    // example, "075" gives 75, which becomes 60 in a minute box.
    const long long v = !number ? 0 : text.size() > 9 ? hi : std::stoll(text);
    return static_cast<std::int32_t>(std::clamp<long long>(v, lo, hi));
}

bool TTimeEditFrm::Execute(HWND owner) { return runModal(GetModuleHandleW(nullptr), IDD_TIMEEDIT, owner) == IDOK; }

BOOL TTimeEditFrm::onInit() {
    centreOnOwner(hwnd());
    for (const auto& s : kSpins) {
        // The buddy link makes the arrows change the edit box's text.
        SendDlgItemMessageW(hwnd(), s.spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(item(s.edit)), 0);
        // UDM_SETRANGE32 takes the low bound in wParam and the high bound in lParam.
        SendDlgItemMessageW(hwnd(), s.spin, UDM_SETRANGE32, s.lo, s.hi);
    }
    const std::int32_t values[] = {Interval.StartHour, Interval.StartMin, Interval.FinishHour, Interval.FinishMin};
    // Negative values are shown as 0.
    for (int i = 0; i < 4; ++i) SetDlgItemInt(hwnd(), kSpins[i].edit, static_cast<UINT>(std::max(0, values[i])), FALSE);
    // A day outside 0..6 leaves its group with nothing checked, and readControls then gives -1 for
    // it.
    if (Interval.StartDay >= 0 && Interval.StartDay <= 6) CheckRadioButton(hwnd(), IDC_START_SUN, IDC_START_SUN + 6, IDC_START_SUN + Interval.StartDay);
    if (Interval.FinishDay >= 0 && Interval.FinishDay <= 6)
        CheckRadioButton(hwnd(), IDC_FINISH_SUN, IDC_FINISH_SUN + 6, IDC_FINISH_SUN + Interval.FinishDay);
    // Filling the controls counts as no change: OK waits for the administrator's first one.
    EnableWindow(item(IDC_TIME_OK), FALSE);
    return TRUE;
}

bool TTimeEditFrm::onCommand(int id, int code, HWND ctrl) {
    // The day buttons have consecutive ids starting at Sunday; any click enables OK, and other
    // notifications from them are swallowed.
    if ((id >= IDC_START_SUN && id <= IDC_START_SUN + 6) || (id >= IDC_FINISH_SUN && id <= IDC_FINISH_SUN + 6)) {
        if (code == BN_CLICKED) StartGroupClick();
        return true;
    }
    if (const Spin* s = spinOf(id)) {
        if (code == EN_CHANGE) StartGroupClick();
        if (code == EN_KILLFOCUS) {
            // Leaving a box brings a value outside its range to the nearer bound.
            const std::int32_t v = SpinValue(windowText(item(id)), s->lo, s->hi);
            // Rewriting only when the text differs matters because SetDlgItemInt raises EN_CHANGE,
            // which enables OK. For example, "99" in a minute box becomes "60" and "" becomes "0",
            // but a valid "15" is left alone.
            if (windowText(item(id)) != std::to_wstring(v)) SetDlgItemInt(hwnd(), id, static_cast<UINT>(v), FALSE);
        }
        return true;
    }
    switch (id) {
    case IDC_TIME_OK:
        // The values are read before EndDialog, while the controls still exist.
        readControls();
        EndDialog(hwnd(), IDOK);
        return true;
    case IDC_TIME_CANCEL:
    case IDCANCEL: EndDialog(hwnd(), IDCANCEL); return true;
    case IDOK: return true;  // Enter: OK is not the default button
    }
    // Ids not handled here return false and do not go to the base dialog.
    return false;
}

void TTimeEditFrm::StartGroupClick() {
    EnableWindow(item(IDC_TIME_OK), TRUE);
}

// Gives the index 0..6 of the first checked button in the group that starts at firstId, or -1 if
// none is checked.
int TTimeEditFrm::selectedDay(int firstId) const {
    for (int d = 0; d < 7; ++d)
        if (IsDlgButtonChecked(hwnd(), firstId + d) == BST_CHECKED) return d;
    return -1;
}

void TTimeEditFrm::readControls() {
    Interval.StartDay = selectedDay(IDC_START_SUN);
    Interval.FinishDay = selectedDay(IDC_FINISH_SUN);
    std::int32_t* fields[] = {&Interval.StartHour, &Interval.StartMin, &Interval.FinishHour, &Interval.FinishMin};
    // The values are limited again here, so a box the administrator is still typing in also gives
    // a value within range.
    for (int i = 0; i < 4; ++i) *fields[i] = SpinValue(windowText(item(kSpins[i].edit)), kSpins[i].lo, kSpins[i].hi);
}

}  // namespace gv
