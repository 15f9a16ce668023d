// x0WkBnch: the product's version text (message x3GetProductInfo), with the two version
// globals that only its trace shows.
#include <stdio.h>

#include "fep/svr/methodentry.h"
#include "plt/nls.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"

extern "C" {
// Each caller gets its own duplicate of one fixed text, while the two globals reach only the
// trace. The release 10.19 stands here and again in kProductInfo, and neither is derived from the
// other, so a new release means changing both. The const_cast is there because string is a pointer
// to writable char; the literal itself must not be written through it.
string vydVersion = const_cast<char*>("10.19 481");
string osVersion = const_cast<char*>("LINUX64");

PLTstatus vydx0WkBnchx3GetProductInfo(PLTconstString className, string* vProductInfo, integer* mfail);
}

static const char kProductInfo[] = "VYD Version 10.19\nDate 05/20/2026";

extern "C" PLTstatus vydx0WkBnchx3GetProductInfo(PLTconstString className, string* vProductInfo,
                                                   integer* mfail) {
  static const char func[] = "vydx0WkBnchx3GetProductInfo";
  static const char label[] = "x0WkBnch:x3GetProductInfo";
  PLTstatus dstat = 0;

  // The checks don't return at once, so with two null arguments both are reported before the call
  // ends.
  if (className == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "className", func, __LINE__);
  if (vProductInfo == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "vProductInfo", func, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", func, __LINE__);
  if (dstat != 0) return uiShowFatalError(dstat, "x0Conf", func, __LINE__);

  // Tracing starts after the checks, so a refused call leaves neither a start nor an end.
  feput_trace_start(label);
  *mfail = 0;
  *vProductInfo = nlsStrDup(kProductInfo);
  feput_trace(label, "*vProductInfo:%s", *vProductInfo);
  feput_trace(label, "vydVersion:%s", vydVersion);
  feput_trace(label, "osVersion:%s", osVersion);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx0WkBnchx3GetProductInfo)
