// g0GenWB: the generic layer's version text (message g3GetProductInfo).
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"

// Hands out a fixed two-line text, duplicated with nlsStrDup on each call so that the constant
// itself is never given away. The class name is required but doesn't change the answer.
extern "C" PLTstatus fepg0GenWBg3GetProductInfo(PLTconstString className, string* vProductInfo, integer* mfail);

static const char kProductInfo[] = "FEP Version 10.19\nDate 05/20/2026";

extern "C" PLTstatus fepg0GenWBg3GetProductInfo(PLTconstString className, string* vProductInfo, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetProductInfo";
  static const char label[] = "g0GenWB:g3GetProductInfo";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(vProductInfo);
  WB_REQUIRE(mfail);
  // Nothing may be written through the pointers before this test.
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *vProductInfo = nlsStrDup(kProductInfo);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenWBg3GetProductInfo)
