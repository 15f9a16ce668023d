// Neighbour rows of the CATIA file classes that the transfer to CATIA asks: the exchange-map
// name of a CATIA V4 file, which is its OBID.
#include "plt/plt.h"
#include "tests/support/neighbour/neighbour.h"

namespace {

// (file, integer* mfail).
PLTstatus v4ExMapName(void** a) {
  ObjectPtr file = *static_cast<ObjectPtr*>(a[0]);
  integer* mfail = *static_cast<integer**>(a[1]);
  *mfail = 0;
  string obid = nullptr;
  PLTstatus st = objGetAttribute(file, "OBID", &obid);
  if (st == 0) st = objSetAttribute(file, "x0ExMapName", obid ? obid : "");
  return st;
}

const neighbour::Rows kRows{
    {"x0CT4Flex3InflateExMapName", &v4ExMapName},
};

}  // namespace
