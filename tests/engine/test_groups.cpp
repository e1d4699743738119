// SaveGroupsKey: the Web Spy groups, their site lists and the activity values in the user's
// Groups key; stale entries removed only after the current ones are written; names that cannot
// be key names skipped; a failed save keeps the old groups and the modified state.
#include <algorithm>
#include <functional>
#include <string>
#include <stdexcept>

#include "EngineFixture.h"
#include "base/Strings.h"
#include "config/engine/SiteNames.h"
#include "store/services/PasswordScrambling.h"

using namespace gv;

namespace {

// Path of the Groups key that each check below reads or writes through the fixture's helpers.
const std::wstring G = layout::kGroupsKey;

// Builds a default record with only the site list and password set; every other field keeps the
// value NewDefaultSpyInfo gives it.
std::unique_ptr<TSpyInfo> group(std::vector<std::wstring> urls, std::wstring password = L"") {
    auto r = NewDefaultSpyInfo();
    r->URLs = std::move(urls);
    r->Password = std::move(password);
    return r;
}

// Sorts by plain character code, so comparisons do not depend on the order in which the registry
// enumerates.
std::vector<std::wstring> sorted(std::vector<std::wstring> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Each test runs against the user key named by GVGROUPS and starts from a tree loaded from what is
// stored there.
class GroupsTest : public gvtest::EngineTest {
protected:
    GroupsTest() : EngineTest(L"GVGROUPS") {}

    void SetUp() override {
        EngineTest::SetUp();
        LoadAll(tree_);
    }
    // Sets Modified before each save. The tests then read it back: a successful save clears it and
    // a failed one leaves it set.
    bool save() {
        Modified = true;
        return SaveAll(tree_);
    }
    // The match is exact and case-sensitive. When no group matches, the throw fails the calling
    // test.
    TreeNode& groupNode(const std::wstring& name) {
        TreeNode& spy = *WebSpyNode(tree_);
        for (std::size_t i = 0; i < spy.childCount(); ++i)
            if (spy.child(i).text() == name) return spy.child(i);
        throw std::runtime_error("no such group");
    }
    OptionTree tree_;
};

// Sets and restores the machine's blocked-page path around a test.
class MachineBlockedPage {
public:
    explicit MachineBlockedPage(const wchar_t* value) {
        reg_.setMachineProgramRoot();
        if (!reg_.openKey(std::wstring(L"\\") + layout::kProgramKey, true)) return;
        // old_ stays empty when the value is absent, and the destructor then deletes the value
        // instead of writing one back.
        old_ = reg_.tryReadString(layout::kBlockPage);
        if (value)
            (void)reg_.writeString(layout::kBlockPage, value);
        else
            (void)reg_.deleteValue(layout::kBlockPage);
    }
    // Puts the remembered path back, or removes the value if there was none before the test.
    ~MachineBlockedPage() {
        if (old_)
            (void)reg_.writeString(layout::kBlockPage, *old_);
        else
            (void)reg_.deleteValue(layout::kBlockPage);
    }

private:
    Registry reg_;
    std::optional<std::wstring> old_;
};

}  // namespace

// Saves a group with sites, a password and a start hour, a group with no sites, and some activity
// settings. It then checks the layout value by value and that a reload gives back the same
// records.
TEST_F(GroupsTest, GroupsAndActivityValuesAreStoredAsLaidOut) {
    MachineBlockedPage page(L"C:\\Program Files\\Gatevane\\blocked.htm");
    // The save does not write these two values; finding them unchanged afterwards shows it leaves
    // them alone.
    putString(G, L"UpdateDate", L"2026-01-01");
    putString(G, L"AppPath", L"C:\\gv\\gatevane.exe");
    // KillPopups belongs to the IE restrictions page but is stored in the Groups key, as checked
    // below.
    tree_.nodeAt(kIERestrictionsNode)->dataAs<TIERestrTabInfo>()->KillPopups = true;
    // "Chat.example" and "chat.EXAMPLE" differ only in case.
    auto kids = group({L"*.games.example", L"Chat.example", L"chat.EXAMPLE", L"c:\\local\\path"}, L"pw");
    kids->Disallow = true;
    kids->StartHour = 7;
    AddGroupNode(tree_, L"Kids", std::move(kids));
    // A group with no sites still gets an empty URLs key.
    AddGroupNode(tree_, L"Nothing listed", group({}));
    auto& log = *UserActivityNode(tree_)->dataAs<TUserLogTabInfo>();
    log.LogUser = true;
    log.LogFile = L"C:\\log.txt";
    log.InActiveTime = 30;
    ASSERT_TRUE(save());
    EXPECT_FALSE(Modified);

    EXPECT_EQ(sorted(names(G, true)), (std::vector<std::wstring>{L"Kids", L"Nothing listed"}));
    EXPECT_EQ(raw(G, L"KillPopups")->number, 1u);
    // Value "5" holds a copy of the machine's blocked-page path set by MachineBlockedPage.
    EXPECT_EQ(raw(G, L"5")->text, L"C:\\Program Files\\Gatevane\\blocked.htm");
    EXPECT_EQ(raw(G, L"UpdateDate")->text, L"2026-01-01");
    EXPECT_EQ(raw(G, L"AppPath")->text, L"C:\\gv\\gatevane.exe");
    // Every activity value is a REG_DWORD. LogPeriod 6 and the zeros come from the record's own
    // values, since the test set only LogUser and InActiveTime.
    const std::pair<const wchar_t*, DWORD> activity[] = {{L"LogUser", 1}, {L"LogPeriod", 6}, {L"InActive", 0},
                                                         {L"InActiveClose", 0}, {L"InActiveTime", 30}};
    for (auto [name, value] : activity) {
        auto v = raw(G, name);
        ASSERT_TRUE(v) << name;
        EXPECT_EQ(v->type, static_cast<DWORD>(REG_DWORD)) << name;
        EXPECT_EQ(v->number, value) << name;
    }
    EXPECT_EQ(raw(G, L"LogFile")->text, L"C:\\log.txt");
    EXPECT_FALSE(raw(G, L"UseForAllUsers"));

    const std::wstring k = G + L"\\Kids";
    // Only Disallow and StartHour were set above. The other figures, such as FinishDay 6 and
    // FinishHour 24, are the record's defaults.
    const std::pair<const wchar_t*, DWORD> values[] = {{L"Disallow", 1}, {L"inTheList", 1}, {L"PassControl", 0},
                                                       {L"TimeControl", 0}, {L"StartDay", 0}, {L"FinishDay", 6},
                                                       {L"StartHour", 7}, {L"FinishHour", 24}, {L"StartMin", 0},
                                                       {L"FinishMin", 0}};
    for (auto [name, value] : values) {
        auto v = raw(k, name);
        ASSERT_TRUE(v) << name;
        EXPECT_EQ(v->type, static_cast<DWORD>(REG_DWORD)) << name;
        EXPECT_EQ(v->number, value) << name;
    }
    // The password is stored only in encoded form, made with the scramble key.
    EXPECT_EQ(raw(k, L"Password")->text, EncodePassword(passwordScrambleKey(), L"pw"));
    // Each site is a value name under URLs with empty string data.
    EXPECT_EQ(raw(k + L"\\URLs", L"*.games.example")->text, L"");
    // Names that differ only in case are one registry value, spelled as first listed.
    EXPECT_EQ(sorted(names(k + L"\\URLs", false)),
              sorted({L"*.games.example", L"Chat.example", L"c:\\local\\path"}));
    EXPECT_TRUE(keyExists(G + L"\\Nothing listed\\URLs"));
    EXPECT_TRUE(names(G + L"\\Nothing listed\\URLs", false).empty());

    OptionTree loaded;
    LoadAll(loaded);
    ASSERT_EQ(WebSpyNode(loaded)->childCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const TreeNode& g = WebSpyNode(loaded)->child(i);
        // groupNode reads tree_, the tree that was saved, so each loaded group is compared with
        // its own source record.
        TSpyInfo expected = *groupNode(g.text()).dataAs<TSpyInfo>();
        // The saved record still lists both spellings of the chat site, but only the first one
        // reaches the registry.
        if (g.text() == L"Kids") expected.URLs = {L"*.games.example", L"Chat.example", L"c:\\local\\path"};
        TSpyInfo got = *g.dataAs<TSpyInfo>();
        got.URLs = sorted(got.URLs);
        expected.URLs = sorted(expected.URLs);
        EXPECT_EQ(got, expected) << g.text();
    }
}

// With no machine blocked-page path, value "5" is still written, as an empty REG_SZ.
TEST_F(GroupsTest, WithoutAMachinePathTheCopyIsEmpty) {
    MachineBlockedPage page(nullptr);
    ASSERT_TRUE(save());
    auto v = raw(G, L"5");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(v->text, L"");
}

TEST_F(GroupsTest, RemovedGroupsSitesAndStrayEntriesAreGoneAfterTheNextSave) {
    AddGroupNode(tree_, L"Keep", group({L"a.example", L"b.example"}));
    AddGroupNode(tree_, L"Drop", group({L"c.example"}));
    AddGroupNode(tree_, L"rename", group({}));
    ASSERT_TRUE(save());
    // These three entries are ones the save never writes: a value in the group, a subkey of the
    // group and a subkey under URLs.
    putString(G + L"\\Keep", L"Stray", L"x");
    putString(G + L"\\Keep\\Extra", L"", L"");
    putString(G + L"\\Keep\\URLs\\Sub", L"", L"");

    DeleteGroupNode(tree_, groupNode(L"Drop"));
    // This rename changes only the letter case.
    groupNode(L"rename").setText(L"Rename");
    // "B.example" differs only in case from the stored "b.example". After the save, the value name
    // takes the record's spelling.
    groupNode(L"Keep").dataAs<TSpyInfo>()->URLs = {L"B.example"};
    ASSERT_TRUE(save());

    // The key for the renamed group shows the new spelling "Rename".
    EXPECT_EQ(sorted(names(G, true)), (std::vector<std::wstring>{L"Keep", L"Rename"}));
    EXPECT_EQ(names(G + L"\\Keep\\URLs", false), (std::vector<std::wstring>{L"B.example"}));
    EXPECT_TRUE(names(G + L"\\Keep\\URLs", true).empty());
    EXPECT_EQ(names(G + L"\\Keep", true), (std::vector<std::wstring>{L"URLs"}));
    EXPECT_FALSE(raw(G + L"\\Keep", L"Stray"));
    // Eleven values: the ten numbers checked in the layout test plus Password.
    EXPECT_EQ(names(G + L"\\Keep", false).size(), 11u);
}

// Four of the six names cannot be key names: the empty one, the one with backslashes, the
// 256-character one and "FINE", which repeats "Fine" without regard to case. Each is reported as a
// message, not an error, and the save returns false.
TEST_F(GroupsTest, NamesThatCannotBeKeyNamesAreSkippedAndReported) {
    AddGroupNode(tree_, L"Fine", group({L"ok.example"}));
    AddGroupNode(tree_, L"", group({}));
    AddGroupNode(tree_, L"..\\..\\Escape", group({}));
    AddGroupNode(tree_, std::wstring(256, L'n'), group({}));
    AddGroupNode(tree_, std::wstring(255, L'm'), group({}));
    AddGroupNode(tree_, L"FINE", group({L"other.example"}));
    // An embedded null also makes a name invalid. It is checked directly because the tree is not
    // used for it.
    EXPECT_FALSE(IsValidGroupName(std::wstring(L"a\0b", 3)));

    EXPECT_FALSE(save());
    EXPECT_TRUE(Modified);
    EXPECT_EQ(messages_.messages.size(), 4u);
    EXPECT_TRUE(messages_.errors.empty());
    // The 255-character name is saved; only the 256-character one is skipped.
    EXPECT_EQ(sorted(names(G, true)), sorted({L"Fine", std::wstring(255, L'm')}));
    EXPECT_EQ(names(G + L"\\Fine\\URLs", false), (std::vector<std::wstring>{L"ok.example"}));
    // The backslashed name created no key at the places its relative path would reach.
    EXPECT_FALSE(keyExists(L"Escape"));
    EXPECT_FALSE(keyExists(L"Software\\Escape"));
    // Everything else of the save still happened.
    EXPECT_TRUE(raw(G, L"InActiveTime"));
}

// The registry keeps the password as 8-bit text: one the code page cannot hold would be stored as
// "????", which every password of that length then matches. The save refuses that group by name;
// its key keeps the password it held, and the other groups are saved.
TEST_F(GroupsTest, APasswordTheCodePageCannotHoldIsNotSaved) {
    const std::wstring foreign = L"\u041a\u043b\u044e\u0447";
    // If the system code page can hold these characters exactly, the case cannot arise, so the
    // test is skipped.
    if (tryToAnsiExact(foreign)) GTEST_SKIP() << "the system code page holds every character";
    AddGroupNode(tree_, L"Kids", group({L"games.example"}, L"pw"));
    AddGroupNode(tree_, L"Work", group({}));
    // This first save stores "pw", which must survive the failed save below.
    ASSERT_TRUE(save());
    groupNode(L"Kids").dataAs<TSpyInfo>()->Password = foreign;
    groupNode(L"Work").dataAs<TSpyInfo>()->URLs = {L"news.example"};
    // Only Kids is refused. Work's new site is still written, as checked below.
    EXPECT_FALSE(save());
    EXPECT_TRUE(Modified);
    EXPECT_EQ(messages_.messages, std::vector<std::wstring>{L"The group \"Kids\" was not saved: its password has characters "
                                                            L"that the system's code page can not hold !"});
    EXPECT_EQ(raw(G + L"\\Kids", L"Password")->text, EncodePassword(passwordScrambleKey(), L"pw"));
    EXPECT_EQ(names(G + L"\\Kids\\URLs", false), std::vector<std::wstring>{L"games.example"});
    EXPECT_EQ(names(G + L"\\Work\\URLs", false), std::vector<std::wstring>{L"news.example"});
}

TEST_F(GroupsTest, ARefusedWriteStopsNothingElseAndIsReportedOnceByName) {
    AddGroupNode(tree_, L"Old one", group({L"old.example"}));
    AddGroupNode(tree_, L"kids", group({L"k.example"}));
    AddGroupNode(tree_, L"Work", group({L"old.example", L"keep.example"}));
    ASSERT_TRUE(save());

    // A site longer than a registry value name can be: its write is refused, every other one is
    // made, in this group and after it.
    const std::wstring tooLong(20000, L'x');
    // "Old one" shares old.example with Work, so removing it must not affect Work's list.
    DeleteGroupNode(tree_, groupNode(L"Old one"));
    // A site of kMaxSiteLength characters is written, unlike the 20000-character one.
    const std::wstring longest(kMaxSiteLength, L'y');
    AddGroupNode(tree_, L"A first", group({L"fine.example", tooLong, longest}, L"pw"));
    // The rename changes only the letter case.
    groupNode(L"kids").setText(L"Kids");
    // "OLD.example" differs from the stored "old.example" only in case.
    groupNode(L"Work").dataAs<TSpyInfo>()->URLs = {tooLong, L"OLD.example", L"new.example", L"keep.example"};
    // An activity value is changed in the same save to show that the refused write does not stop
    // later writes.
    UserActivityNode(tree_)->dataAs<TUserLogTabInfo>()->InActiveTime = 45;
    EXPECT_FALSE(save());
    EXPECT_TRUE(Modified);
    // The error quotes only the first 100 characters with the full length. The long site appears
    // in two groups but is reported once.
    const std::wstring expected = L"Failed to set data for '" + std::wstring(100, L'x') +
                                  L"...' (cut: the first 100 of 20000 characters)";
    EXPECT_EQ(messages_.errors, std::vector<std::wstring>{expected});

    // "Old one" is gone and "kids" is now spelled "Kids".
    EXPECT_EQ(sorted(names(G, true)), (std::vector<std::wstring>{L"A first", L"Kids", L"Work"}));
    EXPECT_EQ(sorted(names(G + L"\\A first\\URLs", false)), (std::vector<std::wstring>{L"fine.example", longest}));
    EXPECT_EQ(raw(G + L"\\A first", L"Password")->text, EncodePassword(passwordScrambleKey(), L"pw"));
    EXPECT_EQ(names(G + L"\\Kids\\URLs", false), (std::vector<std::wstring>{L"k.example"}));
    EXPECT_EQ(sorted(names(G + L"\\Work\\URLs", false)),
              (std::vector<std::wstring>{L"OLD.example", L"keep.example", L"new.example"}));
    EXPECT_EQ(raw(G, L"InActiveTime")->number, 45u);

    // Nothing changed, the next save tries again and fails the same way.
    EXPECT_FALSE(save());
    // The repeated save reports the same error again, so the list holds it twice.
    EXPECT_EQ(messages_.errors, (std::vector<std::wstring>{expected, expected}));

    // Once the fault is gone the save succeeds.
    for (const wchar_t* name : {L"A first", L"Work"}) {
        // Removes the long site from both groups that list it.
        auto& urls = groupNode(name).dataAs<TSpyInfo>()->URLs;
        urls.erase(std::remove(urls.begin(), urls.end(), tooLong), urls.end());
    }
    ASSERT_TRUE(save());
    EXPECT_FALSE(Modified);
    // The successful save adds no third error.
    EXPECT_EQ(messages_.errors.size(), 2u);
}

TEST_F(GroupsTest, SavingATreeThatWasNeverLoadedClearsNothing) {
    AddGroupNode(tree_, L"Stored", group({L"s.example"}));
    UserActivityNode(tree_)->dataAs<TUserLogTabInfo>()->InActiveTime = 60;
    ASSERT_TRUE(save());
    // A policy value outside the Groups key, used to show that saving the bare tree leaves it
    // untouched.
    putNumber(L"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions", L"NoFileOpen", 1);

    // The index globals still describe tree_ (five zones here), not this bare tree.
    OptionTree bare;
    ApplyAll(bare);
    std::wstring error;
    // Saving the bare tree succeeds, and the stored group and activity value stay as they were.
    EXPECT_TRUE(SaveGroupsKey(bare, error)) << error;
    EXPECT_EQ(names(G, true), (std::vector<std::wstring>{L"Stored"}));
    EXPECT_EQ(raw(G, L"InActiveTime")->number, 60u);
    EXPECT_EQ(raw(L"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions", L"NoFileOpen")->number, 1u);
}


// A save leaves a group alone only while its keys hold what the record says: every change of the
// record, and every change made to the keys behind the program's back, makes it write the group
// again, whether the program knew the group from its own save or from loading it.
TEST_F(GroupsTest, AGroupIsWrittenAgainWhenItsRecordOrItsKeysChanged) {
    const std::wstring k = G + L"\\Kids";
    struct Case {
        const char* what;
        std::function<void(TSpyInfo&)> change;
    } cases[] = {
        {"a site added to the record", [](TSpyInfo& r) { r.URLs.push_back(L"c.example"); }},
        {"a site's letter case changed in the record", [](TSpyInfo& r) { r.URLs[0] = L"A.example"; }},
        {"a value changed in the record", [](TSpyInfo& r) { r.FinishHour = 20; }},
        {"the password changed in the record", [](TSpyInfo& r) { r.Password = L"new"; }},
        {"a site written by someone else", [&](TSpyInfo&) { putString(k + L"\\URLs", L"x.example", L""); }},
        {"a site deleted by someone else",
         [&](TSpyInfo&) { RegDeleteKeyValueW(HKEY_USERS, userPath(k + L"\\URLs").c_str(), L"b.example"); }},
        {"a value changed by someone else", [&](TSpyInfo&) { putNumber(k, L"Disallow", 1); }},
        {"a stray value added by someone else", [&](TSpyInfo&) { putNumber(k, L"Stray", 1); }},
        {"a stray key under the site list", [&](TSpyInfo&) { putString(k + L"\\URLs\\Sub", L"", L""); }},
        {"the group deleted by someone else", [&](TSpyInfo&) { deleteKeyTree(HKEY_USERS, userPath(k)); }},
    };
    // Each case runs twice: once with the group known from the program's own save and once after a
    // reload.
    for (const bool loaded : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (loaded ? " after loading" : " after saving"));
            while (WebSpyNode(tree_)->childCount()) DeleteGroupNode(tree_, WebSpyNode(tree_)->child(0));
            AddGroupNode(tree_, L"Kids", group({L"a.example", L"b.example"}, L"pw"));
            ASSERT_TRUE(save());
            // LoadAll rebuilds tree_, so the record is fetched only after it.
            if (loaded) LoadAll(tree_);
            TSpyInfo& r = *groupNode(L"Kids").dataAs<TSpyInfo>();
            // Each change edits either the record or the registry keys directly.
            c.change(r);
            ASSERT_TRUE(save());

            OptionTree reread;
            LoadAll(reread);
            const TSpyInfo& got = *WebSpyNode(reread)->child(0).dataAs<TSpyInfo>();
            TSpyInfo expected = r;
            expected.URLs = sorted(expected.URLs);
            TSpyInfo actual = got;
            actual.URLs = sorted(actual.URLs);
            EXPECT_EQ(actual, expected);
            // The keys must hold exactly what a save writes: one value per site, eleven group
            // values, the URLs subkey alone and nothing under it.
            EXPECT_EQ(names(k + L"\\URLs", false).size(), r.URLs.size());
            EXPECT_EQ(names(k, false).size(), 11u);
            EXPECT_EQ(names(k, true), std::vector<std::wstring>{L"URLs"});
            EXPECT_TRUE(names(k + L"\\URLs", true).empty());
            // Reloads tree_, so the next case starts from what is stored.
            LoadAll(tree_);
        }
    }
}

