// PdmSessn: the save-as requests of CATIA (x3SaveAsCATPartFrFile, x3SaveAsCATPartV4FrFl,
// x3SaveAsCATDrawFrFile, x3SaveAsCgmFrFile, x3SaveAsFromFile) and their withdrawal
// (x3CancelV5SaveAs). A request is only made pending in the workbench here; the save
// itself follows the user's drop.
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "sysutil/sys_file.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace pdms;

namespace {

// What sets one save-as request apart: the message name is the key for restoresAt and answersAt,
// catClass is what the document is checked against, and workMode is the state the workbench is
// asked to enter.
struct SaveAsKind {
  const char* message;
  const char* catClass;
  const char* workMode;
};

// Owns the strings, the object set and the list gathered on the way, so saveAsSteps can return at
// any point without releasing them. It must be passed by reference, because a copy would free the
// same buffers again. The kind is only referenced and has to outlive the run.
struct SaveAsRun {
  const SaveAsKind& kind;
  const char* label;
  integer* mfail;
  string fileName = nullptr, earlier = nullptr, wbWindow = nullptr;
  Account account;
  std::string path;
  sysObjSet* objMgr = nullptr;
  SetOfStrings strings = nullptr;
  SaveAsRun(const SaveAsKind& k, const char* l, integer* m) : kind(k), label(l), mfail(m) {}
  ~SaveAsRun() {
    for (string s : {fileName, earlier, wbWindow}) nlsStrFree(s);
    sys_objset_rm(&objMgr);
    low_set_destroy(&strings);
  }
};

// The request up to its hand-over to the workbench; *done once it is pending and the
// earlier window is current again.
PLTstatus saveAsSteps(SaveAsRun& run, SetOfStrings inputSet, bool* done) {
  *done = false;
  if (low_set_size(inputSet) < 1) {
    feput_trace(run.label, "To few parameters");
    *run.mfail = kFailed;
    return 0;
  }
  PLTstatus dstat = x7GetSvrExchgFileName(low_set_get_str(inputSet, 0), &run.fileName, run.mfail);
  if (failed(run.label, "x7GetSvrExchgFileName", dstat, *run.mfail)) return dstat;
  // Must be taken before the workbench is started or its window made current; later it would
  // record the workbench's window, and the restore at the end would do nothing.
  if ((dstat = currentWindow(&run.earlier)) != 0) return dstat;
  bool launchFailed = false;
  if ((dstat = ensureWorkbench(run.label, &launchFailed, run.mfail)) != 0 || *run.mfail != 0) return dstat;
  if ((dstat = workbenchWindow(run.label, &run.wbWindow, run.mfail)) != 0 || *run.mfail != 0) return dstat;
  if ((dstat = smSetSessionCurWindowId(run.wbWindow)) != 0) return dstat;
  dstat = x7SetDbScopeFrmPref(run.mfail);
  if (failed(run.label, "x7SetDbScopeFrmPref", dstat, *run.mfail)) return dstat;
  if ((dstat = run.account.fetch(run.label, run.mfail)) != 0 || *run.mfail != 0) return dstat;
  bool quiet = false;
  // A quiet end returns with dstat and mfail both 0 while *done is still false and no object set
  // has been read, so the caller writes nothing.
  dstat = requestPath(run.label, run.fileName, run.account, &run.path, &quiet, run.mfail);
  if (dstat != 0 || *run.mfail != 0 || quiet) return dstat;
  // From here on there is an object set, so even a request that stops later can be answered by
  // file if its kind answers at clean-up.
  dstat = x7ReadFileToObjMgr(run.account.host, run.account.user, run.path.c_str(), &run.objMgr, run.mfail);
  if (failed(run.label, "x7ReadFileToObjMgr", dstat, *run.mfail)) return dstat;
  sysObj* root = sys_objset_obj_get(run.objMgr, "ROOT");
  // A document that does not fit the kind is not reported through mfail here; the request just
  // ends without becoming pending.
  if (!namesOneDocument(run.label, root, run.kind.catClass)) return 0;
  // The request is flattened before ACTION_SUCCESS is set below, so the list handed to the
  // workbench does not carry that result.
  run.strings = vydut_conv_objmgr_to_strlist(run.objMgr);
  dstat = _x3InitiateReadMsg(kWkBnch, 0, kWkBnch, run.kind.workMode, run.strings, run.mfail);
  if (failed(run.label, "_x3InitiateReadMsg", dstat, *run.mfail)) return dstat;
  if (restoresAt(run.kind.message, At::Success) && (dstat = smSetSessionCurWindowId(run.earlier)) != 0) return dstat;
  sys_obj_slot_set(root, "ACTION_SUCCESS", "2");
  *done = true;
  return 0;
}

PLTstatus saveAsRequest(const SaveAsKind& kind, SetOfStrings inputSet, const char* label, integer* mfail) {
  SaveAsRun run(kind, label, mfail);
  bool done = false;
  PLTstatus dstat = saveAsSteps(run, inputSet, &done);
  // A non-zero status skips the answer altogether, whereas a non-zero mfail still reaches the
  // decision below.
  if (dstat != 0) return dstat;
  // Success needs a finished run; Cleanup does not. A run stopped by namesOneDocument has done
  // false and an object set, so its file is written only if the kind answers at Cleanup.
  const bool write = (done && answersAt(kind.message, At::Success)) || answersAt(kind.message, At::Cleanup);
  if (write && run.objMgr) {
    // A failure that the written file does not answer keeps its mfail.
    integer written = 0;
    dstat = x7WriteObjMgrToFile(run.account.host, run.account.user, run.path.c_str(), run.objMgr, &written);
    if (*mfail == 0) *mfail = written;
  }
  return dstat;
}

// The first member must equal the message name given to PDMS_SAVEAS below, since the window and
// answer rules are looked up by it. These constants have static lifetime, as the reference in
// SaveAsRun requires.
const SaveAsKind kPart{"x3SaveAsCATPartFrFile", "CATPart", "DOCUMENT_SAVE_AS_CATPART"};
const SaveAsKind kPartV4{"x3SaveAsCATPartV4FrFl", "model", "DOCUMENT_SAVE_AS_CATPARTV4"};
const SaveAsKind kDrawing{"x3SaveAsCATDrawFrFile", "CATDrawing", "DOCUMENT_SAVE_AS_CATDRAWING"};
const SaveAsKind kCgm{"x3SaveAsCgmFrFile", "cgm", "DOCUMENT_SAVE_AS_CGM"};

}  // namespace

