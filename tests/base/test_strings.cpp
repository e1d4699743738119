// Conversions and text helpers used at every file edge.
#include <gtest/gtest.h>
#include <windows.h>

#include "base/Strings.h"

using namespace gv;

TEST(Strings, AnsiRoundTripAndTrim) {
    EXPECT_EQ(toAnsi(fromAnsi("Hello, world")), "Hello, world");
    EXPECT_EQ(fromUtf8("\xC3\xA9t\xC3\xA9"), L"\u00e9t\u00e9");
    EXPECT_EQ(trim(L" \t x y \r\n"), L"x y");
    EXPECT_EQ(trim(L"   "), L"");
}

TEST(Strings, ExactAnsiRefusesWhatTheCodePageLacks) {
    EXPECT_EQ(tryToAnsiExact(L"plain.example/a b"), "plain.example/a b");
    EXPECT_EQ(tryToAnsiExact(L""), "");
    // A lone surrogate has no form in any code page, UTF-8 included.
    EXPECT_FALSE(tryToAnsiExact(std::wstring(L"x\xD800y")));
    if (GetACP() != CP_UTF8) {
        EXPECT_FALSE(tryToAnsiExact(L"\u4E2D\u6587\u0100"));
    }
}

TEST(Strings, CaseRules) {
    EXPECT_EQ(upperCase(L"root"), L"ROOT");
    EXPECT_TRUE(equalsNoCase(L".default", L".DEFAULT"));
    EXPECT_FALSE(equalsNoCase(L"abc", L"abd"));
    EXPECT_TRUE(containsNoCase(L"Something.BAK", L".bak"));
}
