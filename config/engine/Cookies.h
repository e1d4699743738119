// The selected user's cookie files: where they lie, which files count, reading one and deleting
// one. Nothing here ever builds a path from an empty folder (it would point at the current folder
// or a drive's root), and only plain file names inside the folder are read or deleted.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// The text value "Cookies" of the selected user's Explorer Shell Folders key (opened without
// creating it); empty when the key or the value is missing.
std::wstring GetCookiesFolder();

// Names (without path) of the "*.txt" files of `folder`, hidden and system ones included, folders
// left out, in the order the file system gives them. Empty for an empty or missing folder.
std::vector<std::wstring> ListCookieFiles(const std::wstring& folder);

// `folder` + "\" + `name` when the folder is not empty and `name` is a plain file name (no path
// separator, drive or parent reference); nullopt otherwise.
std::optional<std::wstring> CookieFilePath(const std::wstring& folder, std::wstring_view name);

// Cookies are small; of a larger file the content box shows the first bytes only, followed by
// a line that says so, and never waits for the whole file.
inline constexpr size_t kCookieTextLimit = 64 * 1024;
inline constexpr wchar_t kCookieTextCutNote[] = L"\r\n\r\n(This cookie is longer than 64 KB: only its first 64 KB are shown.)";

// The file's text for the content box (8-bit, line ends made CR LF), at most its first
// kCookieTextLimit bytes and then kCookieTextCutNote; when the file cannot be read, the system's
// text of the error instead.
std::wstring CookieFileText(const std::wstring& folder, std::wstring_view name);

// Deletes the file `name` inside `folder`; false when refused or the deletion failed.
bool DeleteCookieFile(const std::wstring& folder, std::wstring_view name);

// Index of the first row containing `wanted`, letters a-z compared without case; -1 when none
// matches or `wanted` is empty.
int FindCookieRow(const std::vector<std::wstring>& rows, std::wstring_view wanted);

}  // namespace gv
