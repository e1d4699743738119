// The program's settings file: name=value lines, plain or scrambled on disk, saved atomically.
#include "store/services/Encriptor.h"

#include <windows.h>

#include <climits>
#include <optional>

#include "base/Files.h"
#include "base/Strings.h"
#include "base/Unique.h"

namespace gv {
namespace {

// The plain line a new file is created with, "GatevaneSettings=GatevaneSettings" plus CR LF;
// LoadFile also compares whole file contents against it.
std::string markerLine() { return std::string(TEncriptor::kFileMarker) + "=" + TEncriptor::kFileMarker + "\r\n"; }

// Each byte XOR the scramble byte, as two upper-case hex digits.
std::string hexLayer(std::string_view in) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Output is exactly twice the input length; applied twice, each original byte becomes four
    // characters, all from '0'-'9' and 'A'-'F'.
    out.reserve(in.size() * 2);
    for (char ch : in) {
        const auto b = static_cast<unsigned char>(static_cast<unsigned char>(ch) ^ TEncriptor::kScrambleByte);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

// Pairs from the start (a last odd character stands alone); a pair that is no hex number reads as 0.
std::string unhexLayer(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 1) / 2);
    // Pairs advance by two from index 0; a lone last "4" reads as 0x4 and a pair such as "G1"
    // reads as 0, each then XORed back with the scramble byte.
    for (size_t i = 0; i < in.size(); i += 2) {
        unsigned value = 0;
        const int hi = hexDigitValue(in[i]);
        if (i + 1 < in.size()) {
            const int lo = hexDigitValue(in[i + 1]);
            if (hi >= 0 && lo >= 0) value = static_cast<unsigned>(hi * 16 + lo);
        } else if (hi >= 0) {
            value = static_cast<unsigned>(hi);
        }
        out += static_cast<char>((value ^ TEncriptor::kScrambleByte) & 0xFF);
    }
    return out;
}

// Spaces only: tabs and other blanks stay.
std::wstring trimSpaces(std::wstring_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == L' ') ++b;
    while (e > b && s[e - 1] == L' ') --e;
    return std::wstring(s.substr(b, e - b));
}

// Reads the whole file; nullopt with the Win32 code when it cannot be opened or read, or is larger
// than TEncriptor::kFileLimit (ERROR_FILE_TOO_LARGE).
std::optional<std::string> tryReadFile(const std::wstring& path, unsigned long& error) {
    // The share flags let the file be read while another program has it open for reading, writing
    // or deleting.
    UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) {
        error = GetLastError();
        return std::nullopt;
    }
    std::optional<std::string> data = readToEnd(f.get(), TEncriptor::kFileLimit);
    if (!data) error = GetLastError();
    return data;
}

// Creates `path` with `content` only when it does not exist yet.
bool createNewFile(const std::wstring& path, std::string_view content, unsigned long& error) {
    // CREATE_NEW fails with ERROR_FILE_EXISTS when the file is already there, so an existing file
    // is never truncated here.
    UniqueFile f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) {
        error = GetLastError();
        return false;
    }
    if (writeAll(f.get(), content)) return true;
    error = GetLastError();
    return false;
}

}  // namespace

std::string TEncriptor::scramble(std::string_view text) {
    // Two hex layers, then the character at index i is raised by i % kShiftPeriod: index 9 gets
    // +2. Hex digits top out at 'F', so shifted characters stay between '0' and 'L' and never form
    // CR or LF.
    std::string encoded = hexLayer(hexLayer(text));
    for (size_t i = 0; i < encoded.size(); ++i)
        encoded[i] = static_cast<char>(static_cast<unsigned char>(encoded[i]) + i % kShiftPeriod);
    std::string out;
    out.reserve(encoded.size() + encoded.size() / kLineLength * 2 + 2);
    // Cut into kLineLength-character lines, each followed by CR LF, the last one too even when
    // shorter: a 100-character body gives lines of 80 and 20.
    for (size_t i = 0; i < encoded.size(); i += kLineLength) {
        out.append(encoded, i, kLineLength);
        out += "\r\n";
    }
    return out;
}

std::string TEncriptor::unscramble(std::string_view fileContent) {
    // Lines joined without separators; empty lines vanish with the line breaks.
    std::string joined;
    joined.reserve(fileContent.size());
    // Dropping the breaks restores the exact indexes scramble shifted by, since scrambled
    // characters are never CR or LF.
    for (char ch : fileContent)
        if (ch != '\r' && ch != '\n') joined += ch;
    for (size_t i = 0; i < joined.size(); ++i)
        joined[i] = static_cast<char>(static_cast<unsigned char>(joined[i]) - i % kShiftPeriod);
    return unhexLayer(unhexLayer(joined));
}

