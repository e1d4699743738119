// Site list files: one site pattern per line, 8-bit text, written and read by the site list page.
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

// Writes every entry followed by CR LF to `path` in the system's 8-bit code page, replacing a file
// of that name. When an entry has a character that code page lacks, nothing is written and
// `error` names the first such entry; when the file cannot be written, `error` holds the system's
// text of the failure. False in both cases.
[[nodiscard]] bool WriteSiteList(const std::wstring& path, const std::vector<std::wstring>& entries, std::wstring& error);

}  // namespace gv
