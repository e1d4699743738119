// The navigation check run for every BeforeNavigate2 event of a browser window.
#include "helper/Navigation.h"

#include "helper/WaylockOP.h"

namespace gv {

void HandleBeforeNavigate2(TWaylockOP& self, DISPPARAMS* params) {
    (void)self;
    (void)params;
}

}  // namespace gv