// The same group in another user's registry is another place: selecting that user without a
// reload (as a command-line mode does) still writes the group there.
TEST_F(GroupsTest, AnotherUsersGroupIsWrittenThoughTheRecordIsTheSame) {
    // The second user's key under HKEY_USERS, cleared first in case an earlier run left it.
    const std::wstring otherKey = keyName_ + L"_other";
    deleteKeyTree(HKEY_USERS, otherKey);
    // Adds a second user entry whose key is otherKey.
    UserInfos.push_back({L"GVGROUPSOTHER", otherKey, L""});
    AddGroupNode(tree_, L"Kids", group({L"a.example"}));
    ASSERT_TRUE(save());

    // Switches user without a reload, so the record is identical to the one just saved.
    SelectedUser = L"GVGROUPSOTHER";
    ASSERT_TRUE(save());
    Registry reg(KEY_READ);
    reg.setRootKey(HKEY_USERS);
    ASSERT_TRUE(reg.openKeyReadOnly(otherKey + L"\\" + G + L"\\Kids\\URLs"));
    EXPECT_EQ(reg.valueNames(), std::vector<std::wstring>{L"a.example"});
    reg.closeKey();
    // Restores the selected user and removes the other key, so later tests do not see it.
    SelectedUser = user_;
    deleteKeyTree(HKEY_USERS, otherKey);
}

