// The frame that the creation of a CATIA V5 part and drawing from the CAD side's exchange
// map share: reading and checking the request "rfile.vyd" beside the file, the model
// information of its item, the create dialog that stores the new object, and the answer
// written back with the drop onto the CATIA workbench.
#include "vyd/src/x0CatCreate.h"

#include <cctype>

#include "plt/nvs.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x0CatFiles.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace x0catcreate {

namespace {

constexpr integer kRefused = x0catfiles::kRefused;

// Turns a bad request into a refusal, not an error: the status stays 0 and only mfail carries the
// code, so a caller that looks at the status alone would go on with a half-read request.
PLTstatus refuse(const char* label, const char* why, integer* mfail) {
  feput_trace(label, "%s\n", why);
  *mfail = kRefused;
  return 0;
}

}  // namespace

// A missing slot and an empty one look the same in the result; modelInfos asks for the raw slot
// value where the difference counts.
std::string slot(sysObj* obj, const char* name) {
  const char* v = obj ? sys_obj_slotvalue_get(obj, name) : nullptr;
  return v ? v : "";
}

// root and item point into mgr and end with it, so they are not released on their own and must not
// be used after it.
Request::~Request() {
  sys_objset_rm(&mgr);
  low_set_destroy(&lines);
  dlow_nvs_destroy(&infos);
}

PLTstatus Request::account() {
  // The list must exist before the object is created: x3CreateCatDrwObject does not accept a null
  // vStats.
  lines = low_set_create_str(4);
  bool set = false;
  G0_STEP(label, "SavMvP", x3::prefValue("SavMvP", "DfltCpyOwnerDirName", &workloc, &set, mfail));
  string u = nullptr, h = nullptr;
  G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&u));
  user = u;
  G0_STEP(label, "x7GetExmapHost", x7GetExmapHost(&h, mfail));
  host = h;
  // No default work location is no refusal: workDir and workHost stay empty, and the create dialog
  // keeps its own defaults.
  if (workloc.empty()) return 0;
  Obj wl;
  G0_STEP(label, "x7GetWorkLocObj", x7GetWorkLocObj(workloc.c_str(), wl.out(), mfail));
  // attr can give null, which a std::string must not be assigned.
  workDir = attr(wl.p, "FullPath") ? attr(wl.p, "FullPath") : "";
  workHost = attr(wl.p, "HostName") ? attr(wl.p, "HostName") : "";
  return 0;
}

// Uses host, user and workDir, so account has to run first. The later steps use root and item
// without testing them and may therefore run only after this has ended with status 0 and mfail 0.
PLTstatus Request::read(ObjectPtr doc, const char* catClass) {
  G0_CALL(label, "objSetAttribute x0ExMapFileName", objSetAttribute(obj, "x0ExMapFileName", file));
  G0_STEP(label, "x3CreateModelName",
          _x3CreateModelNameAtClass(nullptr, 0, obj, host, user, workDir.c_str(), doc, modelName.out(), mfail));
  G0_STEP(label, "exchange map", x0catfiles::checkInExchangeMap(label, file, mfail));
  Str head;
  head.reset(x7GetPathHead(host, user, file));
  if (!head.c() || !*head.c()) return refuse(label, "file without directory", mfail);
  // The separator is asked of the exchange-map host, because its file system need not be the one
  // this code runs on.
  std::string sep;
  G0_CALL(label, "osGetOsType2", x0ctfile::hostSeparator(label, host, user, &sep));
  if (sep.empty()) return refuse(label, "no file system of the exchange-map host", mfail);
  // With the head "/xmap" and the separator "/" this gives "/xmap/rfile.vyd"; dropAndWrite writes
  // the answer to the same path.
  path = std::string(head.c()) + sep + "rfile.vyd";
  G0_STEP(label, "x7ReadFileToObjMgr", x7ReadFileToObjMgr(host, user, path.c_str(), &mgr, mfail));
  root = sys_objset_obj_get(mgr, "ROOT");
  // A request without ROOT needs no test of its own: slot gives "" for a null object, which fails
  // the class comparison.
  const std::string cls = slot(root, "CATCLASSNAME");
  if (cls != catClass) {
    feput_trace(label, "Wrong object class, get '%s', exspected '%s'\n", cls.c_str(), catClass);
    return refuse(label, "request of another class", mfail);
  }
  const std::string items = slot(root, "SUBASSEMBLIES");
  const int n = sys_strlist_len(items.c_str());
  // A list of two items is refused as a whole; its first item is not created alone.
  if (n != 1) {
    feput_trace(label, "Found %d Items, exspected only one Item\n", n);
    return refuse(label, "not one item", mfail);
  }
  // One name in the list does not prove that the request holds an object of that name, hence the
  // test of item.
  const char* key = sys_strlist_index(items.c_str(), 0);
  item = key ? sys_objset_obj_get(mgr, key) : nullptr;
  if (!item) return refuse(label, "the item names no object", mfail);
  return 0;
}

