// gatevane.exe's command-line modes as real processes, in a throwaway prefix of their own (see
// isolated_prefix.sh): "/I" registers the library beside the program and rewrites the uninstall
// entry, "/U" resets the user with the backed-up texts restored, deletes the program's keys,
// unregisters the library and starts the uninstaller, "/UPDATE" imports the external settings
// file into the running user's registry, where a helper object in the test browser enforces it.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "base/Strings.h"
#include "base/Unique.h"
#include "config/engine/CommandLineModes.h"
#include "config/engine/SettingsEngine.h"
#include "helper/Alert.h"
#include "helper/HelperState.h"
#include "helper/WaylockOP.h"
#include "store/Registry.h"
#include "store/RegistryLayout.h"
#include "store/UserContext.h"
#include "tests/browser/TestBrowser.h"
#include "tests/helper/RegistrySandbox.h"

namespace gv {
namespace {

using test::keyExists;

constexpr wchar_t kClsidKey[] = L"CLSID\\{49E0E0F0-5C30-11D4-945D-000000000000}\\InprocServer32";
const std::wstring kExplorerPolicies = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const std::wstring kMain = L"Software\\Microsoft\\Internet Explorer\\Main";

std::wstring env(const wchar_t* name) {
    wchar_t buf[MAX_PATH] = {};
    GetEnvironmentVariableW(name, buf, MAX_PATH);
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(buf, MAX_PATH, full, nullptr);
    return full;
}

std::optional<std::wstring> readText(HKEY root, const std::wstring& path, const wchar_t* name) {
    Registry r(KEY_READ);
    r.setRootKey(root);
    if (!r.openKeyReadOnly(path)) return std::nullopt;
    return r.tryReadString(name);
}

std::optional<DWORD> readNumber(HKEY root, const std::wstring& path, const wchar_t* name) {
    Registry r(KEY_READ);
    r.setRootKey(root);
    if (!r.openKeyReadOnly(path)) return std::nullopt;
    return r.tryReadInteger(name);
}

void writeText(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    Registry r;
    r.setRootKey(root);
    ASSERT_TRUE(r.openKey(path, true));
    ASSERT_TRUE(r.writeString(name, value));
}

bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(100);
    }
    return true;
}

class ModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        folder_ = std::wstring(tmp) + L"gv modes " + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        const std::wstring out = env(L"GV_OUT") + L"\\";
        ASSERT_TRUE(CopyFileW((out + L"gatevane.exe").c_str(), (folder_ + L"gatevane.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((out + L"gatevane.dll").c_str(), (folder_ + L"gatevane.dll").c_str(), FALSE));
        CurrentUser = GetCurrentUserName();
        SelectedUser = CurrentUser;
        UserInfos = {{CurrentUser, CurrentUser, L""}};
    }
    void TearDown() override {
        for (const wchar_t* f : {L"gatevane.exe", L"gatevane.dll", L"unins000.exe", L"stub.log", L"ext.ini"})
            DeleteFileW((folder_ + f).c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    // Runs the copied program with `argument`; its exit code, -1 when it did not end in time.
    int run(const std::wstring& argument) {
        const std::wstring exe = folder_ + L"gatevane.exe";
        std::wstring cmd = L"\"" + exe + L"\" " + argument;
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -2;
        UniqueHandle process(pi.hProcess);
        CloseHandle(pi.hThread);
        if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
            TerminateProcess(process.get(), 99);
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process.get(), &code);
        return static_cast<int>(code);
    }
    // The registered library's long path (the library registers its short one).
    std::wstring registeredLibrary() {
        const std::wstring path = readText(HKEY_CLASSES_ROOT, kClsidKey, L"").value_or(L"");
        wchar_t full[MAX_PATH] = {};
        return path.empty() || !GetLongPathNameW(path.c_str(), full, MAX_PATH) ? path : std::wstring(full);
    }

    std::wstring folder_;
};

TEST_F(ModesTest, RegistrationThenRemoval) {
    // "/I": the library beside the program, and the installer's entry pointing at "/U".
    writeText(HKEY_LOCAL_MACHINE, kUninstallKey, kUninstallString, L"C:\\Program Files\\Gatevane\\unins000.exe");
    ASSERT_EQ(run(L"/I"), 0);
    EXPECT_EQ(readText(HKEY_LOCAL_MACHINE, kUninstallKey, kUninstallString).value_or(L""),
              L"\"" + folder_ + L"gatevane.exe\" /U");
    EXPECT_TRUE(waitFor([&] { return equalsNoCase(registeredLibrary(), folder_ + L"gatevane.dll"); }))
        << toUtf8(registeredLibrary());
    deleteKeyTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    ASSERT_EQ(run(L"/I"), 0);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) << "a missing entry is not made";

    // Settings saved for the running user, with the texts they replaced backed up.
    writeText(HKEY_CURRENT_USER, kMain, L"Start Page", L"http://before.example/");
    writeText(HKEY_USERS, layout::kDefaultUserProgramKey, layout::kExtSet, L"C:\\kept.ini");
    {
        OptionTree tree;
        LoadAll(tree);
        tree.nodeAt(kMenuOptionsNode)->dataAs<TFileMenuInfo>()->DFileMenu = true;
        tree.nodeAt(kPagesNode)->dataAs<TPagesTabInfo>()->SetStartPage = L"http://policy.example/";
        AddGroupNode(tree, L"Group", NewDefaultSpyInfo());
        Modified = true;
        ASSERT_TRUE(SaveAll(tree));
        Reg.closeKey();
    }
    ASSERT_EQ(readNumber(HKEY_CURRENT_USER, kExplorerPolicies, L"NoFileMenu").value_or(0), 1u);
    ASSERT_TRUE(keyExists(HKEY_CURRENT_USER, layout::kGroupsKey));
    // A stand-in uninstaller notes that it ran.
    ASSERT_TRUE(CopyFileW((env(L"GV_TESTS_BIN") + L"\\gv_stub_update.exe").c_str(), (folder_ + L"unins000.exe").c_str(), FALSE));
    SetEnvironmentVariableW(L"GV_STUB_LOG", (folder_ + L"stub.log").c_str());

    ASSERT_EQ(run(L"/U"), 0);
    EXPECT_EQ(readNumber(HKEY_CURRENT_USER, kExplorerPolicies, L"NoFileMenu").value_or(1), 0u);
    EXPECT_EQ(readText(HKEY_CURRENT_USER, kMain, L"Start Page").value_or(L""), L"http://before.example/");
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, layout::kProgramKey));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, layout::kProgramKey));
    EXPECT_EQ(readText(HKEY_USERS, layout::kDefaultUserProgramKey, layout::kExtSet).value_or(L""), L"C:\\kept.ini");
    EXPECT_TRUE(waitFor([&] { return registeredLibrary().empty(); })) << "the library stays registered";
    EXPECT_TRUE(waitFor([&] { return GetFileAttributesW((folder_ + L"stub.log").c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "the uninstaller was not started";

    // The machine key goes also when nothing was ever saved.
    writeText(HKEY_LOCAL_MACHINE, layout::kProgramKey, L"Other", L"x");
    ASSERT_EQ(run(L"/U"), 0);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, layout::kProgramKey));
}

TEST_F(ModesTest, UpdateImportsTheExternalFileForTheRunningUser) {
    deleteKeyTree(HKEY_CURRENT_USER, layout::kProgramKey);
    const std::wstring file = folder_ + L"ext.ini";
    writeText(HKEY_USERS, layout::kDefaultUserProgramKey, layout::kExtSet, file);

    // No file: nothing is imported.
    ASSERT_EQ(run(L"/UPDATE"), 0);
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, std::wstring(layout::kGroupsKey) + L"\\Blocked"));

    std::ofstream(file.c_str(), std::ios::binary)
        << "[UpdateDate]\r\nDateTime=1\r\n[PFavoritiesInfo]\r\nDAddFavorite=1\r\n"
           "[URLsGroups]\r\n0=Blocked\r\n[Blocked]\r\nDisallow=1\r\ninTheList=1\r\n"
           "[Blocked_URLs]\r\n0=blocked.example\r\n";
    ASSERT_EQ(run(L"/UPDATE"), 0);
    EXPECT_EQ(readNumber(HKEY_CURRENT_USER, L"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions",
                         L"NoFavorites")
                  .value_or(0),
              1u);
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, std::wstring(layout::kGroupsKey) + L"\\Blocked"));

    // A helper object in the test browser, checking against the running user's registry.
    const std::wstring blockPage = folder_ + L"blocked.htm";
    std::ofstream(blockPage.c_str(), std::ios::binary) << "<html>blocked</html>";
    SetAlertSink([](std::wstring_view, std::wstring_view) {});
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        Microsoft::WRL::ComPtr<test::TestBrowser> browser = test::TestBrowser::Create();
        Microsoft::WRL::ComPtr<IObjectWithSite> site;
        ASSERT_EQ(TWaylockOP::Create(IID_PPV_ARGS(&site)), S_OK);
        ASSERT_EQ(site->SetSite(static_cast<IWebBrowser2*>(browser.Get())), S_OK);
        helperState().updateValues([&](THelperValues& v) {
            v.CurrentUser = GetCurrentUserName();
            v.BlockPage = blockPage;
            v.UseExtSet = false;
        });
        EXPECT_TRUE(browser->fireBeforeNavigate2(L"http://www.blocked.example/page"));
        EXPECT_FALSE(browser->fireBeforeNavigate2(L"http://www.allowed.example/"));
        browser->fireOnQuit();
    }
    CoUninitialize();
    SetAlertSink(nullptr);
    DeleteFileW(blockPage.c_str());
}

}  // namespace
}  // namespace gv
