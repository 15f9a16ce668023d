// The generic model g0GenMod: a file object for a CATIA file that has none yet, created
// through its class's create dialog with the file name, work location and description
// filled in (x3CreFileInteractive); a cancelled dialog is 1176, not a failure.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"

using namespace g0tree;

namespace {

// Keeps the trace readable and avoids handing a null pointer to %s: null and "" both appear as
// [NOT SET].
const char* orNotSet(const char* s) { return s && *s ? s : "NOT SET"; }

}  // namespace

extern "C" PLTstatus vydg0GenModx3CreFileInteractive(ObjectPtr thisObj, PLTconstString partnumber,
                                                    PLTconstString relPathInWL, PLTconstString worklocation,
                                                    PLTconstString worklocHost, PLTconstString username,
                                                    integer* mfail) {
  static const char label[] = "g0GenMod:x3CreFileInteractive";
  // The path, work location and host may be missing and are not checked. The part number must be
  // there, as it is put into the dialog and traced without orNotSet.
  PLTstatus dstat = Args("vydg0GenModx3CreFileInteractive", "g0GenMod")
                        .need(thisObj, "thisObj")
                        .need(partnumber, "partnumber")
                        .need(username, "username")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str dialogClass;
  Obj source;
  x0ctfile::CreateDialog d;
  auto body = [&]() -> PLTstatus {
    const char* cls = attr(thisObj, "Class");
    // The object's class chooses its create dialog through this constant, so a subclass can bring
    // a dialog of its own.
    G0_CALL(label, "g7fepGetConstant x4CreateDialogC", getConstant(cls, "x4CreateDialogC", dialogClass));
    G0_STEP(label, "ConstructDialog", d.construct(dialogClass.c(), cls, thisObj, mfail));
    // File name, location and description have to be set before interact, so that the user finds
    // them filled in.
    G0_STEP(label, "x3SetCatiaFileToDlg", _x3SetCatiaFileToDlgAtClass(nullptr, 0, d.dialog.p, relPathInWL, mfail));
    G0_CALL(label, "objSetAttribute", d.place(worklocation, worklocHost, partnumber));
    feput_trace(label, "New model file name   = [%s]\n", orNotSet(relPathInWL));
    feput_trace(label, "Default Work Location = [%s]\n", orNotSet(worklocation));
    feput_trace(label, "Work Location Host    = [%s]\n", orNotSet(worklocHost));
    feput_trace(label, "file from catia       = [%s]\n", orNotSet(attr(thisObj, "x0ExMapFileName")));
    feput_trace(label, "Description           = [%s]\n", partnumber);
    bool cancelled = false;
    G0_CALL(label, "InteractWithUser", d.interact(label, cls, thisObj, mfail, &cancelled));
    if (cancelled) feput_trace(label, "File Save canceled, no object generated\n");
    // interact is given mfail but runs under G0_CALL, so mfail is tested here by hand. Both a
    // cancelled dialog and a failure stop at this point, before any object is refreshed, and the
    // value in mfail goes to the caller.
    if (*mfail) return 0;
    G0_STEP(label, "g3GetSourceObject", _g3GetSourceObjectAtClass(nullptr, 0, thisObj, source.out(), mfail));
    // A model without a source object is refreshed itself. If there is a source, that one is
    // refreshed and then set on the model again, so that the model refers to the refreshed state.
    if (!source.p) return _RefreshDbObjectAtClass(nullptr, 0, thisObj, mfail);
    G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, source.p, mfail));
    return _g3SetSourceObjectAtClass(nullptr, 0, thisObj, source.p, mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3CreFileInteractive)
