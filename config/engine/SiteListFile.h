// Site list files: one site pattern per line, 8-bit text, read by the site list page (which writes
// them with WriteTextLines).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// The lines of a text: a line ends at CR, LF or CR LF, the text at its end or at its first NUL;
// a line end at the very end opens no further line. Every line is kept as it is, empty ones and
// repeats included.
std::vector<std::wstring> SplitSiteLines(std::wstring_view text);

// The lines of the file `path`; nothing when it cannot be opened or read.
std::optional<std::vector<std::wstring>> ReadSiteList(const std::wstring& path);

}  // namespace gv
