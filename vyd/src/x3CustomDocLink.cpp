// ProdBI: a CATPart, CATDrawing or CGM that CATIA V5 saved for a document the user drops
// on the workbench (x3DocumentLinkCatPrt, x3DocumentLinkCatDrw, x3DocumentLinkCgm). One
// road, the differences between the three kept as data: the file is registered from the
// request "rfile.vyd", related to the document and the document read, and CATIA gets
// exactly one order. A failure is written into the request for the CAD side and cancelled,
// and the pending request is set back whatever happened once the session was known.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {

const char kWkBnch[] = "x0WkBnch";
constexpr integer kFailed = 1001;

using CreateFile = PLTstatus (*)(PLTconstString, int, ObjectPtr, ObjectPtr, int, PLTconstString, integer*);

struct LinkKind {
  const char* label;
  const char* classConstant;  // of x0WkBnch: the class of the new file object
  CreateFile create;
  const char* createName;
  bool takesExchangeMap;  // the CATPart request's "COMMAND" names the map from now on
  bool classFirst;        // the class is read before the document is asked
  bool relates;           // x3CreateCgm relates the new CGM to the document itself
};

const LinkKind kCatPart{"ProdBI:x3DocumentLinkCatPrt", "x4CreateCatPartC", _x3CreateCatPrtAtClass, "x3CreateCatPrt",
                        true, false, true};
const LinkKind kCatDrawing{"ProdBI:x3DocumentLinkCatDrw", "x4CreateCatDrawC", _x3CreateCatDrwAtClass,
                           "x3CreateCatDrw", false, true, true};
const LinkKind kCgm{"ProdBI:x3DocumentLinkCgm", "x4CreateCgmC", _x3CreateCgmAtClass, "x3CreateCgm", false, true, false};

// Everything one link holds; released at the end whatever happened. The relation, the
// file object and the representation themselves stay in the database and the workbench.
struct Link {
  Link(const LinkKind& k, ObjectPtr d, ObjectPtr w, ObjectPtr c, ObjectPtr b, integer* m)
      : kind(k), label(k.label), doc(d), wb(w), comm(c), bg(b), mfail(m) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link() { sys_objset_rm(&request); }

  const LinkKind& kind;
  const char* label;
  ObjectPtr doc, wb, comm, bg;
  integer* mfail;
  const char* user = nullptr;  // the platform's
  const char* host = nullptr;  // the configuration's
  Str map, fileClass;
  std::string path, file;
  sysObjSet* request = nullptr;
  bool requestRead = false;
  Obj made, rel, rep;

  PLTstatus order(const char* what, integer* fail) const {
    Strs args;
    args.p = low_set_create_str(1);
    low_set_add_str(args.p, what);
    return x7SendOrderToV5(args.p, fail);
  }

