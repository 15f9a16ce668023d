// PdmSessn: a program on the CATIA side loads a part by its number (x3ReadPartApi). The
// part is read into the workbench as a temporary assembly under the pending request
// "ASSEMBLY_GETCATALOG", transferred to CATIA into a new answer that replaces the request,
// and removed again. Once the request was made pending, every way out removes the
// temporary assembly, empties the context cache and sets the request back to "UNDEFINED".
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace pdms;
using g0tree::attr;
using g0tree::Obj;
using g0tree::Str;

namespace {

const char* orNone(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// The temporary read of one part, undone at the clean-up point once the request is pending.
struct TempRead {
  const char* label;
  integer* mfail;
  Obj wb;
  bool pending = false;
  bool resetFailed = false;  // the request could not be set back after the transfer
  TempRead(const char* l, integer* m) : label(l), mfail(m) {}
  TempRead(const TempRead&) = delete;
  TempRead& operator=(const TempRead&) = delete;
  ~TempRead() { undo(); }

  // The temporary assembly gone, the context cache empty, the request "UNDEFINED"; a
  // failure of the reset is traced and its mfail kept for the answer.
  void undo() {
    if (!pending) return;
    pending = false;
    if (x0CtxObjCache) {
      objDispose(x0CtxObjCache);
      x0CtxObjCache = nullptr;
    }
    integer own = 0;
    const char* cls = attr(wb.p, "Class");
    if (cls && _x3DeleteTempAss(cls, 0, cls, &own) != 0) feput_trace_failed(label, "_x3DeleteTempAss");
    feput_trace(label, "Set status back to UNDEFINED");
    own = 0;
    if (_g3ChngCommState(kWkBnch, 0, kWkBnch, "UNDEFINED", &own) != 0)
      feput_trace(label, "Problem setting status back to UNDEFINED");
    resetFailed = own != 0;
  }

  PLTstatus read(Query& q, ObjectPtr part, sysObjSet* answer, const std::string& exmap, const char* content,
                 int* readOk, SetOfStrings* lines) {
    SetOfStrings request = vydut_conv_objmgr_to_strlist(q.objMgr);
    PLTstatus dstat = _x3InitiateReadTmpMsg(kWkBnch, 0, kWkBnch, "ASSEMBLY_GETCATALOG", request, mfail);
    low_set_destroy(&request);
    if (failed(label, "_x3InitiateReadTmpMsg", dstat, *mfail)) return dstat;
    pending = true;
    G0_STEP(label, "g0DisplayInBrowser", _g3GlobVarPut(kGenWB, 0, kGenWB, "x0WBInfo", "g0DisplayInBrowser", "+", mfail));
    Str comm;
    G0_CALL(label, "g7fepGetConstant g0CommC", g0tree::getConstant(attr(wb.p, "Class"), "g0CommC", comm));
    Obj commObj;
    const std::string commName = std::string(comm.c() ? comm.c() : "") + "Obj";
    G0_STEP(label, "_g3GlobPtrGet comm", _g3GlobPtrGet(kGenWB, 0, kGenWB, commName.c_str(), commObj.out(), mfail));
    if (!commObj.p) {
      *mfail = kFailed;
      return show("23g2GWbGIt002", 0, *mfail, label, __LINE__);
    }
    if (!g0tree::isUnderParent(attr(part, "Class"), "Part")) {
      feput_trace(label, "Wrong class");
      *mfail = kFailed;
      return 0;
    }
    G0_STEP(label, "_x3ReadTmpAssAtClass", _x3ReadTmpAssAtClass(nullptr, 0, part, wb.p, commObj.p, wb.p, mfail));
    G0_STEP(label, "g0AcceptToCatia", _g3GlobVarPut(kGenWB, 0, kGenWB, "x0WBInfo", "g0AcceptToCatia", "+", mfail));
    Obj tmpItem;
    G0_STEP(label, "_g3GlobPtrGet TmpItem", _g3GlobPtrGet(kGenWB, 0, kGenWB, "TmpItem", tmpItem.out(), mfail));
    if (!tmpItem.p) {
      feput_trace(label, "No temporary object!");
      return 20;
    }
    int custom = 0;
    G0_STEP(label, "_x3SendCustomAttrPref", _x3SendCustomAttrPref(kWkBnch, 0, kWkBnch, &custom, mfail));
    G0_STEP(label, "x7ReStoreCtx", x7ReStoreCtx(kGenWB, &x0CtxObjCache, mfail));
    NVSET infos = nullptr;
    dstat = x7SetCatiaInfos(q.objMgr, &infos, mfail);
    if (!failed(label, "x7SetCatiaInfos", dstat, *mfail)) {
      SetOfStrings models = low_set_create_str(1), products = low_set_create_str(1);
      dstat = x7PartToCatia(tmpItem.p, wb.p, answer, "ROOT", "ROOT", orNone(exmap), q.account.host, q.account.user,
                            "ASSEMBLY_REREAD", models, products, 0, 0, custom ? "+" : "-", 1, "V5", 1, content, infos,
                            readOk, lines, mfail);
      failed(label, "x7PartToCatia", dstat, *mfail);
      low_set_destroy(&models);
      low_set_destroy(&products);
    }
    dlow_nvs_destroy(&infos);
    if (dstat || *mfail) return dstat;
    undo();
    return 0;
  }
};

// The part the request names, looked up by the site's exit; a class the schema does not
// know is dropped so that the exit's default class serves.
PLTstatus lookUp(Query& q, Obj& part, integer* mfail) {
  std::string cls = slot(q.cmd, "PART_CLASS");
  const std::string number = slot(q.cmd, "PART_NUMBER");
  int isClass = 1;
  metaIsClass(g0tree::meta(), cls.c_str(), &isClass);
  if (!cls.empty() && !isClass) {
    feput_trace(q.label, "Class %s does not exist. Using default.", cls.c_str());
    cls.clear();
  }
  if (number.empty()) return 0;
  const std::string rev = slot(q.cmd, "PART_REVISION"), seq = slot(q.cmd, "PART_SEQUENCE");
  PLTstatus dstat = _x3GetPartForCatiaApi(kWkBnch, 0, kWkBnch, orNone(cls), number.c_str(), orNone(rev), orNone(seq),
                                          part.out(), mfail);
  failed(q.label, "_x3GetPartForCatiaApi", dstat, *mfail);
  return dstat;
}

struct NewAnswer {
  sysObjSet* mgr = sys_objset_create();
  SetOfStrings lines = low_set_create_str(2);
  ~NewAnswer() {
    sys_objset_rm(&mgr);
    low_set_destroy(&lines);
  }
};

}  // namespace

extern "C" PDMS_IMPL(x3ReadPartApi) {
  PDMS_BEGIN(x3ReadPartApi);
  Query q("x3ReadPartApi", shape.label(), mfail);
  PLTstatus dstat = q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !q.proceed || !q.cmd) return shape.end(dstat);
  TempRead t(q.label, mfail);
  dstat = workbenchObject(q.label, kWkBnch, t.wb.out(), mfail);
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  if (!t.wb.p) {
    feput_trace(q.label, "No WorkBenchObject");
    *mfail = kFailed;
    return shape.end(0);
  }
  const std::string exmap = slot(q.cmd, "EXMAP"), content = slot(q.cmd, "XMAPCONTENT");
  Str svrContent;
  if (!content.empty()) {
    dstat = x7GetSvrExchgFileName(content.c_str(), svrContent.out(), mfail);
    sysObjSet* listed = nullptr;
    if (dstat == 0 && *mfail == 0)
      dstat = x7ReadFileToObjMgr(q.account.host, q.account.user, svrContent.c(), &listed, mfail);
    sys_objset_rm(&listed);
    if (failed(q.label, "exchange-map content", dstat, *mfail)) return shape.end(dstat);
  }
  Obj part;
  dstat = lookUp(q, part, mfail);
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  NewAnswer a;
  int readOk = 1;
  if (part.p) {
    dstat = t.read(q, part.p, a.mgr, exmap, svrContent.c(), &readOk, &a.lines);
    if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  }
  sysObj* root = sys_objset_obj_get(a.mgr, "ROOT");
  if (!root) sys_objset_obj_create(a.mgr, "ROOT", &root);
  const char* success = readOk ? "1" : "3";
  if (!part.p) {
    low_set_add_str(a.lines, "Part not found.");
    success = "0";
  } else if (t.resetFailed) {
    string text = nullptr;
    dstat = uiGetLastText(&text);
    if (dstat != 0) return shape.end(dstat);
    if (text) low_set_add_str(a.lines, low_trimwr(text));
    nlsStrFree(text);
    success = "0";
  }
  sys_obj_slot_set(root, "ACTION_SUCCESS", success);
  dstat = x7SetStatsToRootObj(a.lines, root, mfail);
  if (dstat == 0) dstat = x7WriteObjMgrToFile(q.account.host, q.account.user, q.fileName, a.mgr, mfail);
  if (dstat == 0 && *mfail == 0) dstat = q.restoreSaved(true);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3ReadPartApi)
