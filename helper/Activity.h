// Activity work of the helper outside the navigation check: typed-address clearing at quit, the
// keyboard and mouse activity hooks, and the idle watcher of each helper object.
#pragma once
#include <windows.h>

#include <memory>

namespace gv {

class TWaylockOP;

// Empties the user's typed-address list when the user's ClearTypedURL value asks for it. Called
// on the browser thread at OnQuit/Quit.
void ClearTypedUrls();

// Thread-local keyboard and mouse hooks of the calling thread that keep LastActivity current.
// InstallHooks is true only when both are in place; RemoveHooks only when both were removed.
bool InstallHooks();
bool RemoveHooks();

// Called by each helper object, on its thread, at the end of its creation and at the start of
// its destruction.
void OnHelperObjectCreated(TWaylockOP& object);
void OnHelperObjectDestroyed(TWaylockOP& object);

// The idle watcher of one helper object. Created paused together with the object; the object
// stops it and waits for it at destruction. It never calls the browser itself: its actions go to
// the object's thread through TWaylockOP::PostToBrowserThread.
class TJvTimerThread {
public:
    // Null when the watcher cannot be created (the object's creation then fails).
    static std::unique_ptr<TJvTimerThread> CreatePaused(TWaylockOP& owner);
    ~TJvTimerThread();
    TJvTimerThread(const TJvTimerThread&) = delete;
    TJvTimerThread& operator=(const TJvTimerThread&) = delete;

    void Resume();
    void Pause();
    bool Paused() const;
    // Asks the watcher to stop and waits for it; a stopped watcher takes no action. Idempotent.
    void Stop();

    TWaylockOP* const OwnerObject;

private:
    explicit TJvTimerThread(TWaylockOP& owner) : OwnerObject(&owner) {}
    bool paused_ = true;
};

}  // namespace gv
