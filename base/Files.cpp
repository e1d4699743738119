// Small file-system helpers.
#include "base/Files.h"

#include <windows.h>

namespace gv {

bool isRegularFile(const std::wstring& path) {
    if (path.empty()) return false;
    DWORD attr = GetFileAttributesW(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::wstring fullPathName(std::wstring_view name) {
    if (name.empty()) return {};
    std::wstring in(name);
    DWORD need = GetFullPathNameW(in.c_str(), 0, nullptr, nullptr);
    if (need == 0) return in;
    std::wstring out(need, L'\0');
    DWORD got = GetFullPathNameW(in.c_str(), need, out.data(), nullptr);
    if (got == 0 || got >= need) return in;
    out.resize(got);
    return out;
}

}  // namespace gv
