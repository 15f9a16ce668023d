// Neighbour rows of the product structure relations that the transfer to CATIA asks:
// their matrix rows and their trafo flag, answered as the standard implementation does.
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "plt/db.h"
#include "plt/objlist.h"
#include "plt/objtable.h"
#include "sysutil/sys_string.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"

namespace {

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// A product structure relation has no transformation: one empty row, no unit.
PLTstatus structureTrafos(void** a) {
  SetOfStrings idx = low_set_create_str(1), mat = low_set_create_str(1);
  low_set_add_str(idx, "");
  low_set_add_str(mat, "");
  *arg<SetOfStrings*>(a, 1) = idx;
  *arg<SetOfStrings*>(a, 2) = mat;
  *arg<string*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 0;
  return 0;
}

PLTstatus hasNoTrafo(void** a) {
  *arg<int*>(a, 2) = 0;
  *arg<integer*>(a, 3) = 0;
  return 0;
}

const neighbour::Rows kRows{
    {"g2PEStrcx3GetTrafos", &structureTrafos},
    {"g2PEStrcx3HasTrafo", &hasNoTrafo},
};

}  // namespace
