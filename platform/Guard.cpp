// Exception reporting for the window kit's entry points.
#include "platform/Guard.h"

#include <new>
#include <stdexcept>
#include <system_error>

#include "base/Strings.h"
#include "platform/MessageDlg.h"

namespace gv {

std::wstring exceptionText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
        return L"Out of memory !";
    } catch (const std::exception& x) {
        std::wstring text = fromAnsi(x.what());
        return text.empty() ? std::wstring(L"Unexpected error !") : text;
    } catch (...) {
        return L"Unexpected error !";
    }
}

void reportCurrentException() noexcept {
    try {
        ShowError(exceptionText(std::current_exception()));
    } catch (...) {
        // Nothing left to report with; the handler that failed simply did not finish.
    }
}

}  // namespace gv
