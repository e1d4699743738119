// The settings a helper object reads when it is created, from registry fixtures of the machine
// key, the user's Groups key and the default user's key, and how a creation replaces them.
#include <gtest/gtest.h>
#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "base/Strings.h"
#include "helper/HelperState.h"
#include "helper/WaylockOP.h"
#include "tests/helper/RegistrySandbox.h"

using Microsoft::WRL::ComPtr;

namespace gv::test {
namespace {

// Registry paths the fixtures write: the machine key under HKEY_LOCAL_MACHINE, the user's Groups
// key under HKEY_CURRENT_USER, and the default user's key under HKEY_USERS. These are the three
// roots each RegistrySandbox below covers, so no write reaches the real registry.
const std::wstring kMachine = L"Software\\Gatevane";
const std::wstring kGroups = L"Software\\Gatevane\\Groups";
const std::wstring kDefaultUser = L".Default\\Software\\Gatevane";

// One row of ReadAtCreation. The fixture writes registry values into a fresh sandbox, and the four
// fields are what the created object must leave in the helper state. An empty string means the
// setting ends up empty, whatever stale value was there before.
struct SettingsCase {
    const char* name;
    std::function<void()> fixture;
    std::wstring blockPage;
    std::wstring appPath;
    std::wstring extSetFile;
    bool useExtSet;
};

// Creates the object through TWaylockOP::Create, without COM registration. A failed creation is
// recorded by EXPECT_EQ, but the caller still gets the empty pointer, so callers that need the
// object assert on it.
ComPtr<IObjectWithSite> createObject() {
    ComPtr<IObjectWithSite> object;
    EXPECT_EQ(TWaylockOP::Create(IID_PPV_ARGS(&object)), S_OK);
    return object;
}

TEST(HelperSettings, ReadAtCreation) {
    // A DWORD stored where a string is read, or as ExtSet. Only its registry type matters to the
    // cases that use it.
    const DWORD kWrongType = 7;
    const SettingsCase cases[] = {
        {"no keys at all", [] {}, L"", L"", L"", false},
        {"machine key has both paths",
         [] {
             // The machine key has both "5" and AppPath, so both come from it and the Groups "5"
             // is ignored.
             setString(HKEY_LOCAL_MACHINE, kMachine, L"5", L"C:\\block.htm");
             setString(HKEY_LOCAL_MACHINE, kMachine, L"AppPath", L"C:\\gv\\gatevane.exe");
             setString(HKEY_CURRENT_USER, kGroups, L"5", L"C:\\user.htm");
         },
         L"C:\\block.htm", L"C:\\gv\\gatevane.exe", L"", false},
        {"machine \"5\" without AppPath: both from Groups",
         [] {
             // The machine key lacks AppPath, so its "5" is dropped too and both values come from
             // Groups. The pair is taken from one key, never mixed.
             setString(HKEY_LOCAL_MACHINE, kMachine, L"5", L"C:\\block.htm");
             setString(HKEY_CURRENT_USER, kGroups, L"5", L"C:\\user.htm");
             setString(HKEY_CURRENT_USER, kGroups, L"AppPath", L"C:\\user\\gatevane.exe");
         },
         L"C:\\user.htm", L"C:\\user\\gatevane.exe", L"", false},
        {"Groups without \"5\" empties the machine's page",
         [] {
             // Groups is the source because the machine key has no AppPath, and Groups has no "5",
             // so the page is empty although the machine key holds one.
             setString(HKEY_LOCAL_MACHINE, kMachine, L"5", L"C:\\block.htm");
             setString(HKEY_CURRENT_USER, kGroups, L"AppPath", L"C:\\user\\gatevane.exe");
         },
         L"", L"C:\\user\\gatevane.exe", L"", false},
        {"machine \"5\" of another type reads as empty",
         [&] {
             // With the machine's "5" not a string, the machine key is not the source. The page
             // comes from Groups, and AppPath is empty because Groups has none, even though the
             // machine key has one.
             setDword(HKEY_LOCAL_MACHINE, kMachine, L"5", kWrongType);
             setString(HKEY_LOCAL_MACHINE, kMachine, L"AppPath", L"C:\\gv\\gatevane.exe");
             setString(HKEY_CURRENT_USER, kGroups, L"5", L"C:\\user.htm");
         },
         L"C:\\user.htm", L"", L"", false},
        {"AppPath of another type reads as absent",
         [&] {
             // Groups is the source, but its AppPath is a DWORD, so AppPath ends up empty while
             // the page is still read.
             setString(HKEY_CURRENT_USER, kGroups, L"5", L"C:\\user.htm");
             setDword(HKEY_CURRENT_USER, kGroups, L"AppPath", kWrongType);
         },
         L"C:\\user.htm", L"", L"", false},
        {"external file in use",
         [] {
             // ExtSet and UseExtSet come from the default user's key under HKEY_USERS, not from
             // the current user's key. With both set, the file is in use.
             setString(HKEY_USERS, kDefaultUser, L"ExtSet", L"C:\\ext.ini");
             setDword(HKEY_USERS, kDefaultUser, L"UseExtSet", 1);
         },
         L"", L"", L"C:\\ext.ini", true},
        {"UseExtSet 1 with empty ExtSet",
         [] {
             // An empty ExtSet turns UseExtSet off even though the flag is 1.
             setString(HKEY_USERS, kDefaultUser, L"ExtSet", L"");
             setDword(HKEY_USERS, kDefaultUser, L"UseExtSet", 1);
         },
         L"", L"", L"", false},
        {"UseExtSet 1 without ExtSet", [] { setDword(HKEY_USERS, kDefaultUser, L"UseExtSet", 1); }, L"", L"", L"",
         false},
        {"UseExtSet 0",
         [] {
             // The flag 0 keeps the file path but leaves it unused.
             setString(HKEY_USERS, kDefaultUser, L"ExtSet", L"C:\\ext.ini");
             setDword(HKEY_USERS, kDefaultUser, L"UseExtSet", 0);
         },
         L"", L"", L"C:\\ext.ini", false},
        {"UseExtSet of another type reads as absent",
         [] {
             setString(HKEY_USERS, kDefaultUser, L"ExtSet", L"C:\\ext.ini");
             // The string "1" is not taken as the flag, so the path is kept and UseExtSet stays
             // false.
             setString(HKEY_USERS, kDefaultUser, L"UseExtSet", L"1");
         },
         L"", L"", L"C:\\ext.ini", false},
        {"ExtSet of another type reads as absent",
         [&] {
             // A DWORD ExtSet gives no path, and with no path UseExtSet is false.
             setDword(HKEY_USERS, kDefaultUser, L"ExtSet", kWrongType);
             setDword(HKEY_USERS, kDefaultUser, L"UseExtSet", 1);
         },
         L"", L"", L"", false},
    };

    // The expected CurrentUser is the logged-on user's name in upper case; 256 characters is the
    // buffer length passed in and out.
    wchar_t name[256];
    DWORD len = 256;
    ASSERT_TRUE(GetUserNameW(name, &len));
    const std::wstring user = upperCase(name);

    // Each case gets its own sandbox, so keys written by an earlier case never reach a later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegistrySandbox sandbox{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
        c.fixture();
        // Values left by an earlier object, which creation must replace.
        THelperState& state = helperState();
        // Every field starts with a stale value, so each expectation shows whether creation
        // overwrote it. LogFile is the one field creation must keep.
        state.replaceValues({L"old page", L"old app", L"OLD USER", L"old.ini", true, L"old.log"});
        // Creation must reset the idle minutes to 5 whatever they were.
        state.InactiveMinutes = 42;

        // LastActivity must be stamped between this tick and the check below.
        DWORD before = GetTickCount();
        ComPtr<IObjectWithSite> object = createObject();
        ASSERT_TRUE(object);
        THelperValues v = state.values();
        EXPECT_EQ(v.BlockPage, c.blockPage);
        EXPECT_EQ(v.AppPath, c.appPath);
        EXPECT_EQ(v.ExtSetFile, c.extSetFile);
        EXPECT_EQ(v.UseExtSet, c.useExtSet);
        EXPECT_EQ(v.CurrentUser, user);
        EXPECT_EQ(v.LogFile, L"old.log");  // read by the checks, not at creation
        EXPECT_EQ(state.InactiveMinutes.load(), 5u);
        // Both sides subtract the same start as unsigned values, so the check still holds across a
        // tick-count wrap. A stamp taken before `before` would wrap to a huge difference and fail.
        EXPECT_LE(state.LastActivity.load() - before, GetTickCount() - before);
        // The user's Groups key is created; the keys that are only read are not.
        EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, kGroups));
        // Only the case with no keys shows that creation leaves the machine key and the default
        // user's key uncreated.
        if (std::string(c.name) == "no keys at all") {
            EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kMachine));
            EXPECT_FALSE(keyExists(HKEY_USERS, kDefaultUser));
        }
    }
}

