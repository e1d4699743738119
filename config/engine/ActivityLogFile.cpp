// The activity log file: path, creation with header and rights, locked read and rewrite.
#include "config/engine/ActivityLogFile.h"

#include <windows.h>

#include "base/Files.h"
#include "base/Strings.h"
#include "base/Unique.h"
#include "store/FileAccess.h"
#include "store/LogFileLock.h"
#include "store/ini/IniFile.h"

namespace gv {

std::wstring LogFilePath(std::wstring_view name) {
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring_view::npos) return std::wstring(name);
    return fullPathName(name);
}

std::wstring LogHeaderSection(std::wstring_view user) {
    return L"Web sites activity for the user : " + std::wstring(user);
}

LogFileCreation CreateLogFile(const std::wstring& path, std::wstring_view user, std::wstring_view date, GrantRights grant) {
    if (path.empty()) return LogFileCreation::Failed;
    // CREATE_NEW decides in one step whether the file is ours: a file that someone put there,
    // even a moment ago, is never given away.
    {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return GetLastError() == ERROR_FILE_EXISTS || isRegularFile(path) ? LogFileCreation::Existed : LogFileCreation::Failed;
    }
    IniFile ini(path);
    if (!ini.writeString(LogHeaderSection(user), L"StartDate", date)) {
        DeleteFileW(path.c_str());
        return LogFileCreation::Failed;
    }
    (void)(grant ? grant(path) : GrantFullAccess(path));
    return LogFileCreation::Created;
}

std::wstring ShortDateToday() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t buf[128];
    const int n = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, buf, 128);
    return n > 0 ? std::wstring(buf, static_cast<std::size_t>(n - 1)) : std::wstring();
}

std::optional<std::wstring> ReadLogText(const std::wstring& path) {
    auto bytes = readLockedFile(path);
    if (!bytes) return std::nullopt;
    // The text ends at its first NUL, as a text box shows it.
    if (const auto nul = bytes->find('\0'); nul != std::string::npos) bytes->resize(nul);
    return fromAnsi(*bytes);
}

bool WriteLogText(const std::wstring& path, std::wstring_view text) { return replaceLockedFile(path, toAnsi(text)); }

}  // namespace gv
