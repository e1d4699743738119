// The engine's message sink: whatever the main window installed, or a silent default.
#include "config/engine/Messages.h"

namespace gv {
namespace {

// Used where no window exists (command-line modes, tests that do not care).
class SilentMessages final : public Messages {
public:
    void showMessage(const std::wstring&) override {}
    SaveAnswer askSaveQuestion() override { return SaveAnswer::No; }
    void showError(const std::wstring&) override {}
};

SilentMessages silent;
Messages* current = &silent;

}  // namespace

void SetMessages(Messages* sink) noexcept { current = sink ? sink : &silent; }
Messages& CurrentMessages() noexcept { return *current; }

}  // namespace gv