  PLTstatus account() {
    string u = nullptr, h = nullptr;
    G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&u));
    user = u;
    G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&h, mfail));
    host = h;
    return 0;
  }

  PLTstatus readRequest() {
    G0_STEP(label, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(map.out(), mfail));
    const std::string m = map.c() ? map.c() : "";
    path = m + (m.rfind('/', 0) == 0 ? "/" : "\\") + "rfile.vyd";
    G0_STEP(label, "x7ReadFileToObjMgr", x7ReadFileToObjMgr(host, user, path.c_str(), &request, mfail));
    requestRead = request != nullptr;
    return 0;
  }

  // The server-side name of every listed component; the last one names the file. Each must
  // name a file of the exchange map: the file is registered from where the name points.
  PLTstatus fileName() {
    const char* list = sys_obj_slotvalue_get(sys_objset_obj_get(request, "ROOT"), "DOCCOMS");
    const sysStrListElements keys(list);
    const int n = keys.size();
    if (n == 0) {
      feput_trace(label, "no document components\n");
      *mfail = kFailed;
      return 0;
    }
    for (int i = 0; i < n; ++i) {
      const char* listed = keys[i];
      const std::string key = listed ? listed : "";
      sysObj* comp = key.empty() ? nullptr : sys_objset_obj_get(request, key.c_str());
      const char* location = comp ? sys_obj_slotvalue_get(comp, "EXTERNAL_LOCATION") : nullptr;
      Str name;
      G0_STEP(label, "x7GetSvrExchgFileInMap", x7GetSvrExchgFileInMap(location, name.out(), mfail));
      if (!name.c() || !*name.c()) {
        feput_trace(label, "no file named by [%s]\n", key.c_str());
        *mfail = kFailed;
        return 0;
      }
      file = name.c();
    }
    return 0;
  }

  PLTstatus classOfFile() {
    G0_STEP(label, kind.classConstant, g7fepGetConstant(kWkBnch, kind.classConstant, fileClass.out(), mfail));
    return 0;
  }

  // Everything up to the success order; a failure leaves *mfail set or returns a status.
  PLTstatus steps() {
    G0_STEP(label, "exchange file", readRequest());
    // The file is held to the map the request was read from, before the request names another.
    G0_STEP(label, "file name", fileName());
    if (kind.takesExchangeMap) G0_STEP(label, "x7StoreExchngMapInCom", x7StoreExchngMapInCom(request, mfail));
    if (kind.classFirst) G0_STEP(label, "file class", classOfFile());
    G0_STEP(label, "x3ValCreateForDoc", _x3ValCreateForDocAtClass(nullptr, 0, doc, file.c_str(), mfail));
    if (!kind.classFirst) G0_STEP(label, "file class", classOfFile());
    G0_STEP(label, "ConstructItem", _ConstructItem(fileClass.c(), 0, fileClass.c(), made.out(), mfail));
    G0_STEP(label, kind.createName, kind.create(nullptr, 0, made.p, doc, 0, file.c_str(), mfail));
    if (kind.relates) {
      const char* docClass = attr(doc, "Class");
      G0_STEP(label, "x3DocCreateCreRelCus",
              _x3DocCreateCreRelCus(docClass, 0, docClass, nullptr, doc, made.p, rel.out(), mfail));
    }
    G0_STEP(label, "x3DocumentRead", _x3DocumentReadAtClass(nullptr, 0, doc, wb, comm, bg, rep.out(), mfail));
    G0_STEP(label, "ROVUZIVOD_CREATEFORDOC_READY", order("ROVUZIVOD_CREATEFORDOC_READY", mfail));
    return 0;
  }

  // The failure for the CAD side in the request it wrote: the line of "93x0WkBnch020" and
  // "ACTION_SUCCESS" "0". The failed step's mfail stays the exit's answer.
  PLTstatus answerFailure() {
    Strs lines;
    lines.p = low_set_create_str(1);
    Str text;
    if (nlsGetText("93x0WkBnch020", nullptr, text.out()) == 0 && text.c()) low_set_add_str(lines.p, text.c());
    else feput_trace_failed(label, "nlsGetText 93x0WkBnch020");
    sysObj* root = sys_objset_obj_get(request, "ROOT");
    integer own = 0;
    G0_CALL(label, "x7SetStatsToRootObj", x7SetStatsToRootObj(lines.p, root, &own));
    sys_obj_slot_set(root, "ACTION_SUCCESS", "0");
    own = 0;
    if (x7WriteObjMgrToFile(host, user, path.c_str(), request, &own) != 0 || own != 0)
      feput_trace_failed(label, "x7WriteObjMgrToFile");
    return 0;
  }

  PLTstatus cancel() const {
    integer own = 0;
    PLTstatus st = order("ROVUZIVOD_CANCEL", &own);
    if (st != 0 || own != 0) feput_trace_failed(label, "ROVUZIVOD_CANCEL");
    return st;
  }

  void reset() const {
    integer own = 0;
    if (_g3ChngCommState(kWkBnch, 0, kWkBnch, "UNDEFINED_STATUS", &own) != 0 || own != 0)
      feput_trace(label, "Problem in g3ChngCommState");
  }
};

// Once the session is known, every way out cancels a failure towards CATIA and sets the
// pending request back; a failing status is still the exit's answer afterwards.
PLTstatus link(Link& l) {
  PLTstatus st = l.account();
  if (st != 0) return st;
  if (*l.mfail == 0) st = l.steps();
  // Before the request was read there is nothing of the CAD side's to answer in.
  if (st == 0 && *l.mfail != 0 && l.requestRead) st = l.answerFailure();
  if (st != 0 || *l.mfail != 0) {
    PLTstatus cancelled = l.cancel();
    if (st == 0) st = cancelled;
  }
  l.reset();
  return st;
}

PLTstatus linkDocument(const LinkKind& kind, const char* func, ObjectPtr doc, ObjectPtr wb, ObjectPtr comm,
                       ObjectPtr bg, integer* mfail) {
  PLTstatus st = x3::requireArgs(func, __LINE__,
                                 {{doc, "this"}, {wb, "WkBnchObj"}, {bg, "BackgroundItem"}, {mfail, "mfail"}});
  if (st != 0) return st;
  feput_trace_start(kind.label);
  *mfail = 0;
  Link l(kind, doc, wb, comm, bg, mfail);
  st = link(l);
  feput_trace_end(kind.label, st, *mfail);
  return st;
}

}  // namespace

extern "C" PLTstatus vydProdBIx3DocumentLinkCatPrt(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                  ObjectPtr BackgroundItem, integer* mfail) {
  return linkDocument(kCatPart, __func__, this_, WkBnchObj, commObj, BackgroundItem, mfail);
}
METHOD_ENTRY(vydProdBIx3DocumentLinkCatPrt)

extern "C" PLTstatus vydProdBIx3DocumentLinkCatDrw(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                  ObjectPtr BackgroundItem, integer* mfail) {
  return linkDocument(kCatDrawing, __func__, this_, WkBnchObj, commObj, BackgroundItem, mfail);
}
METHOD_ENTRY(vydProdBIx3DocumentLinkCatDrw)

extern "C" PLTstatus vydProdBIx3DocumentLinkCgm(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                               ObjectPtr BackgroundItem, integer* mfail) {
  return linkDocument(kCgm, __func__, this_, WkBnchObj, commObj, BackgroundItem, mfail);
}
METHOD_ENTRY(vydProdBIx3DocumentLinkCgm)
