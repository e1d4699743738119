// Colour-scheme skins read from the skins folder.
#include "platform/Skins.h"

#include <cwchar>

#include "base/Strings.h"
#include "base/Unique.h"

namespace gv {

namespace {

// The colours used when no skin is active, or when the loaded skin leaves out a part.
COLORREF neutral(SkinPart part) {
    switch (part) {
    case SkinPart::Window: return RGB(255, 255, 255);
    case SkinPart::Face: return GetSysColor(COLOR_BTNFACE);
    case SkinPart::Text: return GetSysColor(COLOR_WINDOWTEXT);
    case SkinPart::Title: return RGB(255, 255, 255);
    case SkinPart::TitleText: return RGB(0, 0, 0);
    }
    return RGB(255, 255, 255);
}

const wchar_t* keyOf(SkinPart part) {
    switch (part) {
    case SkinPart::Window: return L"Window";
    case SkinPart::Face: return L"Face";
    case SkinPart::Text: return L"Text";
    case SkinPart::Title: return L"Title";
    case SkinPart::TitleText: return L"TitleText";
    }
    return L"";
}

// The parts that load() reads from the [Colors] section, one key per part.
constexpr SkinPart kParts[] = {SkinPart::Window, SkinPart::Face, SkinPart::Text, SkinPart::Title, SkinPart::TitleText};

// Puts a backslash between the folder and the name only when the folder is non-empty and lacks a
// trailing separator: "C:\Skins" and "Blue" give "C:\Skins\Blue", and "C:\Skins\" and "Blue" give
// the same.
std::wstring joinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/') return folder + name;
    return folder + L"\\" + name;
}

BOOL CALLBACK repaintOne(HWND hwnd, LPARAM) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return TRUE;
}

}  // namespace

std::vector<std::wstring> SkinManager::skinNames() const {
    std::vector<std::wstring> names{kBuiltInSkin};
    if (folder_.empty()) return names;
    WIN32_FIND_DATAW fd;
    UniqueFind find(FindFirstFileW(joinPath(folder_, L"*").c_str(), &fd));
    if (!find) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        // The find lists the folder's own "." and ".." entries, which are no skins.
        if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L"..")) continue;
        const std::wstring file = joinPath(joinPath(folder_, fd.cFileName), kSkinFile);
        if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) names.emplace_back(fd.cFileName);
    } while (FindNextFileW(find.get(), &fd));
    return names;
}

void SkinManager::setSkinName(std::wstring name) {
    name_ = std::move(name);
    load();
    if (active_) repaintAll();
}

void SkinManager::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    load();
    repaintAll();
}

// Both maps are emptied first, so brushes made from old colours are dropped. When the manager is
// inactive, the name is empty or the built-in one (in any case), the folder is unset or the file
// is missing, nothing is loaded and color() gives the neutral colours.
void SkinManager::load() {
    colors_.clear();
    brushes_.clear();
    if (!active_ || name_.empty() || equalsNoCase(name_, kBuiltInSkin) || folder_.empty()) return;
    const std::wstring file = joinPath(joinPath(folder_, name_), kSkinFile);
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    for (SkinPart part : kParts) {
        wchar_t buf[32] = {};
        GetPrivateProfileStringW(L"Colors", keyOf(part), L"", buf, 32, file.c_str());
        const std::wstring text = trim(buf);
        // Only exactly six characters after trimming are taken. For example, "1E90FF" is read as
        // 0x1E90FF and split into red 0x1E, green 0x90 and blue 0xFF for RGB, which orders the
        // bytes as COLORREF needs.
        if (text.size() != 6) continue;
        wchar_t* end = nullptr;
        const unsigned long rgb = wcstoul(text.c_str(), &end, 16);
        // Rejects a value with any non-hexadecimal character, and leaves that part neutral.
        if (!end || *end) continue;
        colors_[part] = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
}

COLORREF SkinManager::color(SkinPart part) const {
    if (active_) {
        const auto it = colors_.find(part);
        if (it != colors_.end()) return it->second;
    }
    return neutral(part);
}

// Made on first use from the current colour and then cached per part, until load() or repaintAll()
// clears the cache.
HBRUSH SkinManager::brush(SkinPart part) {
    auto& slot = brushes_[part];
    if (!slot) slot.reset(CreateSolidBrush(color(part)));
    return static_cast<HBRUSH>(slot.get());
}

HBRUSH SkinManager::controlColor(HDC dc, SkinPart background) {
    SetTextColor(dc, color(SkinPart::Text));
    SetBkColor(dc, color(background));
    return brush(background);
}

// Empties the brush cache so that brushes are made again from the current colours. Each top-level
// window of this thread is then redrawn with its frame and all its children.
void SkinManager::repaintAll() {
    brushes_.clear();
    EnumThreadWindows(GetCurrentThreadId(), &repaintOne, 0);
}

// A function-local static, made on the first call and shared by every caller afterwards.
SkinManager& skins() {
    static SkinManager manager;
    return manager;
}

}  // namespace gv
