// Self-registration of the built gatevane.dll, loaded from a folder whose name holds blanks:
// every class entry, the browser-helper key and the type library, and their removal.
#include <gtest/gtest.h>
#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <algorithm>
#include <string>
#include <vector>

#include "helper/Server.h"
#include "store/RegistryLayout.h"
#include "tests/helper/HelperDll.h"
#include "tests/helper/RegistrySandbox.h"

using Microsoft::WRL::ComPtr;

namespace gv::test {
namespace {

const std::wstring kClsidKey = std::wstring(L"CLSID\\") + layout::kHelperClsid;
const std::wstring kBhoKey =
    std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects\\") +
    layout::kHelperClsid;
const std::wstring kTypeLibKey = L"TypeLib\\{EEE6FBF6-7CCC-44BD-AE73-A5F179E0245A}";

// Every key, value and data below `path`, one line each, sorted: a picture of the subtree.
void dumpTree(HKEY root, const std::wstring& path, std::vector<std::wstring>& out) {
    UniqueHKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) return;
    out.push_back(path);
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLen = 256, type = 0;
        BYTE data[2048];
        DWORD size = sizeof(data);
        if (RegEnumValueW(key.get(), i, name, &nameLen, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        std::wstring text = type == REG_SZ ? std::wstring(reinterpret_cast<wchar_t*>(data)) : L"<type " + std::to_wstring(type) + L">";
        out.push_back(path + L" : " + name + L" = " + text);
    }
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLen = 256;
        if (RegEnumKeyExW(key.get(), i, name, &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.emplace_back(name);
    }
    for (const auto& s : subkeys) dumpTree(root, path + L"\\" + s, out);
}

std::vector<std::wstring> registrationPicture() {
    std::vector<std::wstring> all;
    for (const auto& k : {kClsidKey, std::wstring(layout::kHelperProgId), kTypeLibKey}) dumpTree(HKEY_CLASSES_ROOT, k, all);
    dumpTree(HKEY_LOCAL_MACHINE, kBhoKey, all);
    std::sort(all.begin(), all.end());
    return all;
}

TEST(HelperRegistration, RoundTripFromAFolderWithBlanks) {
    // Class entries and the type library go to HKCR, the helper key to HKLM: both throwaway here.
    RegistrySandbox sandbox{HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE};
    BlankFolder folder;
    const std::wstring path = folder.path() + L"\\gatevane.dll";
    ASSERT_TRUE(CopyFileW(builtHelperDll().c_str(), path.c_str(), FALSE)) << GetLastError();
    wchar_t shortPath[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(path.c_str(), shortPath, MAX_PATH), 0u);
    ASSERT_EQ(std::wstring(shortPath).find(L' '), std::wstring::npos);
    {
        HelperDll dll(path);
        ASSERT_TRUE(dll.ok());
        ASSERT_EQ(dll.registerServer(), S_OK);

        EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClsidKey, L""), L"Gatevane");
        std::wstring server = readString(HKEY_CLASSES_ROOT, kClsidKey + L"\\InprocServer32", L"");
        EXPECT_TRUE(server == shortPath) << toUtf8(server);
        EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClsidKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
        EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClsidKey + L"\\ProgID", L""), L"Waylock.Gatevane");
        EXPECT_EQ(readString(HKEY_CLASSES_ROOT, L"Waylock.Gatevane", L""), L"Gatevane");
        EXPECT_EQ(readString(HKEY_CLASSES_ROOT, L"Waylock.Gatevane\\Clsid", L""),
                  L"{49E0E0F0-5C30-11D4-945D-000000000000}");
        EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kBhoKey));

        ComPtr<ITypeLib> lib;
        ASSERT_EQ(LoadRegTypeLib(LIBID_Waylock, 1, 0, 0x409, &lib), S_OK);
        TLIBATTR* attr = nullptr;
        ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
        EXPECT_EQ(attr->lcid, 0x409u);
        EXPECT_EQ(attr->wMajorVerNum, 1);
        EXPECT_EQ(attr->wMinorVerNum, 0);
        lib->ReleaseTLibAttr(attr);
        BSTR name = nullptr, doc = nullptr;
        ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, nullptr), S_OK);
        EXPECT_STREQ(name, L"Waylock");
        EXPECT_STREQ(doc, L"Waylock Library");
        SysFreeString(name);
        SysFreeString(doc);
        EXPECT_EQ(lib->GetTypeInfoCount(), 0u);
        lib.Reset();

        const auto once = registrationPicture();
        ASSERT_EQ(dll.registerServer(), S_OK);
        EXPECT_EQ(registrationPicture(), once);

        EXPECT_EQ(dll.unregisterServer(), S_OK);
        EXPECT_EQ(registrationPicture(), std::vector<std::wstring>{});
        EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kTypeLibKey));
        EXPECT_NE(LoadRegTypeLib(LIBID_Waylock, 1, 0, 0x409, &lib), S_OK);
        // Removing what is already gone is no failure.
        EXPECT_EQ(dll.unregisterServer(), S_OK);
        EXPECT_EQ(registrationPicture(), std::vector<std::wstring>{});
    }
}

TEST(HelperRegistration, PathWithoutBlanksIsWrittenAsItIs) {
    RegistrySandbox sandbox{HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE};
    const std::wstring path = builtHelperDll();
    if (path.find(L' ') != std::wstring::npos) GTEST_SKIP() << "the build folder holds a blank";
    HelperDll dll(path);
    ASSERT_TRUE(dll.ok());
    ASSERT_EQ(dll.registerServer(), S_OK);
    wchar_t full[MAX_PATH];
    GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    EXPECT_TRUE(equalsNoCase(readString(HKEY_CLASSES_ROOT, kClsidKey + L"\\InprocServer32", L""), full));
    EXPECT_EQ(dll.unregisterServer(), S_OK);
}

}  // namespace
}  // namespace gv::test