// infos starts null and is filled only by dlow_nvs_set, so it stays null when no slot is copied;
// createDrawing tests for that before it links the drawing.
PLTstatus Request::modelInfos(bool* named) {
  const std::string list = slot(item, "MODEL_INFO");
  *named = sys_obj_slotvalue_get(item, "MODEL_INFO") != nullptr;
  const char* first = *named ? sys_strlist_index(list.c_str(), 0) : nullptr;
  sysObj* info = first ? sys_objset_obj_get(mgr, first) : nullptr;
  for (int i = 0, n = sys_obj_slot_count(info); i < n; ++i) {
    const char* name = sys_obj_slotname_iget(info, i);
    G0_CALL(label, "dlow_nvs_set", dlow_nvs_set(&infos, name, sys_obj_slotvalue_get(info, name)));
  }
  return 0;
}

// A failed lookup and an empty text add no line, and neither is reported to the caller.
void Request::addLastText(bool trimmed) {
  string text = nullptr;
  if (uiGetLastText(&text) == 0 && text && *text) low_set_add_str(lines, trimmed ? low_trimwr(text) : text);
  nlsStrFree(text);
}

// Changes the request in memory only; dropAndWrite brings it to the file. The attributes are
// copied as they stand, a missing one as "", so the object must be stored and its names inflated
// before.
PLTstatus Request::answerIdentity(const char* descAttr) {
  auto text = [&](const char* a) { return attr(obj, a) ? attr(obj, a) : ""; };
  const std::string working = text("WorkingRelativePath");
  const char* tail = x7GetPathTail(host, user, working.c_str());
  sys_obj_slot_set(root, "ACTION_SUCCESS", "1");
  // Only white space at the end is cut: " saved \n" becomes " saved". The cast to unsigned char is
  // needed because std::isspace is undefined for negative values, which non-ASCII bytes have where
  // char is signed.
  for (int i = 0; i < low_set_size(lines); ++i) {
    std::string line = low_set_get_str(lines, i) ? low_set_get_str(lines, i) : "";
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    sys_obj_slot_append(root, "STATS", line.c_str());
  }
  sys_obj_slot_set(item, "OBID", text("OBID"));
  sys_obj_slot_set(item, "DB_NAME", text("CurDbName"));
  sys_obj_slot_set(item, "DESCRIPTION", text(descAttr));
  sys_obj_slot_set(item, "SWAP", "1");
  sys_obj_slot_set(item, "CHANGEABLE", "1");
  sys_obj_slot_set(item, "EXTERNAL_LOCATION", tail ? tail : "");
  sys_obj_slot_set(item, "RELATIVE_PATH", text("x0ExMapName"));
  sys_obj_slot_set(item, "CLASSNAME", text("Class"));
  sys_obj_slot_set(item, "MODIFICATION_DATE_GMT", text("LastUpdate"));
  return 0;
}

// The write comes last, so a drop that fails or is refused returns before it and no answer is
// written. Without a workbench object the drop is skipped and the answer still goes out.
PLTstatus Request::dropAndWrite() {
  Obj wb;
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", wb.out(), mfail));
  if (wb.p && slot(root, "DROP_IN_WB") == "1") {
    Str window;
    G0_STEP(label, "g3GlobVarGet",
            _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0CatWBId", window.out(), mfail));
    Objs dropped;
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(dropped.out(), obj));
    G0_STEP(label, "g3DropOnGenWB",
            _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb.p, "CTWkBnchContainsItems", window.c(), dropped.p, mfail));
  }
  return x7WriteObjMgrToFile(host, user, path.c_str(), mgr, mfail);
}

PLTstatus runCreateDialog(const char* label, ObjectPtr obj, const char* defaultsClass, const DialogPresets& preset,
                          int interact, const char* cancelTrace, integer* mfail) {
  const char* cls = attr(obj, "Class");
  Str dialogClass;
  G0_CALL(label, "g7fepGetConstant x4CreateDialogC", getConstant(cls, "x4CreateDialogC", dialogClass));
  x0ctfile::CreateDialog d;
  G0_STEP(label, "ConstructDialog", d.construct(dialogClass.c(), defaultsClass, obj, mfail));
  G0_CALL(label, "objSetAttribute RelDirPath", objSetAttribute(d.dialog.p, "RelDirPath", preset.modelName));
  G0_CALL(label, "dialog presets", d.place(preset.workloc, preset.workHost, preset.description));
  // A cancel is no error status: the method returns 0 and the caller learns of it from mfail.
  if (interact == 1) {
    bool cancelled = false;
    G0_CALL(label, "InteractWithUser", d.interact(label, cls, obj, mfail, &cancelled));
    if (cancelled) feput_trace(label, "%s\n", cancelTrace);
    return 0;
  }
  // Without a user the dialog is validated and processed from here. Processing stores the object,
  // so it must not run after a validation that failed or set mfail.
  Strs bad;
  PLTstatus st =
      _ValidateDialogAtClass(nullptr, 0, d.dialog.p, cls, obj, &d.extraStr.p, d.extraObj.out(), &bad.p, mfail);
  if (st || *mfail) return st;
  return _ProcessDialogAtClass(nullptr, 0, d.dialog.p, cls, obj, &d.extraStr.p, d.extraObj.out(), mfail);
}

}  // namespace x0catcreate
