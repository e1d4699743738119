// Shared by the policy store tests: raw registry access that bypasses the store, and a guard that
// puts a key back as it was (values restored, or the key and every key the test created above it
// removed), so the tests leave the test prefix's user and machine keys as they found them.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <string>
#include <vector>

#include "base/Unique.h"
#include "store/Registry.h"
#include "store/UserContext.h"

namespace gvtest {

// The ten policy keys under the user root, written out here independently of the store.
constexpr wchar_t kAbout[] = L"Software\\Microsoft\\Internet Explorer\\AboutURLs";
constexpr wchar_t kIEKey[] = L"Software\\Microsoft\\Internet Explorer";
constexpr wchar_t kInfo[] = L"Software\\Policies\\Microsoft\\Internet Explorer\\Infodelivery\\Restrictions";
constexpr wchar_t kMain[] = L"Software\\Microsoft\\Internet Explorer\\Main";
constexpr wchar_t kShell[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kTbRes[] = L"Software\\Policies\\Microsoft\\Internet Explorer\\Toolbars\\Restrictions";
constexpr wchar_t kIERes[] = L"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions";
constexpr wchar_t kCP[] = L"Software\\Policies\\Microsoft\\Internet Explorer\\Control Panel";
constexpr wchar_t kExpl[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr wchar_t kTb[] = L"Software\\Microsoft\\Internet Explorer\\Toolbar";

struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    std::wstring text() const {
        std::wstring s(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
        while (!s.empty() && s.back() == L'\0') s.pop_back();
        return s;
    }
    std::optional<DWORD> dword() const {
        if (type != REG_DWORD || data.size() != sizeof(DWORD)) return std::nullopt;
        DWORD v;
        memcpy(&v, data.data(), sizeof v);
        return v;
    }
};

// The view of a root's keys here: the only keys these tests touch under HKEY_LOCAL_MACHINE are
// the machine program key's backups, which lie in that key's view.
inline REGSAM viewOf(HKEY root) { return root == HKEY_LOCAL_MACHINE ? gv::kMachineProgramView : 0; }

inline bool keyExists(HKEY root, const std::wstring& path) {
    gv::UniqueHKey k;
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | viewOf(root), k.put()) == ERROR_SUCCESS;
}

inline std::optional<RawValue> readRaw(HKEY root, const std::wstring& path, const std::wstring& name) {
    gv::UniqueHKey k;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | viewOf(root), k.put()) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    RawValue v;
    v.type = type;
    v.data.resize(size);
    if (RegQueryValueExW(k.get(), name.c_str(), nullptr, &type, v.data.data(), &size) != ERROR_SUCCESS) return std::nullopt;
    v.data.resize(size);
    return v;
}

inline void writeRaw(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD size) {
    gv::UniqueHKey k;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | viewOf(root), nullptr, k.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}
inline void writeRawText(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text,
                         DWORD type = REG_SZ) {
    writeRaw(root, path, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
inline void writeRawDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value) {
    writeRaw(root, path, name, REG_DWORD, &value, sizeof value);
}
inline void deleteRaw(HKEY root, const std::wstring& path, const std::wstring& name) {
    gv::UniqueHKey k;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | viewOf(root), k.put()) == ERROR_SUCCESS)
        RegDeleteValueW(k.get(), name.c_str());
}

