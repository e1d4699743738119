// The built gatevane.dll registered by the system's regsvr32, as the configuration program does
// it: COM then creates the helper object by its CLSID and ProgID for a browser window, the object
// takes the window's events, and regsvr32 /u removes the registration again.
#include <gtest/gtest.h>
#include <windows.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <string>

#include "helper/Server.h"
#include "store/RegistryLayout.h"
#include "tests/browser/TestBrowser.h"
#include "tests/helper/HelperDll.h"
#include "tests/helper/RegistrySandbox.h"

using Microsoft::WRL::ComPtr;

namespace gv::test {
namespace {

const std::wstring kClsidKey = std::wstring(L"CLSID\\") + layout::kHelperClsid;

DWORD runRegsvr32(const std::wstring& arguments) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(system) + L"\\regsvr32.exe\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return GetLastError() | 0x80000000u;
    UniqueHandle process(pi.hProcess), thread(pi.hThread);
    if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        return WAIT_TIMEOUT;
    }
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

TEST(HelperRegsvr32, RegisteredHelperServesABrowserWindow) {
    BlankFolder folder;
    const std::wstring path = folder.path() + L"\\gatevane.dll";
    ASSERT_TRUE(CopyFileW(builtHelperDll().c_str(), path.c_str(), FALSE)) << GetLastError();
    wchar_t shortPath[MAX_PATH];
    ASSERT_GT(GetShortPathNameW(path.c_str(), shortPath, MAX_PATH), 0u);

    ASSERT_EQ(runRegsvr32(L"/s \"" + path + L"\""), 0u);
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClsidKey + L"\\InprocServer32", L""), std::wstring(shortPath));
    EXPECT_EQ(readString(HKEY_CLASSES_ROOT, kClsidKey + L"\\ProgID", L""), L"Waylock.Gatevane");

    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    {
        // The object's own settings keys stay away from the prefix's; COM's class lookup does not
        // go through these handles.
        RegistrySandbox sandbox{HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_USER};
        CLSID fromProgId{};
        ASSERT_EQ(CLSIDFromProgID(L"Waylock.Gatevane", &fromProgId), S_OK);
        EXPECT_TRUE(fromProgId == CLSID_Gatevane);

        ComPtr<IObjectWithSite> object;
        ASSERT_EQ(CoCreateInstance(CLSID_Gatevane, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)), S_OK);
        auto browser = TestBrowser::Create();
        ASSERT_EQ(object->SetSite(static_cast<IWebBrowser2*>(browser.Get())), S_OK);
        EXPECT_EQ(browser->adviseCount(), 1);
        EXPECT_EQ(browser->fireDocumentComplete(L"http://a.example/"), 1);
        EXPECT_EQ(browser->lastInvokeResults(), std::vector<HRESULT>{S_OK});
        EXPECT_EQ(browser->fireOnQuit(), 1);
        EXPECT_EQ(browser->sinkCount(), 0u);
        object.Reset();
        CoFreeUnusedLibrariesEx(0, 0);
    }
    CoUninitialize();

    ASSERT_EQ(runRegsvr32(L"/s /u \"" + path + L"\""), 0u);
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kClsidKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"Waylock.Gatevane"));
}

}  // namespace
}  // namespace gv::test