// The message is pasted into the entry name, so it must be a bare identifier: x3SaveAsCgmFrFile
// registers vydPdmSessnx3SaveAsCgmFrFile.
#define PDMS_SAVEAS(msg, kind)                                               \
  extern "C" PDMS_IMPL(msg) {                                                \
    PDMS_BEGIN(msg);                                                         \
    return shape.end(saveAsRequest(kind, inputSet, shape.label(), mfail));   \
  }                                                                          \
  METHOD_ENTRY(vydPdmSessn##msg)

PDMS_SAVEAS(x3SaveAsCATPartFrFile, kPart)
PDMS_SAVEAS(x3SaveAsCATPartV4FrFl, kPartV4)
PDMS_SAVEAS(x3SaveAsCATDrawFrFile, kDrawing)
PDMS_SAVEAS(x3SaveAsCgmFrFile, kCgm)

namespace {

// The generic save-as: the kind of request follows the extension of the document's file.
PLTstatus saveAsFromFile(const char* label, SetOfStrings inputSet, integer* mfail) {
  ExchangeFile f;
  SetOfStrings strings = nullptr;
  bool noName = false;
  PLTstatus dstat = workbenchPrologue(label, inputSet, true, &f, &noName, mfail);
  if (dstat != 0 || *mfail != 0 || noName) return dstat;
  std::string extension;
  // The file is taken from the object named "1". If that object or its location is missing, the
  // extension stays empty, no mode is found and the request ends without an error.
  if (const char* loc = sys_obj_slotvalue_get(sys_objset_obj_get(f.objMgr, "1"), "EXTERNAL_LOCATION")) {
    string name = nullptr;
    dstat = x7GetSvrExchgFileName(loc, &name, mfail);
    if (dstat == 0 && *mfail == 0) {
      const char* ext = sys_pathfile_extension(name);
      // Copied into the string before name is freed below, so the extension does not depend on
      // that buffer.
      extension = ext ? ext : "";
    }
    nlsStrFree(name);
    if (failed(label, "x7GetSvrExchgFileName", dstat, *mfail)) return dstat;
  }
  // The comparison is exact, including case: "CATPart" selects a mode, "catpart" does not.
  const char* mode = extension == "CATPart" ? "DOCUMENT_SAVE_AS_CATPART"
                     : extension == "CATDrawing" ? "DOCUMENT_SAVE_AS_CATDRAWING"
                                                 : nullptr;
  if (extension == "CATProduct") feput_trace(label, "CATProduct is not supported");
  // Every other extension ends here with status 0 and no pending request; CATProduct differs only
  // in leaving a trace.
  if (!mode) return 0;
  strings = vydut_conv_objmgr_to_strlist(f.objMgr);
  dstat = _x3InitiateReadMsg(kWkBnch, 0, kWkBnch, mode, strings, mfail);
  // Released before the result is examined, so both outcomes free it. Unlike saveAsRequest, this
  // function sets no ACTION_SUCCESS and writes no answer file itself.
  low_set_destroy(&strings);
  failed(label, "_x3InitiateReadMsg", dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3SaveAsFromFile) {
  // Has to come first: it provides shape, which supplies the label and through which the status is
  // returned.
  PDMS_BEGIN(x3SaveAsFromFile);
  return shape.end(saveAsFromFile(shape.label(), inputSet, mfail));
}
METHOD_ENTRY(vydPdmSessnx3SaveAsFromFile)

extern "C" PDMS_IMPL(x3CancelV5SaveAs) {
  PDMS_BEGIN(x3CancelV5SaveAs);
  return shape.end(cancelRequest("x3CancelV5SaveAs", shape.label(), "86PdmSessn020", false, mfail));
}
METHOD_ENTRY(vydPdmSessnx3CancelV5SaveAs)
