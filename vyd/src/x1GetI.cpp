// x1CMGetI, x1C5GetI, x1MRGetI, x1CIGetI: the get-info dialogs. After the inherited
// filling the model dialogs show the bounding box in inches while VYD_SHOW_BB_INCHES is
// exactly "YES", and the model representation's dialog shows the administrative data of
// the model it represents. Nothing is written to the origin object.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"
#include "vyd/src/x1DmuBox.h"

using namespace g0tree;

extern "C" {
// Each exported method only hands getInfo its class name, its trace label and one Shows value.
// getInfo checks the arguments, runs the inherited filling for that class and then lets the Shows
// value pick what is added to the dialog. The addition has to come second, because the inherited
// step could otherwise overwrite it. No state is kept between calls: the origin is read, the
// dialog is written, and failures travel back through the returned status and mfail.
PLTstatus vydx1CMGetISetDialogDefaults(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                       SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
PLTstatus vydx1C5GetISetDialogDefaults(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                       SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
PLTstatus vydx1MRGetISetDialogDefaults(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                       SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
PLTstatus vydx1CIGetISetDialogDefaults(ObjectPtr this_, PLTconstString originClassName, ObjectPtr originObject,
                                       SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail);
}

namespace {

// What getInfo adds after the inherited filling. A value without a branch there falls through to
// the plain return and behaves like Nothing, so a new one needs its own branch as well.
enum class Shows { Nothing, BoxInInches, RepresentedModel };

// The represented model's attribute, and the dialog's name for it.
const char* const kModelData[][2] = {
    {"Creator", "Creator"},           {"OwnerName", "OwnerName"},       {"LastUpdate", "DateUpdated"},
    {"CreationDate", "DateCreated"},  {"CurDbName", "DatabaseName"},    {"LifeCycleState", "LifeCycleState"},
    {"OwnerDirName", "CheckOutOwner"}, {"CheckedOut", "CheckedOut"}};

// Without an origin or a represented model the dialog stays as the inherited step filled it.
PLTstatus representedModel(const char* label, ObjectPtr dialog, ObjectPtr origin) {
  ObjectPtr model = nullptr;  // the origin's own
  // A null origin skips the lookup and leaves model null, so a missing origin and a missing model
  // both end at the next test, with status 0.
  if (origin) G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(origin, "g0ModRepOrig", &model));
  if (!model) return 0;
  // In each row the model's name comes first and the dialog's second: the model's LastUpdate lands
  // in DateUpdated, its OwnerDirName in CheckOutOwner.
  for (const auto& row : kModelData) {
    const char* v = attr(model, row[0]);
    const std::string value = v ? v : "";
    // A missing attribute is passed on as null and an empty one as an empty text; v is tested
    // again because value alone can no longer tell the two apart.
    G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, row[1], v ? value.c_str() : nullptr));
  }
  return 0;
}

PLTstatus getInfo(const char* cls, const char* label, Shows shows, ObjectPtr this_, PLTconstString originClassName,
                  ObjectPtr originObject, SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail) {
  // The origin and its class name are not among the checked arguments, so a null origin gets as
  // far as representedModel, which tests for it.
  PLTstatus st = Args(label, cls)
                     .need(this_, "this")
                     .need(mfail, "mfail")
                     .need(extraStr, "extraStr")
                     .need(extraObj, "extraObj")
                     .result();
  // This return comes before the trace is started, so a start is never left without its end.
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  // A return inside the lambda ends only the lambda, so the trace end below is reached whichever
  // step stops the work.
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_SetDialogDefaultsAtClass",
            _SetDialogDefaultsAtClass(cls, 1, this_, originClassName, originObject, extraStr, extraObj, mfail));
    // The origin is the source and the dialog the target, so the converted values do not land in
    // the origin.
    if (shows == Shows::BoxInInches) return x1dmubox::convertBox(label, originObject, this_, true, mfail);
    if (shows == Shows::RepresentedModel) return representedModel(label, this_, originObject);
    return 0;
  };
  st = steps();
  feput_trace_end(label, st, *mfail);
  return st;
}

}  // namespace

extern "C" PLTstatus vydx1CMGetISetDialogDefaults(ObjectPtr this_, PLTconstString originClassName,
                                                  ObjectPtr originObject, SetOfStrings* extraStr,
                                                  SetOfObjects* extraObj, integer* mfail) {
  return getInfo("x1CMGetI", "x1CMGetI:SetDialogDefaults", Shows::BoxInInches, this_, originClassName, originObject,
                 extraStr, extraObj, mfail);
}

extern "C" PLTstatus vydx1C5GetISetDialogDefaults(ObjectPtr this_, PLTconstString originClassName,
                                                  ObjectPtr originObject, SetOfStrings* extraStr,
                                                  SetOfObjects* extraObj, integer* mfail) {
  return getInfo("x1C5GetI", "x1C5GetI:SetDialogDefaults", Shows::BoxInInches, this_, originClassName, originObject,
                 extraStr, extraObj, mfail);
}

extern "C" PLTstatus vydx1MRGetISetDialogDefaults(ObjectPtr this_, PLTconstString originClassName,
                                                  ObjectPtr originObject, SetOfStrings* extraStr,
                                                  SetOfObjects* extraObj, integer* mfail) {
  return getInfo("x1MRGetI", "x1MRGetI:SetDialogDefaults", Shows::RepresentedModel, this_, originClassName,
                 originObject, extraStr, extraObj, mfail);
}

extern "C" PLTstatus vydx1CIGetISetDialogDefaults(ObjectPtr this_, PLTconstString originClassName,
                                                  ObjectPtr originObject, SetOfStrings* extraStr,
                                                  SetOfObjects* extraObj, integer* mfail) {
  return getInfo("x1CIGetI", "x1CIGetI:SetDialogDefaults", Shows::Nothing, this_, originClassName, originObject,
                 extraStr, extraObj, mfail);
}

// The entries repeat the function names exactly; renaming one of the functions means renaming its
// entry too.
METHOD_ENTRY(vydx1C5GetISetDialogDefaults)
METHOD_ENTRY(vydx1CIGetISetDialogDefaults)
METHOD_ENTRY(vydx1CMGetISetDialogDefaults)
METHOD_ENTRY(vydx1MRGetISetDialogDefaults)
