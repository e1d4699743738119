// Site list files.
#include "config/engine/SiteListFile.h"

#include <windows.h>

#include "base/Files.h"
#include "base/Strings.h"
#include "base/Unique.h"

namespace gv {

std::vector<std::wstring> SplitSiteLines(std::wstring_view text) {
    // Everything after the first NUL is dropped, even when more text follows it.
    if (const auto nul = text.find(L'\0'); nul != std::wstring_view::npos) text = text.substr(0, nul);
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // The loop ends when start reaches the end, so a break as the last character adds no empty
    // line: "a\n" gives only "a".
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // An LF right after a CR is skipped, so CR LF ends one line: "a\r\n\r\nb" gives "a", "",
        // "b".
        if (text[end] == L'\r' && start < text.size() && text[start] == L'\n') ++start;
    }
    return lines;
}

std::optional<std::vector<std::wstring>> ReadSiteList(const std::wstring& path) {
    // FILE_SHARE_WRITE lets the list be read while another program has it open for writing.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::optional<std::string> read = readToEnd(file.get(), 0x7FFFFFFF);
    if (!read) return std::nullopt;
    std::string& bytes = *read;
    // Only the bytes before the first NUL are converted from the system code page.
    if (const auto nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
    return SplitSiteLines(fromAnsi(bytes));
}

}  // namespace gv
