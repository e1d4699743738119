// The start-up decision table over the window-free controller: which steps run, in which order,
// and how the program ends, for every combination that changes the outcome.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/ui/Startup.h"

namespace gv {
namespace {

// Stands in for every start-up step by appending the step's name to calls, so the order RunStartup
// used can be compared as one string. The three flags set what the checks return, and they default
// to the case where everything passes.
struct FakeSteps final : StartupSteps {
    bool nt = true, admin = true, passwordPassed = true;
    std::wstring storeMessage;  // the settings store's file could not be read
    std::wstring throwIn;  // name of the step that fails
    std::vector<std::wstring> calls;

    // The name is recorded before the throw, so after any failure calls.back() is the step that
    // failed; the error tests depend on this order.
    void call(const wchar_t* name) {
        calls.emplace_back(name);
        // Only the one step whose name equals throwIn throws, and the exception text is what the
        // tests expect back in StartupResult::error.
        if (throwIn == name) throw std::runtime_error("disk on fire");
    }
    bool isNT() override { call(L"isNT"); return nt; }
    bool isAdministrator() override { call(L"isAdministrator"); return admin; }
    // Messages are recorded with their text behind a "message:" prefix and never throw, so a
    // message can never be chosen as the failing step.
    void showMessage(const std::wstring& text) override { calls.push_back(L"message:" + text); }
    // Returns storeMessage, and start-up stops when it is set; the decision table leaves it unset
    // and expects start-up to go on.
    std::wstring unreadableSettingsMessage() override { call(L"store"); return storeMessage; }
    void clearModified() override { call(L"clearModified"); }
    bool checkAdminPassword() override { call(L"password"); return passwordPassed; }
    void buildUsers() override { call(L"users"); }
    void runRemovalMode() override { call(L"/U"); }
    void runRegistrationMode() override { call(L"/I"); }
    void loadSettings() override { call(L"load"); }
    void runUpdateMode() override { call(L"/UPDATE"); }
    void setupSkins() override { call(L"skins"); }
    void markShown() override { call(L"shown"); }
    void showFirstPage() override { call(L"firstPage"); }
    void resetModified() override { call(L"resetModified"); }
};

// Joins names with one space between them and none at the ends, for example {"isNT", "store"}
// gives "isNT store"; no names give an empty string.
std::wstring joined(const std::vector<std::wstring>& calls) {
    std::wstring s;
    for (const auto& c : calls) s += (s.empty() ? L"" : L" ") + c;
    return s;
}

// The entry the refusal for missing rights leaves in calls: the shared refusal text behind
// showMessage's prefix.
const std::wstring kNoRights = std::wstring(L"message:") + kNoRightsText;
// The checks in the order a fully privileged NT start runs them, ending with the password prompt.
const std::wstring kChecks = L"isNT isAdministrator store clearModified password";
// What an interactive start runs after the checks: skins come after load, and resetModified is
// last.
const std::wstring kInteractiveTail = L"users load skins shown firstPage resetModified";

// Matching is exact and case-sensitive, so a different case, a missing slash, a trailing space, a
// longer word or a dash all give Interactive.
TEST(StartupMode, OnlyTheExactFirstArgumentSelectsAMode) {
    EXPECT_EQ(ModeFromArgument(L"/U"), StartMode::Remove);
    EXPECT_EQ(ModeFromArgument(L"/I"), StartMode::Install);
    EXPECT_EQ(ModeFromArgument(L"/UPDATE"), StartMode::Update);
    for (const wchar_t* other : {L"", L"/u", L"/i", L"/update", L"U", L"/U ", L"/UPDATES", L"-U"})
        EXPECT_EQ(ModeFromArgument(other), StartMode::Interactive) << other;
}

// One line of the decision table: the inputs to FakeSteps and the mode, then the expected call
// string and outcome.
struct Row {
    const char* name;
    bool nt, admin, passed;
    StartMode mode;
    std::wstring expectedCalls;
    bool show;
    int exitCode;
};

// In the rows, 9x skips isAdministrator, and a non-admin on NT is stopped right after it with the
// refusal message. A failed password stops every mode without a message and exits with 0. /U and
// /I run after users but before load, and /UPDATE runs after load.
TEST(Startup, DecisionTable) {
    const Row rows[] = {
        {"interactive admin", true, true, true, StartMode::Interactive, kChecks + L" " + kInteractiveTail, true, 0},
        {"9x never asks for rights", false, false, true, StartMode::Interactive, L"isNT store clearModified password " + kInteractiveTail, true, 0},
        {"NT non-admin refused before anything", true, false, true, StartMode::Interactive, L"isNT isAdministrator " + kNoRights, false, 0},
        {"non-admin mode refused too", true, false, true, StartMode::Remove, L"isNT isAdministrator " + kNoRights, false, 0},
        {"prompt failed", true, true, false, StartMode::Interactive, kChecks, false, 0},
        {"prompt failed stops /U", true, true, false, StartMode::Remove, kChecks, false, 0},
        {"prompt failed stops /I", true, true, false, StartMode::Install, kChecks, false, 0},
        {"prompt failed stops /UPDATE", true, true, false, StartMode::Update, kChecks, false, 0},
        {"/U before loading", true, true, true, StartMode::Remove, kChecks + L" users /U", false, 0},
        {"/I before loading", true, true, true, StartMode::Install, kChecks + L" users /I", false, 0},
        {"/UPDATE after loading", true, true, true, StartMode::Update, kChecks + L" users load /UPDATE", false, 0},
        {"9x mode", false, false, true, StartMode::Update, L"isNT store clearModified password users load /UPDATE", false, 0},
    };
    for (const Row& row : rows) {
        // A new fake for each row, so calls from one row never run into the next.
        FakeSteps steps;
        steps.nt = row.nt;
        steps.admin = row.admin;
        steps.passwordPassed = row.passed;
        const StartupResult r = RunStartup(steps, row.mode);
        EXPECT_EQ(joined(steps.calls), row.expectedCalls) << row.name;
        EXPECT_EQ(r.showWindow, row.show) << row.name;
        // Showing the window and ending the program are required to be opposites in each row.
        EXPECT_EQ(r.terminate, !row.show) << row.name;
        EXPECT_EQ(r.exitCode, row.exitCode) << row.name;
        EXPECT_TRUE(r.error.empty()) << row.name;
    }
}

// An unreadable store stops start-up before clearModified and the password in all four modes. Its
// text is shown once through showMessage, and the result carries exit code 1 but no error text.
TEST(Startup, AnUnreadableSettingsStoreStopsEveryModeBeforeThePassword) {
    for (StartMode mode : {StartMode::Interactive, StartMode::Remove, StartMode::Install, StartMode::Update}) {
        FakeSteps steps;
        steps.storeMessage = L"held";
        const StartupResult r = RunStartup(steps, mode);
        EXPECT_EQ(joined(steps.calls), L"isNT isAdministrator store message:held") << static_cast<int>(mode);
        EXPECT_FALSE(r.showWindow);
        EXPECT_TRUE(r.terminate);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.error.empty()) << "the message was shown once, as a plain one";
    }
}

// Sharing and lock violations give the "in use" text; access denied and file too large give the
// "can not be read" text. Both texts quote the full path.
TEST(Startup, UnreadableSettingsTextNamesTheFileAndAHolder) {
    const std::wstring file = L"C:\\Program Files\\Gatevane\\gatevane.dat";
    const std::wstring inUse = L"The file \"" + file + L"\" is in use by another program !";
    const std::wstring unreadable = L"The file \"" + file + L"\" can not be read !";
    const std::pair<unsigned long, std::wstring> rows[] = {
        {ERROR_SHARING_VIOLATION, inUse}, {ERROR_LOCK_VIOLATION, inUse},
        {ERROR_ACCESS_DENIED, unreadable}, {ERROR_FILE_TOO_LARGE, unreadable}};
    for (const auto& [error, text] : rows) EXPECT_EQ(UnreadableSettingsText(file, error), text) << error;
}

// Each pair is a mode and the step that throws in it. /I fails in users, which runs before the
// mode's own step, and /UPDATE is tried both at load and at its own step.
TEST(Startup, ErrorInAModeEndsWithNonZeroExitCode) {
    for (auto [mode, failing] : {std::pair{StartMode::Remove, L"/U"}, {StartMode::Install, L"users"}, {StartMode::Update, L"load"},
                                 {StartMode::Update, L"/UPDATE"}}) {
        FakeSteps steps;
        steps.throwIn = failing;
        const StartupResult r = RunStartup(steps, mode);
        EXPECT_TRUE(r.terminate) << failing;
        EXPECT_FALSE(r.showWindow) << failing;
        EXPECT_EQ(r.exitCode, 1) << failing;
        EXPECT_EQ(r.error, L"disk on fire") << failing;
        // This holds because FakeSteps::call records a name before it throws.
        EXPECT_EQ(steps.calls.back(), failing) << "nothing runs after the failing step";
    }
}

// In an interactive start, a throw in users, load or skins still ends with the window on show and
// the error passed on. The last three steps still run, as one unbroken run.
TEST(Startup, ErrorInAnInteractiveStartStillShowsTheWindowWithTheError) {
    for (const wchar_t* failing : {L"users", L"load", L"skins"}) {
        FakeSteps steps;
        steps.throwIn = failing;
        const StartupResult r = RunStartup(steps, StartMode::Interactive);
        EXPECT_TRUE(r.showWindow) << failing;
        EXPECT_FALSE(r.terminate) << failing;
        EXPECT_EQ(r.error, L"disk on fire") << failing;
        const std::wstring calls = joined(steps.calls);
        EXPECT_NE(calls.find(L"shown firstPage resetModified"), std::wstring::npos) << calls;
    }
}

// Unlike the earlier steps, a throw from firstPage leaves no error text, and resetModified still
// runs after it.
TEST(Startup, FailingFirstPageIsSwallowed) {
    FakeSteps steps;
    steps.throwIn = L"firstPage";
    const StartupResult r = RunStartup(steps, StartMode::Interactive);
    EXPECT_TRUE(r.showWindow);
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(steps.calls.back(), L"resetModified");
}

// A throw in the admin check, the store check or the password prompt ends the program with exit
// code 1, in the interactive mode and in /U alike.
TEST(Startup, ErrorInTheRightsOrPasswordCheckNeverOpensTheProgram) {
    for (const wchar_t* failing : {L"isAdministrator", L"store", L"password"}) {
        for (StartMode mode : {StartMode::Interactive, StartMode::Remove}) {
            FakeSteps steps;
            steps.throwIn = failing;
            const StartupResult r = RunStartup(steps, mode);
            EXPECT_FALSE(r.showWindow) << failing;
            EXPECT_TRUE(r.terminate) << failing;
            EXPECT_EQ(r.exitCode, 1) << failing;
            EXPECT_EQ(r.error, L"disk on fire");
            EXPECT_EQ(steps.calls.back(), failing);
        }
    }
}

// Each listed name is compared up to its first dot and without regard to case, and the first match
// wins. For example, "BOB" matches "bob.PC-7" at index 1 before "Bob" at index 2. The selected
// name itself is not cut, so "bob.PC-7" matches nothing, and no match or an empty list gives -1.
TEST(Startup, InitialUserEntry) {
    const std::vector<std::wstring> names{L"ADMIN", L"bob.PC-7", L"Bob", L"carol", L".Default"};
    EXPECT_EQ(InitialUserEntry(names, L"BOB"), 1) << "cut before the first dot, first match wins";
    EXPECT_EQ(InitialUserEntry(names, L"admin"), 0);
    EXPECT_EQ(InitialUserEntry(names, L"CAROL"), 3);
    EXPECT_EQ(InitialUserEntry(names, L"bob.PC-7"), -1) << "the selected name is not cut";
    EXPECT_EQ(InitialUserEntry(names, L"DAVE"), -1);
    EXPECT_EQ(InitialUserEntry({}, L"BOB"), -1);
}

}  // namespace
}  // namespace gv
