// The activity log: one line per checked navigation, "USER,URL,date,time", appended whole.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace gv {

// The line for `url` at `now` without its line end: date in the machine's short date format, time
// in its long time format (never the user's own formats), both from the one moment given. The line
// is in the log's 8-bit form (logText): control characters inside the URL are written as their URL
// escapes (CR LF as %0D%0A, NUL as %00, U+0085 as %C2%85), so a URL can neither start a line of its
// own nor put a NUL into the file; so are the characters of the user name, the URL, the date and
// the time that the ANSI code page of the file cannot hold exactly (as the escapes of their UTF-8
// bytes, never as "?" or a look-alike). The texts are otherwise unchanged.
std::wstring FormatLogLine(std::wstring_view user, std::wstring_view url, const SYSTEMTIME& now);

// Appends `line` and CR LF to `fileName` (8-bit), creating the file without header when it is
// missing. One open for appending, an exclusive lock over the file, one write, close: several
// browser processes appending at once lose no line. The lock is tried for about a second
// (kHelperLockWaitMs); a log that another program keeps locked longer loses the line. False when
// the line could not be written.
[[nodiscard]] bool AppendLogText(const std::wstring& fileName, std::wstring_view line);

// FormatLogLine at the current local time, then AppendLogText.
[[nodiscard]] bool AppendLogLine(std::wstring_view url, const std::wstring& fileName, std::wstring_view user);

}  // namespace gv
