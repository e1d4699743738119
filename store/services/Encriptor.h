// The configuration program's own settings file ("gatevane.dat" beside gatevane.exe): a list of
// name=value lines, read once at creation and written back whole on request, as plain text or in
// a scrambled hex form. The file is 8-bit: texts pass through the ANSI code page at load and save.
// Used on one thread only; never shows a message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// Keys of the program's settings store and their values when absent.
namespace settings {
inline constexpr wchar_t kAdminPass[] = L"AdminPass";  // administrator password hash; "" = none
inline constexpr wchar_t kEnableSkins[] = L"Enableskins";
inline constexpr bool kDefaultEnableSkins = true;
inline constexpr wchar_t kSkinName[] = L"SkinName";  // "" = no skin chosen
inline constexpr wchar_t kLastvisitedCol[] = L"LastvisitedCol";
inline constexpr int kDefaultLastvisitedCol = 100;
inline constexpr wchar_t kTitleCol[] = L"TitleCol";
inline constexpr int kDefaultTitleCol = 200;
inline constexpr wchar_t kUrlCol[] = L"UrlCol";
inline constexpr int kDefaultUrlCol = 200;
inline constexpr wchar_t kLastUpdatedCol[] = L"LastUpdatedCol";
inline constexpr int kDefaultLastUpdatedCol = 100;
inline constexpr wchar_t kExpiresCol[] = L"ExpiresCol";
inline constexpr int kDefaultExpiresCol = 100;
// Per user: the user's name followed by this suffix; a flag, false when absent; read only.
inline constexpr wchar_t kClearTypedUrlSuffix[] = L"_ClearTypedUrl";
inline std::wstring clearTypedUrlKey(std::wstring_view userName) {
    return std::wstring(userName) + kClearTypedUrlSuffix;
}
}  // namespace settings

// Thrown by TEncriptor::ReadNumber for a value that is not a whole decimal number; the message
// names the text.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TEncriptor {
public:
    // Marker of a newly created file: the single line FileMarker=FileMarker, plain text.
    static constexpr char kFileMarker[] = "GatevaneSettings";
    // Constants of the scrambled form.
    static constexpr unsigned char kScrambleByte = 0xA7;
    static constexpr unsigned kShiftPeriod = 7;
    static constexpr size_t kLineLength = 80;
    // The largest file that is read. The list holds a few entries per user, a few KB scrambled;
    // a larger file is taken as one that cannot be read (and so is never saved over).
    static constexpr std::uint64_t kFileLimit = std::uint64_t{4} << 20;

    // Loads `fileName` (creating it with the marker line when missing). Changed starts false.
    TEncriptor(std::wstring fileName, bool scrambled);
    TEncriptor(const TEncriptor&) = delete;
    TEncriptor& operator=(const TEncriptor&) = delete;
    // Does not save.
    ~TEncriptor() = default;

    // Saves when `force` or Changed: the whole list goes to a temporary file beside the target,
    // which then replaces it, so a failed write leaves the old file whole; the file keeps the
    // security and attributes an administrator gave it (replaceFileContent). True when the file was
    // written (Changed cleared); false when nothing was due or the write failed (Changed kept).
    // A file that existed but could not be read at creation is never overwritten (false): the
    // list does not hold its entries, and saving it would drop them, the password among them.
    bool UpdateFile(bool force);

    // Adds, changes or (empty value) removes the first entry of `name` (case-insensitive);
    // sets Changed when the list changed. Never saves.
    void WriteText(std::wstring_view name, std::wstring_view value);
    // WriteText, then UpdateFile(true). When the save fails, the list and Changed return to what
    // they were, so no later save writes the refused value. True when the file was written.
    [[nodiscard]] bool WriteTextAndSave(std::wstring_view name, std::wstring_view value);
    void WriteNumber(std::wstring_view name, int value);
    void WriteFlag(std::wstring_view name, bool value);

    // The value of the first entry of `name` with spaces trimmed at both ends; `def` when absent.
    std::wstring ReadText(std::wstring_view name, std::wstring_view def) const;
    // `def` when absent, empty or blank; throws ConvertError when not a whole decimal number.
    int ReadNumber(std::wstring_view name, int def) const;
    // True exactly for "1" (trimmed); `def` when absent.
    bool ReadFlag(std::wstring_view name, bool def) const;

    const std::wstring& FileName() const noexcept { return fileName_; }
    bool Scrambled() const noexcept { return scrambled_; }
    bool Changed() const noexcept { return changed_; }
    const std::vector<std::wstring>& List() const noexcept { return list_; }
    // Win32 code of the last failed load or save (ERROR_SUCCESS when none failed).
    unsigned long lastError() const noexcept { return lastError_; }
    // Why the file was there but could not be read at creation (ERROR_SHARING_VIOLATION or
    // ERROR_LOCK_VIOLATION while another program holds it, ERROR_ACCESS_DENIED, ERROR_FILE_TOO_LARGE
    // over kFileLimit, ...); ERROR_SUCCESS when it was read, or was missing. Such a store holds no
    // entries, though the file may hold a password.
    unsigned long loadError() const noexcept { return loadError_; }

    // The on-disk forms, exposed for tests and tools. `text` is the 8-bit list text.
    static std::string scramble(std::string_view text);
    static std::string unscramble(std::string_view fileContent);
    // Splits at CR LF, CR or LF; the text ends at the first NUL.
    static std::vector<std::string> splitLines(std::string_view text);

private:
    void LoadFile();
    bool SaveFile();
    std::ptrdiff_t find(std::wstring_view name) const;

    std::wstring fileName_;
    bool scrambled_;
    bool changed_ = false;
    std::vector<std::wstring> list_;
    unsigned long lastError_ = 0;
    unsigned long loadError_ = 0;  // why an existing file could not be read; 0 when it was
};

}  // namespace gv
