// One Windows INI file read and written key by key through the private-profile functions (8-bit
// on disk), for small files that only this program writes, such as the activity log's header.
// The external settings file is read and written whole through IniDocument instead.
#pragma once
#include <string>
#include <string_view>

#include "store/ini/IniDocument.h"

namespace gv {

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

    // CR and LF in section, key and value become blanks. False, with nothing written, when a
    // text has characters that the system's code page cannot hold, and when the system refuses.
    [[nodiscard]] bool writeString(std::wstring_view section, std::wstring_view key, std::wstring_view value);

private:
    std::wstring path_;
    std::string ansiPath_;
};

}  // namespace gv
