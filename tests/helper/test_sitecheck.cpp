// The site-group check: the groups' verdict, the time window, both sources, the update step and
// the password that lifts a block.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "HelperFixture.h"
#include "base/Strings.h"
#include "base/Unique.h"
#include "helper/Hooks.h"
#include "helper/SiteCheck.h"
#include "store/services/PasswordScrambling.h"

#include <winternl.h>

using namespace gv;
using namespace gv::test;
using settingsfile::GroupValues;

namespace {

// Builds one group from its two flags and its patterns. Disallow puts the group in force, and
// inTheList chooses whether listed sites are blocked (true) or are the only ones let through
// (false), as the verdict cases show.
SiteGroup group(bool disallow, bool inTheList, std::vector<std::wstring> patterns) {
    SiteGroup g;
    g.values.Disallow = disallow;
    g.values.inTheList = inTheList;
    g.patterns = std::move(patterns);
    return g;
}

// Wraps the groups in a listed source and returns only the block flag of judgeGroups.
bool verdict(std::vector<SiteGroup> groups, const wchar_t* url) {
    auto source = listedGroups(std::move(groups));
    return judgeGroups(*source, url).block;
}

// Builds a weekly window from start and finish day, hour and minute. Day 0 is Sunday and 6 is
// Saturday, as the Sat 24:00 cases below rely on.
GroupValues window(int sd, int sh, int sm, int fd, int fh, int fm) {
    GroupValues g;
    g.StartDay = sd;
    g.StartHour = sh;
    g.StartMin = sm;
    g.FinishDay = fd;
    g.FinishHour = fh;
    g.FinishMin = fm;
    return g;
}

// Installs test services for one test and restores the previous ones.
class ServicesScope {
public:
    // Saves a copy of the global check services before replacing them and puts the copy back on
    // destruction, so a test's prompt, clock or launcher never outlives its test.
    explicit ServicesScope(CheckServices s) : saved_(checkServices()) { checkServices() = std::move(s); }
    ~ServicesScope() { checkServices() = saved_; }

private:
    CheckServices saved_;
};

// A named mutex owned by a thread of its own until destruction, as another program of the user
// holds it. Meanwhile the thread notes whether anyone else has the mutex open: its handle count
// then rises above the owner's one handle.
class HeldMutex {
public:
    // thread_ is assigned in the body, after every member has been built, including the two events
    // the thread uses. Waiting on ready_ makes owned() meaningful once the constructor returns.
    explicit HeldMutex(std::wstring name) : name_(std::move(name)) {
        thread_ = std::thread([this] { run(); });
        WaitForSingleObject(ready_.get(), INFINITE);
    }
    // Signals the thread to stop and joins it, so the mutex is released and closed before the
    // object goes.
    ~HeldMutex() {
        SetEvent(done_.get());
        thread_.join();
    }
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;
    bool owned() const { return owned_; }
    bool openedElsewhere() const { return openedElsewhere_; }

private:
    // The mutex is created, held and released on this one thread because only the thread that owns
    // a mutex can release it.
    void run() {
        UniqueHandle mutex(CreateMutexW(nullptr, TRUE, name_.c_str()));
        // If the name already existed, CreateMutexW opens it without ownership, so owned_ stays
        // false and the test's assertion fails instead of running with no lock held.
        owned_ = mutex && GetLastError() != ERROR_ALREADY_EXISTS;
        SetEvent(ready_.get());
        // Polls every millisecond until done_ is set. The owner's own handle accounts for a count
        // of 1, so any higher count means some other caller opened the mutex.
        while (WaitForSingleObject(done_.get(), 1) == WAIT_TIMEOUT)
            if (owned_ && handleCount(mutex.get()) > 1) openedElsewhere_ = true;
        if (owned_) ReleaseMutex(mutex.get());
    }
    static ULONG handleCount(HANDLE h) {
        PUBLIC_OBJECT_BASIC_INFORMATION info{};
        // A failed query gives 0, which never marks the mutex as opened elsewhere.
        if (!NT_SUCCESS(NtQueryObject(h, ObjectBasicInformation, &info, sizeof info, nullptr))) return 0;
        return info.HandleCount;
    }

    std::wstring name_;
    UniqueHandle ready_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle done_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // Atomic because the test thread reads these flags while run() writes them.
    std::atomic<bool> owned_{false};
    std::atomic<bool> openedElsewhere_{false};
    std::thread thread_;
};

}  // namespace

