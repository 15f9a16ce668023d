// Neighbour row of a V5 save's products: the product data made from the exchange map's
// file, copied into the product work location as the message's standard behaviour does.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3SaveRoad.h"

namespace {

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// x0CatPrd x3CreatePrdData (className, xmapPath, newFileName, object out, mfail): the file
// copied into the product work location and registered as product data.
PLTstatus createPrdData(void** a) {
  return x3::createDataFile("x0CatPrd:x3CreatePrdData", arg<PLTconstString>(a, 0), arg<PLTconstString>(a, 1),
                            arg<PLTconstString>(a, 2), _x3CreatePrdDataPostAtClass, arg<ObjectPtr*>(a, 3),
                            arg<integer*>(a, 4));
}

const neighbour::Rows kRows{{"x0CatPrdx3CreatePrdData", &createPrdData}};

}  // namespace
