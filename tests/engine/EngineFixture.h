// Test fixture for the settings engine: a throwaway user whose root is a scratch key under
// HKEY_USERS, so loads and saves never touch the real profile of the Wine prefix. Everything the
// engine writes for that user (its root, its machine backup key) is removed before and after.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "config/engine/Messages.h"
#include "config/engine/SettingsEngine.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"
#include "store/policy/PolicyStore.h"

namespace gvtest {

// The policy keys under the user root, written out here independently of the store.
namespace keys {
inline const std::wstring R = L"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions";
inline const std::wstring IR = L"SOFTWARE\\Policies\\Microsoft\\Internet Explorer\\Infodelivery\\Restrictions";
inline const std::wstring TR = L"Software\\Policies\\Microsoft\\Internet Explorer\\Toolbars\\Restrictions";
inline const std::wstring CP = L"Software\\Policies\\Microsoft\\Internet Explorer\\Control Panel";
inline const std::wstring EX = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
inline const std::wstring M = L"Software\\Microsoft\\Internet Explorer\\Main";
inline const std::wstring IE = L"Software\\Microsoft\\Internet Explorer";
inline const std::wstring AB = L"Software\\Microsoft\\Internet Explorer\\AboutURLs";
inline const std::wstring TB = L"Software\\Microsoft\\Internet Explorer\\Toolbar";
inline const std::wstring USF = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
}  // namespace keys


// Records what the engine reports.
class RecordingMessages final : public gv::Messages {
public:
    void showMessage(const std::wstring& text) override { messages.push_back(text); }
    gv::SaveAnswer askSaveQuestion() override { return gv::SaveAnswer::Cancel; }
    void showError(const std::wstring& text) override { errors.push_back(text); }
    std::vector<std::wstring> messages;
    std::vector<std::wstring> errors;
};

// A raw view of one value, independent of the code under test.
struct RawValue {
    DWORD type = REG_NONE;
    DWORD number = 0;
    std::wstring text;
};

// Keeps the default user's program values that exports, imports and the program settings write,
// and puts them back when it goes.
class DefaultProgramValues {
public:
    DefaultProgramValues() {
        reg_.setRootKey(HKEY_USERS);
        if (!reg_.openKey(gv::layout::kDefaultUserProgramKey, true)) return;
        for (const wchar_t* name : kNames) old_.push_back({name, reg_.tryReadString(name), reg_.tryReadInteger(name)});
    }
    ~DefaultProgramValues() {
        for (const auto& v : old_) {
            (void)reg_.deleteValue(v.name);
            if (v.text) (void)reg_.writeString(v.name, *v.text);
            if (v.number) (void)reg_.writeInteger(v.name, *v.number);
        }
    }
    DefaultProgramValues(const DefaultProgramValues&) = delete;
    DefaultProgramValues& operator=(const DefaultProgramValues&) = delete;
    // Open on the default user's program key (no current key when it could not be opened).
    gv::Registry& reg() { return reg_; }

private:
    static constexpr const wchar_t* kNames[] = {gv::layout::kExpURLsFN, gv::layout::kExtSet, gv::layout::kUseExtSet};
    struct Saved {
        const wchar_t* name;
        std::optional<std::wstring> text;
        std::optional<DWORD> number;
    };
    gv::Registry reg_;
    std::vector<Saved> old_;
};

class EngineTest : public ::testing::Test {
protected:
    // `user` must differ per test binary: the binaries run in parallel in one prefix.
    explicit EngineTest(std::wstring user) : user_(std::move(user)), keyName_(L"GatevaneTest_" + user_) {}

    void SetUp() override {
        cleanUp();
        gv::UserInfos = {{user_, keyName_, L""}};
        gv::CurrentUser = gv::GetCurrentUserName();
        gv::SelectedUser = user_;
        gv::SetMessages(&messages_);
        ASSERT_NE(gv::CurrentUser, user_);
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, keyName_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS)
            << "the scratch user root cannot be created under HKEY_USERS";
        RegCloseKey(k);
    }
    void TearDown() override {
        gv::SetMessages(nullptr);
        gv::Reg.closeKey();
        cleanUp();
    }
    void cleanUp() {
        gv::deleteKeyTree(HKEY_USERS, keyName_);
        gv::deleteKeyTree(HKEY_LOCAL_MACHINE, gv::BackupKeyPath(user_), gv::kMachineProgramView);
        // The machine keys that a save or a backup creates on the way stay: tests in other
        // processes create their own backups below them at the same time.
    }

    // Full path under HKEY_USERS of a key of the test user.
    std::wstring userPath(const std::wstring& path) const { return keyName_ + L"\\" + path; }

    // HKEY_LOCAL_MACHINE: the machine's program key, in its view.
    std::optional<RawValue> raw(const std::wstring& path, const std::wstring& name, HKEY root = HKEY_USERS) const {
        const std::wstring full = root == HKEY_USERS ? userPath(path) : path;
        const REGSAM view = root == HKEY_LOCAL_MACHINE ? gv::kMachineProgramView : 0;
        HKEY k = nullptr;
        if (RegOpenKeyExW(root, full.c_str(), 0, KEY_READ | view, &k) != ERROR_SUCCESS) return std::nullopt;
        RawValue v;
        BYTE buf[4096];
        DWORD size = sizeof buf;
        LONG rc = RegQueryValueExW(k, name.c_str(), nullptr, &v.type, buf, &size);
        RegCloseKey(k);
        if (rc != ERROR_SUCCESS) return std::nullopt;
        if (v.type == REG_DWORD) v.number = *reinterpret_cast<DWORD*>(buf);
        if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) {
            v.text.assign(reinterpret_cast<wchar_t*>(buf), size / sizeof(wchar_t));
            while (!v.text.empty() && v.text.back() == L'\0') v.text.pop_back();
        }
        return v;
    }
    bool keyExists(const std::wstring& path) const {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_USERS, userPath(path).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
        RegCloseKey(k);
        return true;
    }
    std::vector<std::wstring> names(const std::wstring& path, bool keys) const {
        gv::Registry r(KEY_READ);
        r.setRootKey(HKEY_USERS);
        if (!r.openKeyReadOnly(userPath(path))) return {};
        return keys ? r.keyNames() : r.valueNames();
    }

    void putString(const std::wstring& path, const std::wstring& name, const std::wstring& value, DWORD type = REG_SZ) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, userPath(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(k, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
    }
    void putNumber(const std::wstring& path, const std::wstring& name, DWORD value) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, userPath(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(k);
    }
    // Every policy key under "Software\Policies" of the test user refuses writes from now on: that
    // key is made volatile, and a volatile key takes no lasting subkey. The keys above it stay
    // ordinary ones. Call it inside ASSERT_NO_FATAL_FAILURE.
    void refusePolicyWrites() {
        putNumber(L"Software", L"lasting", 0);
        gv::deleteKeyTree(HKEY_USERS, userPath(L"Software\\Policies"));
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_USERS, userPath(L"Software\\Policies").c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(k);
    }

    std::wstring user_;
    std::wstring keyName_;
    RecordingMessages messages_;
};

}  // namespace gvtest
