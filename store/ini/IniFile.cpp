// INI file access through the ANSI private-profile functions, converting at this edge only.
#include "base/Files.h"
#include "store/ini/IniFile.h"

#include <windows.h>

#include <unordered_map>

#include "base/Strings.h"

namespace gv {

std::optional<std::int32_t> tryParseIniInteger(std::wstring_view text) {
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        std::uint64_t v = 0;
        for (wchar_t c : text.substr(2)) {
            int d = hexDigitValue(c);
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<unsigned>(d);
            if (v > 0xFFFFFFFFull) return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    bool negative = false;
    if (!text.empty() && (text[0] == L'-' || text[0] == L'+')) {
        negative = text[0] == L'-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        v = v * 10 + (c - L'0');
        if (v > 0x80000000ll) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 0x7FFFFFFFll) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::wstring oneLine(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c == L'\r' || c == L'\n') c = L' ';
    return out;
}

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

std::int32_t IniFile::readInteger(std::wstring_view section, std::wstring_view key, std::int32_t def) const {
    return tryParseIniInteger(readString(section, key)).value_or(def);
}

bool IniFile::readBool(std::wstring_view section, std::wstring_view key, bool def) const {
    auto v = tryParseIniInteger(readString(section, key));
    return v ? *v != 0 : def;
}

namespace {

constexpr size_t kLongestList = size_t{1} << 30;

// The first buffer for a list of the file at `path`: the file's size and the two terminators. A
// section's key list or text is no longer than the file itself (each 8-bit character comes from
// at least one byte of the file, and the section's header and line ends outweigh the NULs between
// the items), so one call reads it whole. The size unknown: 16384 characters.
size_t firstListSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 16384;
    const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return size < kLongestList - 2 ? static_cast<size_t>(size) + 2 : kLongestList;
}

// Calls `read` (buffer, size) -> characters copied with a buffer that grows until the whole
// NUL-separated list fits: the profile functions cut a list silently and report size - 2.
// Starts at firstListSize; growing stays for a list that still does not fit (a file that grew
// in between).
template <class Read>
std::string readWholeList(const std::wstring& path, Read read) {
    std::string buf(firstListSize(path), '\0');
    for (;;) {
        const DWORD n = read(buf.data(), static_cast<DWORD>(buf.size()));
        if (n + 2 < buf.size() || buf.size() >= kLongestList) {
            buf.resize(n);
            return buf;
        }
        buf.assign(buf.size() * 2, '\0');
    }
}

// Splits a NUL-separated list into its items.
std::vector<std::string_view> splitList(std::string_view all) {
    std::vector<std::string_view> items;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find('\0', pos);
        if (end == std::string_view::npos) end = all.size();
        items.push_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    return items;
}

}  // namespace

std::vector<std::wstring> IniFile::keyNames(std::wstring_view section) const {
    std::vector<std::wstring> names;
    if (path_.empty()) return names;
    const std::string s = toAnsi(section);
    const std::string all = readWholeList(path_, [&](char* buf, DWORD size) {
        return GetPrivateProfileStringA(s.c_str(), nullptr, "", buf, size, ansiPath_.c_str());
    });
    for (std::string_view name : splitList(all)) names.push_back(fromAnsi(name));
    return names;
}

std::vector<std::pair<std::wstring, std::wstring>> IniFile::readSection(std::wstring_view section) const {
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    if (path_.empty()) return entries;
    const std::string s = toAnsi(section);
    const std::string all = readWholeList(path_, [&](char* buf, DWORD size) {
        return GetPrivateProfileSectionA(s.c_str(), buf, size, ansiPath_.c_str());
    });
    for (std::string_view line : splitList(all)) {
        const size_t eq = line.find('=');
        std::string_view key = line.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
        // The per-key reader removes one pair of enclosing quotes, then cuts.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (value.size() > kIniValueChars) value = value.substr(0, kIniValueChars);
        entries.emplace_back(fromAnsi(key), fromAnsi(value));
    }
    return entries;
}

bool IniFile::writeString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    if (path_.empty()) return false;
    const std::string s = toAnsi(oneLine(section)), k = toAnsi(oneLine(key)), v = toAnsi(oneLine(value));
    return WritePrivateProfileStringA(s.c_str(), k.c_str(), v.c_str(), ansiPath_.c_str()) != FALSE;
}

bool IniFile::writeEntries(std::wstring_view section,
                           const std::vector<std::pair<std::wstring, std::wstring>>& entries) {
    if (path_.empty()) return false;
    const std::string s = toAnsi(oneLine(section));
    const std::string all = readWholeList(path_, [&](char* buf, DWORD size) {
        return GetPrivateProfileSectionA(s.c_str(), buf, size, ansiPath_.c_str());
    });
    // The section's lines as stored, each with its key as the profile functions match it.
    struct Line {
        std::string key;
        std::string text;
    };
    std::vector<Line> lines;
    std::unordered_map<std::string, size_t> firstOfKey;
    auto keyOf = [](std::string_view name) {
        std::string k(name);
        const auto b = k.find_first_not_of(" \t"), e = k.find_last_not_of(" \t");
        k = b == std::string::npos ? std::string() : k.substr(b, e - b + 1);
        CharUpperBuffA(k.data(), static_cast<DWORD>(k.size()));
        return k;
    };
    for (std::string_view line : splitList(all)) {
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = keyOf(line.substr(0, eq));
        firstOfKey.try_emplace(key, lines.size());
        lines.push_back({std::move(key), std::string(line)});
    }
    for (const auto& [name, value] : entries) {
        std::string k = toAnsi(oneLine(name)), v = toAnsi(oneLine(value));
        for (std::string* t : {&k, &v})
            for (char& c : *t)
                if (c == '\0') c = ' ';
        std::string text = k + "=" + v;
        std::string key = keyOf(k);
        if (auto it = firstOfKey.find(key); it != firstOfKey.end()) {
            lines[it->second].text = std::move(text);
        } else {
            firstOfKey.emplace(key, lines.size());
            lines.push_back({std::move(key), std::move(text)});
        }
    }
    std::string block;
    for (const auto& line : lines) block.append(line.text).push_back('\0');
    block.push_back('\0');
    return WritePrivateProfileSectionA(s.c_str(), block.c_str(), ansiPath_.c_str()) != FALSE;
}

void IniFile::flush() {
    if (!path_.empty()) WritePrivateProfileStringA(nullptr, nullptr, nullptr, ansiPath_.c_str());
}

bool IniFile::writeInteger(std::wstring_view section, std::wstring_view key, std::int32_t value) {
    return writeString(section, key, std::to_wstring(value));
}

bool IniFile::writeBool(std::wstring_view section, std::wstring_view key, bool value) {
    return writeString(section, key, value ? L"1" : L"0");
}

}  // namespace gv
