// PdmSessn: the dependent files of CATIA V5 models (x3GetDependentFiles): each model's
// vault file made available in the exchange map (current there, or copied or linked once
// per request), its answer slots as model or as component, and the models dropped into the
// workbench after their other versions were taken out of its tree.
#include <cstring>
#include <map>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

using namespace pdms;
using g0tree::attr;
using g0tree::Obj;
using g0tree::Objs;
using g0tree::Str;

namespace {

// What one request keeps until its end.
struct DepRun {
  Query q;
  integer* mfail;
  Str exmap;
  // Set by osExpandPath in openRequest and needed by placeFile for every path it joins, so no item
  // may be handled before openRequest has succeeded.
  integer pathFormat = -1;
  sysObjSet* content = nullptr;  // the exchange-map content file, or null
  NVSET catiaInfos = nullptr;
  SetOfObjects drop = nullptr;   // working copies to drop, in item order
  SetOfStrings copied = nullptr;  // exchange-map paths copied or linked in this request
  SetOfStrings lines = nullptr;   // version-check lines of every item
  // Goes false at the first item whose version check reports an unreadable file and is never set
  // back. It decides the final "ACTION_SUCCESS" and whether the collected lines are sent at all.
  bool allReadable = true;
  // From an item's key to the key of the component object made for it, for example "K1" to
  // "K1_COMPONENT". answerComponent fills it and rewriteItemList reads it once the items are done.
  std::map<std::string, std::string> componentKeys;
  bool useDbName = false;
  // The sets start null and are created at the end of openRequest, so a request that ends earlier
  // reaches the destructor with null sets.
  DepRun(const char* label, integer* m) : q("x3GetDependentFiles", label, m), mfail(m) {}
  DepRun(const DepRun&) = delete;
  DepRun& operator=(const DepRun&) = delete;
  ~DepRun() {
    sys_objset_rm(&content);
    dlow_nvs_destroy(&catiaInfos);
    ulyObjDisposeAll(&drop);
    low_set_destroy(&copied);
    low_set_destroy(&lines);
  }
};

// An attribute that is not there reads as "", so callers can compare the result or pass it on
// without a null test.
std::string text(ObjectPtr o, const char* name) {
  const char* v = attr(o, name);
  return v ? v : "";
}

// The status of objGetClass is not looked at; a call that leaves the name null gives "".
std::string classOf(ObjectPtr o) {
  string cls = nullptr;
  objGetClass(o, &cls);
  return cls ? cls : "";
}

// The content file the CAD side names: its server-side name (the one rule for names of the
// CAD side's exchange files), read as the session user. Its refusal is no failure: the
// reader has shown why, and the request goes on without it.
PLTstatus readContentFile(DepRun& r) {
  const char* named = sys_obj_slotvalue_get(r.q.cmd, "XMAPCONTENT");
  if (!named || !*named) return 0;
  Str name;
  PLTstatus dstat = x7GetSvrExchgFileName(named, name.out(), r.mfail);
  if (failed(r.q.label, "x7GetSvrExchgFileName", dstat, *r.mfail)) return dstat;
  if (sys_string_len(name.c()) < 1) return 0;
  dstat = x7ReadFileToObjMgr(r.q.account.host, r.q.account.user, name.c(), &r.content, r.mfail);
  // A zero status with mfail set is a refusal by the reader. mfail has to be cleared here because
  // the callers test it after each step and would end the request. With content null again,
  // placeFile skips the time comparison and looks for the file itself. A nonzero status is still
  // passed up.
  if (dstat == 0 && *r.mfail != 0) {
    feput_trace(r.q.label, "Exchange map content file not read, going on without it");
    *r.mfail = 0;
    sys_objset_rm(&r.content);
  }
  return dstat;
}

// Before any file is named: the exchange map, the CATIA version, the content file, the map
// readable, its path format.
// *quiet: the map cannot be read, the message ends without answer.
PLTstatus openRequest(DepRun& r, bool* quiet) {
  *quiet = false;
  const char* label = r.q.label;
  // Stored before it is read back: the read that follows has no request argument and gets the map
  // from what this call has put away.
  PLTstatus dstat = x7StoreExchngMapInCom(r.q.objMgr, r.mfail);
  if (failed(label, "x7StoreExchngMapInCom", dstat, *r.mfail)) return dstat;
  dstat = x7ReadExchngMapInCom(r.exmap.out(), r.mfail);
  if (failed(label, "x7ReadExchngMapInCom", dstat, *r.mfail)) return dstat;
  if (r.q.cmd) {
    dstat = x7SetCatiaInfos(r.q.objMgr, &r.catiaInfos, r.mfail);
    if (failed(label, "x7SetCatiaInfos", dstat, *r.mfail)) return dstat;
    if ((dstat = readContentFile(r)) != 0) return dstat;
  }
  int exists = 0;
  dstat = x7FileExists(r.q.account.host, r.q.account.user, r.exmap.c(), &exists, r.mfail);
  if (failed(label, "x7FileExists", dstat, *r.mfail)) return dstat;
  if (exists != 1) {
    feput_trace(label, "Exchange map %s not readable", r.exmap.c() ? r.exmap.c() : "");
    *quiet = true;
    return 0;
  }
  // Only the path format is wanted from the expansion. The expanded text is freed at once, and
  // placeFile joins file names to the map path as it was read.
  string expanded = nullptr;
  dstat = osExpandPath(r.q.account.host, r.q.account.user, r.exmap.c(), &expanded, &r.pathFormat);
  nlsStrFree(expanded);
  if (dstat != 0) {
    feput_trace_failed(label, "osExpandPath");
    return dstat;
  }
  // The setting matters only to findFiles, which runs per item, so an empty list skips the lookup.
  // The comparison is exact: "ON" turns it on, while "on" or a missing value leaves it off.
  if (listLength(sys_objset_obj_get(r.q.objMgr, "ROOT"), "ITEMLIST") > 0) {
    string v = nullptr;
    if ((dstat = cfgGetValue("VYD_USE_DB_NAME", &v)) != 0) {
      feput_trace_failed(label, "cfgGetValue");
      return dstat;
    }
    r.useDbName = v && std::strcmp(v, "ON") == 0;
  }
  r.drop = low_set_create(8);
  r.copied = low_set_create_str(8);
  r.lines = low_set_create_str(4);
  return 0;
}

// The files of that OBID, in its database when the configuration asks. The
// database query's own refusal is not looked at: the found set decides, as for the plain
// query the set alone decides once it succeeded.
PLTstatus findFiles(DepRun& r, const std::string& id, const std::string& db, SetOfObjects* found) {
  // The steps are chained on dstat, so a failed one skips the rest, but the select is disposed on
  // every path.
  SqlPtr select = nullptr;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OBID", id.c_str());
  if (dstat == 0) {
    // Both conditions are needed: with the setting on, an item without "DB_NAME" still goes to the
    // plain query.
    if (r.useDbName && !db.empty()) {
      dstat = _QueryWhereByDbName("x0CTFile", 0, "x0CTFile", select, 1, db.c_str(), found, r.mfail);
      *r.mfail = 0;
    } else {
      dstat = _QueryWhere("x0CTFile", 0, "x0CTFile", select, found, r.mfail);
    }
  }
  oiSqlDispose(&select);
  failed(r.q.label, "QueryWhere", dstat, *r.mfail);
  return dstat;
}

// Two paired lists appended element by element, an empty element as " ", when both exist,
// are not empty and have the same length.
void appendPairs(sysObj* obj, const char* names, const char* values, SetOfStrings a, SetOfStrings v) {
  const int n = low_set_size(a);
  if (!a || !v || n == 0 || n != low_set_size(v)) return;
  for (int i = 0; i < n; ++i) {
    const char* x = low_set_get_str(a, i);
    const char* y = low_set_get_str(v, i);
    // The blank keeps the two slots in step. Names "A", "" with values "1", "2" are appended as
    // "A", " " and "1", "2", so the second value still has a partner at its own position.
    sys_obj_slot_append(obj, names, x && *x ? x : " ");
    sys_obj_slot_append(obj, values, y && *y ? y : " ");
  }
}

// Custom data of an object when the site sends it.
PLTstatus customData(DepRun& r, sysObj* obj, ObjectPtr of, const char* objectId) {
  int send = 0;
  PLTstatus dstat = _x3SendCustomAttrPref(kWkBnch, 0, kWkBnch, &send, r.mfail);
  // One return for two endings: a failure goes up with its status, and a site that does not send
  // custom data returns 0 with nothing written on the object.
  if (failed(r.q.label, "_x3SendCustomAttrPref", dstat, *r.mfail) || send != 1) return dstat;
  const std::string cls = classOf(of);
  SetOfStrings names = nullptr, values = nullptr;
  dstat = _x3GetCustomDataForCAD(cls.c_str(), 0, cls.c_str(), of, objectId, &names, &values, r.mfail);
  if (!failed(r.q.label, "_x3GetCustomDataForCAD", dstat, *r.mfail))
    appendPairs(obj, "CUSTOM_ATTRS", "CUSTOM_VALS", names, values);
  low_set_destroy(&names);
  low_set_destroy(&values);
  return dstat;
}

// A validation whose refusal is an answer "0", never a failure.
void answerCheck(sysObj* obj, const char* slotName, PLTstatus dstat, integer* mfail) {
  // The validation runs as an argument of this call, so mfail comes in as a pointer and is read
  // here, after the validation has finished. A status of 0 with mfail 1001 writes "0" and with
  // mfail 0 writes "1"; a nonzero status writes no slot. mfail is cleared each time so that the
  // next step does not take the refusal for its own.
  if (dstat == 0) sys_obj_slot_set(obj, slotName, *mfail != 0 ? "0" : "1");
  *mfail = 0;
}

// The item answered as the geometry of a component part.
PLTstatus answerComponent(DepRun& r, const char* key, sysObj* item, ObjectPtr model, ObjectPtr part,
                          const std::string& path) {
  const char* label = r.q.label;
  // The answer is split over two objects: a new one for the part, which points back to the item
  // through "PRODUCT", and the item itself, which goes on to describe the file.
  const std::string compKey = std::string(key) + "_COMPONENT";
  sysObj* comp = nullptr;
  sys_objset_obj_create(r.q.objMgr, compKey.c_str(), &comp);
  sys_obj_slot_set(comp, "PRODUCT", key);
  sys_obj_slot_set(comp, "ISCOMPONENT", "1");
  r.componentKeys[key] = compKey;
  sys_obj_slot_set(comp, "GET_SUCCESS", "1");
  PLTstatus dstat = x7SetObjMgrUserDefProps(comp, part, r.mfail);
  if (failed(label, "x7SetObjMgrUserDefProps", dstat, *r.mfail)) return dstat;
  const std::string partObid = text(part, "OBID");
  const std::string partCls = classOf(part);
  SetOfStrings names = nullptr, values = nullptr;
  dstat = _x3GetStdDataForCADExt(partCls.c_str(), 0, partCls.c_str(), part, nullptr, partObid.c_str(), &names, &values, r.mfail);
  if (!failed(label, "_x3GetStdDataForCADExt", dstat, *r.mfail))
    appendPairs(comp, "STANDARD_ATTRS", "STANDARD_VALS", names, values);
  low_set_destroy(&names);
  low_set_destroy(&values);
  if (dstat != 0 || *r.mfail != 0) return dstat;
  if ((dstat = customData(r, comp, part, partObid.c_str())) != 0 || *r.mfail != 0) return dstat;
  // The features are read from the model but written on the component object, under the part's
  // OBID.
  dstat = x7GetFeatureExtAndSet(r.q.objMgr, comp, model, nullptr, partObid.c_str(), nullptr, nullptr, r.mfail);
  if (failed(label, "x7GetFeatureExtAndSet", dstat, *r.mfail)) return dstat;
  sys_obj_slot_set(comp, "EDESC_ID", partObid.c_str());
  sys_obj_slot_set(comp, "CLASSNAME", partCls.c_str());
  sys_obj_slot_set(comp, "DB_NAME", text(part, "CurDbName").c_str());
  // This "CHANGEABLE" is about saving the part; the item gets one of its own further down, about
  // saving the model. The two can differ.
  answerCheck(comp, "CHANGEABLE", _x3ValidateSavePartAtClass(nullptr, 0, part, r.mfail), r.mfail);
  answerCheck(comp, "CREATE_PRD_REL", _x3ValidatePrdRelCreateAtClass(nullptr, 0, part, r.mfail), r.mfail);
  Str desc;
  dstat = _x3GetDescriptionInCADAtClass(nullptr, 0, part, desc.out(), r.mfail);
  if (failed(label, "_x3GetDescriptionInCAD", dstat, *r.mfail)) return dstat;
  sys_obj_slot_set(comp, "DESCRIPTION", desc.c());

  // From here on the slots go to the item, which stands for the geometry file: location, class,
  // database and time are the model's, not the part's.
  sys_obj_slot_set(item, "ISCOMPONENT", "1");
  int standard = 0;
  dstat = _x3IsStandardPartAtClass(nullptr, 0, part, partObid.c_str(), &standard, r.mfail);
  if (failed(label, "_x3IsStandardPart", dstat, *r.mfail)) return dstat;
  sys_obj_slot_set(item, "IS_STD_PART", standard == 1 ? "1" : "0");
  sys_obj_slot_set(item, "EXTERNAL_LOCATION", path.c_str());
  sys_obj_slot_set(item, "OBID", sys_obj_slotvalue_get(item, "ID"));
  sys_obj_slot_set(item, "CLASSNAME", classOf(model).c_str());
  sys_obj_slot_set(item, "DB_NAME", text(model, "CurDbName").c_str());
  answerCheck(item, "CHANGEABLE", _x3ValidateSaveModelAtClass(nullptr, 0, model, r.mfail), r.mfail);
  sys_obj_slot_set(item, "MODIFICATION_DATE_GMT", text(model, "LastUpdate").c_str());
  ObjectPtr copy = nullptr;
  // The set gets a copy because DepRun disposes what is in drop at its end, while part stays with
  // the caller. For a component it is the part that is dropped, not the model.
  if ((dstat = objCopy(part, &copy)) == 0) low_set_add(r.drop, copy);
  return dstat;
}

// The item answered as a model.
PLTstatus answerModel(DepRun& r, sysObj* item, ObjectPtr model, const std::string& path) {
  const char* label = r.q.label;
  sys_obj_slot_set(item, "GET_SUCCESS", "1");
  sys_obj_slot_set(item, "OBID", sys_obj_slotvalue_get(item, "ID"));
  sys_obj_slot_set(item, "EXTERNAL_LOCATION", path.c_str());
  sys_obj_slot_set(item, "MODIFICATION_DATE_GMT", text(model, "LastUpdate").c_str());
  // Called before "x0DescInCatia" is read for the description below.
  PLTstatus dstat = _InflateModelnameAtClass(nullptr, 0, model, r.mfail);
  if (failed(label, "InflateModelname", dstat, *r.mfail)) return dstat;
  sys_obj_slot_set(item, "DESCRIPTION", text(model, "x0DescInCatia").c_str());
  answerCheck(item, "CHANGEABLE", _ValidateMsgAccessAtClass(nullptr, 0, model, "Edit", r.mfail), r.mfail);
  // The chain stops at the first call that returns a nonzero status or sets mfail, so a later call
  // cannot cover an earlier refusal. The single trace text stands for all four calls.
  if ((dstat = x7SetObjMgrStdAttrs(item, model, nullptr, r.mfail)) != 0 || *r.mfail != 0 ||
      (dstat = x7SetObjMgrParameter(item, model, r.mfail)) != 0 || *r.mfail != 0 ||
      (dstat = x7GetFeatureExtAndSet(r.q.objMgr, item, model, nullptr, nullptr, nullptr, nullptr, r.mfail)) != 0 ||
      *r.mfail != 0 || (dstat = x7SetObjMgrUserDefProps(item, model, r.mfail)) != 0 || *r.mfail != 0) {
    failed(label, "the model's attributes", dstat, *r.mfail);
    return dstat;
  }
  if ((dstat = customData(r, item, model, sys_obj_slotvalue_get(item, "ID"))) != 0 || *r.mfail != 0) return dstat;
  ObjectPtr copy = nullptr;
  if ((dstat = objCopy(model, &copy)) == 0) low_set_add(r.drop, copy);
  return dstat;
}

// The file in the exchange map current, present or copied (once).
PLTstatus placeFile(DepRun& r, sysObj* item, ObjectPtr model, const std::string& owner, std::string* path) {
  const char* label = r.q.label;
  Str name;
  // The cheapest answer is tried first: the time noted in the content file, then the file on disk,
  // then the paths already handled in this request, and only then a copy or link. The path is set
  // before any of these returns, since the item's "EXTERNAL_LOCATION" needs it in each case.
  PLTstatus dstat = x7GetFilenameForExmap(model, name.out(), r.mfail);
  if (failed(label, "x7GetFilenameForExmap", dstat, *r.mfail)) return dstat;
  string joined = sysIndConstructPath(r.pathFormat, r.exmap.c(), name.c());
  *path = joined ? joined : "";
  nlsStrFree(joined);
  const std::string lastUpdate = text(model, "LastUpdate");
  if (r.content) {
    const char* id = sys_obj_slotvalue_get(item, "ID");
    if (sysObj* entry = id ? sys_objset_obj_get(r.content, id) : nullptr) {
      const char* mod = sys_obj_slotvalue_get(entry, "MODTIME");
      // The times are compared as text, so they must agree character by character. A match returns
      // before the disk is looked at; an entry without "MODTIME" counts as "".
      if ((mod ? mod : "") == lastUpdate) {
        sys_obj_slot_set(item, "USE_FILE_IN_EXMAP", "1");
        return 0;
      }
    }
  }
  int exists = 0;
  dstat = x7FileExists(r.q.account.host, r.q.account.user, path->c_str(), &exists, r.mfail);
  if (failed(label, "x7FileExists", dstat, *r.mfail) || exists == 1) return dstat;
  int done = 0;
  // A second item with the same path returns here with status 0 and is answered like the first,
  // without another transfer.
  if ((dstat = x7FileExistsInObjectSet(r.copied, path->c_str(), &done, r.mfail)) != 0 || done == 1) return dstat;
  // The source is read as the file's owner on the model's host; the target is written as the
  // session user on the session's host.
  dstat = x7CopyOrLinkCATIAFile(kWkBnch, "V5", 1, attr(model, "HostName"), owner.c_str(), attr(model, "FullPath"),
                                r.q.account.host, r.q.account.user, path->c_str(), r.mfail);
  failed(label, "x7CopyOrLinkCATIAFile", dstat, *r.mfail);
  return dstat;
}

// For one item.
PLTstatus answerItem(DepRun& r, const char* key, sysObj* item) {
  const char* label = r.q.label;
  // Returning 0 skips this item alone; any other status would end the whole request.
  if (!item) {
    feput_trace(label, "No object for item '%s', skipped", key);
    return 0;
  }
  const std::string id = slot(item, "ID"), db = slot(item, "DB_NAME");
  Objs found;
  PLTstatus dstat = findFiles(r, id, db, found.out());
  if (dstat != 0 || *r.mfail != 0) return dstat;
  // Kept because the version check works on the set itself and may leave fewer files in it. The
  // comparison below tells "refused by version" from "not found" by this number.
  const int before = found.size();
  int readable = 1;
  if (before > 0) {
    dstat = x7ValReadFileCatVer(r.catiaInfos, found.out(), &r.lines, &readable, r.mfail);
    if (failed(label, "x7ValReadFileCatVer", dstat, *r.mfail)) return dstat;
    if (readable != 1) r.allReadable = false;
  }
  // Exactly one file must remain. One found and none left after the check shows the version line;
  // none found, or two found and two left, shows the text with the OBID.
  if (found.size() != 1) {
    if (found.size() < before) {
      // The lines pile up over all items, so the last one is taken as the line of the check just
      // made.
      const int n = low_set_size(r.lines);
      if (n > 0) dstat = uiShowExternalString(low_set_get_str(r.lines, n - 1), 1, "PdmSessn", label, __LINE__);
    } else {
      dstat = uiShowText1("85PdmSessn010", "DESC", id.c_str(), 1, 0, "PdmSessn", label, __LINE__);
    }
    // The refusal belongs to this item: mfail stays 0, and when the text could be shown the
    // request goes on with the next item.
    sys_obj_slot_set(item, "GET_SUCCESS", "0");
    return dstat;
  }
  Obj model;
  dstat = x7SupplyObject(found.at(0), model.out(), r.mfail);
  if (failed(label, "x7SupplyObject", dstat, *r.mfail)) return dstat;
  // The host first: the exchange-map name takes the extension off by the host's path format.
  dstat = _InflateHostAndFullPathAtClass(nullptr, 0, model.p, nullptr, r.mfail);
  if (!failed(label, "InflateHostAndFullPath", dstat, *r.mfail))
    dstat = _x3InflateExMapNameV5AtClass(nullptr, 0, model.p, r.mfail);
  if (failed(label, "x3InflateExMapNameV5", dstat, *r.mfail)) return dstat;
  sys_obj_slot_set(item, "RELATIVE_PATH", text(model.p, "x0ExMapName").c_str());
  Str owner;
  dstat = x7GetUsrName(model.p, owner.out(), r.mfail);
  if (failed(label, "x7GetUsrName", dstat, *r.mfail)) return dstat;
  int exists = 0;
  // The vault file is looked for as its owner before placeFile runs, so a missing source becomes
  // this item's "GET_SUCCESS" of "0" rather than a failed copy that ends the request.
  dstat = x7FileExists(attr(model.p, "HostName"), owner.c(), attr(model.p, "FullPath"), &exists, r.mfail);
  if (failed(label, "x7FileExists", dstat, *r.mfail)) return dstat;
  if (exists != 1) {
    sys_obj_slot_set(item, "GET_SUCCESS", "0");
    return uiShowText1("85PdmSessn020", "FILE", attr(model.p, "FullPath"), 1, 0, "PdmSessn", label, __LINE__);
  }
  std::string path;
  if ((dstat = placeFile(r, item, model.p, owner.c() ? owner.c() : "", &path)) != 0 || *r.mfail != 0) return dstat;
  Obj part;
  dstat = _x3GetCmpPartForModel(kWkBnch, 0, kWkBnch, model.p, part.out(), r.mfail);
  if (failed(label, "_x3GetCmpPartForModel", dstat, *r.mfail)) return dstat;
  // Whether a component part was found for the model decides the form of the answer; the file has
  // been placed in either case.
  return part.p ? answerComponent(r, key, item, model.p, part.p, path) : answerModel(r, item, model.p, path);
}

// Each item key that has a component object stands for it in "ITEMLIST".
void rewriteItemList(DepRun& r, sysObj* root) {
  // Without components the list stays exactly as the CAD side wrote it.
  if (r.componentKeys.empty() || !root) return;
  const char* list = sys_obj_slotvalue_get(root, "ITEMLIST");
  int n = 0;
  char** keys = nullptr;
  if (list) sys_strlist_split(list, &n, &keys);
  std::string out;
  for (int i = 0; i < n; ++i) {
    auto it = r.componentKeys.find(keys[i]);
    // Each key is put in braces again. With a component for K1 only, the keys K1 and K2 become
    // "{K1_COMPONENT} {K2}". The item K1 keeps its object and is reached through the component's
    // "PRODUCT".
    out += (i ? " {" : "{") + (it == r.componentKeys.end() ? std::string(keys[i]) : it->second) + "}";
  }
  sys_strlist_split_free(n, keys);
  sys_obj_slot_set(root, "ITEMLIST", out.c_str());
}

// Other versions out of the tree, then the drop onto the workbench.
PLTstatus dropModels(DepRun& r) {
  if (low_set_size(r.drop) == 0) return 0;
  Obj wb;
  PLTstatus dstat = workbenchObject(r.q.label, kWkBnch, wb.out(), r.mfail);
  // No workbench object and no mfail is a normal end: nothing is dropped and the answer is still
  // written.
  if (dstat != 0 || *r.mfail != 0 || !wb.p) return dstat;
  dstat = x7RemModSuccessorsFrWB(r.drop, r.mfail);
  if (failed(r.q.label, "x7RemModSuccessorsFrWB", dstat, *r.mfail)) return dstat;
  dstat = _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb.p, "CTWkBnchContainsItems", r.q.wbWindow, r.drop, r.mfail);
  failed(r.q.label, "_g3DropOnGenWB", dstat, *r.mfail);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3GetDependentFiles) {
  PDMS_BEGIN(x3GetDependentFiles);
  DepRun r(shape.label(), mfail);
  PLTstatus dstat = r.q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !r.q.proceed) return shape.end(dstat);
  bool quiet = false;
  if ((dstat = openRequest(r, &quiet)) != 0 || *mfail != 0 || quiet) return shape.end(dstat);
  dstat = walkItems(r.q, mfail, [&](const char* key, sysObj* item) { return answerItem(r, key, item); });
  if (dstat != 0 || *mfail != 0) return shape.end(dstat);
  sysObj* root = sys_objset_obj_get(r.q.objMgr, "ROOT");
  // Has to come after the walk, when all component keys are known, and before writeBack, which
  // sends the list.
  rewriteItemList(r, root);
  if ((dstat = dropModels(r)) != 0 || *mfail != 0) return shape.end(dstat);
  // Unreadable files do not stop the answer: it is written with "0", and the version lines go
  // along.
  sys_obj_slot_set(root, "ACTION_SUCCESS", r.allReadable ? "1" : "0");
  if (!r.allReadable) {
    // Each line as the version check wrote it, trailing white space removed.
    SetOfStrings trimmed = low_set_create_str(4);
    for (int i = 0; i < low_set_size(r.lines); ++i) {
      std::string l = low_set_get_str(r.lines, i) ? low_set_get_str(r.lines, i) : "";
      // For "abc \n" the last kept character is at 2, so the erase starts at 3. A line of white
      // space only gives npos, and npos + 1 is 0, so the whole line is emptied.
      l.erase(l.find_last_not_of(" \t\r\n") + 1);
      low_set_add_str(trimmed, l.c_str());
    }
    dstat = r.q.putStats(root, trimmed);
    low_set_destroy(&trimmed);
    if (dstat != 0) return shape.end(dstat);
  }
  dstat = r.q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetDependentFiles)
