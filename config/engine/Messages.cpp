// The engine's message sink (whatever the main window installed, or a silent default) and the
// way messages show names.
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

std::wstring QuotedName(std::wstring_view name, wchar_t quote) {
    std::wstring text(1, quote);
    if (name.size() <= kShownNameLength) return text.append(name).append(1, quote);
    text.append(name.substr(0, kShownNameLength)).append(L"...").append(1, quote);
    return text.append(L" (cut: the first " + std::to_wstring(kShownNameLength) + L" of " + std::to_wstring(name.size()) +
                       L" characters)");
}

std::wstring FailedToSetDataText(std::wstring_view name) { return L"Failed to set data for " + QuotedName(name); }

void SetMessages(Messages* sink) noexcept { current = sink ? sink : &silent; }
Messages& CurrentMessages() noexcept { return *current; }

}  // namespace gv
