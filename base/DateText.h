// A moment as the user's locale writes it.
#pragma once
#include <windows.h>

#include <string>

namespace gv {

// The user's short date, then a blank and the locale's time; the time is left out at exactly
// midnight (hour, minute, second and milliseconds all zero).
std::wstring LocaleDateTimeText(const SYSTEMTIME& t);

}  // namespace gv
