// "Edit Time Interval": a group's weekly time window (start and finish day, hour, minute).
// Lives for one modal run; OK stays disabled until the administrator changes something.
#pragma once
#include <windows.h>

#include <cstdint>

#include "platform/Window.h"

namespace gv {

struct TimeWindow {
    std::int32_t StartDay = 0, StartHour = 0, StartMin = 0;
    std::int32_t FinishDay = 6, FinishHour = 24, FinishMin = 0;
    bool operator==(const TimeWindow&) const = default;
};

class TTimeEditFrm final : public Dialog {
public:
    explicit TTimeEditFrm(const TimeWindow& window) : Interval(window) {}
    // Runs the dialog centred on `owner`; true for OK, with the chosen window in Interval.
    bool Execute(HWND owner);
    TimeWindow Interval;

    // A spin box's text as its value: empty or not a number gives 0, then limited to lo..hi.
    static std::int32_t SpinValue(const std::wstring& text, std::int32_t lo, std::int32_t hi);

protected:
    BOOL onInit() override;
    bool onCommand(int id, int code, HWND ctrl) override;

private:
    void StartGroupClick();
    void readControls();
    int selectedDay(int firstId) const;
};

}  // namespace gv
