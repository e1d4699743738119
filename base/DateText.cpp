// Dates and times as text.
#include "base/DateText.h"

namespace gv {

std::wstring LocaleDateTimeText(const SYSTEMTIME& t) {
    wchar_t date[128] = {}, time[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 128);
    if (t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0 && t.wMilliseconds == 0) return date;
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, time, 128);
    return std::wstring(date) + L" " + time;
}

// LOCALE_SYSTEM_DEFAULT alone still takes the user's own formats when his locale is the system's
// (as it mostly is); LOCALE_NOUSEROVERRIDE leaves them out. (Wine 8 honours the pair; its
// GetDateFormatEx does not take LOCALE_NAME_SYSTEM_DEFAULT.)
std::wstring MachineShortDate(const SYSTEMTIME& t) {
    wchar_t date[128];
    const int n = GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE | LOCALE_NOUSEROVERRIDE, &t, nullptr, date, 128);
    return n > 0 ? std::wstring(date, static_cast<std::size_t>(n - 1)) : std::wstring();
}

std::wstring MachineLongTime(const SYSTEMTIME& t) {
    wchar_t time[128];
    const int n = GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, LOCALE_NOUSEROVERRIDE, &t, nullptr, time, 128);
    return n > 0 ? std::wstring(time, static_cast<std::size_t>(n - 1)) : std::wstring();
}

}  // namespace gv
