// Scratch files for tests: a folder of this process in the temporary folder, and a file's bytes
// read and written exactly as they are on disk.
#pragma once
#include <windows.h>
#include <sddl.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace gv::test {

// The folder <temp><tag><process id>, created when missing.
inline std::wstring scratchFolder(const wchar_t* tag) {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring dir = std::wstring(tmp) + tag + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// The names of the files (not folders) in a folder.
inline std::vector<std::wstring> folderFiles(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

// Deletes the files of a scratch folder, then the folder.
inline void removeScratchFolder(const std::wstring& dir) {
    for (const auto& name : folderFiles(dir)) DeleteFileW((dir + L"\\" + name).c_str());
    RemoveDirectoryW(dir.c_str());
}

// The bytes of a file as they are on disk; empty when it cannot be read.
inline std::string fileText(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's content with exactly `text`.
inline void writeFile(const std::wstring& path, const std::string& text) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << text;
}

// What an administrator may set on a file to protect it: its access list, as text (its protection
// from inheritance included), and its attributes.
struct FileProtection {
    std::wstring dacl;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    bool operator==(const FileProtection&) const = default;
    // For test messages: the access list (SDDL is ASCII) and the attributes.
    friend std::ostream& operator<<(std::ostream& out, const FileProtection& p) {
        return out << std::string(p.dacl.begin(), p.dacl.end()) << " attributes 0x" << std::hex << p.attributes << std::dec;
    }
};

inline FileProtection fileProtection(const std::wstring& path) {
    FileProtection p;
    p.attributes = GetFileAttributesW(path.c_str());
    DWORD need = 0;
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &need);
    std::vector<unsigned char> sd(need);
    wchar_t* text = nullptr;
    if (need && GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, sd.data(), need, &need) &&
        ConvertSecurityDescriptorToStringSecurityDescriptorW(sd.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        p.dacl = text;
        LocalFree(text);
    }
    return p;
}

// Protects the file as an administrator might: an access list of its own, no longer inherited from
// the folder, that leaves Everyone out, and the hidden attribute. Wine keeps the access list as
// the file's Unix permissions, so it reads back changed, but without Everyone all the same. Gives
// the protection as it reads back.
inline FileProtection protectFile(const std::wstring& path) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;SY)(A;;FA;;;BA)", SDDL_REVISION_1, &sd, nullptr)) {
        SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, sd);
        LocalFree(sd);
    }
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    return fileProtection(path);
}

}  // namespace gv::test
