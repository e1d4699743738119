// Cookie files of the selected user.
#include "config/engine/Cookies.h"

#include <windows.h>

#include "base/Files.h"
#include "base/Strings.h"
#include "base/Unique.h"
#include "store/Registry.h"
#include "store/UserContext.h"

namespace gv {

namespace {

constexpr wchar_t kShellFoldersKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr wchar_t kCookiesValue[] = L"Cookies";

// Whether the last byte of `bytes` opens a double-byte character of the ANSI code page.
bool endsInLeadByte(const std::string& bytes) {
    bool lead = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The scan runs from the first byte because a trail byte can carry a lead byte's value;
        // after a lead byte its trail is skipped, so only real lead bytes count.
        lead = IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) != FALSE;
        // A lead byte in the last place steps past the end, ends the loop and leaves `lead` true.
        if (lead) ++i;
    }
    return lead;
}

}  // namespace

std::wstring GetCookiesFolder() {
    const UserKeyPath where = UserKeyPathFor(kShellFoldersKey);
    Registry reg(KEY_READ);
    reg.setRootKey(where.root);
    // A missing key is not created, and reads as no folder.
    if (!reg.openKeyReadOnly(where.path)) return {};
    return reg.tryReadString(kCookiesValue).value_or(L"");
}

std::vector<std::wstring> ListCookieFiles(const std::wstring& folder) {
    std::vector<std::wstring> names;
    if (folder.empty()) return names;
    WIN32_FIND_DATAW fd{};
    // The handle is closed when `find` goes out of scope, even on an early return.
    UniqueFind find(FindFirstFileW((folder + L"\\*.txt").c_str(), &fd));
    if (!find) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(fd.cFileName);
    } while (FindNextFileW(find.get(), &fd));
    return names;
}

std::optional<std::wstring> CookieFilePath(const std::wstring& folder, std::wstring_view name) {
    // Refusing ".", "..", separators and ":" keeps every path inside `folder`.
    if (folder.empty() || name.empty() || name == L"." || name == L"..") return std::nullopt;
    if (name.find_first_of(L"\\/:") != std::wstring_view::npos) return std::nullopt;
    return folder + L"\\" + std::wstring(name);
}

std::wstring CookieFileText(const std::wstring& folder, std::wstring_view name) {
    const auto path = CookieFilePath(folder, name);
    if (!path) return win32ErrorText(ERROR_INVALID_NAME);
    UniqueFile file(CreateFileW(path->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return win32ErrorText(GetLastError());
    // One byte past the limit tells whether there is more.
    std::string bytes(kCookieTextLimit + 1, '\0');
    // Reading one byte past the limit tells whether the file is longer than the limit.
    const std::optional<size_t> got = readUpTo(file.get(), bytes.data(), bytes.size());
    if (!got) return win32ErrorText(GetLastError());
    const size_t have = *got;
    // For a 70000-byte file, 65537 bytes are read, `cut` is true and 65536 bytes are kept.
    const bool cut = have > kCookieTextLimit;
    bytes.resize(cut ? kCookieTextLimit : have);
    // A double-byte character cut in two would turn into a stray one.
    if (cut && endsInLeadByte(bytes)) bytes.pop_back();
    std::wstring text;
    const std::wstring raw = fromAnsi(bytes);
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (lineEndAt(raw, i))
            text += L"\r\n";
        else
            text += raw[i];
    }
    if (cut) text += kCookieTextCutNote;
    return text;
}

bool DeleteCookieFile(const std::wstring& folder, std::wstring_view name) {
    const auto path = CookieFilePath(folder, name);
    // A refused name returns false without touching the disk.
    return path && DeleteFileW(path->c_str()) != FALSE;
}

int FindCookieRow(const std::vector<std::wstring>& rows, std::wstring_view wanted) {
    if (wanted.empty()) return -1;
    // Only letters a-z are folded, so other letters must match case exactly.
    const std::wstring needle = asciiUpperCase(wanted);
    for (size_t i = 0; i < rows.size(); ++i)
        if (asciiUpperCase(rows[i]).find(needle) != std::wstring::npos) return static_cast<int>(i);
    return -1;
}

}  // namespace gv