// blockList blocks its listed sites; allowList is in force but lets only its listed sites pass;
// off is not in force. A substring match is case-sensitive, as the "case counts" row shows.
TEST(GroupVerdict, FirstMatchingGroupDecidesElseTheLastGroup) {
    const auto blockList = [](std::vector<std::wstring> p) { return group(true, true, std::move(p)); };
    const auto allowList = [](std::vector<std::wstring> p) { return group(true, false, std::move(p)); };
    const auto off = [](std::vector<std::wstring> p) { return group(false, true, std::move(p)); };
    struct Case {
        const char* name;
        std::vector<SiteGroup> groups;
        const wchar_t* url;
        bool block;
    } cases[] = {
        {"no groups", {}, L"http://a.example/", false},
        {"listed site blocked", {blockList({L"bad"})}, L"http://bad.example/", true},
        {"unlisted site passes", {blockList({L"bad"})}, L"http://good.example/", false},
        {"case counts", {blockList({L"bad"})}, L"http://BAD.example/", false},
        {"empty pattern never matches", {blockList({L""})}, L"http://a.example/", false},
        {"allow list lets its sites pass", {allowList({L"school"})}, L"http://school.example/", false},
        {"allow list blocks the rest", {allowList({L"school"})}, L"http://games.example/", true},
        {"first match decides: in force first", {blockList({L"x"}), off({L"x"})}, L"http://x/", true},
        {"first match decides: not in force first", {off({L"x"}), blockList({L"x"})}, L"http://x/", false},
        {"no match: last group decides", {blockList({L"a"}), allowList({L"b"})}, L"http://c/", true},
        {"no match: last group blocks only its list", {allowList({L"a"}), blockList({L"b"})}, L"http://c/", false},
        {"later patterns of a matching group do not matter", {blockList({L"y", L"x"})}, L"http://x/", true},
    };
    // The cases are not const so each group vector can be moved into verdict.
    for (auto& c : cases) EXPECT_EQ(verdict(std::move(c.groups), c.url), c.block) << c.name;
}

TEST(GroupVerdict, LaterGroupsAreNotReadAfterAMatch) {
    // Offers the same matching group up to three times and counts how many were taken, so the test
    // can show that judging stops at the first match.
    class Counting final : public GroupSource {
    public:
        int pulled = 0;
        bool next(SiteGroup& g) override {
            if (pulled == 3) return false;
            ++pulled;
            g = group(true, true, {L"hit"});
            return true;
        }
    } source;
    EXPECT_TRUE(judgeGroups(source, L"http://hit/").block);
    EXPECT_EQ(source.pulled, 1);
}

