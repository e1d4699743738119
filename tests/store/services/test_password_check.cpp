// The prompt's rules without a window: attempt limits, the right entry after wrong ones, the
// ASCII-only case rule, and the verifiers.
#include <gtest/gtest.h>

#include "store/services/AdminPassword.h"
#include "store/services/PasswordDlg.h"

using namespace gv;
using Outcome = PasswordCheck::Outcome;

TEST(PasswordCheck, AttemptLimitTable) {
    struct Case {
        int limit;
        std::vector<std::wstring> entries;
        std::vector<Outcome> outcomes;
    } cases[] = {
        {3, {L"a", L"b", L"c"}, {Outcome::Wrong, Outcome::Wrong, Outcome::WrongAndEnd}},
        {1, {L"a"}, {Outcome::WrongAndEnd}},
        {0, {L"a", L"b", L"c", L"d", L"Secret"}, {Outcome::Wrong, Outcome::Wrong, Outcome::Wrong, Outcome::Wrong, Outcome::Accepted}},
        {-2, {L"a", L"b", L"c", L"secret"}, {Outcome::Wrong, Outcome::Wrong, Outcome::Wrong, Outcome::Accepted}},
        {3, {L"a", L"b", L"SECRET"}, {Outcome::Wrong, Outcome::Wrong, Outcome::Accepted}},
        {3, {L"Secret"}, {Outcome::Accepted}},
    };
    for (const auto& c : cases) {
        PasswordCheck check(plainPasswordVerifier(L"Secret"), c.limit);
        for (size_t i = 0; i < c.entries.size(); ++i)
            EXPECT_EQ(check.submit(c.entries[i]), c.outcomes[i]) << "limit " << c.limit << ", entry " << i;
    }

    // A new prompt counts from 0 again.
    PasswordCheck check(plainPasswordVerifier(L"x"), 2);
    EXPECT_EQ(check.submit(L"a"), Outcome::Wrong);
    check.restart();
    EXPECT_EQ(check.submit(L"a"), Outcome::Wrong);
    EXPECT_EQ(check.submit(L"a"), Outcome::WrongAndEnd);
}

TEST(PasswordCheck, AsciiOnlyCaseRule) {
    struct Case {
        const wchar_t *expected, *entry;
        bool ok;
    } cases[] = {
        {L"Secret", L"sECRET", true},
        {L"pass 1-2", L"PASS 1-2", true},
        {L"caf\u00e9", L"CAF\u00e9", true},   // ASCII letters fold around an accented one
        {L"caf\u00e9", L"caf\u00c9", false},  // the accented letter must match exactly
        {L"\u0131", L"I", false},             // dotless i is not an ASCII letter
        {L"[a]", L"{A}", false},              // '[' and '{' are not case pairs
        {L"abc", L"abc ", false},
        {L"", L"", true},                     // an empty password accepts an empty entry
        {L"", L"x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalsAsciiNoCase(c.expected, c.entry), c.ok) << c.expected << " / " << c.entry;
        EXPECT_EQ(PasswordCheck(plainPasswordVerifier(c.expected), 3).matches(c.entry), c.ok);
    }
    EXPECT_EQ(asciiUpperCase(L"az\u00e9Z09"), L"AZ\u00e9Z09");
}

TEST(PasswordCheck, HashVerifierAndPerPromptState) {
    auto stored = tryMakeAdminPasswordHash(L"Admin");
    ASSERT_TRUE(stored);
    PasswordCheck admin(adminHashVerifier(*stored), 3);
    PasswordCheck group(plainPasswordVerifier(L"group"), 1);
    EXPECT_EQ(admin.submit(L"group"), Outcome::Wrong);
    EXPECT_EQ(group.submit(L"admin"), Outcome::WrongAndEnd);
    EXPECT_EQ(admin.wrongAttempts(), 1);
    EXPECT_EQ(admin.submit(L"aDMIN"), Outcome::Accepted);
    // A prompt without a verifier accepts nothing.
    EXPECT_EQ(PasswordCheck(nullptr, 0).submit(L""), Outcome::Wrong);
}
