// Reversible scrambling of site-group passwords (registry, external settings file, helper) and
// the machine setting that holds its key. Both deliverables link this same code.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace gv {

// The key used when the machine has no "PasswordKey" value (or an empty one). Changing it makes
// every stored group password unreadable, so it never changes.
inline constexpr wchar_t kDefaultScrambleKey[] = L"Wq7#Lk2@Zp";

// Byte forms: `text` and the result of DecodePassword are 8-bit texts carried with their length
// (NUL bytes included). The encoded form is two lower-case hex digits per byte, each byte XOR-ed
// with the key byte of its position (the key repeats; an empty key mixes nothing in).
// Decoding ignores a trailing odd digit and reads a non-hex pair as 32 before the XOR.
std::string EncodePassword(std::string_view key, std::string_view text);
std::string DecodePassword(std::string_view key, std::string_view hexText);

// Wide forms for callers holding registry or INI texts: key and plain text are converted to the
// ANSI code page at this edge; the decoded text keeps embedded NULs. EncodePassword turns a
// character the code page lacks into "?" (or a look-alike), so that another password would open
// the block: a password being stored goes through tryEncodePassword, which gives nothing then.
std::wstring EncodePassword(std::wstring_view key, std::wstring_view text);
std::optional<std::wstring> tryEncodePassword(std::wstring_view key, std::wstring_view text);
std::wstring DecodePassword(std::wstring_view key, std::wstring_view hexText);

// The scrambling key of this machine: HKLM\Software\Gatevane "PasswordKey" (REG_SZ), opened
// read-only and never created; kDefaultScrambleKey when the value is absent, empty or unreadable.
// Reads the registry on every call (cheap; lets a changed setting apply without a restart).
std::wstring passwordScrambleKey();

}  // namespace gv
