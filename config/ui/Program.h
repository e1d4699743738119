// Globals of the configuration program's main module and the start-up helpers around them.
// Main thread only.
#pragma once
#include <memory>
#include <string>

#include "config/engine/Messages.h"
#include "store/services/Encriptor.h"

namespace gv {

class TMainFrm;
class TOptFrame;

// The program's settings store on "gatevane.dat" in the program's folder, scrambled; lives from
// program start to program end and is never saved on the way out (every writer saves at once).
extern std::unique_ptr<TEncriptor> SettingsStore;
// The main window; null before it exists and after it is gone.
extern TMainFrm* MainFrm;
// The page on show, or null. Owned by the main window.
extern TOptFrame* CurrentPage;

inline constexpr wchar_t kAppTitle[] = L"Gatevane";
inline constexpr wchar_t kSettingsFileName[] = L"gatevane.dat";
inline constexpr wchar_t kPlacementFileName[] = L"gatevane.ini";
// The product's home page and support address (placeholders of our own), for the Help menu and
// the about box.
inline constexpr wchar_t kHomePageUrl[] = L"https://www.gatevane.example/";
inline constexpr wchar_t kSupportAddress[] = L"support@gatevane.example";
inline constexpr wchar_t kSaveQuestion[] = L"Do you want to save modifications ?";

// The administrator password prompt when a password is stored; true when the program may go on.
// A store that holds no password (or no store) asks nothing.
bool CheckAdminPassword();

// The real message boxes for the engine's message interface; the save question is owned by the
// main window.
class BoxMessages final : public Messages {
public:
    void showMessage(const std::wstring& text) override;
    SaveAnswer askSaveQuestion() override;
    void showError(const std::wstring& text) override;
    bool askYesNo(const std::wstring& text, const std::wstring& caption) override;
    void showCaptioned(const std::wstring& text, const std::wstring& caption) override;
};

// Routes the window kit's own messages (errors caught in window procedures) to the engine's
// message interface, so one sink, real or a test's, sees everything.
void RouteKitMessagesToEngine();

}  // namespace gv
