// AsRevRev: the assembly relation between two part revisions: a new one gets the
// identity in its short form after the inherited post-create step, and its trafo is the
// stored matrix when all 16 values are there, else the identity.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/src/g2Trafo.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepAsRevRevDoCreateRelPost(ObjectPtr this_, ObjectPtr dialogObj, SetOfStrings* extraStr,
                                     SetOfObjects* extraObj, integer* mfail);
PLTstatus fepAsRevRevg3GetTrafo(ObjectPtr this_, SetOfStrings* valueSet, integer* mfail);
}

namespace {
const char kUnit[] = "AsRevRev";
}

extern "C" PLTstatus fepAsRevRevDoCreateRelPost(ObjectPtr this_, ObjectPtr dialogObj, SetOfStrings* extraStr,
                                                SetOfObjects* extraObj, integer* mfail) {
  static const char label[] = "AsRevRev:DoCreateRelPost";
  PLTstatus dstat = g2trafo::postCreateArgs("fepAsRevRevDoCreateRelPost", kUnit, this_, extraStr, extraObj, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "DoCreateRelPost",
            _DoCreateRelPostAtClass("AsRevRev", 1, this_, dialogObj, extraStr, extraObj, mfail));
    // Written on the relation handed in; the platform stores it after this step.
    return g2trafo::write(this_, g2trafo::identity(true), mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepAsRevRevg3GetTrafo(ObjectPtr this_, SetOfStrings* valueSet, integer* mfail) {
  static const char label[] = "AsRevRev:g3GetTrafo";
  PLTstatus dstat = Args("fepAsRevRevg3GetTrafo", kUnit)
                        .need(this_, "this")
                        .need(valueSet, "valueSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *valueSet = low_set_create_str(16);
  auto body = [&]() -> PLTstatus {
    for (const char* name : g2trafo::names()) {
      int isNull = 0;  // a test that fails counts as a value that is there
      objIsAttributeNull(this_, name, &isNull);
      if (isNull) {
        g2trafo::addIdentity(*valueSet);
        return 0;
      }
    }
    for (const char* name : g2trafo::names()) {
      string v = nullptr;
      G0_CALL(label, "objGetAttribute", objGetAttribute(this_, name, &v));
      if (v) low_set_add_str(*valueSet, v);
      else feput_trace(label, "value of matrix is NULL");
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepAsRevRevDoCreateRelPost)
METHOD_ENTRY(fepAsRevRevg3GetTrafo)