// Loading remembers a group only when its keys hold exactly what a save writes; anything more or
// other is put right by the next save, though the record did not change.
TEST_F(GroupsTest, AGroupLoadedFromIrregularKeysIsWrittenAtTheNextSave) {
    const std::wstring k = G + L"\\Kids";
    // Each lambda makes the Kids key differ from what a save writes: an extra value, a value of
    // the wrong type, a missing value, an extra subkey of the group, and a subkey under URLs.
    const std::function<void()> irregular[] = {
        [&] { putNumber(k, L"Stray", 1); },
        [&] { putString(k, L"Disallow", L"1"); },
        [&] { RegDeleteKeyValueW(HKEY_USERS, userPath(k).c_str(), L"FinishMin"); },
        [&] { putString(k + L"\\Extra", L"", L""); },
        [&] { putString(k + L"\\URLs\\Sub", L"", L""); },
    };
    for (std::size_t i = 0; i < std::size(irregular); ++i) {
        SCOPED_TRACE(i);
        // Deletes the Groups key and reloads, so each case starts with no groups.
        deleteKeyTree(HKEY_USERS, userPath(G));
        LoadAll(tree_);
        AddGroupNode(tree_, L"Kids", group({L"a.example"}));
        ASSERT_TRUE(save());
        irregular[i]();
        // The load reads the altered keys. The next save must rewrite the group even though its
        // record equals what was saved.
        LoadAll(tree_);
        ASSERT_TRUE(save());
        EXPECT_EQ(names(k, false).size(), 11u);
        EXPECT_EQ(raw(k, L"Disallow")->type, static_cast<DWORD>(REG_DWORD));
        EXPECT_TRUE(raw(k, L"FinishMin"));
        EXPECT_EQ(names(k, true), std::vector<std::wstring>{L"URLs"});
        EXPECT_TRUE(names(k + L"\\URLs", true).empty());
        EXPECT_EQ(names(k + L"\\URLs", false), std::vector<std::wstring>{L"a.example"});
    }
}