// at(day, hour, minute) is the moment checked. For example, window(5, 20, 0, 1, 6, 0) runs from
// day 5 at 20:00 past the week's end to day 1 at 06:00, so day 6 at 12:00 is inside and day 3 at
// 12:00 is outside. Both ends are inclusive, and equal ends cover the whole week.
TEST(TimeWindow, InclusiveBoundsWrapAndEqualEnds) {
    struct Case {
        const char* name;
        GroupValues w;
        SYSTEMTIME now;
        bool inside;
    } cases[] = {
        {"default window holds all week", window(0, 0, 0, 6, 24, 0), at(6, 23, 59), true},
        {"start is inside", window(1, 8, 0, 5, 17, 0), at(1, 8, 0), true},
        {"finish is inside", window(1, 8, 0, 5, 17, 0), at(5, 17, 0), true},
        {"before start", window(1, 8, 0, 5, 17, 0), at(1, 7, 59), false},
        {"after finish", window(1, 8, 0, 5, 17, 0), at(5, 17, 1), false},
        {"wraps: Saturday night inside", window(5, 20, 0, 1, 6, 0), at(6, 12, 0), true},
        {"wraps: Sunday inside", window(5, 20, 0, 1, 6, 0), at(0, 0, 0), true},
        {"wraps: Wednesday outside", window(5, 20, 0, 1, 6, 0), at(3, 12, 0), false},
        {"wraps: finish inside", window(5, 20, 0, 1, 6, 0), at(1, 6, 0), true},
        {"equal ends always hold", window(2, 10, 30, 2, 10, 30), at(4, 1, 0), true},
        {"huge stored numbers do not overflow", window(0, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), at(3, 3, 3), true},
        // Sat 24:00 is Sun 00:00, the week's first minute.
        {"finish Sat 24:00 holds at Sun 00:00", window(5, 18, 0, 6, 24, 0), at(0, 0, 0), true},
        {"finish Sat 24:00, Sat 23:59 inside", window(5, 18, 0, 6, 24, 0), at(6, 23, 59), true},
        {"finish Sat 24:00, Sun 00:01 outside", window(5, 18, 0, 6, 24, 0), at(0, 0, 1), false},
        {"finish Sat 24:00, before start outside", window(5, 18, 0, 6, 24, 0), at(5, 17, 59), false},
        {"start Sat 24:00 holds at Sun 00:00", window(6, 24, 0, 6, 24, 30), at(0, 0, 0), true},
        {"start Sat 24:00, Sun 00:30 inside", window(6, 24, 0, 6, 24, 30), at(0, 0, 30), true},
        {"start Sat 24:00, Sun 00:31 outside", window(6, 24, 0, 6, 24, 30), at(0, 0, 31), false},
        {"start Sat 24:00, Sat 23:59 outside", window(6, 24, 0, 6, 24, 30), at(6, 23, 59), false},
        {"start Sat 24:00 to Sun 06:00 holds at Sun 00:00", window(6, 24, 0, 0, 6, 0), at(0, 0, 0), true},
        // Sat 24:00 and Sun 00:00 are one moment: equal ends, always inside, written either way.
        {"Sat 24:00 to Sun 00:00 holds on Wednesday", window(6, 24, 0, 0, 0, 0), at(3, 12, 0), true},
        {"Sat 24:00 to Sun 00:00 holds on Sunday 00:01", window(6, 24, 0, 0, 0, 0), at(0, 0, 1), true},
        {"Sun 00:00 to Sat 24:00 holds on Wednesday", window(0, 0, 0, 6, 24, 0), at(3, 12, 0), true},
        {"Sat 24:30 to Sun 00:30 holds on Wednesday", window(6, 24, 30, 0, 0, 30), at(3, 12, 0), true},
        // A start of Sat 24:30 (Sun 00:30) before a finish that comes earlier in the week's numbers.
        {"Sat 24:30 to Sat 20:00: Sun 00:10 outside", window(6, 24, 30, 6, 20, 0), at(0, 0, 10), false},
        {"Sat 24:30 to Sat 20:00: Sun 00:30 inside", window(6, 24, 30, 6, 20, 0), at(0, 0, 30), true},
        {"Sat 24:30 to Sat 20:00: Sat 21:00 outside", window(6, 24, 30, 6, 20, 0), at(6, 21, 0), false},
        {"Sat 24:30 to Sat 20:00: Wednesday inside", window(6, 24, 30, 6, 20, 0), at(3, 12, 0), true},
        {"Sat 24:60 is Sun 01:00", window(6, 24, 60, 0, 2, 0), at(0, 0, 59), false},
        // A finish a whole week or more after the start: every moment, whatever Sat 24:xx maps to.
        {"Sun 00:00 to Sat 24:30 holds on Wednesday", window(0, 0, 0, 6, 24, 30), at(3, 12, 0), true},
        {"Sun 00:00 to Sat 24:30 holds on Saturday night", window(0, 0, 0, 6, 24, 30), at(6, 23, 59), true},
        {"Sun 00:00 to Sat 24:60 holds on Sunday 01:01", window(0, 0, 0, 6, 24, 60), at(0, 1, 1), true},
        {"Sun 00:30 to Sat 24:30 holds on Sunday 00:10", window(0, 0, 30, 6, 24, 30), at(0, 0, 10), true},
        {"Sun 00:10 to Sat 24:30 holds on Sunday 00:40", window(0, 0, 10, 6, 24, 30), at(0, 0, 40), true},
        // Less than a week: the stretch between finish and start stays outside.
        {"Sun 01:00 to Sat 24:30: Sun 00:45 outside", window(0, 1, 0, 6, 24, 30), at(0, 0, 45), false},
        {"Sun 01:00 to Sat 24:30: Sun 00:30 inside", window(0, 1, 0, 6, 24, 30), at(0, 0, 30), true},
        {"Sun 01:00 to Sat 24:30: Wednesday inside", window(0, 1, 0, 6, 24, 30), at(3, 12, 0), true},
    };
    for (const auto& c : cases) EXPECT_EQ(InTimeWindow(c.now, c.w), c.inside) << c.name;
}

