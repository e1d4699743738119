// The application object: title, program folder, the main window, the message loop with its idle
// update, and termination. One per process, main thread only.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace gv {

class Application {
public:
    static Application& instance();

    // Caption of every plain message ("Gatevane" for the program).
    void setTitle(std::wstring title) { title_ = std::move(title); }
    const std::wstring& title() const { return title_; }

    // Folder of the program file with its trailing "\".
    static std::wstring programFolder();

    // The main window is shown when the loop starts only when this is on and nobody asked to end.
    void setShowMainForm(bool show) { showMainForm_ = show; }
    bool showMainForm() const { return showMainForm_; }
    void setMainWindow(HWND hwnd) { main_ = hwnd; }
    // How the loop shows the main window (SW_SHOW, or SW_SHOWMAXIMIZED for a stored maximized place).
    void setMainShowCommand(int command) { showCommand_ = command; }
    HWND mainWindow() const { return main_; }
    // The main window `hwnd` is being destroyed: forgets it with the idle handlers and the
    // pre-translation, which serve it and point at its object. Other windows change nothing.
    void releaseMainWindow(HWND hwnd);

    // Asks the loop to end with `exitCode`; safe before the loop runs.
    void terminate(int exitCode = 0);
    bool terminated() const { return terminated_; }
    int exitCode() const { return exitCode_; }

    // Runs after every burst of messages, as the action lists' update events.
    void addIdleHandler(std::function<void()> handler) { idle_.push_back(std::move(handler)); }
    void runIdle() noexcept;

    // Shows the main window (when asked) and runs the loop until terminate or WM_QUIT.
    int run();
    // Handles every message waiting in the queue, then the idle handlers; for tests and long work.
    void processMessages();

    // Pre-translation for keyboard navigation and shortcuts; returns true when the message was used.
    std::function<bool(MSG&)> preTranslate;

    // Resets the state a test may have changed (terminate flag, main window, idle handlers).
    void reset();

private:
    bool dispatch(MSG& msg);
    std::wstring title_;
    HWND main_ = nullptr;
    bool showMainForm_ = true;
    int showCommand_ = SW_SHOW;
    bool terminated_ = false;
    int exitCode_ = 0;
    std::vector<std::function<void()>> idle_;
};

}  // namespace gv
