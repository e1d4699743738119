// String conversion and small text helpers.
#include "base/Strings.h"

#include <windows.h>

#include <vector>

namespace gv {
namespace {

// Converts in two calls: the first, with no buffer, returns the number of UTF-16 units needed, and
// the second fills a string of exactly that size. Empty input returns at once.
std::wstring widen(UINT cp, std::string_view s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    // When the first call fails, n is 0 and the result is an empty string.
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string narrow(UINT cp, std::wstring_view s) {
    if (s.empty()) return {};
    int n = WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

std::wstring fromAnsi(std::string_view s) { return widen(CP_ACP, s); }
std::string toAnsi(std::wstring_view s) { return narrow(CP_ACP, s); }
std::optional<std::string> tryToAnsiExact(std::wstring_view s) {
    std::string out = narrow(CP_ACP, s);
    // Converting back and comparing catches every character that toAnsi replaced. A character
    // missing from the code page comes back as a different one, so the two texts differ and
    // nothing is returned.
    if (widen(CP_ACP, out) != s) return std::nullopt;
    return out;
}
std::wstring fromUtf8(std::string_view s) { return widen(CP_UTF8, s); }
std::string toUtf8(std::wstring_view s) { return narrow(CP_UTF8, s); }

std::wstring upperCase(std::wstring_view s) {
    std::wstring out(s);
    if (!out.empty()) CharUpperBuffW(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

std::wstring lowerCase(std::wstring_view s) {
    std::wstring out(s);
    if (!out.empty()) CharLowerBuffW(out.data(), static_cast<DWORD>(out.size()));
    return out;
}

bool equalsNoCase(std::wstring_view a, std::wstring_view b) {
    // Texts of different lengths return false without a system call, and two empty views are
    // equal.
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool containsNoCase(std::wstring_view hay, std::wstring_view needle) {
    // Both sides are upper-cased by the locale rules first. An empty needle is found at position
    // 0, so it is contained in any text.
    return upperCase(hay).find(upperCase(needle)) != std::wstring::npos;
}

std::wstring asciiLowerCase(std::wstring_view s) {
    std::wstring out(s);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

std::wstring asciiUpperCase(std::wstring_view s) {
    std::wstring out(s);
    for (wchar_t& c : out)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

bool equalsAsciiNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && asciiUpperCase(a) == asciiUpperCase(b);
}

std::wstring trim(std::wstring_view s) {
    // b moves forward and e moves back over characters up to U+0020. For an all-blank input they
    // meet, and the result is empty.
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= L' ') ++b;
    while (e > b && s[e - 1] <= L' ') --e;
    return std::wstring(s.substr(b, e - b));
}

std::wstring win32ErrorText(unsigned long code) {
    wchar_t* buf = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    // System texts end with a line break, which trim drops. A code the system has no text for
    // gives, for example, "error 1234".
    std::wstring text = n ? trim(std::wstring_view(buf, n)) : L"error " + std::to_wstring(code);
    if (buf) LocalFree(buf);
    return text;
}

}  // namespace gv