TEST(GroupControls, TimeWindowAndPasswordCanLiftTheBlock) {
    ScriptedPrompt prompt;
    SYSTEMTIME now = at(3, 12, 0);
    // The clock captures now by reference, so changing now below moves the time the controls see.
    // There is no launcher.
    ServicesScope scope({&prompt, [&] { return std::optional<SYSTEMTIME>(now); }, nullptr});

    GroupValues timed = window(1, 8, 0, 5, 17, 0);
    timed.TimeControl = true;
    // Day 3 at 12:00 lies inside day 1 08:00 to day 5 17:00, so the block stands.
    EXPECT_TRUE(ApplyGroupControls(true, timed));
    now = at(6, 12, 0);
    // Day 6 is outside the window, so time control lifts the block.
    EXPECT_FALSE(ApplyGroupControls(true, timed));
    EXPECT_FALSE(ApplyGroupControls(false, timed));

    GroupValues locked;
    locked.PassControl = true;
    EXPECT_FALSE(ApplyGroupControls(true, locked)) << "an empty password never asks and never blocks";
    EXPECT_EQ(prompt.asked, 0);

    // The stored password is kept encoded. The prompt receives the plain text, as lastPassword
    // shows.
    locked.EncodedPassword = EncodePassword(passwordScrambleKey(), L"Secret");
    prompt.answer = false;  // cancelled or the third wrong entry
    EXPECT_TRUE(ApplyGroupControls(true, locked));
    EXPECT_EQ(prompt.lastPassword, L"Secret");
    prompt.answer = true;
    EXPECT_FALSE(ApplyGroupControls(true, locked));
    // Only the two blocked calls reached the prompt.
    EXPECT_EQ(prompt.asked, 2);
    EXPECT_FALSE(ApplyGroupControls(false, locked));
    EXPECT_EQ(prompt.asked, 2) << "no prompt when nothing is blocked";
}

TEST(GroupControls, AClockThatCannotBeReadLiftsATimedBlock) {
    // Only the clock is given, and it returns no time.
    ServicesScope scope({nullptr, [] { return std::optional<SYSTEMTIME>(); }, nullptr});
    GroupValues timed;
    timed.TimeControl = true;
    EXPECT_FALSE(ApplyGroupControls(true, timed));
}

class SiteCheckTest : public HelperTest {};

TEST_F(SiteCheckTest, RegistryGroupsWithDefaultsAndEmptySiteLists) {
    FakeWindow w;
    // With no Groups key at all there are no groups, so nothing is blocked.
    EXPECT_FALSE(IsUrlBlocked(w, L"http://any.example/")) << "no Groups key: no groups";

    // A group key with only a site list and no values is not in force.
    setGroup(L"Bare", {}, {L"bare.example"});  // no values: not in force
    EXPECT_FALSE(IsUrlBlocked(w, L"http://bare.example/"));

    // With Disallow set and inTheList absent, the group blocks its listed site and lets others
    // pass.
    setGroup(L"Bare", {{L"Disallow", 1}}, {});  // inTheList absent counts as set
    EXPECT_TRUE(IsUrlBlocked(w, L"http://bare.example/"));
    EXPECT_FALSE(IsUrlBlocked(w, L"http://other.example/"));

    // inTheList 0 turns the group into an allow list: its site passes and the rest are blocked.
    setNumber(L"Bare", L"inTheList", 0);
    EXPECT_FALSE(IsUrlBlocked(w, L"http://bare.example/"));
    EXPECT_TRUE(IsUrlBlocked(w, L"http://other.example/"));

    // NoList has values but no URLs subkey. As the last group it decides unmatched sites, and
    // since it is not in force, the other site now passes.
    setNumber(L"NoList", L"Disallow", 0);  // a group with no URLs subkey has no sites
    setNumber(L"NoList", L"inTheList", 0);
    EXPECT_FALSE(IsUrlBlocked(w, L"http://other.example/")) << "no match: the last group, not in force, decides";
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, keyPath(L"NoList\\URLs"))) << "the check only reads";
}

// The program's save drops a group by deleting its site list and then its key, while browsers of
// the user check navigations. A group listed by a check and gone before the check opens it is no
// group at all: brought back empty, it would be the last group and decide every unlisted site.
TEST_F(SiteCheckTest, AGroupDeletedAfterTheListingIsSkippedAndNotBroughtBack) {
    // In force with inTheList 0, this group blocks everything but its listed site.
    setGroup(L"A Homework only", {{L"Disallow", 1}, {L"inTheList", 0}}, {L"school"});
    setGroup(L"B Dropped", {{L"Disallow", 1}}, {L"games"});
    // The group names are listed now. Each group is opened only when judged, after the deletion
    // below.
    auto groups = registryGroups();
    Registry reg;
    reg.setRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.deleteKey(keyPath(L"B Dropped")));
    // With the dropped group skipped, the allow list is the last group, so an unlisted site is
    // blocked.
    EXPECT_TRUE(judgeGroups(*groups, L"http://news.example/").block) << "the allow list is the last group again";
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, keyPath(L"B Dropped")));
}

