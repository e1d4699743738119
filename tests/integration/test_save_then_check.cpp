// Save, then check: groups and activity settings built through the settings engine for the
// logged-on user are saved into that user's HKEY_CURRENT_USER, and the browser helper's check,
// reading the same key as the browsing user, must enforce exactly what was saved.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Strings.h"
#include "config/engine/Messages.h"
#include "config/engine/SettingsEngine.h"
#include "helper/HelperState.h"
#include "helper/SiteCheck.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"
#include "tests/helper/HelperFixture.h"
#include "tests/helper/RegistrySandbox.h"

using namespace gv;
using namespace gv::test;

namespace {

class QuietMessages final : public Messages {
public:
    void showMessage(const std::wstring& text) override { shown.push_back(text); }
    SaveAnswer askSaveQuestion() override { return SaveAnswer::Cancel; }
    void showError(const std::wstring& text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

struct Group {
    const wchar_t* name;
    bool inForce;
    bool blockListed;
    std::vector<std::wstring> urls;
};

class SaveThenCheck : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchFolder(L"gv_save_check_");
        // The engine edits the logged-on user, so the user root rule gives HKEY_CURRENT_USER.
        CurrentUser = GetCurrentUserName();
        ASSERT_FALSE(CurrentUser.empty());
        SelectedUser = CurrentUser;
        UserInfos = {{CurrentUser, CurrentUser, L""}};
        SetMessages(&messages_);
        // A machine scrambling key other than the built-in one: both sides must take it.
        setString(HKEY_LOCAL_MACHINE, layout::kProgramKey, layout::kScrambleKeyValue, L"k3y!for-this-box");
        helperState().replaceValues(THelperValues{});
        helperState().updateValues([](THelperValues& v) { v.CurrentUser = CurrentUser; });
        savedServices_ = checkServices();
        checkServices() = {&prompt_, [this] { return std::optional<SYSTEMTIME>(now_); }, nullptr};
        LoadAll(tree_);
        ASSERT_NE(WebSpyNode(tree_), nullptr);
        ASSERT_EQ(WebSpyNode(tree_)->childCount(), 0u) << "the sandboxed user starts without groups";
    }
    void TearDown() override {
        checkServices() = savedServices_;
        helperState().replaceValues(THelperValues{});
        SetMessages(nullptr);
        Reg.closeKey();
        DeleteFileW(logFile().c_str());
        RemoveDirectoryW(dir_.c_str());
    }

    TSpyInfo& addGroup(const Group& g) {
        auto r = NewDefaultSpyInfo();
        r->Disallow = g.inForce;
        r->inTheList = g.blockListed;
        r->URLs = g.urls;
        TSpyInfo& record = *r;
        AddGroupNode(tree_, g.name, std::move(r));
        return record;
    }
    static TreeNode* groupNode(const OptionTree& tree, const std::wstring& name) {
        TreeNode& spy = *WebSpyNode(tree);
        for (std::size_t i = 0; i < spy.childCount(); ++i)
            if (spy.child(i).text() == name) return &spy.child(i);
        return nullptr;
    }
    void save() { save(tree_); }
    void save(OptionTree& tree) {
        Modified = true;
        ASSERT_TRUE(SaveAll(tree));
        ASSERT_TRUE(messages_.shown.empty()) << messages_.shown.front().c_str();
    }
    bool blocked(const std::wstring& url) {
        FakeWindow window;
        return IsUrlBlocked(window, url);
    }
    std::wstring logFile() const { return dir_ + L"\\activity.log"; }

