// Text files of lines in the system's code page.
#include "config/engine/TextFile.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "base/Files.h"
#include "base/Strings.h"
#include "base/Unique.h"
#include "config/engine/Messages.h"

namespace gv {

bool WriteTextLines(const std::wstring& path, const std::vector<std::wstring>& lines, std::wstring& error) {
    std::wstring text;
    // Every line, the last included, gets CR LF, so an empty list gives an empty file.
    for (const auto& line : lines) text.append(line).append(L"\r\n");
    // The whole text is converted once. Lines are converted again one by one only on failure, to
    // find the first that fails.
    const std::optional<std::string> bytes = tryToAnsiExact(text);
    if (!bytes) {
        const auto lost = std::find_if(lines.begin(), lines.end(), [](const std::wstring& l) { return !tryToAnsiExact(l); });
        // When no single line fails on its own, the whole text is quoted instead.
        error = L"Cannot write file \"" + path + L"\": the entry " + QuotedName(lost != lines.end() ? *lost : text) +
                L" has characters that the system's code page can not hold !";
        return false;
    }
    // Conversion comes before the file is opened, so a conversion failure leaves an existing file
    // untouched.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !writeAll(file.get(), *bytes)) {
        // The code is read at once, so it is the one left by the failed create or write.
        const DWORD code = GetLastError();
        error = L"Cannot create file \"" + path + L"\". " + win32ErrorText(code);
        return false;
    }
    return true;
}

}  // namespace gv
