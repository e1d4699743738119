// The in-memory INI file: Wine's private-profile parser, lookups and writer, over one buffer.
#include "store/ini/IniDocument.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "base/Files.h"
#include "base/Strings.h"
#include "base/Unique.h"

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

namespace {

// The profile functions' blank: the ASCII white space, and ^Z (the DOS end of file, found on old
// media). Other Unicode spaces, the no-break space among them, are part of a name or value.
bool isBlank(wchar_t c) noexcept { return c == L' ' || (c >= 0x09 && c <= 0x0D) || c == 0x1A; }

std::wstring_view trimBlanks(std::wstring_view s) noexcept {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::wstring_view trimLeadingBlanks(std::wstring_view s) noexcept {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

// The text as a C string sees it: up to its first NUL.
std::wstring_view cString(std::wstring_view s) noexcept { return s.substr(0, s.find(L'\0')); }

// Names compare without regard to the case of the ASCII letters only, as Wine's profile functions
// compare them: "\u00C9" and "\u00E9" are two names.
wchar_t foldChar(wchar_t c) noexcept {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
}

std::wstring fold(std::wstring_view s) {
    std::wstring out(s);
    for (wchar_t& c : out) c = foldChar(c);
    return out;
}

bool sameName(std::wstring_view a, std::wstring_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldChar(a[i]) != foldChar(b[i])) return false;
    return true;
}

// The value as the per-key reader copies it into a buffer of kIniValueChars + 1 characters: a
// value that begins and ends with the same quote loses the opening one, is cut to fit, and then
// loses its last character when the cut left the closing quote in (so a quoted value of exactly
// the buffer's length ends one character short).
std::wstring readValue(std::wstring_view value) {
    constexpr size_t kBuffer = kIniValueChars + 1;
    bool quoted = false;
    if (value.size() > 1 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);
    }
    std::wstring out(value.substr(0, kBuffer - 1));
    if (quoted && kBuffer >= value.size()) out.pop_back();
    return out;
}

// The number of a key named "0", "1", ... exactly (no sign, blank or leading zero); none else.
std::optional<size_t> listIndex(std::wstring_view name) noexcept {
    if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == L'0')) return std::nullopt;
    size_t v = 0;
    for (wchar_t c : name) {
        if (c < L'0' || c > L'9') return std::nullopt;
        v = v * 10 + static_cast<size_t>(c - L'0');
    }
    return v;
}

std::vector<wchar_t> widen(UINT codePage, std::string_view bytes) {
    std::vector<wchar_t> out;
    if (bytes.empty()) return out;
    const int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

std::vector<wchar_t> utf16(std::string_view bytes, bool bigEndian) {
    std::vector<wchar_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
        out[i] = static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return out;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

}  // namespace

IniDocument::IniDocument() noexcept = default;

void IniDocument::addTopSection() {
    sections_.emplace_back();
    sectionIndex_.emplace(std::wstring(), 0);
}
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument doc;
    doc.addTopSection();
    if (bytes.substr(0, 3) == kUtf8Mark) {
        doc.encoding_ = Encoding::Utf8;
        doc.text_ = widen(CP_UTF8, bytes.substr(3));
    } else if (bytes.substr(0, 2) == kUtf16LEMark) {
        doc.encoding_ = Encoding::Utf16LE;
        doc.text_ = utf16(bytes.substr(2), false);
    } else if (bytes.substr(0, 2) == kUtf16BEMark) {
        doc.encoding_ = Encoding::Utf16BE;
        doc.text_ = utf16(bytes.substr(2), true);
    } else {
        doc.text_ = widen(CP_ACP, bytes);
    }
    const std::wstring_view text(doc.text_.data(), doc.text_.size());
    // Whether the section's last key so far has a name: a key without name ("=value") is kept only
    // after a named key or as the section's first key.
    bool lastKeyNamed = true;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        while (pos < text.size() && text[pos] != L'\n' && text[pos] != L'\r') ++pos;
        while (pos < text.size() && (text[pos] == L'\n' || text[pos] == L'\r')) ++pos;
        const std::wstring_view line = trimBlanks(text.substr(start, pos - start));
        if (line.empty()) continue;
        if (line.front() == L'[') {
            const size_t close = line.rfind(L']');
            if (close != std::wstring_view::npos) {
                const std::wstring_view name = cString(trimBlanks(line.substr(1, close - 1)));
                doc.sectionIndex_.try_emplace(fold(name), doc.sections_.size());
                doc.sections_.push_back(Section{name, {}, nullptr});
                lastKeyNamed = true;
                continue;
            }
        }
        Key key;
        std::wstring_view name = line;
        if (const size_t eq = line.find(L'='); eq != std::wstring_view::npos) {
            name = line.substr(0, eq);
            while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
            key.value = cString(trimLeadingBlanks(line.substr(eq + 1)));
            key.hasValue = true;
        }
        if (name.empty() && !lastKeyNamed) continue;
        key.name = cString(name);
        doc.sections_.back().keys.push_back(key);
        lastKeyNamed = !key.name.empty();
    }
    return doc;
}

