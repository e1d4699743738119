// The INI layer: value forms, the one-line writer and the reading rules of the external settings
// file.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>

#include "base/Strings.h"
#include "store/ini/IniDocument.h"
#include "store/ini/SettingsFile.h"

using namespace gv;
namespace sf = gv::settingsfile;

// Decimal text takes one optional sign. Hex takes 0x or 0X with no sign and accepts any 32-bit
// pattern, so 0xFFFFFFFF reads as -1 and the nine-digit 0x000000010 as 16. Decimal text outside
// the int32 range, hex above 32 bits and text with anything left over all give nullopt.
TEST(IniValueForm, IntegersParseStrictlyWithin32Bits) {
    struct Case {
        const wchar_t* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {L"0", 0},
        {L"1", 1},
        {L"2", 2},
        {L"-5", -5},
        {L"+7", 7},
        {L"0x10", 16},
        {L"0X1f", 31},
        {L"0xFFFFFFFF", -1},
        {L"0x000000010", 16},
        {L"2147483647", 2147483647},
        {L"-2147483648", INT32_MIN},
        {L"2147483648", std::nullopt},
        {L"-2147483649", std::nullopt},
        {L"99999999999999999999", std::nullopt},
        {L"0x100000000", std::nullopt},
        {L"", std::nullopt},
        {L"-", std::nullopt},
        {L"0x", std::nullopt},
        {L"-0x10", std::nullopt},
        {L"1a", std::nullopt},
        {L"abc", std::nullopt},
        {L"1 2", std::nullopt},
        {L"--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(tryParseIniInteger(c.text), c.value) << "text: \"" << toUtf8(c.text) << '"';
}

// A value that parses as an integer gives true when it is nonzero; text that is no number, an
// empty value and a missing key all give the caller's default.
TEST(IniValueForm, FlagsAndIntegersOfAFileFollowTheValueForms) {
    const IniDocument f = IniDocument::parse("[G]\r\nTwo=2\r\nHex=0x10\r\nZero=0\r\nWord=yes\r\nEmpty=\r\nNeg=-3\r\n");
    EXPECT_TRUE(f.readBool(L"G", L"Two", false));
    EXPECT_TRUE(f.readBool(L"G", L"Hex", false));
    EXPECT_FALSE(f.readBool(L"G", L"Zero", true));
    EXPECT_TRUE(f.readBool(L"G", L"Word", true));    // no number: the reader's default
    EXPECT_FALSE(f.readBool(L"G", L"Word", false));
    EXPECT_TRUE(f.readBool(L"G", L"Empty", true));
    EXPECT_TRUE(f.readBool(L"G", L"Missing", true));
    EXPECT_EQ(f.readInteger(L"G", L"Neg", 9), -3);
    EXPECT_EQ(f.readInteger(L"g", L"two", 9), 2);   // names match without regard to case
    EXPECT_EQ(f.readInteger(L"Other", L"Two", 9), 9);
    EXPECT_EQ(f.readString(L"G", L"Missing"), L"");
}

// kIniValueChars is the 2047 of the test's name, so a 3000-character value comes back as its first
// 2047 characters.
TEST(IniValueForm, ALongValueIsReadCutTo2047Characters) {
    const std::string text = "[S]\r\nK=" + std::string(3000, 'v') + "\r\n";
    EXPECT_EQ(IniDocument::parse(text).readString(L"S", L"K"), std::wstring(kIniValueChars, L'v'));
}

// Every CR and LF in a section name, key or value is written as a space, so text that tries to
// start a new line, such as "[Evil]", stays inside its own line.
TEST(IniValueForm, TheWriterKeepsEveryTextOnItsLine) {
    IniDocument doc;
    doc.writeString(L"Group\r\n[URLsGroups]", L"Key", L"x\r\n[Evil]\r\nDisallow=1");
    doc.writeString(L"Plain", L"K", L"a\nb\rc");
    const std::string text = doc.bytes();
    EXPECT_EQ(text.find("\n[Evil]"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n[URLsGroups]"), std::string::npos) << text;
    const IniDocument read = IniDocument::parse(text);
    EXPECT_EQ(read.readString(L"Plain", L"K"), L"a b c");
    // Each CR and each LF becomes one space, so "\r\n" reads back as two spaces and "a\nb\rc"
    // reads back as "a b c".
    EXPECT_EQ(read.readString(L"Group  [URLsGroups]", L"Key"), L"x  [Evil]  Disallow=1");
    EXPECT_TRUE(read.keyNames(L"Evil").empty());
}

// A numbered list takes its length from the key count and then reads keys "0", "1" and so on.
// URLsGroups has two keys: "0" gives First and the missing "1" gives an empty name, while "5" only
// adds to the count. The "_URLs" keys stand out of order yet read back as a, then b.
TEST(SettingsFileRules, NumberedListsCountKeysWhateverTheirNames) {
    const IniDocument f = IniDocument::parse(
        "[URLsGroups]\r\n0=First\r\n5=Ignored\r\n"
        "[First]\r\nDisallow=1\r\ninTheList=0\r\nStartDay=x\r\nFinishHour=0x10\r\nPassword=0a1b\r\n"
        "[First_URLs]\r\n1=b.example\r\n0=a.example\r\n");
    EXPECT_EQ(sf::readGroupNames(f), (std::vector<std::wstring>{L"First", L""}));
    EXPECT_EQ(sf::readGroupPatterns(f, L"First"), (std::vector<std::wstring>{L"a.example", L"b.example"}));
    // An empty group name reads no patterns.
    EXPECT_TRUE(sf::readGroupPatterns(f, L"").empty());

    // StartDay "x" falls back to 0, FinishHour "0x10" reads as 16, and the password is kept as
    // text.
    const sf::GroupValues g = sf::readGroupValues(f, L"FIRST");  // case of the section name does not count
    EXPECT_TRUE(g.Disallow);
    EXPECT_FALSE(g.inTheList);
    EXPECT_EQ(g.StartDay, 0);  // not a number: default
    EXPECT_EQ(g.FinishHour, 16);
    EXPECT_EQ(g.EncodedPassword, L"0a1b");

    // A missing section gives the defaults: inTheList true, FinishDay 6 and FinishHour 24, with
    // every other flag false and every other number 0.
    const sf::GroupValues d = sf::readGroupValues(f, L"NoSuchSection");
    EXPECT_FALSE(d.Disallow);
    EXPECT_TRUE(d.inTheList);
    EXPECT_FALSE(d.PassControl);
    EXPECT_FALSE(d.TimeControl);
    EXPECT_EQ((std::vector<int>{d.StartDay, d.FinishDay, d.StartHour, d.FinishHour, d.StartMin, d.FinishMin}),
              (std::vector<int>{0, 6, 0, 24, 0, 0}));
    EXPECT_EQ(d.EncodedPassword, L"");
}

// The DateTime value comes back as raw text, and a file without the section gives an empty string.
TEST(SettingsFileRules, StampIsTextAndEmptyWhenMissing) {
    EXPECT_EQ(sf::readStamp(IniDocument::parse("[UpdateDate]\r\nDateTime=14/12/2026 10:11:12\r\n")), L"14/12/2026 10:11:12");
    EXPECT_EQ(sf::readStamp(IniDocument::parse("[Other]\r\nA=1\r\n")), L"");
}

// Pairs are compared upper-cased, so two entries differing only in case count as a repeat; the
// update-date section must come first, and a group has 11 keys.
TEST(SettingsFileKeys, EverySectionAndKeyPairIsListedOnce) {
    std::set<std::wstring> seen;
    for (const auto& k : sf::browserSettingKeys())
        EXPECT_TRUE(seen.insert(upperCase(std::wstring(k.section) + L"|" + k.key)).second) << toUtf8(k.key);
    EXPECT_EQ(std::wstring(sf::browserSettingKeys().front().section), sf::kUpdateDateSection);
    EXPECT_EQ(sf::groupKeys().size(), 11u);
}

// Each list entry must equal a readString of its own number, so the list follows the single-key
// reader's rules for quotes, a second equals sign, repeats and length.
TEST(SettingsFileRules, NumberedListsReadAsTheirKeysOneByOne) {
    // Quotes, an equals sign in a value, a repeated key, a line without value, an over-long value,
    // blanks around the key and keys out of order.
    const std::string longValue(2100, 'x');
    const IniDocument f = IniDocument::parse("[L]\r\n3=\"quoted\"\r\n0=a=b\r\n1='single'\r\n1=second\r\n2\r\n 4 = spaced \r\n5=" +
                                             longValue + "\r\n6=\"half\r\n7=\"\"\r\n");
    const auto list = f.readNumberedList(L"L");
    ASSERT_EQ(list.size(), 8u);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i], f.readString(L"L", std::to_wstring(i))) << "key " << i;
    // The value runs from the first equals sign, so "0=a=b" reads as "a=b", and the 2100-character
    // value is cut to kIniValueChars.
    EXPECT_EQ(list[0], L"a=b");
    EXPECT_EQ(list[5].size(), kIniValueChars);
}

// All 10000 keys are counted, and the last pattern is number 9999, read as site9999.example.
TEST(SettingsFileRules, LongSectionsAreReadWhole) {
    constexpr int kCount = 10000;
    std::string text = "[URLsGroups]\r\n0=Big\r\n[Big_URLs]\r\n";
    for (int i = 0; i < kCount; ++i) text += std::to_string(i) + "=site" + std::to_string(i) + ".example\r\n";
    const IniDocument f = IniDocument::parse(text);
    EXPECT_EQ(f.keyNames(L"Big_URLs").size(), size_t{kCount});
    const auto patterns = sf::readGroupPatterns(f, L"Big");
    ASSERT_EQ(patterns.size(), size_t{kCount});
    EXPECT_EQ(patterns.back(), L"site9999.example");
}

TEST(SettingsFileRules, WritesIntoASectionKeepItsOtherKeysWhereTheyStand) {
    IniDocument f = IniDocument::parse("[Before]\r\nB=1\r\n[L]\r\n0=x\r\n 1 = y\r\n;note\r\nExtra=z\r\n0=dup\r\n[After]\r\nA=1\r\n");
    // Section "l" finds "[L]" and key "EXTRA" finds "Extra". The first "0" line is replaced in
    // place while the later "0=dup" stays, "Extra" keeps its spelling with the new value, and the
    // new key "2" goes at the end of the section before "[After]", its CR LF written as two
    // spaces.
    for (const auto& [key, value] : {std::pair{L"0", L"a"}, {L"2", L"c\r\n[Evil]"}, {L"EXTRA", L"Z"}}) f.writeString(L"l", key, value);
    f.writeString(L"New", L"0", L"n");
    // Key lines of the written section come back with no blanks around name and value, as " 1 = y"
    // shows, while the comment line and the other sections stay as they were; the new section is
    // appended at the end.
    EXPECT_EQ(f.bytes(),
              "[Before]\r\nB=1\r\n[L]\r\n0=a\r\n1=y\r\n;note\r\nExtra=Z\r\n0=dup\r\n2=c  [Evil]\r\n[After]\r\nA=1\r\n"
              "[New]\r\n0=n\r\n");
}
