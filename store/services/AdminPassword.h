// The administrator password as kept in the settings file: a salted, deliberately slow hash
// (PBKDF2-HMAC-SHA256), never the password itself. The prompt's case rule holds: ASCII a-z are
// folded to upper case before hashing, every other character counts as typed.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gv {

// Iterations used for new hashes; stored in the hash so it can grow later without breaking old ones.
inline constexpr unsigned kAdminHashIterations = 100000;

// "v1$<iterations>$<salt hex>$<hash hex>" for `password` with a fresh random 16-byte salt.
// nullopt only when the system's crypto provider fails.
std::optional<std::wstring> tryMakeAdminPasswordHash(std::wstring_view password);

// True when `entry` hashes to `stored` (constant-time comparison). A malformed or unknown
// `stored` never matches.
bool verifyAdminPassword(std::wstring_view stored, std::wstring_view entry);

// True when `stored` has the form tryMakeAdminPasswordHash produces.
bool isAdminPasswordHash(std::wstring_view stored);

// PBKDF2-HMAC-SHA256 through bcrypt; nullopt when the provider fails.
std::optional<std::vector<std::uint8_t>> tryPbkdf2Sha256(std::string_view password, const std::vector<std::uint8_t>& salt,
                                                         unsigned iterations, size_t length);

}  // namespace gv
