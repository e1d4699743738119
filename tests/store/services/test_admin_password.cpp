// Administrator password hash: the KDF against a published vector, the stored form, verification.
#include <gtest/gtest.h>

#include <cstdio>

#include "store/services/AdminPassword.h"

using namespace gv;

namespace {

std::string hex(const std::vector<std::uint8_t>& b) {
    std::string s;
    char buf[3];
    for (auto x : b) {
        std::snprintf(buf, sizeof buf, "%02x", x);
        s += buf;
    }
    return s;
}

}  // namespace

TEST(AdminPassword, Pbkdf2MatchesPublishedVector) {
    // PBKDF2-HMAC-SHA256, P = "passwd", S = "salt", c = 1 (RFC 7914, first 32 bytes).
    const std::vector<std::uint8_t> salt{'s', 'a', 'l', 't'};
    auto key = tryPbkdf2Sha256("passwd", salt, 1, 32);
    ASSERT_TRUE(key);
    EXPECT_EQ(hex(*key), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
}

TEST(AdminPassword, HashHasVersionedSaltedForm) {
    auto a = tryMakeAdminPasswordHash(L"Secret");
    auto b = tryMakeAdminPasswordHash(L"Secret");
    ASSERT_TRUE(a && b);
    const std::wstring prefix = L"v1$" + std::to_wstring(kAdminHashIterations) + L"$";
    EXPECT_EQ(a->rfind(prefix, 0), 0u) << *a;
    EXPECT_EQ(a->size(), prefix.size() + 32 + 1 + 64);
    EXPECT_EQ(a->find(L"Secret"), std::wstring::npos);
    EXPECT_NE(*a, *b) << "each hash gets its own salt";
    EXPECT_TRUE(isAdminPasswordHash(*a));
}

TEST(AdminPassword, VerifyFollowsThePromptCaseRule) {
    auto stored = tryMakeAdminPasswordHash(L"Secret\u00e9");
    ASSERT_TRUE(stored);
    struct Case {
        const wchar_t* entry;
        bool ok;
    } cases[] = {
        {L"Secret\u00e9", true},
        {L"sECRET\u00e9", true},   // ASCII letters fold
        {L"SECRET\u00c9", false},  // accented letters do not
        {L"Secret", false},
        {L"Secret\u00e9 ", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(verifyAdminPassword(*stored, c.entry), c.ok) << c.entry;
}

TEST(AdminPassword, MalformedStoredValuesNeverMatch) {
    auto good = tryMakeAdminPasswordHash(L"x");
    ASSERT_TRUE(good);
    const std::wstring salt = good->substr(good->find(L'$', 3) + 1, 32);
    const std::wstring hash = good->substr(good->rfind(L'$') + 1);
    const std::wstring cases[] = {
        L"",
        L"x",                                      // a password kept in the clear is not a hash
        L"v1$",
        L"v2$100000$" + salt + L"$" + hash,        // unknown version
        L"v1$0$" + salt + L"$" + hash,             // no iterations
        L"v1$99999999999$" + salt + L"$" + hash,   // absurd iteration count
        L"v1$100000$$" + hash,                     // no salt
        L"v1$100000$" + salt + L"$" + hash.substr(2),  // short hash
        L"v1$100000$" + salt + L"g$" + hash,       // odd, non-hex salt
        L"v1$1e5$" + salt + L"$" + hash,
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(isAdminPasswordHash(c)) << c;
        EXPECT_FALSE(verifyAdminPassword(c, L"x")) << c;
    }
    EXPECT_TRUE(verifyAdminPassword(*good, L"X"));
}
