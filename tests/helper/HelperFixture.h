// Shared pieces of the helper tests: the user's Gatevane keys cleaned around each test, a fake
// window for the check, and a scratch folder.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "helper/CheckWindow.h"
#include "helper/HelperState.h"
#include "helper/SiteCheck.h"
#include "tests/TestFiles.h"
#include "tests/helper/RegistrySandbox.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"

namespace gv::test {

// A browser window as the check sees it, recording what the check asked of it.
class FakeWindow final : public TCheckWindow {
public:
    std::optional<bool> toolBar = true;  // nullopt: the property cannot be read
    bool quitWorks = true;
    int quits = 0;
    int resumes = 0;
    int pauses = 0;
    std::optional<bool> toolBarShown() override { return toolBar; }
    bool quit() override {
        ++quits;
        return quitWorks;
    }
    void resumeWatcher() override { ++resumes; }
    void pauseWatcher() override { ++pauses; }
};

// Answers the check's password prompt from a script, counting the prompts and keeping the
// password it was asked to compare with.
class ScriptedPrompt final : public PasswordPrompt {
public:
    bool answer = false;
    int asked = 0;
    std::wstring lastPassword;
    bool Execute(const std::wstring& password) override {
        ++asked;
        lastPassword = password;
        return answer;
    }
};

// A moment of the week for the time-window checks.
inline SYSTEMTIME at(WORD day, WORD hour, WORD minute) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wDayOfWeek = day;
    t.wHour = hour;
    t.wMinute = minute;
    return t;
}

// Runs each test against a throwaway HKEY_CURRENT_USER of its own process (so tests of other
// processes never see its Gatevane keys or Explorer policies), resets the library-wide state,
// and gives a scratch folder that is emptied afterwards.
class HelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratchFolder(L"gv_helper_test_");
        helperState().replaceValues(THelperValues{});
        helperState().updateValues([](THelperValues& v) { v.CurrentUser = L"ALICE"; });
    }
    void TearDown() override {
        for (const auto& f : files_) DeleteFileW(f.c_str());
        RemoveDirectoryW(dir_.c_str());
        helperState().replaceValues(THelperValues{});
    }
    std::wstring file(const std::wstring& name) {
        std::wstring p = dir_ + L"\\" + name;
        files_.push_back(p);
        return p;
    }
    // Writes a value of HKCU\Software\Gatevane\Groups[\sub] (keys created as needed).
    static void setNumber(const std::wstring& sub, const wchar_t* name, DWORD value) {
        Registry reg;
        reg.setRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.openKey(keyPath(sub), true));
        ASSERT_TRUE(reg.writeInteger(name, value));
    }
    static void setText(const std::wstring& sub, const wchar_t* name, const std::wstring& value) {
        Registry reg;
        reg.setRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.openKey(keyPath(sub), true));
        ASSERT_TRUE(reg.writeString(name, value));
    }
    static std::optional<std::wstring> readText(const std::wstring& sub, const wchar_t* name) {
        Registry reg(KEY_READ);
        reg.setRootKey(HKEY_CURRENT_USER);
        if (!reg.openKeyReadOnly(keyPath(sub))) return std::nullopt;
        return reg.tryReadString(name);
    }
    // One group subkey with its numeric values and its site patterns (URLs value names).
    static void setGroup(const std::wstring& name, std::vector<std::pair<const wchar_t*, DWORD>> values,
                         std::vector<std::wstring> patterns) {
        for (const auto& [n, v] : values) setNumber(name, n, v);
        Registry reg;
        reg.setRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.openKey(keyPath(name + L"\\URLs"), true));
        for (const auto& p : patterns) ASSERT_TRUE(reg.writeString(p, L""));
    }
    static std::wstring keyPath(const std::wstring& sub) {
        std::wstring path = layout::kGroupsKey;
        if (!sub.empty()) path += L"\\" + sub;
        return path;
    }
    RegistrySandbox sandbox_{HKEY_CURRENT_USER};
    std::wstring dir_;
    std::vector<std::wstring> files_;
};

}  // namespace gv::test
