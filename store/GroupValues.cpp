// The registry reader of one group's values.
#include "store/GroupValues.h"

namespace gv {
namespace {

std::int32_t number(const Registry& reg, const wchar_t* name, std::int32_t def) {
    auto v = reg.tryReadInteger(name);
    return v ? static_cast<std::int32_t>(*v) : def;
}

}  // namespace

GroupValues readGroupValues(const Registry& reg) {
    GroupValues g;
    g.Disallow = reg.tryReadBool(layout::kDisallow).value_or(g.Disallow);
    g.inTheList = reg.tryReadBool(layout::kInTheList).value_or(g.inTheList);
    g.PassControl = reg.tryReadBool(layout::kPassControl).value_or(g.PassControl);
    g.TimeControl = reg.tryReadBool(layout::kTimeControl).value_or(g.TimeControl);
    g.EncodedPassword = reg.tryReadString(layout::kPassword).value_or(L"");
    g.StartDay = number(reg, layout::kStartDay, g.StartDay);
    g.FinishDay = number(reg, layout::kFinishDay, g.FinishDay);
    g.StartHour = number(reg, layout::kStartHour, g.StartHour);
    g.FinishHour = number(reg, layout::kFinishHour, g.FinishHour);
    g.StartMin = number(reg, layout::kStartMin, g.StartMin);
    g.FinishMin = number(reg, layout::kFinishMin, g.FinishMin);
    return g;
}

}  // namespace gv
