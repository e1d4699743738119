// Text into the activity log's 8-bit form: the one conversion that the browser helper's lines and
// the program's header of the log file share.
#pragma once
#include <string>
#include <string_view>

namespace gv {

// `text` with every control character (C0, DEL and C1: CR LF as %0D%0A, NUL as %00, U+0085 as
// %C2%85) and every character that the ANSI code page of the file cannot hold exactly written as
// the URL escapes of its UTF-8 bytes; every other character unchanged. The result converts to the
// code page without loss: nothing becomes "?" or a look-alike, no text starts a line of its own
// or puts a NUL into the file.
std::wstring logText(std::wstring_view text);

}  // namespace gv
