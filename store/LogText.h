// Text into the activity log's 8-bit form: the one conversion that the browser helper's lines and
// the program's header of the log file share; and where a part read from inside the log starts.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace gv {

// `text` with every control character (C0, DEL and C1: CR LF as %0D%0A, NUL as %00, U+0085 as
// %C2%85) and every character that the ANSI code page of the file cannot hold exactly written as
// the URL escapes of its UTF-8 bytes; every other character unchanged. The result converts to the
// code page without loss: nothing becomes "?" or a look-alike, no text starts a line of its own
// or puts a NUL into the file.
std::wstring logText(std::wstring_view text);

// Where a part of the log read from inside the file starts, so that it begins with neither half a
// line nor half a character: `bytes` hold one byte more, before the part asked for. The offset
// (from 1) just after the first line end (CR, LF or CR LF) that a line follows within `bytes`;
// when none does (a line longer than the part), the first character boundary of `codePage` (0:
// the system's, the log's own), so a log that is not empty never shows empty.
std::size_t logPartStart(std::string_view bytes, unsigned codePage = 0);

}  // namespace gv