    // Declared first: every key the engine and the helper touch lies in the sandbox, which goes last.
    RegistrySandbox sandbox_{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    QuietMessages messages_;
    ScriptedPrompt prompt_;
    SYSTEMTIME now_ = at(3, 12, 0);
    CheckServices savedServices_;
    OptionTree tree_;
    std::wstring dir_;
};

}  // namespace

// The registry hands the groups to the check in name order, so the names fix which group comes
// first and which one is last (the one that decides for a site that no group lists).
TEST_F(SaveThenCheck, TheHelperEnforcesTheSavedGroups) {
    addGroup({L"1 Blocked sites", true, true, {L"casino", L"c:\\local\\games"}});
    addGroup({L"2 Switched off", false, true, {L"forum"}});
    TSpyInfo& locked = addGroup({L"3 Locked", true, true, {L"chat"}});
    locked.PassControl = true;
    locked.Password = L"Open Sesame#7";
    TSpyInfo& evenings = addGroup({L"4 Evenings", true, true, {L"video"}});
    evenings.TimeControl = true;  // Monday 18:00 to Friday 22:30
    evenings.StartDay = 1;
    evenings.StartHour = 18;
    evenings.FinishDay = 5;
    evenings.FinishHour = 22;
    evenings.FinishMin = 30;
    addGroup({L"5 Homework only", true, false, {L"school"}});
    save();

    struct Case {
        const char* name;
        const wchar_t* url;
        SYSTEMTIME now;
        bool promptAnswer;
        bool block;
        int prompts;
    } cases[] = {
        {"listed in a block list", L"http://casino.example/", at(3, 12, 0), false, true, 0},
        {"pattern with backslashes", L"file://c:\\local\\games\\index.htm", at(3, 12, 0), false, true, 0},
        {"first match is a group not in force", L"http://forum.example/", at(3, 12, 0), false, false, 0},
        {"password refused", L"http://chat.example/", at(3, 12, 0), false, true, 1},
        {"password given", L"http://chat.example/", at(3, 12, 0), true, false, 1},
        {"inside the time window", L"http://video.example/", at(3, 20, 0), false, true, 0},
        {"window's last minute", L"http://video.example/", at(5, 22, 30), false, true, 0},
        {"outside the time window", L"http://video.example/", at(5, 22, 31), false, false, 0},
        {"listed in the allow list", L"http://school.example/", at(3, 12, 0), false, false, 0},
        {"listed nowhere: the allow list decides", L"http://games.example/", at(3, 12, 0), false, true, 0},
    };
    for (const auto& c : cases) {
        now_ = c.now;
        prompt_ = ScriptedPrompt{};
        prompt_.answer = c.promptAnswer;
        EXPECT_EQ(blocked(c.url), c.block) << c.name;
        EXPECT_EQ(prompt_.asked, c.prompts) << c.name;
        if (c.prompts) {
            EXPECT_EQ(prompt_.lastPassword, L"Open Sesame#7") << c.name;
        }
    }
}

TEST_F(SaveThenCheck, ASecondSaveReplacesWhatTheHelperEnforces) {
    addGroup({L"Blocked", true, true, {L"casino"}});
    addGroup({L"Only school", true, false, {L"school"}});
    save();
    ASSERT_TRUE(blocked(L"http://casino.example/"));
    ASSERT_TRUE(blocked(L"http://games.example/"));

    // Loaded back as the program does at its next start, edited, saved again.
    OptionTree reloaded;
    LoadAll(reloaded);
    ASSERT_EQ(WebSpyNode(reloaded)->childCount(), 2u);
    ASSERT_TRUE(groupNode(reloaded, L"Only school") && groupNode(reloaded, L"Blocked"));
    DeleteGroupNode(reloaded, *groupNode(reloaded, L"Only school"));
    groupNode(reloaded, L"Blocked")->dataAs<TSpyInfo>()->Disallow = false;
    save(reloaded);
    EXPECT_FALSE(blocked(L"http://casino.example/")) << "the group was switched off";
    EXPECT_FALSE(blocked(L"http://games.example/")) << "the removed allow list no longer decides";
}

TEST_F(SaveThenCheck, TheHelperLogsAndClosesPopupsAsSaved) {
    addGroup({L"Blocked", true, true, {L"casino"}});
    tree_.nodeAt(kIERestrictionsNode)->dataAs<TIERestrTabInfo>()->KillPopups = true;
    TUserLogTabInfo& activity = *UserActivityNode(tree_)->dataAs<TUserLogTabInfo>();
    activity.LogUser = true;
    activity.LogFile = logFile();
    save();

    FakeWindow browser;
    EXPECT_TRUE(IsUrlBlocked(browser, L"http://casino.example/"));
    EXPECT_FALSE(IsUrlBlocked(browser, L"http://news.example/"));
    EXPECT_EQ(browser.quits, 0);
    const std::string log = fileText(logFile());
    const std::string user = toAnsi(CurrentUser);
    EXPECT_NE(log.find(user + ",http://casino.example/,"), std::string::npos) << log;
    EXPECT_NE(log.find(user + ",http://news.example/,"), std::string::npos) << log;

    FakeWindow popup;
    popup.toolBar = false;
    EXPECT_FALSE(IsUrlBlocked(popup, L"http://casino.example/")) << "a closing pop-up is not checked";
    EXPECT_EQ(popup.quits, 1);

    // Switched off again in the program: no more lines, pop-ups stay.
    tree_.nodeAt(kIERestrictionsNode)->dataAs<TIERestrTabInfo>()->KillPopups = false;
    UserActivityNode(tree_)->dataAs<TUserLogTabInfo>()->LogUser = false;
    save();
    const std::string before = fileText(logFile());
    FakeWindow popup2;
    popup2.toolBar = false;
    EXPECT_TRUE(IsUrlBlocked(popup2, L"http://casino.example/"));
    EXPECT_EQ(popup2.quits, 0);
    EXPECT_EQ(fileText(logFile()), before);
}
