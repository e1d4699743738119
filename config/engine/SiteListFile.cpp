// Site list files.
#include "config/engine/SiteListFile.h"

#include <windows.h>

#include <algorithm>

#include "base/Strings.h"
#include "base/Unique.h"
#include "config/engine/Messages.h"

namespace gv {

std::vector<std::wstring> SplitSiteLines(std::wstring_view text) {
    if (const auto nul = text.find(L'\0'); nul != std::wstring_view::npos) text = text.substr(0, nul);
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == L'\r' && start < text.size() && text[start] == L'\n') ++start;
    }
    return lines;
}

std::optional<std::vector<std::wstring>> ReadSiteList(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!bytes.empty() && !ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) return std::nullopt;
    bytes.resize(got);
    if (const auto nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
    return SplitSiteLines(fromAnsi(bytes));
}

bool WriteSiteList(const std::wstring& path, const std::vector<std::wstring>& entries, std::wstring& error) {
    std::wstring text;
    for (const auto& e : entries) text.append(e).append(L"\r\n");
    // An entry the code page cannot hold would come back as "?" or a look-alike: nothing is
    // written, and the first such entry is named.
    const std::optional<std::string> bytes = tryToAnsiExact(text);
    if (!bytes) {
        const auto lost = std::find_if(entries.begin(), entries.end(), [](const std::wstring& e) { return !tryToAnsiExact(e); });
        error = L"Cannot write file \"" + path + L"\": the entry " + QuotedName(lost != entries.end() ? *lost : text) +
                L" has characters that the system's code page can not hold !";
        return false;
    }
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || (!bytes->empty() && (!WriteFile(file.get(), bytes->data(), static_cast<DWORD>(bytes->size()), &written, nullptr) ||
                                      written != bytes->size()))) {
        const DWORD code = GetLastError();
        error = L"Cannot create file \"" + path + L"\". " + win32ErrorText(code);
        return false;
    }
    return true;
}

}  // namespace gv
