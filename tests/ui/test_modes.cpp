// gatevane.exe's command-line modes as real processes, in a throwaway prefix of their own (see
// isolated_prefix.sh): "/I" registers the libraries of the program's folder and rewrites the
// uninstall entry, "/U" resets the user with the backed-up texts restored, deletes the program's
// keys, unregisters the libraries and starts the uninstaller, "/UPDATE" imports the external
// settings file into the running user's registry, where a helper object in the test browser
// enforces it; a gatevane.dat that cannot be read stops each of them, and the interactive start, at
// a message. The program's folder is laid out as shipped: gatevane.exe, the 32-bit gatevane.dll
// and x64\gatevane.dll. At 32 bits the prefix is a 32-bit Windows, where only the 32-bit library
// is registered; at 64 bits a 64-bit one, where each library is registered in its own view.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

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
#include "store/services/Encriptor.h"
#include "tests/browser/TestBrowser.h"
#include "tests/helper/RegistrySandbox.h"

namespace gv {
namespace {

using test::keyExists;

constexpr wchar_t kClsidKey[] = L"CLSID\\{49E0E0F0-5C30-11D4-945D-000000000000}\\InprocServer32";
constexpr bool k64BitProcess = sizeof(void*) == 8;
const std::wstring kExplorerPolicies = L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const std::wstring kMain = L"Software\\Microsoft\\Internet Explorer\\Main";

std::wstring env(const wchar_t* name) {
    wchar_t buf[MAX_PATH] = {};
    GetEnvironmentVariableW(name, buf, MAX_PATH);
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(buf, MAX_PATH, full, nullptr);
    return full;
}

std::optional<std::wstring> readText(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view = 0) {
    Registry r(KEY_READ);
    r.setRootKey(root, view);
    if (!r.openKeyReadOnly(path)) return std::nullopt;
    return r.tryReadString(name);
}

std::optional<DWORD> readNumber(HKEY root, const std::wstring& path, const wchar_t* name) {
    Registry r(KEY_READ);
    r.setRootKey(root);
    if (!r.openKeyReadOnly(path)) return std::nullopt;
    return r.tryReadInteger(name);
}

void writeText(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value, REGSAM view = 0) {
    Registry r;
    r.setRootKey(root, view);
    ASSERT_TRUE(r.openKey(path, true));
    ASSERT_TRUE(r.writeString(name, value));
}

// Whether this prefix runs 32-bit programs beside 64-bit ones (a 64-bit prefix on a kernel that
// runs 32-bit code, with 32-bit Wine installed).
bool runs32BitPrograms() {
    wchar_t folder[MAX_PATH] = {};
    if (!GetSystemWow64DirectoryW(folder, MAX_PATH)) return false;
    const std::wstring cmd32 = std::wstring(folder) + L"\\cmd.exe";
    std::wstring line = L"\"" + cmd32 + L"\" /c exit 7";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(cmd32.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        return false;
    UniqueHandle process(pi.hProcess);
    CloseHandle(pi.hThread);
    DWORD code = 0;
    return WaitForSingleObject(process.get(), 30000) == WAIT_OBJECT_0 && GetExitCodeProcess(process.get(), &code) &&
           code == 7;
}

bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(100);
    }
    return true;
}

// What a run of the program showed before it ended: the text of its first message box (closed
// with OK) and whether its main window came on screen.
struct Shown {
    DWORD pid;
    std::wstring boxText;
    bool mainWindow = false;
};

BOOL CALLBACK findShown(HWND hwnd, LPARAM lp) {
    auto* shown = reinterpret_cast<Shown*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != shown->pid || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (std::wstring(cls) == L"TMainFrm") shown->mainWindow = true;
    if (std::wstring(cls) == L"#32770" && shown->boxText.empty()) {
        // A message box keeps its text in the static control 0xFFFF.
        wchar_t text[1024] = {};
        GetDlgItemTextW(hwnd, 0xFFFF, text, 1024);
        shown->boxText = text[0] ? text : L"(a box without text)";
        PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

std::vector<char> fileBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        folder_ = std::wstring(tmp) + L"gv modes " + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        // The build of this size gives the program and the library of its own size; the other
        // library comes from the i686 tree's shipped set when there is one.
        const std::wstring out = env(L"GV_OUT") + L"\\";
        CreateDirectoryW((folder_ + L"x64").c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((out + L"gatevane.exe").c_str(), (folder_ + L"gatevane.exe").c_str(), FALSE));
        if (k64BitProcess) {
            ASSERT_TRUE(CopyFileW((out + L"gatevane.dll").c_str(), (folder_ + kLibrary64).c_str(), FALSE));
            const std::wstring i686 = env(L"GV_I686_OUT") + L"\\gatevane.dll";
            has32BitLibrary_ = CopyFileW(i686.c_str(), (folder_ + kLibrary32).c_str(), FALSE);
        } else {
            ASSERT_TRUE(CopyFileW((out + L"gatevane.dll").c_str(), (folder_ + kLibrary32).c_str(), FALSE));
            has32BitLibrary_ = true;
            // Shipped beside it, and never registered on a 32-bit Windows.
            CopyFileW((out + kLibrary64).c_str(), (folder_ + kLibrary64).c_str(), FALSE);
        }
        CurrentUser = GetCurrentUserName();
        SelectedUser = CurrentUser;
        UserInfos = {{CurrentUser, CurrentUser, L""}};
    }
    void TearDown() override {
        for (const wchar_t* f :
             {L"gatevane.exe", kLibrary32, kLibrary64, L"unins000.exe", L"stub.log", L"ext.ini", L"gatevane.dat"})
            DeleteFileW((folder_ + f).c_str());
        RemoveDirectoryW((folder_ + L"x64").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    // Starts the copied program with `argument`; its process (null when it did not start) and id.
    UniqueHandle start(const std::wstring& argument, DWORD& pid) {
        const std::wstring exe = folder_ + L"gatevane.exe";
        std::wstring cmd = L"\"" + exe + L"\" " + argument;
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return {};
        CloseHandle(pi.hThread);
        pid = pi.dwProcessId;
        return UniqueHandle(pi.hProcess);
    }
    // Runs the copied program with `argument`; its exit code, -1 when it did not end in time.
    int run(const std::wstring& argument) {
        DWORD pid = 0;
        UniqueHandle process = start(argument, pid);
        if (!process) return -2;
        if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
            TerminateProcess(process.get(), 99);
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process.get(), &code);
        return static_cast<int>(code);
    }
    // Runs the copied program with `argument` until it shows a message box or its main window, or
    // ends; closes the box it showed and ends it when it does not end by itself.
    Shown runToMessage(const std::wstring& argument, int& exitCode) {
        Shown shown{0, {}, false};
        exitCode = -2;
        UniqueHandle process = start(argument, shown.pid);
        if (!process) return shown;
        waitFor([&] {
            EnumWindows(&findShown, reinterpret_cast<LPARAM>(&shown));
            return !shown.boxText.empty() || shown.mainWindow || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
        });
        if (WaitForSingleObject(process.get(), 30000) != WAIT_OBJECT_0) {
            TerminateProcess(process.get(), 99);
            WaitForSingleObject(process.get(), 30000);
        }
        DWORD code = 0;
        GetExitCodeProcess(process.get(), &code);
        exitCode = static_cast<int>(code);
        return shown;
    }
    // The long path of the library registered in one registry view (the library registers its
    // short one); empty when none is.
    static std::wstring registeredLibrary(REGSAM view) {
        const std::wstring path = readText(HKEY_CLASSES_ROOT, kClsidKey, L"", view).value_or(L"");
        wchar_t full[MAX_PATH] = {};
        return path.empty() || !GetLongPathNameW(path.c_str(), full, MAX_PATH) ? path : std::wstring(full);
    }

    static constexpr const wchar_t* kLibrary32 = L"gatevane.dll";
    static constexpr const wchar_t* kLibrary64 = L"x64\\gatevane.dll";
    // The machine's program key, in the 32-bit view where the 32-bit program keeps it.
    static bool machineKeyExists() {
        UniqueHKey key;
        return RegOpenKeyExW(HKEY_LOCAL_MACHINE, layout::kProgramKey, 0, KEY_READ | KEY_WOW64_32KEY, key.put()) ==
               ERROR_SUCCESS;
    }

    std::wstring folder_;
    bool has32BitLibrary_ = false;
};

TEST_F(ModesTest, RegistrationThenRemoval) {
    // Which library each view must name after "/I": on a 32-bit Windows the one view holds the
    // 32-bit library; on a 64-bit one the 64-bit view holds x64\gatevane.dll and the 32-bit view
    // the 32-bit library, when this prefix can run the 32-bit registration program at all.
    struct View {
        const char* name;
        REGSAM flag;
        std::wstring library;
    };
    std::vector<View> views;
    if (k64BitProcess) {
        views.push_back({"64-bit view", KEY_WOW64_64KEY, folder_ + kLibrary64});
        if (has32BitLibrary_ && runs32BitPrograms())
            views.push_back({"32-bit view", KEY_WOW64_32KEY, folder_ + kLibrary32});
        else
            std::cout << "[ NOTE     ] the 32-bit library's registration is not shown here: "
                      << (has32BitLibrary_ ? "this prefix runs no 32-bit programs" : "no i686 gatevane.dll was built")
                      << "\n";
    } else {
        views.push_back({"the only view", 0, folder_ + kLibrary32});
    }

    // "/I": the libraries beside the program, and the installer's entry pointing at "/U".
    writeText(HKEY_LOCAL_MACHINE, kUninstallKey, kUninstallString, L"C:\\Program Files\\Gatevane\\unins000.exe");
    ASSERT_EQ(run(L"/I"), 0);
    EXPECT_EQ(readText(HKEY_LOCAL_MACHINE, kUninstallKey, kUninstallString).value_or(L""),
              L"\"" + folder_ + L"gatevane.exe\" /U");
    for (const View& v : views) {
        EXPECT_TRUE(waitFor([&] { return equalsNoCase(registeredLibrary(v.flag), v.library); }))
            << v.name << ": " << toUtf8(registeredLibrary(v.flag));
    }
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
    EXPECT_FALSE(machineKeyExists());
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, layout::kProgramKey));
    EXPECT_EQ(readText(HKEY_USERS, layout::kDefaultUserProgramKey, layout::kExtSet).value_or(L""), L"C:\\kept.ini");
    for (const View& v : views) {
        EXPECT_TRUE(waitFor([&] { return registeredLibrary(v.flag).empty(); })) << v.name << ": the library stays registered";
    }
    EXPECT_TRUE(waitFor([&] { return GetFileAttributesW((folder_ + L"stub.log").c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "the uninstaller was not started";

    // The machine key goes also when nothing was ever saved; the 32-bit program keeps it in the
    // 32-bit view, and "/U" of either size removes it there.
    writeText(HKEY_LOCAL_MACHINE, layout::kProgramKey, L"Other", L"x", KEY_WOW64_32KEY);
    ASSERT_EQ(run(L"/U"), 0);
    EXPECT_FALSE(machineKeyExists());
}

// The shipped set as a 64-bit Windows runs it: the 32-bit program reaches the 64-bit regsvr32
// through Sysnative for x64\gatevane.dll and uses its own for gatevane.dll. Shown in the 64-bit
// prefix where it runs 32-bit programs and the i686 tree's shipped set is there.
TEST_F(ModesTest, TheShipped32BitProgramRegistersBothLibrariesOn64BitWindows) {
    if (!k64BitProcess) GTEST_SKIP() << "a 32-bit prefix is a 32-bit Windows";
    const std::wstring shipped = env(L"GV_I686_OUT") + L"\\";
    if (GetFileAttributesW((shipped + kLibrary64).c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no shipped set was built in the i686 tree";
    if (!runs32BitPrograms()) GTEST_SKIP() << "this prefix runs no 32-bit programs";
    for (const wchar_t* f : {L"gatevane.exe", kLibrary32, kLibrary64})
        ASSERT_TRUE(CopyFileW((shipped + f).c_str(), (folder_ + f).c_str(), FALSE)) << toUtf8(f);

    ASSERT_EQ(run(L"/I"), 0);
    EXPECT_TRUE(waitFor([&] { return equalsNoCase(registeredLibrary(KEY_WOW64_64KEY), folder_ + kLibrary64); }))
        << "64-bit view: " << toUtf8(registeredLibrary(KEY_WOW64_64KEY));
    EXPECT_TRUE(waitFor([&] { return equalsNoCase(registeredLibrary(KEY_WOW64_32KEY), folder_ + kLibrary32); }))
        << "32-bit view: " << toUtf8(registeredLibrary(KEY_WOW64_32KEY));
    ASSERT_EQ(run(L"/U"), 0);
    EXPECT_TRUE(waitFor([&] { return registeredLibrary(KEY_WOW64_64KEY).empty(); })) << "64-bit view";
    EXPECT_TRUE(waitFor([&] { return registeredLibrary(KEY_WOW64_32KEY).empty(); })) << "32-bit view";
}

// Which registration program each library goes to, for every size of program and Windows that
// this size of program can meet, with the platform facts replaced: fake system folders, each
// holding a regsvr32.exe, and the programs recorded in place of being started.
TEST_F(ModesTest, EachLibraryGoesToTheRegistrationProgramOfItsSize) {
    const std::wstring root = folder_ + L"facts\\";
    const std::wstring program = root + L"program\\";
    const std::wstring system = root + L"system", sysnative = root + L"sysnative", syswow64 = root + L"syswow64";
    const std::wstring lib32 = program + kLibrary32, lib64 = program + kLibrary64;
    for (const std::wstring& dir : {root, program, program + L"x64", system, sysnative, syswow64})
        CreateDirectoryW(dir.c_str(), nullptr);
    const std::vector<std::wstring> files = {lib32, lib64, system + L"\\regsvr32.exe", sysnative + L"\\regsvr32.exe",
                                             syswow64 + L"\\regsvr32.exe"};

    struct Case {
        const char* name;
        bool windows64;
        std::vector<std::wstring> missing;
        // The regsvr32 started for each library, in order.
        std::vector<std::pair<std::wstring, std::wstring>> started;
    };
    std::vector<Case> cases;
    if (k64BitProcess) {
        cases = {
            {"64-bit Windows", true, {}, {{syswow64, lib32}, {system, lib64}}},
            {"no 32-bit library", true, {lib32}, {{system, lib64}}},
            {"no 64-bit library", true, {lib64}, {{syswow64, lib32}}},
            {"no 32-bit registration program", true, {syswow64 + L"\\regsvr32.exe"}, {{system, lib64}}},
        };
    } else {
        cases = {
            {"32-bit Windows", false, {}, {{system, lib32}}},
            {"64-bit Windows", true, {}, {{system, lib32}, {sysnative, lib64}}},
            {"64-bit Windows, no 64-bit library", true, {lib64}, {{system, lib32}}},
            {"64-bit Windows, no 32-bit library", true, {lib32}, {{sysnative, lib64}}},
            {"64-bit Windows, no 64-bit registration program", true, {sysnative + L"\\regsvr32.exe"}, {{system, lib32}}},
        };
    }

    const ModePlatform saved = modePlatform();
    std::vector<std::wstring> started;
    ModePlatform& p = modePlatform();
    p.systemFolder = system;
    p.sysnativeFolder = sysnative;
    p.sysWow64Folder = syswow64;
    p.start = [&](const std::wstring& file, const std::wstring& parameters, const std::wstring& dir) {
        started.push_back(file + L" " + parameters + L" in " + dir);
    };
    UserInfos.clear();  // "/U" resets nobody here
    for (const Case& c : cases) {
        for (const std::wstring& f : files) std::ofstream(f.c_str(), std::ios::binary) << "";
        for (const std::wstring& f : c.missing) DeleteFileW(f.c_str());
        p.is64BitWindows = c.windows64;
        for (const std::wstring options : {L"/s", L"/u /s"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + toUtf8(options));
            std::vector<std::wstring> expected;
            for (const auto& [dir, library] : c.started)
                expected.push_back(dir + L"\\regsvr32.exe " + options + L" \"" + library + L"\" in " + program);
            started.clear();
            if (options == std::wstring(L"/s"))
                Install(program);
            else
                Uninstall(program);
            EXPECT_EQ(started, expected);
        }
    }
    modePlatform() = saved;
    for (const std::wstring& f : files) DeleteFileW(f.c_str());
    for (const std::wstring& dir : {program + L"x64", program, system, sysnative, syswow64, root})
        RemoveDirectoryW(dir.c_str());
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

// A gatevane.dat that is there but cannot be read may hold a password: held open without sharing
// by another program, or over the size the store reads, it stops every start at a message naming
// it, before any mode runs, and is left as it was.
TEST_F(ModesTest, AnUnreadableSettingsFileStopsEveryStartAndIsLeftAsItWas) {
    const std::wstring dat = folder_ + L"gatevane.dat";
    const std::wstring ext = folder_ + L"ext.ini";
    const std::wstring blockedGroup = std::wstring(layout::kGroupsKey) + L"\\Blocked";
    const std::wstring uninstaller = L"C:\\Program Files\\Gatevane\\unins000.exe";
    deleteKeyTree(HKEY_CURRENT_USER, layout::kProgramKey);
    writeText(HKEY_USERS, layout::kDefaultUserProgramKey, layout::kExtSet, ext);
    std::ofstream(ext.c_str(), std::ios::binary) << "[UpdateDate]\r\nDateTime=1\r\n[URLsGroups]\r\n0=Blocked\r\n"
                                                    "[Blocked]\r\nDisallow=1\r\ninTheList=1\r\n[Blocked_URLs]\r\n0=x.example\r\n";
    writeText(HKEY_LOCAL_MACHINE, kUninstallKey, kUninstallString, uninstaller);
    writeText(HKEY_LOCAL_MACHINE, layout::kProgramKey, L"Other", L"kept", KEY_WOW64_32KEY);

    const std::string heldContent = "AdminPass=set by the administrator\r\n";
    const std::string largeContent(static_cast<size_t>(TEncriptor::kFileLimit) + 1, 'A');
    const std::wstring inUse = L"The file \"" + dat + L"\" is in use by another program !";
    const std::wstring unreadable = L"The file \"" + dat + L"\" can not be read !";
    struct Case {
        const wchar_t* argument;
        bool held;  // otherwise over the size the store reads
    };
    for (const Case& c : {Case{L"", true}, Case{L"/U", true}, Case{L"/I", true}, Case{L"/UPDATE", true},
                          Case{L"/UPDATE", false}}) {
        SCOPED_TRACE(toUtf8(c.argument) + (c.held ? " held" : " too large"));
        const std::string& content = c.held ? heldContent : largeContent;
        std::ofstream(dat.c_str(), std::ios::binary | std::ios::trunc) << content;
        UniqueFile holder;
        if (c.held) {
            holder.reset(CreateFileW(dat.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder);
        }
        int exitCode = 0;
        const Shown shown = runToMessage(c.argument, exitCode);
        holder.reset();
        EXPECT_EQ(shown.boxText, c.held ? inUse : unreadable);
        EXPECT_FALSE(shown.mainWindow);
        EXPECT_EQ(exitCode, 1);
        EXPECT_TRUE(fileBytes(dat) == std::vector<char>(content.begin(), content.end())) << "the file was written";
        EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, blockedGroup)) << "the update ran";
        EXPECT_EQ(readText(HKEY_LOCAL_MACHINE, kUninstallKey, kUninstallString).value_or(L""), uninstaller) << "the registration ran";
        EXPECT_TRUE(machineKeyExists()) << "the removal ran";
    }
    deleteKeyTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    deleteKeyTree(HKEY_LOCAL_MACHINE, layout::kProgramKey, KEY_WOW64_32KEY);
}

}  // namespace
}  // namespace gv
