// Text files of lines that the program writes for the administrator (a site list, the list of set
// restrictions): 8-bit text in the system's code page, CR LF after every line.
#pragma once
#include <string>
#include <vector>

namespace gv {

// Writes every line followed by CR LF to `path` in the system's 8-bit code page, replacing a file
// of that name. When a line has a character that code page lacks (it would be written as "?" or a
// look-alike), nothing is written and `error` names the first such line as an entry; when the
// file cannot be written, `error` names the file with the system's text of the failure. False in
// both cases.
[[nodiscard]] bool WriteTextLines(const std::wstring& path, const std::vector<std::wstring>& lines, std::wstring& error);

}  // namespace gv
