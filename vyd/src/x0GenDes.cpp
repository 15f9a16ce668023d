// The design-table file class x0GenDes: its creation step moves the design table that the
// CAD side left in the exchange map into the new object's place (DoCreatePost), and it
// gets no document of its own (x3CreateDocForModel).
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {
const char kUnit[] = "x0GenDes";
}

extern "C" PLTstatus vydx0GenDesDoCreatePost(ObjectPtr thisObj, ObjectPtr dialogObj, SetOfStrings* extraStr,
                                            SetOfObjects* extraObj, integer* mfail) {
  static const char label[] = "x0GenDes:DoCreatePost";
  PLTstatus dstat = Args("vydx0GenDesDoCreatePost", kUnit)
                        .need(thisObj, "thisObj")
                        .need(dialogObj, "dialogObj")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // Held as a string of its own, so the name read here stays the same whatever the later steps
    // do to the object's attributes.
    const std::string source = attr(thisObj, "x0ExMapFileName") ? attr(thisObj, "x0ExMapFileName") : "";
    // Without a name in the exchange map there is nothing to copy, so the creation step fails
    // through mfail with status 0, before the object is inflated.
    if (source.empty()) {
      *mfail = 1001;
      return 0;
    }
    // Comes before FullPath and HostName are read, so both are taken from the inflated object.
    G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, thisObj, mfail));
    Str user;
    G0_STEP(label, "x7GetUsrName", x7GetUsrName(thisObj, user.out(), mfail));
    const std::string target = attr(thisObj, "FullPath") ? attr(thisObj, "FullPath") : "";
    // The outcome of the copy is the outcome of the whole step: its status is returned and it
    // reports through the same mfail.
    return x0ctfile::copyFromExchangeMap(label, kUnit, source, PLT_OS_READ, attr(thisObj, "HostName"), user.c(), target,
                                         mfail);
  };
  // Both the early refusal and the copy return to this point, so the end of the trace is written
  // either way.
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0GenDesDoCreatePost)

extern "C" PLTstatus vydx0GenDesx3CreateDocForModel(ObjectPtr thisObject, ObjectPtr partObject, ObjectPtr* newDocObject,
                                                   integer* mfail) {
  // The part is not required because it is never used; newDocObject must be there since it is
  // cleared below.
  PLTstatus dstat = Args("vydx0GenDesx3CreateDocForModel", kUnit)
                        .need(thisObject, "thisObject")
                        .need(newDocObject, "newDocObject")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)partObject;
  *newDocObject = nullptr;
  *mfail = 0;
  // A null document with mfail 0 and status 0 is the normal answer here, so callers must not take
  // the null for a failure.
  return 0;
}
METHOD_ENTRY(vydx0GenDesx3CreateDocForModel)
