// Throwaway registry roots for helper tests: the predefined keys named at construction are
// redirected, for this process only, to fresh keys under HKCU\Software\GatevaneTests\<pid>, so
// tests can write machine, default-user and class entries without touching the prefix's real
// ones (and without racing other test processes). The process's own key is removed again at destruction.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/Unique.h"
#include "store/Registry.h"

namespace gv::test {

class RegistrySandbox {
public:
    explicit RegistrySandbox(std::initializer_list<HKEY> roots) {
        base_ = L"Software\\GatevaneTests\\" + std::to_wstring(GetCurrentProcessId());
        deleteKeyTree(HKEY_CURRENT_USER, base_);
        int n = 0;
        for (HKEY root : roots) {
            UniqueHKey key;
            std::wstring path = base_ + L"\\root" + std::to_wstring(n++);
            EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                      key.put(), nullptr),
                      ERROR_SUCCESS);
            overridden_.push_back(root);
            EXPECT_EQ(RegOverridePredefKey(root, key.get()), ERROR_SUCCESS);
        }
    }
    ~RegistrySandbox() {
        for (HKEY root : overridden_) RegOverridePredefKey(root, nullptr);
        // The shared parent key stays: another test process may be creating its own key below it
        // at this moment, and deleting the parent would make that creation fail.
        deleteKeyTree(HKEY_CURRENT_USER, base_);
    }
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

private:
    std::wstring base_;
    std::vector<HKEY> overridden_;
};

// Small registry helpers for fixtures and checks; paths are relative to `root`.
inline bool keyExists(HKEY root, const std::wstring& path) {
    UniqueHKey key;
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

inline void setValue(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type, const void* data,
                     DWORD size) {
    UniqueHKey key;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}

inline void setString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    setValue(root, path, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

inline void setDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value) {
    setValue(root, path, name, REG_DWORD, &value, sizeof(value));
}

// The text of a REG_SZ value; "<absent>" when the value or key is missing or of another type.
inline std::wstring readString(HKEY root, const std::wstring& path, const std::wstring& name) {
    Registry reg(KEY_READ);
    reg.setRootKey(root);
    if (!reg.openKeyReadOnly(L"\\" + path)) return L"<absent>";
    return reg.tryReadString(name).value_or(L"<absent>");
}

// Makes keys of `root` read-only for everyone, as an administrator protects a restricted user's
// own keys from that user, and gives everyone full access again at destruction (so the sandbox
// can delete them). Each key gets a protected DACL of its own: no inheritance from its parent.
class ReadOnlyKeys {
public:
    ReadOnlyKeys(HKEY root, std::vector<std::wstring> paths) : root_(root), paths_(std::move(paths)) {
        for (const auto& p : paths_) setDacl(p, L"D:P(A;CI;KR;;;WD)");
    }
    ~ReadOnlyKeys() {
        for (const auto& p : paths_) setDacl(p, L"D:P(A;CI;KA;;;WD)");
    }
    ReadOnlyKeys(const ReadOnlyKeys&) = delete;
    ReadOnlyKeys& operator=(const ReadOnlyKeys&) = delete;

    // True when a key can no longer be opened for full access but still for reading: without
    // that, a test proves nothing.
    bool enforced() const {
        for (const auto& p : paths_) {
            UniqueHKey full, read;
            if (RegOpenKeyExW(root_, p.c_str(), 0, KEY_ALL_ACCESS, full.put()) != ERROR_ACCESS_DENIED) return false;
            if (RegOpenKeyExW(root_, p.c_str(), 0, KEY_READ, read.put()) != ERROR_SUCCESS) return false;
        }
        return true;
    }

private:
    void setDacl(const std::wstring& path, const wchar_t* sddl) const {
        UniqueHKey key;
        ASSERT_EQ(RegOpenKeyExW(root_, path.c_str(), 0, READ_CONTROL | WRITE_DAC, key.put()), ERROR_SUCCESS);
        PSECURITY_DESCRIPTOR sd = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr));
        BOOL present = FALSE, defaulted = FALSE;
        PACL dacl = nullptr;
        GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
        EXPECT_EQ(SetSecurityInfo(key.get(), SE_REGISTRY_KEY,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  dacl, nullptr),
                  static_cast<DWORD>(ERROR_SUCCESS));
        LocalFree(sd);
    }

    HKEY root_;
    std::vector<std::wstring> paths_;
};

}  // namespace gv::test
