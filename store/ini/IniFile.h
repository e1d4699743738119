// One Windows INI file read and written through the private-profile functions (8-bit on disk).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gv {

// Longest value the readers take (longer values are cut).
inline constexpr unsigned kIniValueChars = 2047;

// Integer text of the INI value forms: decimal with an optional sign, or "0x"/"0X" followed by
// hexadecimal digits. The value must fit in 32 bits (hexadecimal up to 0xFFFFFFFF, taken as
// the 32-bit pattern); anything else, blanks inside included, is no integer.
std::optional<std::int32_t> tryParseIniInteger(std::wstring_view text);

// Replaces CR and LF with a blank: a text written to one line cannot start another line.
std::wstring oneLine(std::wstring_view text);

// Reads and writes one INI file by section and key. The name given is made a full path at
// once: the private-profile functions would look for a bare name in the Windows folder.
// Every call opens the file afresh (the system may cache it); nothing here throws.
class IniFile {
public:
    explicit IniFile(std::wstring_view fileName);

    const std::wstring& path() const noexcept { return path_; }
    // True when a regular file (not a folder) is at path().
    bool exists() const;

    // The value, cut to kIniValueChars; a missing key (or file) gives `def`.
    std::wstring readString(std::wstring_view section, std::wstring_view key, std::wstring_view def = {}) const;
    // The value as an integer of the INI forms; missing or no integer gives `def`.
    std::int32_t readInteger(std::wstring_view section, std::wstring_view key, std::int32_t def) const;
    // Non-zero integer = set; missing or no integer gives `def`.
    bool readBool(std::wstring_view section, std::wstring_view key, bool def) const;
    // The section's key names in file order, all of them however long the list.
    std::vector<std::wstring> keyNames(std::wstring_view section) const;
    // Every entry of the section in file order, read with one call; each value as readString
    // gives it (one pair of enclosing quotes removed, cut to kIniValueChars). For long sections,
    // where one call per key costs a file access each.
    std::vector<std::pair<std::wstring, std::wstring>> readSection(std::wstring_view section) const;

    // CR and LF in section, key and value become blanks. False when the system refuses.
    [[nodiscard]] bool writeString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    [[nodiscard]] bool writeInteger(std::wstring_view section, std::wstring_view key, std::int32_t value);
    [[nodiscard]] bool writeBool(std::wstring_view section, std::wstring_view key, bool value);
    // Writes several keys of one section with a single rewrite of that section, for long lists
    // where one call per key rewrites the whole file each time. As for writeString, each key
    // replaces the value of the first key of its name (without regard to case) where it stands,
    // a new key goes to the end of the section and every other key of the section stays; only
    // comments and lines without "=" inside this section are not kept.
    [[nodiscard]] bool writeEntries(std::wstring_view section,
                                    const std::vector<std::pair<std::wstring, std::wstring>>& entries);
    // Writes out whatever the system still holds of this file in its cache.
    void flush();

private:
    std::wstring path_;
    std::string ansiPath_;
};

}  // namespace gv
