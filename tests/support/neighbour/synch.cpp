// Neighbour row of the synchronisation's node handlers: the source of a CGM object, as its
// message's standard behaviour says.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/msg/vydmess.h"
#include "sysutil/sys_list.h"
#include "tests/support/neighbour/neighbour.h"
#include "tests/support/neighbour/synch_store.h"

namespace {

using namespace synchstore;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// A new CGM object stands for its source file: the source's like attributes, place and
// identity, and its description as the name in CATIA (the schema has no x0SourceObject).
PLTstatus cgmSetSource(void** a) {
  ObjectPtr cgm = arg<ObjectPtr>(a, 0), source = arg<ObjectPtr>(a, 1);
  *arg<integer*>(a, 2) = 0;
  if (!source) return 0;
  integer own = 0;
  _InflateHostAndFullPathAtClass(nullptr, 0, source, nullptr, &own);
  PLTstatus dstat = objCopyLikeAttributes(cgm, source);
  for (const char* attr : {"HostName", "Sequence", "OwnerName", "FullPath", "OBID", "CurDbName", "DataItemDesc",
                           "WorkingRelativePath", "WorkingPathFormat", "LastUpdate"})
    if (dstat == 0) objCopyAttribute(cgm, source, attr);
  objSetAttribute(cgm, "x0DescInCatia", text(source, "DataItemDesc").c_str());
  return dstat;
}

const neighbour::Rows kRows{
    {"x0CatCgmg3SetSourceObject", &cgmSetSource},
};

}  // namespace