std::string IniDocument::bytes() const {
    std::wstring out;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const bool lastSection = s == last_.section;
        const std::wstring_view name = lastSection && last_.addedSection ? last_.sectionName : section.name;
        if (!name.empty()) out.append(L"[").append(name).append(L"]\r\n");
        for (size_t k = 0; k < section.keys.size(); ++k) {
            const Key& key = section.keys[k];
            const bool lastKey = lastSection && k == last_.key;
            out.append(lastKey && last_.addedKey ? last_.keyName : key.name);
            if (key.hasValue) out.append(L"=").append(lastKey ? last_.value : key.value);
            out.append(L"\r\n");
        }
    }
    switch (encoding_) {
        case Encoding::Utf8: return std::string(kUtf8Mark) + toUtf8(out);
        case Encoding::Utf16LE:
        case Encoding::Utf16BE: {
            std::string bytes(encoding_ == Encoding::Utf16LE ? kUtf16LEMark : kUtf16BEMark);
            bytes.reserve(2 + 2 * out.size());
            for (wchar_t c : out) {
                const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
                bytes.push_back(encoding_ == Encoding::Utf16LE ? lo : hi);
                bytes.push_back(encoding_ == Encoding::Utf16LE ? hi : lo);
            }
            return bytes;
        }
        case Encoding::Ansi: break;
    }
    return toAnsi(out);
}

bool IniDocument::listed(const Key& key) noexcept {
    return key.hasValue && (key.name.empty() || key.name.front() != L';');
}

