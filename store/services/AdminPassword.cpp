// Salted PBKDF2-HMAC-SHA256 hash of the administrator password, through bcrypt.
#include "store/services/AdminPassword.h"

#include <windows.h>
#include <bcrypt.h>

#include <charconv>

#include "base/Strings.h"
#include "base/Unique.h"
#include "store/services/PasswordDlg.h"

namespace gv {
namespace {

// Version tag at the start of every stored hash; tryParse compares exactly its three characters
// against the stored text.
constexpr wchar_t kPrefix[] = L"v1$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// Bounds for iterations read back from the file: a tampered value must not stall the prompt.
constexpr unsigned kMinIterations = 1;
// 100 times kAdminHashIterations: a hash made at the current count parses, while a file edited to
// a huge count is refused before any hashing starts.
constexpr unsigned kMaxIterations = 10000000;

// Handle rules for Unique: nullptr stands for no provider, and close releases one opened by
// BCryptOpenAlgorithmProvider.
struct AlgTraits {
    using Handle = BCRYPT_ALG_HANDLE;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle h) noexcept { BCryptCloseAlgorithmProvider(h, 0); }
};

// Lower-case hex, high nibble first, two characters per byte: {0x3C, 0x05} gives "3c05".
std::wstring toHex(const std::vector<std::uint8_t>& bytes) {
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring out;
    for (auto b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

// Inverse of toHex: an odd length or any character hexDigitValue rejects fails the whole text
// rather than giving a partial result.
std::optional<std::vector<std::uint8_t>> tryFromHex(std::wstring_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigitValue(hex[i]), lo = hexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

struct ParsedHash {
    unsigned iterations;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> hash;
};

// Splits the text after "v1$" at the next two '$', so any further '$' lands in the hash text and
// fails its hex check.
std::optional<ParsedHash> tryParse(std::wstring_view stored) {
    if (stored.substr(0, 3) != kPrefix) return std::nullopt;
    stored.remove_prefix(3);
    const size_t a = stored.find(L'$');
    if (a == std::wstring_view::npos) return std::nullopt;
    const size_t b = stored.find(L'$', a + 1);
    if (b == std::wstring_view::npos) return std::nullopt;
    const std::string iter = toAnsi(stored.substr(0, a));
    ParsedHash p{};
    // The iteration text must be decimal digits with nothing left over: "100000" parses, while
    // "100000x", "" and "-1" are refused.
    auto [end, ec] = std::from_chars(iter.data(), iter.data() + iter.size(), p.iterations);
    if (ec != std::errc() || end != iter.data() + iter.size() || iter.empty()) return std::nullopt;
    if (p.iterations < kMinIterations || p.iterations > kMaxIterations) return std::nullopt;
    auto salt = tryFromHex(stored.substr(a + 1, b - a - 1));
    auto hash = tryFromHex(stored.substr(b + 1));
    // Any non-empty salt is accepted; the hash must be exactly kHashBytes long because
    // verifyAdminPassword derives as many bytes as the stored hash has.
    if (!salt || !hash || salt->empty() || hash->size() != kHashBytes) return std::nullopt;
    p.salt = std::move(*salt);
    p.hash = std::move(*hash);
    return p;
}

// The bytes that are hashed: the entry with ASCII a-z folded, as UTF-8.
std::string hashInput(std::wstring_view password) { return toUtf8(asciiUpperCase(password)); }

}  // namespace

std::optional<std::vector<std::uint8_t>> tryPbkdf2Sha256(std::string_view password, const std::vector<std::uint8_t>& salt,
                                                         unsigned iterations, size_t length) {
    Unique<AlgTraits> alg;
    // The HMAC flag opens SHA-256 in keyed mode, which BCryptDeriveKeyPBKDF2 needs as its
    // pseudo-random function.
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(alg.put(), BCRYPT_SHA256_ALGORITHM, nullptr,
                                                    BCRYPT_ALG_HANDLE_HMAC_FLAG)))
        return std::nullopt;
    std::vector<std::uint8_t> out(length);
    // bcrypt takes non-const buffers it does not write to.
    std::string pw(password);
    std::vector<std::uint8_t> s(salt);
    if (!BCRYPT_SUCCESS(BCryptDeriveKeyPBKDF2(alg.get(), reinterpret_cast<PUCHAR>(pw.data()), static_cast<ULONG>(pw.size()),
                                              s.empty() ? nullptr : s.data(), static_cast<ULONG>(s.size()), iterations,
                                              out.data(), static_cast<ULONG>(out.size()), 0)))
        return std::nullopt;
    SecureZeroMemory(pw.data(), pw.size());
    return out;
}

std::optional<std::wstring> tryMakeAdminPasswordHash(std::wstring_view password) {
    // Fresh random bytes from the system RNG, so two hashes of the same password differ.
    std::vector<std::uint8_t> salt(kSaltBytes);
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, salt.data(), static_cast<ULONG>(salt.size()),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return std::nullopt;
    std::string input = hashInput(password);
    auto hash = tryPbkdf2Sha256(input, salt, kAdminHashIterations, kHashBytes);
    SecureZeroMemory(input.data(), input.size());
    if (!hash) return std::nullopt;
    // For example "v1$100000$" followed by 32 salt hex digits, "$" and 64 hash hex digits, the
    // form tryParse reads back.
    return kPrefix + std::to_wstring(kAdminHashIterations) + L"$" + toHex(salt) + L"$" + toHex(*hash);
}

bool verifyAdminPassword(std::wstring_view stored, std::wstring_view entry) {
    auto parsed = tryParse(stored);
    if (!parsed) return false;
    std::string input = hashInput(entry);
    // Rederives with the stored salt and iteration count, not the current constants, so a hash
    // made with another count still verifies.
    auto hash = tryPbkdf2Sha256(input, parsed->salt, parsed->iterations, parsed->hash.size());
    SecureZeroMemory(input.data(), input.size());
    if (!hash) return false;
    unsigned diff = 0;
    // Every byte is compared even after a mismatch, with diff collecting all differing bits, so
    // the time taken does not depend on where the first difference lies.
    for (size_t i = 0; i < hash->size(); ++i) diff |= static_cast<unsigned>((*hash)[i] ^ parsed->hash[i]);
    return diff == 0;
}

bool isAdminPasswordHash(std::wstring_view stored) { return tryParse(stored).has_value(); }

}  // namespace gv
