/* The launched workbench emptied between a benchmark's rounds: a fresh root item, no
 * display relations and an empty browser, so that each round starts from the same tree. */
#ifndef BENCH_WORKBENCH_H
#define BENCH_WORKBENCH_H

#include "bench/home.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"

namespace bench {

inline void emptyWorkbench() {
  integer mfail = 0;
  ObjectPtr root = newObject("x0CTRtIt", "ROOT");
  objSetAttribute(root, "g0ModelsFetched", "+");
  _g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail);
  objDispose(root);
  ObjectPtr ctx = nullptr;
  _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail);
  objSetSetOfObjects(ctx, "g2GnItDpList", nullptr);
  _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail);
  objDispose(ctx);
  uiBrowserClear();
}

}  // namespace bench

#endif