const IniDocument::Section* IniDocument::findSection(std::wstring_view name) const {
    const auto it = sectionIndex_.find(fold(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniDocument::Key* IniDocument::findKey(std::wstring_view section, std::wstring_view key) const {
    const Section* s = findSection(trimBlanks(cString(section)));
    if (!s) return nullptr;
    const std::wstring_view name = trimBlanks(cString(key));
    for (const Key& k : s->keys)
        if (sameName(k.name, name)) return &k;
    return nullptr;
}

std::optional<std::wstring> IniDocument::tryReadString(std::wstring_view section, std::wstring_view key) const {
    const Key* k = findKey(section, key);
    if (!k || !k->hasValue) return std::nullopt;
    return readValue(k->value);
}

std::wstring IniDocument::readString(std::wstring_view section, std::wstring_view key, std::wstring_view def) const {
    std::optional<std::wstring> value = tryReadString(section, key);
    return value ? std::move(*value) : std::wstring(def);
}

std::int32_t IniDocument::readInteger(std::wstring_view section, std::wstring_view key, std::int32_t def) const {
    return tryParseIniInteger(readString(section, key)).value_or(def);
}

bool IniDocument::readBool(std::wstring_view section, std::wstring_view key, bool def) const {
    const auto v = tryParseIniInteger(readString(section, key));
    return v ? *v != 0 : def;
}

size_t IniDocument::keyCount(std::wstring_view section) const {
    const Section* s = findSection(cString(section));
    if (!s) return 0;
    const auto first = std::find_if(s->keys.begin(), s->keys.end(), &IniDocument::listed);
    // The list is handed over NUL-separated: one that begins with an empty name reads as no list.
    if (first == s->keys.end() || first->name.empty()) return 0;
    return static_cast<size_t>(std::count_if(first, s->keys.end(), &IniDocument::listed));
}

std::vector<std::wstring> IniDocument::keyNames(std::wstring_view section) const {
    std::vector<std::wstring> names;
    if (keyCount(section) == 0) return names;
    for (const Key& k : findSection(cString(section))->keys)
        if (listed(k)) names.emplace_back(k.name);
    return names;
}

std::vector<std::wstring> IniDocument::readNumberedList(std::wstring_view section) const {
    const size_t count = keyCount(section);
    std::vector<std::wstring> items(count);
    const Section* s = count ? findSection(trimBlanks(cString(section))) : nullptr;
    if (!s) return items;
    // The first key of each number answers, as the per-key reader finds it.
    std::vector<bool> answered(count);
    for (const Key& k : s->keys) {
        const std::optional<size_t> i = listIndex(k.name);
        if (!i || *i >= count || answered[*i]) continue;
        answered[*i] = true;
        if (k.hasValue) items[*i] = readValue(k.value);
    }
    return items;
}

IniDocument::Key* IniDocument::indexedKey(Section& section, const std::wstring& folded) {
    if (!section.keyIndex) {
        section.keyIndex = std::make_unique<std::unordered_map<std::wstring, size_t>>();
        for (size_t i = 0; i < section.keys.size(); ++i) section.keyIndex->try_emplace(fold(section.keys[i].name), i);
    }
    const auto it = section.keyIndex->find(folded);
    return it == section.keyIndex->end() ? nullptr : &section.keys[it->second];
}

std::wstring_view IniDocument::keep(std::wstring text) { return written_.emplace_front(std::move(text)); }

void IniDocument::writeString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    // The text as the 8-bit call carried it: one line, up to a NUL, through the code page.
    const auto carried = [this](std::wstring_view s) {
        std::wstring text(cString(oneLine(s)));
        return encoding_ == Encoding::Ansi ? fromAnsi(toAnsi(text)) : text;
    };
    const std::wstring sectionName(trimLeadingBlanks(carried(section)));
    const std::wstring keyName(trimLeadingBlanks(carried(key)));
    const std::wstring text(trimLeadingBlanks(carried(value)));

    // New names are filed as lookups find them, trimmed and folded: a second write to a new
    // section "Kids " goes into the same section.
    const std::wstring sectionKey = fold(trimBlanks(sectionName));
    const std::wstring keyKey = fold(trimBlanks(keyName));
    const auto found = sectionIndex_.find(sectionKey);
    if (found != sectionIndex_.end()) {
        const Key* old = indexedKey(sections_[found->second], keyKey);
        // The system leaves the file as it is when the value does not change.
        if (old && old->hasValue && old->value == text) return;
    }
    // The system reads the file again before a write that changes it: what the last write put
    // there with trailing blanks loses them.
    last_ = {};
    if (sections_.empty()) addTopSection();
    size_t s;
    if (const auto it = sectionIndex_.find(sectionKey); it != sectionIndex_.end()) {
        s = it->second;
    } else {
        s = sections_.size();
        const std::wstring_view asWritten = keep(sectionName);
        sections_.push_back(Section{trimBlanks(asWritten), {}, nullptr});
        sectionIndex_.try_emplace(sectionKey, s);
        last_.sectionName = asWritten;
        last_.addedSection = true;
    }
    Section& target = sections_[s];
    size_t k;
    if (const Key* old = indexedKey(target, keyKey)) {
        k = static_cast<size_t>(old - target.keys.data());
    } else {
        k = target.keys.size();
        const std::wstring_view asWritten = keep(keyName);
        target.keys.push_back(Key{trimBlanks(asWritten), {}, false});
        target.keyIndex->try_emplace(keyKey, k);
        last_.keyName = asWritten;
        last_.addedKey = true;
    }
    last_.value = keep(text);
    target.keys[k].value = trimBlanks(last_.value);
    target.keys[k].hasValue = true;
    last_.section = s;
    last_.key = k;
}

void IniDocument::writeInteger(std::wstring_view section, std::wstring_view key, std::int32_t value) {
    writeString(section, key, std::to_wstring(value));
}

void IniDocument::writeBool(std::wstring_view section, std::wstring_view key, bool value) {
    writeString(section, key, value ? L"1" : L"0");
}

IniFileRead readIniFile(const std::wstring& fileName) noexcept {
    IniFileRead result;
    try {
        const std::wstring path = fullPathName(fileName);
        if (path.empty()) return result;
        // Every sharing mode: the reader stands in the way of no writer, and of no export that
        // replaces the file.
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            // A file that is there but refuses to open (held without sharing, no right to read)
            // is not a missing file.
            result.state = isRegularFile(path) ? IniFileState::Unusable : IniFileState::Missing;
            return result;
        }
        if (GetFileType(file.get()) != FILE_TYPE_DISK) return result;
        std::optional<std::string> bytes = readToEnd(file.get(), kIniFileLimit);
        if (!bytes) {
            result.state = IniFileState::Unusable;
            return result;
        }
        result.document = IniDocument::parse(*bytes);
        result.state = IniFileState::Read;
    } catch (...) {
        result.state = IniFileState::Unusable;
        result.document = IniDocument();
    }
    return result;
}

bool replaceIniFile(const std::wstring& fileName, const IniDocument& document) noexcept {
    try {
        return replaceFileContent(fileName, document.bytes());
    } catch (...) {
        return false;  // the bytes did not fit in memory
    }
}

}  // namespace gv
