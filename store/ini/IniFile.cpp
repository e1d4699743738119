// INI file access through the ANSI private-profile functions, converting at this edge only.
#include "store/ini/IniFile.h"

#include <windows.h>

#include "base/Files.h"
#include "base/Strings.h"

namespace gv {

IniFile::IniFile(std::wstring_view fileName) : path_(fullPathName(fileName)), ansiPath_(toAnsi(path_)) {}

bool IniFile::exists() const {
    return isRegularFile(path_);
}

std::wstring IniFile::readString(std::wstring_view section, std::wstring_view key, std::wstring_view def) const {
    if (path_.empty()) return std::wstring(def);
    const std::string s = toAnsi(section), k = toAnsi(key), d = toAnsi(def);
    char buf[kIniValueChars + 1];
    DWORD n = GetPrivateProfileStringA(s.c_str(), k.c_str(), d.c_str(), buf, sizeof buf, ansiPath_.c_str());
    return fromAnsi(std::string_view(buf, n));
}

bool IniFile::writeString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    if (path_.empty()) return false;
    // The file is 8-bit: a text the code page cannot hold would reach it with "?" in its place.
    const auto s = tryToAnsiExact(oneLine(section)), k = tryToAnsiExact(oneLine(key)), v = tryToAnsiExact(oneLine(value));
    if (!s || !k || !v) return false;
    return WritePrivateProfileStringA(s->c_str(), k->c_str(), v->c_str(), ansiPath_.c_str()) != FALSE;
}

}  // namespace gv
