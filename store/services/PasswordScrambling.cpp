// Reversible scrambling of site-group passwords and the machine setting holding its key.
#include "store/services/PasswordScrambling.h"

#include <windows.h>

#include "base/Strings.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"

namespace gv {

// Two lower-case hex digits per byte, high nibble first: a byte 0x41 XOR-ed with a key byte 0x03
// gives 0x42 and is written "42".
std::string EncodePassword(std::string_view key, std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        // The empty-key check also keeps `i % key.size()` from dividing by zero.
        if (!key.empty()) b ^= static_cast<unsigned char>(key[i % key.size()]);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string DecodePassword(std::string_view key, std::string_view hexText) {
    // Integer halving drops a trailing odd digit: five digits decode to two bytes.
    const size_t n = hexText.size() / 2;
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const int hi = hexDigitValue(hexText[2 * i]);
        const int lo = hexDigitValue(hexText[2 * i + 1]);
        // A pair with any non-hex digit becomes 32 before the XOR, so it still takes one byte and
        // its key position.
        unsigned b = (hi < 0 || lo < 0) ? 32u : static_cast<unsigned>(hi * 16 + lo);
        // XOR-ing with the key byte of the same position undoes the encoding's XOR.
        if (!key.empty()) b ^= static_cast<unsigned char>(key[i % key.size()]);
        out += static_cast<char>(b & 0xFF);
    }
    return out;
}

std::wstring EncodePassword(std::wstring_view key, std::wstring_view text) {
    return fromAnsi(EncodePassword(std::string_view(toAnsi(key)), std::string_view(toAnsi(text))));
}

std::optional<std::wstring> tryEncodePassword(std::wstring_view key, std::wstring_view text) {
    const std::optional<std::string> bytes = tryToAnsiExact(text);
    // Unlike the plain wide EncodePassword, a text the ANSI code page cannot hold exactly gives
    // nothing here; the key still goes through toAnsi.
    if (!bytes) return std::nullopt;
    return fromAnsi(EncodePassword(std::string_view(toAnsi(key)), std::string_view(*bytes)));
}

std::wstring DecodePassword(std::wstring_view key, std::wstring_view hexText) {
    // The hex text is ASCII; anything else cannot be a digit and reads as a non-hex pair either way.
    std::string hex;
    hex.reserve(hexText.size());
    for (wchar_t c : hexText) hex += (c < 0x80) ? static_cast<char>(c) : '?';
    return fromAnsi(DecodePassword(std::string_view(toAnsi(key)), std::string_view(hex)));
}

std::wstring passwordScrambleKey() {
    Registry reg(KEY_READ);
    reg.setMachineProgramRoot();
    if (reg.openKeyReadOnly(layout::kProgramKey)) {
        // An empty value would leave passwords unmixed (see the empty-key rule), so it falls back
        // like a missing one.
        if (auto value = reg.tryReadString(layout::kScrambleKeyValue); value && !value->empty()) return *value;
    }
    return kDefaultScrambleKey;
}

}  // namespace gv
