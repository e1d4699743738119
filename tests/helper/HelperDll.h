// Loading the built gatevane.dll into a test: where it is, and its exports.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/Strings.h"
#include "base/Unique.h"

namespace gv::test {

// The build's gatevane.dll in Windows form (GV_OUT may hold the Unix path of the folder).
inline std::wstring builtHelperDll() {
    wchar_t out[MAX_PATH * 2] = {};
    if (!GetEnvironmentVariableW(L"GV_OUT", out, MAX_PATH * 2)) return L"gatevane.dll";
    std::wstring dir = out;
    if (!dir.empty() && dir.front() == L'/') {
        for (auto& c : dir)
            if (c == L'/') c = L'\\';
        dir = L"Z:" + dir;
    }
    return dir + L"\\gatevane.dll";
}

// A folder under %TEMP% whose name holds blanks, removed with its files at destruction.
class BlankFolder {
public:
    BlankFolder() {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        path_ = std::wstring(tmp) + L"gv helper test " + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~BlankFolder() {
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((path_ + L"\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((path_ + L"\\" + fd.cFileName).c_str());
            } while (FindNextFileW(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryW(path_.c_str());
    }
    BlankFolder(const BlankFolder&) = delete;
    BlankFolder& operator=(const BlankFolder&) = delete;
    const std::wstring& path() const { return path_; }

private:
    std::wstring path_;
};

// The library loaded with LoadLibrary and its four exports.
struct HelperDll {
    explicit HelperDll(const std::wstring& path) : module(LoadLibraryW(path.c_str())) {
        EXPECT_TRUE(module) << "cannot load " << toUtf8(path) << ": " << GetLastError();
        if (!module) return;
        getClassObject = reinterpret_cast<GetClassObjectFn>(GetProcAddress(module.get(), "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<NoArgFn>(GetProcAddress(module.get(), "DllCanUnloadNow"));
        registerServer = reinterpret_cast<NoArgFn>(GetProcAddress(module.get(), "DllRegisterServer"));
        unregisterServer = reinterpret_cast<NoArgFn>(GetProcAddress(module.get(), "DllUnregisterServer"));
        EXPECT_TRUE(getClassObject && canUnloadNow && registerServer && unregisterServer);
    }
    bool ok() const { return getClassObject && canUnloadNow && registerServer && unregisterServer; }

    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    using NoArgFn = HRESULT(STDAPICALLTYPE*)();
    UniqueModule module;
    GetClassObjectFn getClassObject = nullptr;
    NoArgFn canUnloadNow = nullptr;
    NoArgFn registerServer = nullptr;
    NoArgFn unregisterServer = nullptr;
};

}  // namespace gv::test
