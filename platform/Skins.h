// A small skin manager: a skin is a colour scheme applied to our windows. Skins are the built-in
// "Neutral (internal)" and every sub-folder of the skins folder that holds a "skin.ini" with a
// [Colors] section (values as RRGGBB in hexadecimal). Main thread only.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "base/Unique.h"

namespace gv {

enum class SkinPart {
    Window,     // page and panel backgrounds (white in the neutral look)
    Face,       // tool bar, status bar, splitters
    Text,       // text on Window
    Title,      // background of a page's title bar
    TitleText,  // text of a page's title bar
};

class SkinManager {
public:
    static constexpr const wchar_t* kBuiltInSkin = L"Neutral (internal)";
    static constexpr const wchar_t* kSkinFile = L"skin.ini";

    void setSkinsDirectory(std::wstring folder) { folder_ = std::move(folder); }
    const std::wstring& skinsDirectory() const { return folder_; }

    // The built-in skin first, then every sub-folder of the skins folder holding a skin, in the
    // order the file system lists them.
    std::vector<std::wstring> skinNames() const;

    // Any name is taken, also one no skin answers to: such a name shows the neutral colours.
    void setSkinName(std::wstring name);
    const std::wstring& skinName() const { return name_; }

    void setActive(bool active);
    bool active() const { return active_; }

    COLORREF color(SkinPart part) const;
    // Brush of `part`, owned by the manager and valid until the scheme changes.
    HBRUSH brush(SkinPart part);

    // Answers WM_CTLCOLOR* for controls on a skinned background; nullptr when not skinned.
    HBRUSH controlColor(HDC dc, SkinPart background = SkinPart::Window);

private:
    void load();
    void repaintAll();
    std::wstring folder_;
    std::wstring name_;
    bool active_ = false;
    std::map<SkinPart, COLORREF> colors_;  // of the current skin when active
    std::map<SkinPart, UniqueGdi> brushes_;
};

SkinManager& skins();

}  // namespace gv