TEST_F(SiteCheckTest, ChecksDuringSavesThatDropAGroupNeverBringItBack) {
    setGroup(L"A Homework only", {{L"Disallow", 1}, {L"inTheList", 0}}, {L"school"});
    // Runs checks in a loop on its own thread. thread is declared after stop and checks, so both
    // atomics exist before it starts.
    struct Browser {
        std::atomic<bool> stop{false};
        std::atomic<unsigned> checks{0};
        std::thread thread{[this] {
            FakeWindow w;
            while (!stop) {
                IsUrlBlocked(w, L"http://news.example/");
                ++checks;
            }
        }};
        ~Browser() {
            stop = true;
            thread.join();
        }
        // Returns once the check running now, if any, has ended.
        void waitForTheRunningCheck() const {
            // Two more finished checks guarantee that a check in flight at the call has ended and
            // that one whole check started afterwards.
            const unsigned seen = checks;
            while (checks < seen + 2) std::this_thread::yield();
        }
    } browser;
    Registry reg;
    reg.setRootKey(HKEY_CURRENT_USER);
    int left = 0;
    for (int save = 0; save < 300; ++save) {
        // Each round recreates the group and then deletes it, as one save that drops it.
        setGroup(L"B Dropped", {{L"Disallow", 1}}, {L"games"});
        (void)reg.deleteKey(keyPath(L"B Dropped"));  // a refused delete is a group left behind too
        browser.waitForTheRunningCheck();
        // A key present after the running check ended was brought back by a check.
        if (keyExists(HKEY_CURRENT_USER, keyPath(L"B Dropped"))) ++left;
    }
    EXPECT_EQ(left, 0) << "saves that left the dropped group behind";
}

// An administrator makes the user's Groups key read-only for the user, so the user cannot delete
// the groups: the user's check still reads everything there.
TEST_F(SiteCheckTest, AGroupsKeyTheUserMayOnlyReadStillBlocksLogsAndWatches) {
    const std::wstring log = file(L"readonly.log");
    // An empty sub-path names the Groups key itself, where these settings live.
    setNumber(L"", L"LogUser", 1);
    setText(L"", L"LogFile", log);
    setNumber(L"", L"InActive", 1);
    setNumber(L"", L"InActiveTime", 7);
    setNumber(L"", L"KillPopups", 1);
    setGroup(L"Games", {{L"Disallow", 1}}, {L"games"});
    // The settings key, the group and its site list are all made read-only for the user.
    ReadOnlyKeys readOnly(HKEY_CURRENT_USER, {keyPath(L""), keyPath(L"Games"), keyPath(L"Games\\URLs")});
    ASSERT_TRUE(readOnly.enforced());
    // Starting with the idle watch off and the default minutes shows that the check sets both from
    // the read-only key.
    helperState().InactiveMinutes = kDefaultInactiveMinutes;
    helperState().GoHomeWhenIdle = false;

    FakeWindow w;
    EXPECT_TRUE(IsUrlBlocked(w, L"http://games.example/"));
    EXPECT_FALSE(IsUrlBlocked(w, L"http://news.example/"));
    const std::string logged = fileText(log);
    // LogUser writes one line per check to LogFile, so two checks give two lines.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged;
    EXPECT_TRUE(helperState().GoHomeWhenIdle);
    // InActive switched the idle watch on, and InActiveTime gave its minutes.
    EXPECT_EQ(helperState().InactiveMinutes.load(), 7u);
    EXPECT_EQ(w.resumes, 2);

    FakeWindow popup;
    popup.toolBar = false;
    // With KillPopups set, a window whose toolBar is false is quit once and reported as not
    // blocked, although its site is listed.
    EXPECT_FALSE(IsUrlBlocked(popup, L"http://games.example/"));
    EXPECT_EQ(popup.quits, 1);
    EXPECT_TRUE(RemoveHooks());  // the idle switch installed them on this thread
    helperState().GoHomeWhenIdle = false;
}

