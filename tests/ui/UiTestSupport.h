// Shared helpers of the window tests: a scripted message sink, message pumping and screenshots.
#pragma once
#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "config/engine/Messages.h"
#include "store/UserPlatform.h"
#include "tests/TestFiles.h"

namespace gv {
class TMainFrm;
}

namespace gv::test {

// Answers the save question from a script and records every message.
class ScriptedMessages final : public Messages {
public:
    std::deque<SaveAnswer> answers;
    int questions = 0;
    std::vector<std::wstring> shown, errors;
    void showMessage(const std::wstring& text) override { shown.push_back(text); }
    SaveAnswer askSaveQuestion() override {
        ++questions;
        if (answers.empty()) return SaveAnswer::Cancel;
        const SaveAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void showError(const std::wstring& text) override { errors.push_back(text); }
    // Yes/No questions: answered from `yesNo` (No when it runs out) and recorded with their caption.
    std::deque<bool> yesNo;
    std::vector<std::wstring> asked, captioned;
    bool askYesNo(const std::wstring& text, const std::wstring& caption) override {
        asked.push_back(text + L"|" + caption);
        if (yesNo.empty()) return false;
        const bool a = yesNo.front();
        yesNo.pop_front();
        return a;
    }
    void showCaptioned(const std::wstring& text, const std::wstring& caption) override { captioned.push_back(text + L"|" + caption); }
};

// Dispatches messages until `done` or the time is up; true when `done` held.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(5);
    }
}

inline void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

// Copies the window's pixels (as the screen shows them) into a 24-bit .bmp; false on failure.
// `distinctColours` receives the number of different colours seen (a blank capture has one).
bool saveWindowBitmap(HWND hwnd, const std::wstring& path, int* distinctColours = nullptr);

// The rows of a list box, and the first column of a list view's rows, top to bottom.
std::vector<std::wstring> listBoxRows(HWND list);
std::vector<std::wstring> listViewRows(HWND list);

// Folder for test artifacts under the build tree (GV_OUT/../artifacts), created when missing.
std::wstring artifactFolder();

// Answers the windows that show while a test runs, one step after another: each step acts once on
// the first visible top-level window of this thread with its caption, from a thread timer that also
// runs inside the modal loop of a dialog. A step may open the next window itself; seen() tells
// whether every step ran.
class DialogAnswer {
public:
    struct Step {
        std::wstring caption;
        std::function<void(HWND)> act;
    };
    DialogAnswer(std::wstring caption, std::function<void(HWND)> act)
        : DialogAnswer(std::vector<Step>{{std::move(caption), std::move(act)}}) {}
    explicit DialogAnswer(std::vector<Step> steps) {
        steps_.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
        seen_ = steps_.empty();
        timer_ = SetTimer(nullptr, 0, 30, &tick);
    }
    ~DialogAnswer() {
        KillTimer(nullptr, timer_);
        steps_.clear();
    }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;
    static bool seen() { return seen_; }

private:
    static BOOL CALLBACK find(HWND hwnd, LPARAM);
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
    static inline std::deque<Step> steps_;
    static inline bool seen_ = false;
    UINT_PTR timer_ = 0;
};

// The program's globals as a window test needs them, restored at the end: the application object
// reset with the title "Gatevane", the scripted messages installed (the kit's own too), a fresh
// settings store in the temporary folder, and the user platform saved (an NT family machine).
class ProgramGlobals {
public:
    ProgramGlobals(ScriptedMessages& messages, const std::wstring& storeName);
    ~ProgramGlobals();
    ProgramGlobals(const ProgramGlobals&) = delete;
    ProgramGlobals& operator=(const ProgramGlobals&) = delete;
    // The settings store's file.
    const std::wstring& storePath() const { return storePath_; }

private:
    std::wstring storePath_;
    UserPlatform savedPlatform_;
};

// The main window created as the program creates it and shown, for an administrator (no password
// asked) whose users `initUsers` sets up; null when it cannot be made.
std::unique_ptr<TMainFrm> startMainWindow(std::function<void()> initUsers);
// The same for one user whose settings lie under HKEY_USERS\<keyName>.
std::unique_ptr<TMainFrm> startMainWindow(const std::wstring& user, const std::wstring& keyName);

// Selects node `index` in the main window's tree and waits until its page shows; false when it
// does not in time.
bool showNodePage(TMainFrm& frm, int index);

// COM and the common controls for a test suite's windows.
void initWindowTestSuite();

}  // namespace gv::test
