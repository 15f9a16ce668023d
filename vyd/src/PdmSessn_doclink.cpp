// PdmSessn: the document link requests of CATIA (x3CreateV5PrtDocFrFile,
// x3CreateV5DrwDocFrFile, x3CreateV5CgmDocFrFile) and their withdrawal
// (x3CancelCreateForDoc). A request is only made pending here; the link itself is made
// when the user drops a document onto the CATIA workbench.
#include <string>

#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"

using namespace pdms;

namespace {

// Runs the three link requests through one action, with a LinkKind row supplying what differs
// between them. linkRequest passes linkAction and a LinkRun to runFileRequest, and the action gets
// the LinkRun back through the untyped pointer. It fetches the account, finds the path, reads the
// file, checks the document and sends the read message, each step using results of earlier ones.
// Cancelling uses none of this and goes straight to cancelRequest.
struct LinkKind {
  const char* message;
  const char* catClass;  // the CATCLASSNAME the request must carry
  const char* workMode;
  bool storesExchangeMap;  // right after the read, before the checks
  FileRequestTraces traces;
};

struct LinkRun {
  // Held by reference, so the row must outlive the run; the constant rows below do.
  const LinkKind& kind;
  Account account;
  std::string path;
  sysObjSet* objMgr = nullptr;
  SetOfStrings strings = nullptr;
  explicit LinkRun(const LinkKind& k) : kind(k) {}
  ~LinkRun() {
    sys_objset_rm(&objMgr);
    low_set_destroy(&strings);
  }
};

PLTstatus linkAction(FileRequest& req, void* data, bool* done) {
  LinkRun& run = *static_cast<LinkRun*>(data);
  bool quiet = false;
  PLTstatus dstat = run.account.fetch(req.label, req.mfail);
  if (dstat != 0 || *req.mfail != 0) return dstat;
  dstat = requestPath(req.label, req.fileName, run.account, &run.path, &quiet, req.mfail);
  // A quiet end returns zero with *done untouched, so a zero status alone does not mean that the
  // request was made.
  if (dstat != 0 || *req.mfail != 0 || quiet) return dstat;
  dstat = x7ReadFileToObjMgr(run.account.host, run.account.user, run.path.c_str(), &run.objMgr, req.mfail);
  if (failed(req.label, "x7ReadFileToObjMgr", dstat, *req.mfail)) return dstat;
  if (run.kind.storesExchangeMap) {
    dstat = x7StoreExchngMapInCom(run.objMgr, req.mfail);
    if (failed(req.label, "x7StoreExchngMapInCom", dstat, *req.mfail)) return dstat;
  }
  sysObj* root = sys_objset_obj_get(run.objMgr, "ROOT");
  // Checked before the message goes out: a refused document returns zero with *done untouched and
  // nothing initiated.
  if (!namesOneDocument(req.label, root, run.kind.catClass)) return 0;
  // Converted before ACTION_SUCCESS is set below, so the message does not carry that answer. The
  // run keeps the list and releases it at its end.
  run.strings = vydut_conv_objmgr_to_strlist(run.objMgr);
  dstat = _x3InitiateReadMsg(kWkBnch, 0, kWkBnch, run.kind.workMode, run.strings, req.mfail);
  if (failed(req.label, "_x3InitiateReadMsg", dstat, *req.mfail)) return dstat;
  // The answer follows the restore: "2" in the file means the request is in place.
  if ((dstat = req.restoreEarlier()) != 0) return dstat;
  // Where this does not hold, the file is not rewritten, yet the request still counts as done.
  if (answersAt(run.kind.message, At::Success)) {
    sys_obj_slot_set(root, "ACTION_SUCCESS", "2");
    // Goes to the same host, user and path that the request was read from.
    dstat = x7WriteObjMgrToFile(run.account.host, run.account.user, run.path.c_str(), run.objMgr, req.mfail);
    if (failed(req.label, "x7WriteObjMgrToFile", dstat, *req.mfail)) return dstat;
  }
  *done = true;
  return 0;
}

PLTstatus linkRequest(const LinkKind& kind, SetOfStrings inputSet, const char* label, integer* mfail) {
  // Declared before the run, so the run's object set and strings are released while the request
  // still exists.
  FileRequest req(label, mfail);
  LinkRun run(kind);
  return runFileRequest(req, inputSet, kind.traces, linkAction, &run);
}

// Only this row stores the exchange map; the drawing and cgm rows go from the read straight to the
// document check.
const LinkKind kPart{"x3CreateV5PrtDocFrFile", "CATPart", "DOCUMENT_LINK_CATPART", true, {"To few parameters", "No WorkBenchObject"}};
const LinkKind kDrawing{"x3CreateV5DrwDocFrFile", "CATDrawing", "DOCUMENT_LINK_CATDRAWING", false,
                        {"Too few parameters", "No WorkBenchObject"}};
const LinkKind kCgm{"x3CreateV5CgmDocFrFile", "cgm", "DOCUMENT_LINK_CGM", false, {"Too few parameters", "!WkBnchObj"}};

}  // namespace

// The message name given here must equal the one in the row, since linkAction passes the row's
// text to answersAt. With x3CreateV5CgmDocFrFile the pasted entry name is
// vydPdmSessnx3CreateV5CgmDocFrFile.
#define PDMS_LINK(msg, kind)                                            \
  extern "C" PDMS_IMPL(msg) {                                           \
    PDMS_BEGIN(msg);                                                    \
    return shape.end(linkRequest(kind, inputSet, shape.label(), mfail)); \
  }                                                                     \
  METHOD_ENTRY(vydPdmSessn##msg)

PDMS_LINK(x3CreateV5PrtDocFrFile, kPart)
PDMS_LINK(x3CreateV5DrwDocFrFile, kDrawing)
PDMS_LINK(x3CreateV5CgmDocFrFile, kCgm)

extern "C" PDMS_IMPL(x3CancelCreateForDoc) {
  PDMS_BEGIN(x3CancelCreateForDoc);
  return shape.end(cancelRequest("x3CancelCreateForDoc", shape.label(), "86PdmSessn030", false, mfail));
}
METHOD_ENTRY(vydPdmSessnx3CancelCreateForDoc)