TEST_F(SiteCheckTest, ExternalFileIsUsedOnlyWhenChosenAndPresent) {
    const std::wstring ini = file(L"ext.ini");
    // [URLsGroups] lists group names by index, each group's values sit in a section of its name,
    // and the section <name>_URLs lists its patterns.
    writeFile(ini,
              "[URLsGroups]\r\n0=Kids\r\n"
              "[Kids]\r\nDisallow=1\r\ninTheList=1\r\n"
              "[Kids_URLs]\r\n0=casino\r\n");
    setGroup(L"Reg", {{L"Disallow", 1}}, {L"registry-only"});
    FakeWindow w;

    // With the file chosen but not in use, the registry groups decide.
    helperState().updateValues([&](THelperValues& v) { v.ExtSetFile = ini; v.UseExtSet = false; });
    EXPECT_FALSE(IsUrlBlocked(w, L"http://casino.example/"));
    EXPECT_TRUE(IsUrlBlocked(w, L"http://registry-only.example/"));

    // Once in use, the file's groups replace the registry's entirely, so the registry-only site
    // passes.
    helperState().updateValues([&](THelperValues& v) { v.UseExtSet = true; });
    EXPECT_TRUE(IsUrlBlocked(w, L"http://casino.example/"));
    EXPECT_FALSE(IsUrlBlocked(w, L"http://registry-only.example/"));

    // A missing file falls back to the registry groups.
    helperState().updateValues([&](THelperValues& v) { v.ExtSetFile = dir_ + L"\\missing.ini"; });
    EXPECT_TRUE(IsUrlBlocked(w, L"http://registry-only.example/"));
}