// An administrator makes the user's Groups key read-only for the user: the paths still come from it.
TEST(HelperSettings, AGroupsKeyTheUserMayOnlyReadStillGivesThePaths) {
    // Creation creates or opens the Groups key for the user, and must still read the values when
    // the user may only read that key.
    RegistrySandbox sandbox{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    setString(HKEY_CURRENT_USER, kGroups, L"5", L"C:\\user.htm");
    setString(HKEY_CURRENT_USER, kGroups, L"AppPath", L"C:\\user\\gatevane.exe");
    ReadOnlyKeys readOnly(HKEY_CURRENT_USER, {kGroups});
    // Asserting that the access rule took effect keeps the test from passing without a read-only
    // key.
    ASSERT_TRUE(readOnly.enforced());
    ComPtr<IObjectWithSite> object = createObject();
    const THelperValues v = helperState().values();
    EXPECT_EQ(v.BlockPage, L"C:\\user.htm");
    EXPECT_EQ(v.AppPath, L"C:\\user\\gatevane.exe");
}

// Windows on other threads check their navigations while a new window's object is created: they
// see the previous paths or the new ones, never none (no blocked page, no program to update with).
TEST(HelperSettings, ACreationNeverShowsOtherWindowsEmptyPaths) {
    RegistrySandbox sandbox{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
    setString(HKEY_LOCAL_MACHINE, kMachine, L"5", L"C:\\block.htm");
    setString(HKEY_LOCAL_MACHINE, kMachine, L"AppPath", L"C:\\gv\\gatevane.exe");
    // The state already holds the same paths the machine key gives, so an empty read can only come
    // from a creation that clears the values before refilling them.
    helperState().replaceValues({L"C:\\block.htm", L"C:\\gv\\gatevane.exe", L"ALICE", L"", false, L""});
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, emptyReads{0};
    // Stands in for another window's thread, reading the whole value set in a loop while this
    // thread creates objects.
    std::thread otherWindow([&] {
        while (!stop) {
            const THelperValues v = helperState().values();
            if (v.BlockPage.empty() || v.AppPath.empty()) ++emptyReads;
            ++reads;
        }
    });
    // Fifty creations give the reader many chances to land between a clear and a refill.
    for (int i = 0; i < 50; ++i) createObject();
    stop = true;
    otherWindow.join();
    EXPECT_EQ(emptyReads.load(), 0) << "of " << reads.load() << " reads";
}

}  // namespace
}  // namespace gv::test
