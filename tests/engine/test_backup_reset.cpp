// The one-time backup of the text settings across saves, and ResetAll restoring from it.
#include <map>
#include <set>

#include "EngineFixture.h"

using namespace gv;
using namespace gvtest::keys;

namespace {

// The backup lives under HKEY_LOCAL_MACHINE at BackupKeyPath(user_). The helpers below therefore
// pass that root explicitly, while putString and raw work on the fixture's own keys.
class BackupResetTest : public gvtest::EngineTest {
protected:
    BackupResetTest() : EngineTest(L"GVRESET") {}

    // Loads, lets `edit` change the records, saves as the Save command does.
    template <class Edit>
    void saveWith(Edit edit) {
        OptionTree tree;
        LoadAll(tree);
        edit(tree);
        // The tree is marked modified before SaveAll, as the Save command would do. The check
        // after the save confirms that a successful save clears the flag again.
        Modified = true;
        ASSERT_TRUE(SaveAll(tree));
        EXPECT_FALSE(Modified);
    }
    // Every REG_DWORD of the five policy keys, as name -> value.
    std::map<std::wstring, DWORD> policyDwords() {
        std::map<std::wstring, DWORD> out;
        // Each entry is keyed as "key|name", so equal value names under different policy keys stay
        // separate. Text values are skipped, so only the flags are counted.
        for (const auto& key : {R, IR, TR, CP, EX})
            for (const auto& name : names(key, false))
                if (auto v = raw(key, name); v && v->type == REG_DWORD) out[key + L"|" + name] = v->number;
        return out;
    }
    // The result is empty when the backup has no such value, which is why later lines can test it
    // as a boolean.
    std::optional<gvtest::RawValue> backup(const std::wstring& name) { return raw(BackupKeyPath(user_), name, HKEY_LOCAL_MACHINE); }
    std::set<std::wstring> backupNames() {
        Registry r(KEY_READ);
        r.setMachineProgramRoot();
        // A missing backup key gives an empty set rather than an error, which is the state of a
        // user who has never saved.
        if (!r.openKeyReadOnly(BackupKeyPath(user_))) return {};
        const auto v = r.valueNames();
        return {v.begin(), v.end()};
    }
};

// The pointer from dataAs<T>() is dereferenced unchecked, so `node` must hold a record of type T.
template <class T>
T& rec(OptionTree& tree, int node) {
    return *tree.nodeAt(node)->dataAs<T>();
}

}  // namespace

