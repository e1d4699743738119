// Group password scrambling: known vectors, round trips over every byte value, the machine key.
#include <gtest/gtest.h>

#include <windows.h>

#include <random>

#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/services/PasswordScrambling.h"

using namespace gv;
using namespace std::string_literals;

TEST(PasswordScrambling, KnownVectors) {
    struct Case {
        std::string key, plain, hex;
    } encode[] = {
        {"", "", ""},
        {"key", "", ""},
        {"", "abc", "616263"},
        {"", "\xe9", "e9"},                                  // above 127: two digits like any other
        {"AB", "AAA", "000300"},                             // key wraps after its length
        {"ab", "xb", "1900"},                                // plain byte equal to key byte -> "00"
        {"0123456789", "AAAAAAAAAAA", "71707372757477767978" "71"},  // 11th char uses the 1st key char
        {"\xff", "\x0f", "f0"},                              // lower-case digits
    };
    for (const auto& c : encode) {
        EXPECT_EQ(EncodePassword(c.key, c.plain), c.hex) << c.key << "/" << c.plain;
        EXPECT_EQ(DecodePassword(c.key, c.hex), c.plain) << c.key << "/" << c.hex;
    }
    struct DecodeCase {
        std::string key, hex, plain;
    } decode[] = {
        {"", "4A4a", "JJ"},            // either case of hex digits
        {"", "6162636", "abc"},        // odd length: last digit ignored
        {"", "6", ""},
        {"", "zz61", " a"},            // non-hex pair reads as 32
        {"K", "zz", "k"},              // ... before the key byte is mixed in (0x20 ^ 'K')
        {"", "4g", " "},               // one bad digit spoils the pair
        {"", "610062", "a\0b"s},       // NUL inside is kept
        {"ab", "1900", "xb"},
    };
    for (const auto& c : decode) EXPECT_EQ(DecodePassword(c.key, c.hex), c.plain) << c.key << "/" << c.hex;
}

TEST(PasswordScrambling, RoundTripsEveryByteLengthAndKeyLength) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::mt19937 rng(7);
    for (size_t keyLen : {0u, 1u, 3u, 10u, 11u, 300u}) {
        std::string key;
        for (size_t i = 0; i < keyLen; ++i) key += static_cast<char>(rng() & 0xFF);
        for (size_t len = 0; len <= 40; ++len) {
            std::string text;
            for (size_t i = 0; i < len; ++i) text += static_cast<char>(rng() & 0xFF);
            const std::string hex = EncodePassword(key, text);
            ASSERT_EQ(hex.size(), 2 * len);
            ASSERT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
            ASSERT_EQ(DecodePassword(key, hex), text) << "key length " << keyLen << ", length " << len;
        }
        EXPECT_EQ(DecodePassword(key, EncodePassword(key, all)), all) << "key length " << keyLen;
    }
}

TEST(PasswordScrambling, WideFormsKeepEmbeddedNul) {
    const std::wstring key = kDefaultScrambleKey;
    ASSERT_EQ(key.size(), 10u);
    const std::wstring plain(L"pa\0ss", 5);
    const std::wstring hex = EncodePassword(key, plain);
    EXPECT_EQ(hex.size(), 10u);
    EXPECT_EQ(DecodePassword(key, hex), plain);
    EXPECT_EQ(EncodePassword(std::wstring_view(L""), L"abc"), L"616263");
    // A non-ASCII character can never be a hex digit.
    EXPECT_EQ(DecodePassword(std::wstring_view(L""), L"\u0661" L"1" L"62"), L" b");
}

TEST(PasswordScrambling, MachineKeyIsReadOnlyWithBuiltInDefault) {
    HKEY existing = nullptr;
    const bool keyExisted = RegOpenKeyExW(HKEY_LOCAL_MACHINE, layout::kProgramKey, 0, KEY_READ | kMachineProgramView, &existing) == ERROR_SUCCESS;
    if (existing) RegCloseKey(existing);
    if (!keyExisted) {
        // Reading must never create the machine key.
        EXPECT_EQ(passwordScrambleKey(), kDefaultScrambleKey);
        HKEY probe = nullptr;
        EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, layout::kProgramKey, 0, KEY_READ | kMachineProgramView, &probe), ERROR_SUCCESS);
        if (probe) RegCloseKey(probe);
    }

    Registry reg;
    reg.setMachineProgramRoot();
    ASSERT_TRUE(reg.openKey(layout::kProgramKey, true));
    ASSERT_TRUE(reg.writeString(layout::kScrambleKeyValue, L"OtherKey12"));
    EXPECT_EQ(passwordScrambleKey(), L"OtherKey12");
    ASSERT_TRUE(reg.writeString(layout::kScrambleKeyValue, L""));
    EXPECT_EQ(passwordScrambleKey(), kDefaultScrambleKey);
    ASSERT_TRUE(reg.writeInteger(layout::kScrambleKeyValue, 5));  // wrong type
    EXPECT_EQ(passwordScrambleKey(), kDefaultScrambleKey);
    EXPECT_TRUE(reg.deleteValue(layout::kScrambleKeyValue));
    reg.closeKey();
    if (!keyExisted) {
        EXPECT_TRUE(reg.deleteKey(std::wstring(L"\\") + layout::kProgramKey));
    }
}
