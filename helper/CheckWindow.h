// What the navigation check needs of the helper object whose window it checks. The object
// implements it over its browser and its idle watcher; tests implement it with a fake window.
// Called only on the window's thread.
#pragma once
#include <optional>

namespace gv {

class TCheckWindow {
public:
    virtual ~TCheckWindow() = default;
    // The browser's ToolBar property; nullopt when it cannot be read.
    virtual std::optional<bool> toolBarShown() = 0;
    // Asks the browser to quit; false when the call fails.
    virtual bool quit() = 0;
    // The object's idle watcher.
    virtual void resumeWatcher() = 0;
    virtual void pauseWatcher() = 0;
};

}  // namespace gv
