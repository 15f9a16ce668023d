// The CGM create dialog x1CgmCre (InteractWithUser): it creates nothing itself but runs the
// create dialog of the CGM class for a new CGM object, prefilled with its own values, then
// copies the CGM file from the exchange map to the new object's place, takes the values
// back and makes the new CGM the dynamic CGM object's source. A CGM the real dialog
// created stays even when a later step fails.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/src/x0CatFiles.h"
#include "vyd/src/x0Shape.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {

const char kLabel[] = "x1CgmCre:InteractWithUser";
constexpr integer kFailed = 1001;

// The CGM file from the exchange map, where the CAD side and the file creation put it,
// to the new object's place, as the object's own user.
PLTstatus copyFile(ObjectPtr origin, ObjectPtr cgm, integer* mfail) {
  string sessionUser = nullptr, exmapHost = nullptr;  // the platform's, the configuration's
  G0_CALL(kLabel, "smGetSessionUsrName", smGetSessionUsrName(&sessionUser));
  G0_STEP(kLabel, "x7GetExmapHost", x7GetExmapHost(&exmapHost, mfail));
  Str objUser;
  G0_STEP(kLabel, "x7GetUsrName", x7GetUsrName(cgm, objUser.out(), mfail));
  // A new object knows its owner directory and relative path; its owner, host and full
  // path follow from them. The owner's name is stored with it: the file creation reads the
  // CGM back from the database and finds its owner by that name.
  G0_STEP(kLabel, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, cgm, mfail));
  G0_STEP(kLabel, "updateInFrame", x0catfiles::updateInFrame(kLabel, cgm, mfail));
  const char* file = attr(origin, "x0ExMapFileName");
  return x7CopyWorklocDir(exmapHost, sessionUser, attr(cgm, "HostName"), objUser.c(), file ? file : "",
                          attr(cgm, "FullPath"), nullptr, 0, mfail);
}

PLTstatus interact(ObjectPtr self, ObjectPtr origin, SetOfStrings* extraStr, SetOfObjects* extraObj, integer* mfail) {
  if (!origin) {
    feput_trace(kLabel, "originObject is NULL\n");
    *mfail = kFailed;
    return 0;
  }
  Str cgmClass;
  G0_STEP(kLabel, "g7fepGetConstant x4CgmClassC",
          g7fepGetConstant(attr(origin, "Class"), "x4CgmClassC", cgmClass.out(), mfail));
  Obj cgm, dialog;
  G0_STEP(kLabel, "ConstructItem", _ConstructItem(cgmClass.c(), 0, cgmClass.c(), cgm.out(), mfail));
  G0_STEP(kLabel, "SetUpDialog",
          _SetUpDialog(cgmClass.c(), 0, cgmClass.c(), "CreateDialogC", cgm.p, extraStr, extraObj, dialog.out(), mfail));
  G0_STEP(kLabel, "x7CopyAllPossibleAttrs to the dialog", x7CopyAllPossibleAttrs(&self, &dialog.p, mfail));
  Strs outStr;
  Objs outObj;
  G0_STEP(kLabel, "InteractWithUser",
          _InteractWithUserAtClass(nullptr, 0, dialog.p, cgmClass.c(), cgm.p, &outStr.p, outObj.out(), mfail));
  G0_STEP(kLabel, "copyFile", copyFile(origin, cgm.p, mfail));
  G0_STEP(kLabel, "x7CopyAllPossibleAttrs back", x7CopyAllPossibleAttrs(&dialog.p, &self, mfail));
  G0_STEP(kLabel, "g3SetSourceObject", _g3SetSourceObjectAtClass(nullptr, 0, origin, cgm.p, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx1CgmCreInteractWithUser(ObjectPtr thisObj, PLTconstString originClassName,
                                                ObjectPtr originObject, SetOfStrings* extraStr,
                                                SetOfObjects* extraObj, integer* mfail) {
  (void)originClassName;  // the CGM class is the origin object's class's to name
  PLTstatus dstat = Args("vydx1CgmCreInteractWithUser", "x1CgmCre")
                        .need(thisObj, "thisObj")
                        .need(mfail, "mfail")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .result();
  return x0shape::traced(kLabel, dstat, mfail, [&] { return interact(thisObj, originObject, extraStr, extraObj, mfail); });
}
METHOD_ENTRY(vydx1CgmCreInteractWithUser)