// Remembers one key: when it exists, its values; when not, the topmost key of its path that is
// missing, which is removed again with everything the test created below it.
class KeyGuard {
public:
    KeyGuard(HKEY root, std::wstring path) : root_(root), path_(std::move(path)) {
        std::wstring prefix;
        size_t pos = 0;
        while (pos != std::wstring::npos) {
            size_t next = path_.find(L'\\', pos);
            prefix = path_.substr(0, next);
            if (!keyExists(root_, prefix)) {
                missingTop_ = prefix;
                return;
            }
            pos = next == std::wstring::npos ? next : next + 1;
        }
        gv::UniqueHKey k;
        RegOpenKeyExW(root_, path_.c_str(), 0, KEY_READ | viewOf(root_), k.put());
        for (DWORD i = 0;; ++i) {
            wchar_t name[16384];
            DWORD len = 16384, type = 0, size = 0;
            if (RegEnumValueW(k.get(), i, name, &len, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
            if (auto v = readRaw(root_, path_, std::wstring(name, len))) values_.emplace_back(std::wstring(name, len), *v);
        }
    }
    KeyGuard(const KeyGuard&) = delete;
    KeyGuard& operator=(const KeyGuard&) = delete;

    ~KeyGuard() {
        if (!missingTop_.empty()) {
            // The key goes with all it holds; the keys above it that the test made go only while
            // empty, since other tests of the prefix may have put their own keys there meanwhile.
            gv::deleteKeyTree(root_, path_, viewOf(root_));
            for (std::wstring k = path_; k.size() > missingTop_.size();) {
                k.erase(k.rfind(L'\\'));
                if (!isEmptyKey(k) || RegDeleteKeyExW(root_, k.c_str(), viewOf(root_), 0) != ERROR_SUCCESS) break;
            }
            return;
        }
        // A test may have removed the key; it is made again.
        gv::UniqueHKey k;
        if (RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | viewOf(root_), nullptr, k.put(),
                            nullptr) != ERROR_SUCCESS)
            return;
        for (;;) {
            wchar_t name[16384];
            DWORD len = 16384;
            if (RegEnumValueW(k.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (RegDeleteValueW(k.get(), name) != ERROR_SUCCESS) break;
        }
        for (const auto& [name, v] : values_)
            RegSetValueExW(k.get(), name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    }

private:
    bool isEmptyKey(const std::wstring& path) const {
        gv::UniqueHKey k;
        if (RegOpenKeyExW(root_, path.c_str(), 0, KEY_READ | viewOf(root_), k.put()) != ERROR_SUCCESS) return false;
        DWORD subkeys = 0, values = 0;
        if (RegQueryInfoKeyW(k.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr) != ERROR_SUCCESS)
            return false;
        return subkeys == 0 && values == 0;
    }

    HKEY root_;
    std::wstring path_;
    std::wstring missingTop_;
    std::vector<std::pair<std::wstring, RawValue>> values_;
};

// The ten policy keys, written out here rather than taken from the store so a wrong path in the
// store shows up.
inline const std::vector<std::wstring>& policyKeys() {
    static const std::vector<std::wstring> keys = {
        L"Software\\Microsoft\\Internet Explorer\\AboutURLs",
        L"Software\\Microsoft\\Internet Explorer",
        L"Software\\Policies\\Microsoft\\Internet Explorer\\Infodelivery\\Restrictions",
        L"Software\\Microsoft\\Internet Explorer\\Main",
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
        L"Software\\Policies\\Microsoft\\Internet Explorer\\Toolbars\\Restrictions",
        L"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions",
        L"Software\\Policies\\Microsoft\\Internet Explorer\\Control Panel",
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer",
        L"Software\\Microsoft\\Internet Explorer\\Toolbar",
    };
    return keys;
}

inline std::wstring backupKeyOf(const std::wstring& user) { return L"Software\\Gatevane\\Settings\\" + user; }

// Guards the policy keys under `root` (a user root: HKCU, or HKU with `prefix` = "<key name>\")
// and the machine's backup key of `user`.
inline std::list<KeyGuard> guardPolicyKeys(HKEY root, const std::wstring& prefix, const std::wstring& user) {
    std::list<KeyGuard> guards;
    guards.emplace_back(HKEY_LOCAL_MACHINE, backupKeyOf(user));
    for (const auto& k : policyKeys()) guards.emplace_back(root, prefix + k);
    return guards;
}

// Selects the user who runs the tests, as start-up would.
inline void selectCurrentUser() {
    gv::UserInfos.clear();
    gv::CurrentUser = gv::GetCurrentUserName();
    if (gv::CurrentUser.empty()) gv::CurrentUser = gv::kDefaultUser;
    gv::SelectedUser = gv::CurrentUser;
}

}  // namespace gvtest