std::vector<std::string> TEncriptor::splitLines(std::string_view text) {
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // A CR directly followed by LF counts as one break, any other CR or LF as one each:
        // "a\r\n\r\nb" gives "a", "", "b", and a final break adds no empty line.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

TEncriptor::TEncriptor(std::wstring fileName, bool scrambled) : fileName_(std::move(fileName)), scrambled_(scrambled) {
    // Load failures are recorded in lastError_ and loadError_, not thrown, so callers check
    // loadError() after construction.
    LoadFile();
}

void TEncriptor::LoadFile() {
    list_.clear();
    lastError_ = ERROR_SUCCESS;
    loadError_ = ERROR_SUCCESS;
    auto content = tryReadFile(fileName_, lastError_);
    if (!content && (lastError_ == ERROR_FILE_NOT_FOUND || lastError_ == ERROR_PATH_NOT_FOUND)) {
        // Only a missing file is made. One that appeared in between (CREATE_NEW refuses it) is read
        // as any other; a folder that refuses the new file leaves the store empty, as no file is
        // there to lose.
        const bool created = createNewFile(fileName_, markerLine(), lastError_);
        if (created || lastError_ == ERROR_FILE_EXISTS || lastError_ == ERROR_ALREADY_EXISTS) {
            content = tryReadFile(fileName_, lastError_);
            if (!content) loadError_ = lastError_;
        }
    } else if (!content) {
        // Locked or unreadable: its entries are unknown, so it must not be saved over.
        loadError_ = lastError_;
    }
    if (!content) return;
    std::vector<std::string> lines;
    // A plain file is split as it is, so a new file's marker line becomes an ordinary entry; in
    // scrambled mode the marker, with or without its closing CR LF, means an empty list, and
    // anything else is unscrambled first.
    if (!scrambled_) {
        lines = splitLines(*content);
    } else if (*content == markerLine() || *content == markerLine().substr(0, markerLine().size() - 2)) {
        // A new file still holding only its plain marker: nothing has been stored yet.
    } else {
        lines = splitLines(unscramble(*content));
    }
    list_.reserve(lines.size());
    // Each 8-bit line is widened through the ANSI code page; lines without '=' are kept, though
    // find skips them.
    for (const auto& line : lines) list_.push_back(fromAnsi(line));
}

bool TEncriptor::SaveFile() {
    std::string text;
    // Every entry, the last included, ends in CR LF before any scrambling, so splitLines on reload
    // drops no line and adds no empty one.
    for (const auto& line : list_) {
        text += toAnsi(line);
        text += "\r\n";
    }
    const std::string content = scrambled_ ? scramble(text) : text;
    return replaceFileContent(fileName_, content, &lastError_);
}

bool TEncriptor::WriteTextAndSave(std::wstring_view name, std::wstring_view value) {
    // A full copy is kept because WriteText may append, replace or erase an entry, and restoring
    // the copy undoes any of them.
    std::vector<std::wstring> before = list_;
    const bool changedBefore = changed_;
    WriteText(name, value);
    if (UpdateFile(true)) return true;
    list_ = std::move(before);
    changed_ = changedBefore;
    return false;
}

bool TEncriptor::UpdateFile(bool force) {
    if (!force && !changed_) return false;
    // Checked before SaveFile, so even force cannot overwrite a file whose entries were never
    // loaded; Changed stays set.
    if (loadError_ != ERROR_SUCCESS) {
        lastError_ = loadError_;
        return false;
    }
    if (!SaveFile()) return false;
    lastError_ = ERROR_SUCCESS;
    changed_ = false;
    return true;
}

std::ptrdiff_t TEncriptor::find(std::wstring_view name) const {
    for (size_t i = 0; i < list_.size(); ++i) {
        // Only the text before the first '=' is the name; lines without '=' never match, and the
        // first matching line wins over later duplicates.
        const size_t eq = list_[i].find(L'=');
        if (eq != std::wstring::npos && equalsNoCase(std::wstring_view(list_[i]).substr(0, eq), name))
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

void TEncriptor::WriteText(std::wstring_view name, std::wstring_view value) {
    const auto i = find(name);
    if (i < 0) {
        list_.push_back(std::wstring(name) + L"=" + std::wstring(value));
        changed_ = true;
        return;
    }
    auto& line = list_[static_cast<size_t>(i)];
    // Compares the raw stored text, untrimmed, so writing "x" over a stored " x" still counts as a
    // change and rewrites the line.
    if (std::wstring_view(line).substr(line.find(L'=') + 1) == value) return;
    if (value.empty())
        list_.erase(list_.begin() + i);
    else
        line = std::wstring(name) + L"=" + std::wstring(value);
    changed_ = true;
}

void TEncriptor::WriteNumber(std::wstring_view name, int value) { WriteText(name, std::to_wstring(value)); }

void TEncriptor::WriteFlag(std::wstring_view name, bool value) { WriteText(name, value ? L"1" : L"0"); }

std::wstring TEncriptor::ReadText(std::wstring_view name, std::wstring_view def) const {
    const auto i = find(name);
    if (i < 0) return std::wstring(def);
    const auto& line = list_[static_cast<size_t>(i)];
    return trimSpaces(std::wstring_view(line).substr(line.find(L'=') + 1));
}

int TEncriptor::ReadNumber(std::wstring_view name, int def) const {
    const std::wstring text = ReadText(name, L"");
    // ReadText trims spaces, so a blank value returns def here rather than throwing.
    if (text.empty()) return def;
    size_t pos = 0;
    bool negative = false;
    if (text[0] == L'+' || text[0] == L'-') {
        negative = text[0] == L'-';
        pos = 1;
    }
    if (pos == text.size()) throw ConvertError("'" + toUtf8(text) + "' is not a valid integer value");
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        const wchar_t c = text[pos];
        if (c < L'0' || c > L'9') throw ConvertError("'" + toUtf8(text) + "' is not a valid integer value");
        value = value * 10 + (c - L'0');
        // Caps the magnitude at INT_MAX + 1 while reading, so long digit strings cannot overflow
        // long long; "-2147483648" passes and becomes INT_MIN, while "+2147483648" is refused
        // below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            throw ConvertError("'" + toUtf8(text) + "' is not a valid integer value");
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) throw ConvertError("'" + toUtf8(text) + "' is not a valid integer value");
    return static_cast<int>(value);
}

bool TEncriptor::ReadFlag(std::wstring_view name, bool def) const {
    // The lookup tells absent, which gives def, from present but empty, which gives false.
    if (find(name) < 0) return def;
    return ReadText(name, L"") == L"1";
}

}  // namespace gv