TEST_F(BackupResetTest, BackupKeepsThePreProgramValuesAndResetBringsThemBack) {
    putString(M, L"Start Page", L"http://original/");
    putString(USF, L"Cache", L"C:\\orig cache");
    putString(M, L"Window Title", L"Original title");

    // This first save changes texts, a bitmap, toolbar choices and several flags, so the reset
    // below has something of each kind to undo.
    saveWith([](OptionTree& t) {
        rec<TPagesTabInfo>(t, kPagesNode).SetStartPage = L"http://first/";
        rec<TPagesTabInfo>(t, kPagesNode).SetNavigationFailure = L"res://first";
        rec<TDirectoriesTabInfo>(t, kDirectoriesNode).SetCacheDirectory = L"C:\\first";
        rec<TScreenTabInfo>(t, kScreenOptionsNode).IEAddBigBitmap = L"big.bmp";
        auto& tb = rec<TToolbarTabInfo>(t, kToolbarOptionsNode);
        tb.ToolBarBtns = true;
        tb.Buttons[0] = true;
        rec<TFavoritiesInfo>(t, kFavoritiesNode).DAddFavorite = true;
        rec<TGeneralTabInfo>(t, kGeneralTabNode).DGeneralTab = true;
        rec<TIERestrTabInfo>(t, kIERestrictionsNode).DLocalFiles = true;
        rec<TIERestrTabInfo>(t, kIERestrictionsNode).KillPopups = true;
    });
    // The first save records all 13 text settings, whether or not the user had them.
    EXPECT_EQ(backupNames(),
              (std::set<std::wstring>{L"Cache", L"History", L"Favorites", L"Cookies", L"Download Directory",
                                      L"Save Directory", L"Use FormSuggest", L"FormSuggest Passwords", L"Start Page",
                                      L"NavigationCanceled", L"NavigationFailure", L"PostNotCached",
                                      L"OfflineInformation"}));
    EXPECT_EQ(backup(L"Start Page")->text, L"http://original/");
    // The user had no NavigationFailure before the first save, yet the backup still holds it, as
    // an empty text.
    EXPECT_EQ(backup(L"NavigationFailure")->text, L"");
    EXPECT_EQ(backup(L"Cache")->text, L"C:\\orig cache");
    EXPECT_FALSE(backup(L"Window Title"));  // the title is never backed up
    EXPECT_EQ(raw(M, L"Start Page")->text, L"http://first/");

    // The second save loads what the first one wrote (checked on the next line). It must leave the
    // one-time backup untouched.
    saveWith([](OptionTree& t) {
        EXPECT_EQ(rec<TPagesTabInfo>(t, kPagesNode).SetStartPage, L"http://first/");
        rec<TPagesTabInfo>(t, kPagesNode).SetStartPage = L"http://second/";
        rec<TDirectoriesTabInfo>(t, kDirectoriesNode).SetCacheDirectory = L"C:\\second";
    });
    EXPECT_EQ(raw(M, L"Start Page")->text, L"http://second/");
    // The live value moved on to "second", but the backup still holds the value from before the
    // program's first save.
    EXPECT_EQ(backup(L"Start Page")->text, L"http://original/");
    EXPECT_EQ(backup(L"Cache")->text, L"C:\\orig cache");
    EXPECT_EQ(backupNames().size(), 13u);

    // ResetAll writes the backed-up texts back, removes the non-backed-up texts and clears the
    // policy flags.
    ResetAll();
    EXPECT_EQ(raw(M, L"Start Page")->text, L"http://original/");
    EXPECT_EQ(raw(USF, L"Cache")->text, L"C:\\orig cache");
    auto failure = raw(AB, L"NavigationFailure");
    // An absent value comes back as REG_SZ "" rather than staying absent, because the backup
    // recorded it as empty text.
    ASSERT_TRUE(failure);  // absent before the first save: restored as an empty text
    EXPECT_EQ(failure->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(failure->text, L"");
    // The bitmap written by the first save is not among the 13 backed-up names, so the reset
    // removes it.
    EXPECT_FALSE(raw(TB, L"BigBitMap"));
    EXPECT_FALSE(raw(M, L"Window Title"));
    // Every policy flag is 0 again except the toolbar-button choices, which stay as they were.
    for (const auto& [name, value] : policyDwords()) {
        // The two exceptions come from ToolBarBtns and Buttons[0] in the first save.
        // SpecifyDefaultButtons is 1 and Btn_Back is 2, and the reset does not clear them.
        if (name == EX + L"|SpecifyDefaultButtons")
            EXPECT_EQ(value, 1u);
        else if (name == EX + L"|Btn_Back")
            EXPECT_EQ(value, 2u);
        else
            EXPECT_EQ(value, 0u) << name;
    }
    // KillPopups lives under the groups key, not one of the five policy keys, so it keeps the 1
    // from the first save.
    EXPECT_EQ(raw(layout::kGroupsKey, L"KillPopups")->number, 1u);
    // The backup outlives the reset, so a later reset can restore the same originals again.
    EXPECT_TRUE(backup(L"Start Page"));
}

TEST_F(BackupResetTest, ResetOfAUserWhoNeverSavedClearsPoliciesAndLeavesTexts) {
    putString(M, L"Start Page", L"http://mine/");
    putNumber(R, L"NoFileOpen", 1);
    putNumber(CP, L"AdvancedTab", 1);
    putString(TB, L"BackBitmapIE5", L"skin.bmp");
    putString(M, L"Window Title", L"Mine");
    ResetAll();
    // 55 Boolean settings, one of which ("NoFileUrl" and "NoRun") is two values; all written as 0.
    const auto flags = policyDwords();
    // The 56 values are the 55 settings plus the extra value of the one setting that has two.
    EXPECT_EQ(flags.size(), 56u);
    for (const auto& [name, value] : flags) EXPECT_EQ(value, 0u) << name;
    // With no backup, the user's own Start Page is neither replaced nor removed.
    EXPECT_EQ(raw(M, L"Start Page")->text, L"http://mine/");
    EXPECT_EQ(raw(R, L"NoFileOpen")->number, 0u);
    EXPECT_EQ(raw(CP, L"AdvancedTab")->number, 0u);
    // After the reset, the default value of the CP key exists as a DWORD 0.
    auto cpDefault = raw(CP, L"");
    ASSERT_TRUE(cpDefault);
    EXPECT_EQ(cpDefault->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(cpDefault->number, 0u);
    EXPECT_FALSE(raw(TB, L"BackBitmapIE5"));
    EXPECT_FALSE(raw(M, L"Window Title"));
    EXPECT_FALSE(raw(AB, L"NavigationFailure"));
    // A reset without any earlier save creates no backup.
    EXPECT_FALSE(raw(BackupKeyPath(user_), L"Start Page", HKEY_LOCAL_MACHINE));
}

TEST_F(BackupResetTest, ResetBringsBackEveryTextSettingThatASaveChanged) {
    struct Row {
        std::wstring key;
        const wchar_t* name;
        void (*edit)(OptionTree&, const std::wstring&);
    };
    // The literal nodes 5, 6 and 7 must be the nodes whose records the lambdas cast to, because
    // rec does not check the type.
    const Row rows[] = {
        {USF, L"Cache", [](OptionTree& t, const std::wstring& v) { rec<TDirectoriesTabInfo>(t, 5).SetCacheDirectory = v; }},
        {USF, L"History", [](OptionTree& t, const std::wstring& v) { rec<TDirectoriesTabInfo>(t, 5).SetHistoryDirectory = v; }},
        {USF, L"Favorites", [](OptionTree& t, const std::wstring& v) { rec<TDirectoriesTabInfo>(t, 5).SetFavoritesDirectory = v; }},
        {USF, L"Cookies", [](OptionTree& t, const std::wstring& v) { rec<TDirectoriesTabInfo>(t, 5).SetCookiesDirectory = v; }},
        {IE, L"Download Directory", [](OptionTree& t, const std::wstring& v) { rec<TDirectoriesTabInfo>(t, 5).SetDownloadDirectory = v; }},
        {M, L"Save Directory", [](OptionTree& t, const std::wstring& v) { rec<TDirectoriesTabInfo>(t, 5).SetSaveDirectory = v; }},
        {M, L"Use FormSuggest", [](OptionTree& t, const std::wstring& v) { rec<TIERestrTabInfo>(t, 7).DFormAuto = v; }},
        {M, L"FormSuggest Passwords", [](OptionTree& t, const std::wstring& v) { rec<TIERestrTabInfo>(t, 7).DPassAuto = v; }},
        {M, L"Start Page", [](OptionTree& t, const std::wstring& v) { rec<TPagesTabInfo>(t, 6).SetStartPage = v; }},
        {AB, L"NavigationCanceled", [](OptionTree& t, const std::wstring& v) { rec<TPagesTabInfo>(t, 6).SetNavigationCanceled = v; }},
        {AB, L"NavigationFailure", [](OptionTree& t, const std::wstring& v) { rec<TPagesTabInfo>(t, 6).SetNavigationFailure = v; }},
        {AB, L"PostNotCached", [](OptionTree& t, const std::wstring& v) { rec<TPagesTabInfo>(t, 6).SetPostNotCached = v; }},
        {AB, L"OfflineInformation", [](OptionTree& t, const std::wstring& v) { rec<TPagesTabInfo>(t, 6).SetOfflineInformation = v; }},
    };
    // Each original embeds its value name, so a value restored under the wrong name would fail the
    // comparison.
    for (const auto& r : rows) putString(r.key, r.name, std::wstring(L"original ") + r.name);
    saveWith([&](OptionTree& t) {
        for (const auto& r : rows) r.edit(t, std::wstring(L"edited ") + r.name);
    });
    // This confirms the save really changed every value, so the restore below is measurable.
    for (const auto& r : rows) EXPECT_EQ(raw(r.key, r.name)->text, std::wstring(L"edited ") + r.name);
    ResetAll();
    for (const auto& r : rows) {
        auto v = raw(r.key, r.name);
        // ASSERT rather than EXPECT, so a missing value stops the test before v is dereferenced.
        ASSERT_TRUE(v) << r.name;
        EXPECT_EQ(v->text, std::wstring(L"original ") + r.name) << r.name;
    }
}
