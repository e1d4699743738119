// Keeps a window's position and size in an INI file (the form storage of the main window).
// The file name must be a full path: a bare name makes the profile functions use the Windows folder.
#pragma once
#include <windows.h>

#include <string>

namespace gv {

class FormPlacement {
public:
    // Values are written to `section` under names that start with `prefix` (e.g. "MainFrm\").
    FormPlacement(std::wstring iniFile, std::wstring section, std::wstring prefix)
        : file_(std::move(iniFile)), section_(std::move(section)), prefix_(std::move(prefix)) {}

    // Moves `hwnd` to the stored place; false (window untouched) when nothing usable is stored.
    bool restore(HWND hwnd) const;
    // Whether the window was maximized when its place was stored (for a window restored hidden).
    bool storedMaximized() const { return readInt(L"Maximized", 0) != 0; }
    // Stores the window's normal position and whether it is maximized.
    bool save(HWND hwnd) const;

    const std::wstring& file() const { return file_; }

private:
    int readInt(const wchar_t* name, int fallback) const;
    bool writeInt(const wchar_t* name, int value) const;
    std::wstring file_, section_, prefix_;
};

}  // namespace gv
