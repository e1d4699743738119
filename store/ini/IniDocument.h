// An INI file held in memory: read whole from the file's bytes, looked up and edited by the rules
// of the Windows private-profile functions as Wine implements them, and written back whole.
#pragma once
#include <cstdint>
#include <forward_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The file as Wine's GetPrivateProfileString and WritePrivateProfileString see it:
// - the bytes are ANSI text (the system code page) unless they begin with a UTF-8 or UTF-16 byte
//   order mark; lines end at any run of CR and LF;
// - a line is trimmed of blanks (the ASCII white space and ^Z, no other space); an empty line
//   counts for nothing; "[" up to the line's last "]" starts a section, named by what lies
//   between, trimmed; any other line is a key: the name before the first "=" and the value after
//   it, both trimmed; a line without "=" is a key without value; a NUL ends a name or value; a key
//   without name ("=value") right after another one is dropped;
// - lines before the first section header belong to a section with an empty name;
// - names compare without regard to the case of the ASCII letters (only those); a lookup trims
//   the names asked for and takes the first matching section, and in it the first matching key:
//   a later section or key of the same name is never read;
// - a value read loses one pair of enclosing quotes (" or ') and is cut to kIniValueChars.
// Owns its text; moving keeps every view valid, copying is not offered. Throws std::bad_alloc
// only; making an empty one and moving one allocate nothing, so they cannot fail even when
// memory has run out.
class IniDocument {
public:
    // An empty ANSI file.
    IniDocument() noexcept;
    ~IniDocument();
    IniDocument(IniDocument&&) noexcept;
    IniDocument& operator=(IniDocument&&) noexcept;
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    static IniDocument parse(std::string_view bytes);
    // The file's bytes as WritePrivateProfileString leaves them: "[name]" lines (none for the
    // section without name), "name=value" lines (keys without value by their name alone), CR LF
    // line ends, in the encoding the file had (with its byte order mark).
    std::string bytes() const;

    // The key's value; nothing when the section or key is missing or the key has no "=".
    std::optional<std::wstring> tryReadString(std::wstring_view section, std::wstring_view key) const;
    std::wstring readString(std::wstring_view section, std::wstring_view key, std::wstring_view def = {}) const;
    // The value as an integer of the INI forms; missing or no integer gives `def`.
    std::int32_t readInteger(std::wstring_view section, std::wstring_view key, std::int32_t def) const;
    // Non-zero integer = set; missing or no integer gives `def`.
    bool readBool(std::wstring_view section, std::wstring_view key, bool def) const;
    // The section's key names in file order, as GetPrivateProfileString lists them without a key
    // name: keys with a value only, comments (";") left out, and no names at all when the first
    // is empty; the section is named as given (not trimmed), without regard to case.
    std::vector<std::wstring> keyNames(std::wstring_view section) const;
    // The values of the keys "0", "1", ... n - 1 of the section, n being keyNames(section).size(),
    // each as readString gives it (a missing key as an empty text), in one pass over the section.
    std::vector<std::wstring> readNumberedList(std::wstring_view section) const;

    // Sets the key's value as WritePrivateProfileString does: the first matching key takes the
    // value where it stands; a new key goes to the end of the first matching section; a new
    // section goes to the end of the file. Leading blanks of the names and the value go, CR and
    // LF become blanks, a NUL ends the text; in an ANSI file each text is held as the code page
    // gives it back. A new name is found by later lookups and writes as any name is, trimmed.
    // The system writes new names and the value with their trailing blanks, and they go when it
    // next reads the file, which it does before its next write that changes something: only the
    // last such write's texts keep them in the bytes. A write that changes no value changes
    // nothing, as the system then leaves the file alone.
    void writeString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    void writeInteger(std::wstring_view section, std::wstring_view key, std::int32_t value);
    void writeBool(std::wstring_view section, std::wstring_view key, bool value);

private:
    enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };
    struct Key {
        std::wstring_view name;
        std::wstring_view value;
        bool hasValue = false;
    };
    struct Section {
        std::wstring_view name;
        std::vector<Key> keys;
        // Folded key name -> first key of that name; made by the first write into the section.
        std::unique_ptr<std::unordered_map<std::wstring, size_t>> keyIndex;
    };

    // A key that the section's list of key names shows: one with a value, not a comment.
    static bool listed(const Key& key) noexcept;
    // The number of names keyNames gives.
    size_t keyCount(std::wstring_view section) const;
    const Section* findSection(std::wstring_view name) const;
    const Key* findKey(std::wstring_view section, std::wstring_view key) const;
    // A text kept by the document for the views of written names and values.
    std::wstring_view keep(std::wstring text);
    // The section without name, which stands first; made when the document gets its first
    // section, so that an empty document holds nothing.
    void addTopSection();

    // The section's key of that folded name, through the section's key index (made here).
    Key* indexedKey(Section& section, const std::wstring& folded);

    // The last write as it put its texts into the file: the system writes a new name and the
    // value with their trailing blanks and drops them when it reads the file again, which it
    // does before its next write that changes something. The sections and keys hold the texts
    // trimmed, as every read sees them.
    struct LastWrite {
        size_t section = SIZE_MAX;  // npos: no write since the file was read
        size_t key = SIZE_MAX;
        bool addedSection = false;
        bool addedKey = false;
        std::wstring_view sectionName;  // as written, when the write added the section
        std::wstring_view keyName;      // as written, when the write added the key
        std::wstring_view value;        // as written
    };

    Encoding encoding_ = Encoding::Ansi;
    std::vector<wchar_t> text_;  // the file's text; names and values view into it
    // Texts of written names and values; a list, as its nodes stay where they are (and an empty
    // one, unlike a deque, allocates nothing).
    std::forward_list<std::wstring> written_;
    std::vector<Section> sections_;
    std::unordered_map<std::wstring, size_t> sectionIndex_;  // folded name -> first section
    LastWrite last_;
};

// The largest file the readers take: far more than any real settings file (100,000 site patterns
// take a few MiB), and little enough for a 32-bit browser process to hold.
inline constexpr std::uint64_t kIniFileLimit = std::uint64_t{64} << 20;

enum class IniFileState {
    Read,      // the document holds the file
    Missing,   // no regular file at the name (nothing there, a folder, a device, an empty name)
    Unusable,  // a file is there but could not be opened or read whole, was larger than
               // kIniFileLimit, or did not fit in memory
};
struct IniFileRead {
    IniFileState state = IniFileState::Missing;
    IniDocument document;  // empty unless Read
};
// Reads the file's bytes once, sharing it with readers, writers and a replacing move, and parses
// them. The name is made a full path first. Never throws.
IniFileRead readIniFile(const std::wstring& fileName) noexcept;

// Writes the document as a new file in the target's folder that then takes the target's place
// (the name made a full path) in one step, so a reader sees the old or the new file whole; an
// existing target keeps its security and attributes (replaceFileContent). False (the target
// unchanged) when the folder takes no new file, the target is a folder or read-only, or the
// replacement is refused for longer than a reader holds the file. Never throws.
[[nodiscard]] bool replaceIniFile(const std::wstring& fileName, const IniDocument& document) noexcept;

}  // namespace gv
