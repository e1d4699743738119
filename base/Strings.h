// String conversion at the edge between the wide inside and the 8-bit files, plus small text helpers.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gv {

// ANSI code page (CP_ACP) conversions: the INI file, the activity log and the settings file are 8-bit.
std::wstring fromAnsi(std::string_view s);
std::string toAnsi(std::wstring_view s);
// The text in the ANSI code page only when every character survives the trip there and back;
// toAnsi would put "?" or a look-alike in place of a character the code page lacks.
std::optional<std::string> tryToAnsiExact(std::wstring_view s);
std::wstring fromUtf8(std::string_view s);
std::string toUtf8(std::wstring_view s);

// Case folding by the system's locale rules (CharUpperBuffW / CharLowerBuffW).
std::wstring upperCase(std::wstring_view s);
std::wstring lowerCase(std::wstring_view s);
// Comparison without regard to case (CompareStringOrdinal with ignore-case).
bool equalsNoCase(std::wstring_view a, std::wstring_view b);
bool containsNoCase(std::wstring_view hay, std::wstring_view needle);

// ASCII-only case folding: A-Z / a-z change, every other character stays as it is (the
// password prompt's comparison rule).
std::wstring asciiLowerCase(std::wstring_view s);
std::wstring asciiUpperCase(std::wstring_view s);
bool equalsAsciiNoCase(std::wstring_view a, std::wstring_view b);

// Value of one hexadecimal digit (either case), or -1.
constexpr int hexDigitValue(int c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Removes blanks and control characters (<= U+0020) from both ends.
std::wstring trim(std::wstring_view s);

// Whether a line ends at s[i]: CR, LF and CR LF each end one (text files come with any of them; a
// text box breaks lines only at CR LF). On true, `i` is left on the line end's last character.
constexpr bool lineEndAt(std::wstring_view s, std::size_t& i) noexcept {
    if (s[i] != L'\r' && s[i] != L'\n') return false;
    if (s[i] == L'\r' && i + 1 < s.size() && s[i + 1] == L'\n') ++i;
    return true;
}

// Text of a Win32 error code, for messages.
std::wstring win32ErrorText(unsigned long code);

}  // namespace gv
