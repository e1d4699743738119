// A moment as text: as the user's locale writes it, or in the machine's own formats.
#pragma once
#include <windows.h>

#include <string>

namespace gv {

// The user's short date, then a blank and the locale's time; the time is left out at exactly
// midnight (hour, minute, second and milliseconds all zero).
std::wstring LocaleDateTimeText(const SYSTEMTIME& t);

// The machine's short date and long time formats: those of the system's default locale, without
// the formats a user may set for himself (Control Panel\International of his own hive), which
// would let him make the date and time of his own activity log lines read as he likes. Empty when
// the system cannot format the moment.
std::wstring MachineShortDate(const SYSTEMTIME& t);
std::wstring MachineLongTime(const SYSTEMTIME& t);

}  // namespace gv