// Any program can hold the shared file open without sharing (a scanner, a backup, or the browsing
// user, who may read the file), and a file can be too large to read: neither lifts the registry's
// groups, and neither does running out of memory while the file is used.
TEST_F(SiteCheckTest, AnExternalFileThatCannotBeUsedLeavesTheRegistryGroupsInForce) {
    const std::wstring ini = file(L"shared.ini");
    const std::wstring program = file(L"gatevane.exe");
    writeFile(program, "stub");
    // The file's only group is not in force and lists the registry-only site, so while the file is
    // used the site passes.
    const std::string usable = "[URLsGroups]\r\n0=Open\r\n[Open]\r\nDisallow=0\r\n[Open_URLs]\r\n0=registry-only\r\n";
    setGroup(L"Reg", {{L"Disallow", 1}}, {L"registry-only"});
    helperState().updateValues([&](THelperValues& v) {
        v.ExtSetFile = ini;
        v.UseExtSet = true;
        // An existing program file means the update step can reach the launcher later.
        v.AppPath = program;
    });
    FakeWindow w;
    const wchar_t url[] = L"http://registry-only.example/";

    writeFile(ini, usable);
    EXPECT_FALSE(IsUrlBlocked(w, url)) << "the file's group lets the site pass";
    {
        // An exclusive handle keeps the check from opening the file, so the registry group blocks.
        UniqueFile holder(CreateFileW(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_TRUE(IsUrlBlocked(w, url)) << "held without sharing";
    }
    {
        // Grows the file to one byte past kIniFileLimit, so the check refuses it. The handle
        // closes at the end of this scope, before the check.
        UniqueFile big(CreateFileW(ini.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(kIniFileLimit) + 1;
        ASSERT_TRUE(SetFilePointerEx(big.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(big.get()));
    }
    EXPECT_TRUE(IsUrlBlocked(w, url)) << "larger than any settings file";

    // A stamp makes the check start an update, and the launcher throws there. The registry groups
    // still decide.
    writeFile(ini, "[UpdateDate]\r\nDateTime=new\r\n" + usable);
    ServicesScope scope({nullptr, nullptr, [](const std::wstring&, const std::wstring&) -> bool { throw std::bad_alloc(); }});
    EXPECT_TRUE(IsUrlBlocked(w, url)) << "out of memory while the file is used";
}

TEST_F(SiteCheckTest, ANewStampStartsTheProgramOncePerStamp) {
    const std::wstring ini = file(L"stamped.ini");
    const std::wstring program = file(L"gatevane.exe");
    writeFile(program, "stub");
    writeFile(ini, "[UpdateDate]\r\nDateTime=14/12/2026 09:00:00\r\n");
    std::vector<std::wstring> launches;
    // Records each launch as path and arguments instead of starting a process.
    ServicesScope scope({nullptr, nullptr, [&](const std::wstring& p, const std::wstring& a) {
                             launches.push_back(p + L" " + a);
                             return true;
                         }});
    helperState().updateValues([&](THelperValues& v) {
        v.ExtSetFile = ini;
        v.UseExtSet = true;
        v.AppPath = program;
    });
    FakeWindow w;
    IsUrlBlocked(w, L"http://a/");
    IsUrlBlocked(w, L"http://b/");
    // Two navigations with the same stamp start the program once, because the first records the
    // stamp.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], program + L" /UPDATE");
    // The recorded stamp is the file's text, kept in the Groups key's UpdateDate value.
    EXPECT_EQ(readText(L"", L"UpdateDate"), L"14/12/2026 09:00:00");

    // A different stamp starts the program again.
    writeFile(ini, "[UpdateDate]\r\nDateTime=15/12/2026\r\n");
    IsUrlBlocked(w, L"http://c/");
    EXPECT_EQ(launches.size(), 2u);

    writeFile(ini, "[UpdateDate]\r\nDateTime=\r\n");  // an empty stamp never starts an update
    IsUrlBlocked(w, L"http://d/");
    EXPECT_EQ(launches.size(), 2u);
    // The empty stamp neither launched nor replaced the recorded one.
    EXPECT_EQ(readText(L"", L"UpdateDate"), L"15/12/2026");
}

// An update that was not started is no update done: a later navigation tries again.
TEST_F(SiteCheckTest, AnUpdateThatDidNotStartLeavesTheStampForALaterNavigation) {
    const std::wstring ini = file(L"stamped2.ini");
    const std::wstring program = file(L"gatevane.exe");
    writeFile(program, "stub");
    writeFile(ini, "[UpdateDate]\r\nDateTime=A\r\n");
    // The file is parsed once and the same document is reused by every call.
    const IniDocument document = readIniFile(ini).document;
    int launches = 0;
    bool starts = false;
    ServicesScope scope({nullptr, nullptr, [&](const std::wstring&, const std::wstring&) {
                             ++launches;
                             return starts;
                         }});
    // An empty path, a missing file and a folder are each refused before the launcher, and no
    // stamp is recorded.
    for (const std::wstring& appPath : {std::wstring(), dir_ + L"\\absent.exe", dir_}) {
        EXPECT_FALSE(RunUpdateStep(document, appPath, L"ALICE"));
        EXPECT_FALSE(readText(L"", L"UpdateDate")) << toUtf8(appPath);
    }
    EXPECT_EQ(launches, 0);
    // The launcher was called but reported failure, so the stamp stays unrecorded and a later
    // navigation retries.
    EXPECT_FALSE(RunUpdateStep(document, program, L"ALICE")) << "the program failed to start";
    EXPECT_FALSE(readText(L"", L"UpdateDate"));
    starts = true;
    EXPECT_TRUE(RunUpdateStep(document, program, L"ALICE"));
    EXPECT_EQ(readText(L"", L"UpdateDate"), L"A");
    // Only the two calls with a real program file reached the launcher.
    EXPECT_EQ(launches, 2);
}

// The user may only read the Groups key, so the stamp cannot be recorded there: each stamp still
// starts the program once, not at every navigation.
TEST_F(SiteCheckTest, AStampThatCannotBeRecordedStartsTheProgramOncePerProcess) {
    const std::wstring ini = file(L"stamped3.ini");
    const std::wstring program = file(L"gatevane.exe");
    writeFile(program, "stub");
    // The previously recorded stamp. The read-only key keeps it from changing.
    setText(L"", L"UpdateDate", L"old");
    ReadOnlyKeys readOnly(HKEY_CURRENT_USER, {keyPath(L"")});
    ASSERT_TRUE(readOnly.enforced());
    int launches = 0;
    ServicesScope scope({nullptr, nullptr, [&](const std::wstring&, const std::wstring&) {
                             ++launches;
                             return true;
                         }});
    writeFile(ini, "[UpdateDate]\r\nDateTime=read-only 1\r\n");
    // The new stamp starts the program even though it cannot be recorded.
    EXPECT_TRUE(RunUpdateStep(readIniFile(ini).document, program, L"ALICE"));
    // The stamp is remembered within this process, so repeats do not start the program again.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(RunUpdateStep(readIniFile(ini).document, program, L"ALICE"));
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(readText(L"", L"UpdateDate"), L"old");

    writeFile(ini, "[UpdateDate]\r\nDateTime=read-only 2\r\n");
    // A second unrecorded stamp starts the program once more.
    EXPECT_TRUE(RunUpdateStep(readIniFile(ini).document, program, L"ALICE"));
    EXPECT_FALSE(RunUpdateStep(readIniFile(ini).document, program, L"ALICE"));
    EXPECT_EQ(launches, 2);
    // A stamp equal to the one recorded in the registry counts as already done.
    writeFile(ini, "[UpdateDate]\r\nDateTime=old\r\n");
    EXPECT_FALSE(RunUpdateStep(readIniFile(ini).document, program, L"ALICE")) << "the recorded stamp";
    EXPECT_EQ(launches, 2);
}

TEST_F(SiteCheckTest, ThePasswordOfTheDecidingGroupIsAskedForEachBlockedNavigation) {
    ScriptedPrompt prompt;
    ServicesScope scope({&prompt, nullptr, nullptr});
    setGroup(L"Locked", {{L"Disallow", 1}, {L"PassControl", 1}}, {L"locked"});
    // The group's password is stored encoded under the group's own key.
    setText(L"Locked", L"Password", EncodePassword(passwordScrambleKey(), L"pw"));
    FakeWindow w;
    prompt.answer = true;
    EXPECT_FALSE(IsUrlBlocked(w, L"http://locked/"));
    prompt.answer = false;
    EXPECT_TRUE(IsUrlBlocked(w, L"http://locked/"));
    EXPECT_FALSE(IsUrlBlocked(w, L"http://open/"));
    // Each blocked navigation asks again, and the site outside the group never asks.
    EXPECT_EQ(prompt.asked, 2);
    EXPECT_EQ(prompt.lastPassword, L"pw");
}

TEST_F(SiteCheckTest, WindowsSeeingTheSameNewStampAtOnceStartOneUpdate) {
    const std::wstring ini = file(L"race.ini");
    const std::wstring program = file(L"gatevane-race.exe");
    writeFile(program, "stub");
    writeFile(ini, "[UpdateDate]\r\nDateTime=race\r\n");
    std::atomic<int> launches{0};
    ServicesScope scope({nullptr, nullptr, [&](const std::wstring&, const std::wstring&) {
                             ++launches;
                             // The slow start keeps the lock held while the other threads reach
                             // it, so a missing lock would show as more than one launch.
                             Sleep(50);  // a slow start keeps the others waiting on the lock
                             return true;
                         }});
    std::vector<std::thread> windows;
    // Four windows parse the same file and run the update step at once.
    for (int i = 0; i < 4; ++i) windows.emplace_back([&] { RunUpdateStep(readIniFile(ini).document, program, L"ALICE"); });
    for (auto& t : windows) t.join();
    EXPECT_EQ(launches, 1);
}

// Another program of the same user holds the update lock for as long as it likes. A navigation
// with nothing to update never asks for the lock; one with a new stamp goes on without the update,
// and the first navigation after the lock is free starts it.
TEST_F(SiteCheckTest, AHeldUpdateLockHoldsUpNoNavigation) {
    const std::wstring ini = file(L"held.ini");
    const std::wstring program = file(L"gatevane.exe");
    writeFile(program, "stub");
    // Each file holds the given stamp plus one group that blocks casino sites.
    const auto writeStamped = [&](const std::string& stamp) {
        writeFile(ini, "[UpdateDate]\r\nDateTime=" + stamp +
                           "\r\n[URLsGroups]\r\n0=Kids\r\n[Kids]\r\nDisallow=1\r\n[Kids_URLs]\r\n0=casino\r\n");
    };
    writeStamped("seen");
    // The file's stamp equals the recorded one, so there is nothing to update.
    setText(L"", L"UpdateDate", L"seen");
    int launches = 0;
    ServicesScope scope({nullptr, nullptr, [&](const std::wstring&, const std::wstring&) {
                             ++launches;
                             return true;
                         }});
    // The lock is named after the user and open to the whole session: a name of this process's own.
    const std::wstring user = L"HELD" + std::to_wstring(GetCurrentProcessId());
    helperState().updateValues([&](THelperValues& v) {
        v.ExtSetFile = ini;
        v.UseExtSet = true;
        v.AppPath = program;
        v.CurrentUser = user;
    });
    FakeWindow w;
    {
        // The update lock's name is built from the current user name set above, so the check looks
        // for this mutex.
        HeldMutex held(L"Local\\Gatevane.Update." + user);
        ASSERT_TRUE(held.owned());
        EXPECT_TRUE(IsUrlBlocked(w, L"http://casino.example/"));
        EXPECT_FALSE(IsUrlBlocked(w, L"http://news.example/"));
        // The handle count stayed at the owner's one handle through both checks.
        EXPECT_FALSE(held.openedElsewhere()) << "nothing to update, yet the check asked for the lock";

        writeStamped("new");
        // With a new stamp and the lock held elsewhere, the check still judges the groups, starts
        // nothing and records nothing.
        EXPECT_TRUE(IsUrlBlocked(w, L"http://casino.example/")) << "the check goes on without the update";
        EXPECT_EQ(launches, 0);
        EXPECT_EQ(readText(L"", L"UpdateDate"), L"seen");
    }
    // held has released the lock, so this navigation starts the update and records the stamp.
    EXPECT_TRUE(IsUrlBlocked(w, L"http://casino.example/"));
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(readText(L"", L"UpdateDate"), L"new");
}
