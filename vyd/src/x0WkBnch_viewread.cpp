// x0WkBnch: a PLMXML file of the viewer directory brought back into the workbench. The
// viewer transfer put the workbench identifiers into the user data of the file's product
// instances; what the file still holds is found in the workbench tree along its structure,
// marked alone (an item, or only the models of it that the file keeps) and sent to CATIA.
// Parts of the file that the workbench no longer holds at their place are named to the
// user. The file is read line by line, only in the product-view form the transfer writes,
// within the bound of a file from outside.
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fep/feputil/g7Funcs.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/constructrel.h"
#include "plt/msg.h"
#include "plt/setsort.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x0WkBnch_viewparse.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7ReadBound.h"

#ifndef VYD_CONST_STRING_DEFINED
#define VYD_CONST_STRING_DEFINED
typedef const char* VYDConstString;
#endif

using namespace g0tree;
using x0wb::kFailed;
using x0wb::kGenWB;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" {
PLTstatus vydx0WkBnchx3ReadViewerFile(PLTconstString ClassName, integer* mfail);
PLTstatus vydx0WkBnchx3GetViewerFileContent(PLTconstString className, SetOfStrings* fileContents, integer* mfail);
PLTstatus x7GetViewerFileStructure(SetOfStrings linesOfFile, NVSET* nvName, NVSET* nvInstName, NVSET* nvPartRef,
                                   NVSET* nvInstanceRef, NVSET* nvHarvoObid, NVSET* nvModelObids, integer* mfail);
PLTstatus x7GetObidsToMark(VYDConstString sCurPart, VYDConstString sItemObid, ObjectPtr ctxObj, NVSET nvPartRef,
                           NVSET nvInstanceRef, NVSET nvHarvoObid, NVSET nvModelObids, SetOfStrings* obidSet,
                           SetOfStrings* missingSet, NVSET* nvModelsToMark, integer* mfail);
PLTstatus x7GetModelsToMark(ObjectPtr itDpObj, VYDConstString subInstId, NVSET nvPartRef, NVSET nvInstanceRef,
                            NVSET nvHarvoObid, NVSET nvModelObids, NVSET* nvModelsToMark, integer* mfail);
PLTstatus x7MarkItemsByObids(SetOfStrings markedObids, NVSET nvModelsToMark, integer* mfail);
PLTstatus _vydx0WkBnchx3GetViewerFileContent(void** args);
}

namespace {

const char kReadLabel[] = "x0WkBnch:x3ReadViewerFile";
const char kContentLabel[] = "x0WkBnch:x3GetViewerFileContent";
const char kWalkLabel[] = "x0WkBnch:x7GetObidsToMark";
const char kMarkLabel[] = "x0WkBnch:x7MarkItemsByObids";

// A name-value set owned by the method.
struct Nvs {
  NVSET p = nullptr;
  Nvs() = default;
  Nvs(const Nvs&) = delete;
  Nvs& operator=(const Nvs&) = delete;
  ~Nvs() { dlow_nvs_destroy(&p); }
};

std::string str(const char* s) { return s ? s : ""; }

// The entry's text, empty when the set or the entry is missing.
std::string valueOf(NVSET nvs, const std::string& name) {
  string v = nullptr;  // the set's
  if (nvs) dlow_nvs_get(nvs, name.c_str(), &v);
  return v ? v : "";
}

// The words of a blank-separated list.
std::vector<std::string> words(const std::string& list) {
  std::vector<std::string> out;
  for (size_t at = 0; at < list.size();) {
    const size_t from = list.find_first_not_of(' ', at);
    if (from == std::string::npos) break;
    const size_t to = list.find(' ', from);
    out.push_back(list.substr(from, to == std::string::npos ? std::string::npos : to - from));
    at = to == std::string::npos ? list.size() : to;
  }
  return out;
}

// The elements of a list joined with the platform's list separator.
std::vector<std::string> elements(const std::string& joined) {
  std::vector<std::string> out;
  Strs set;
  if (nlsConvertStringToSet(joined.c_str(), &set.p) != 0) return out;
  for (int i = 0; i < set.size(); ++i) out.push_back(set.at(i));
  return out;
}

bool holds(const std::vector<std::string>& v, const std::string& s) {
  for (const auto& e : v)
    if (e == s) return true;
  return false;
}

ObjectPtr rightMember(ObjectPtr rel) {
  ObjectPtr o = nullptr;  // the relation's
  if (rel) objGetObject(rel, "RightMember", &o);
  return o;
}

SetOfObjects displayRelations(ObjectPtr ctx) {
  SetOfObjects rels = nullptr;  // the context's
  if (ctx) objGetSetOfObjects(ctx, "g2GnItDpList", &rels);
  return rels;
}

// The "WbObid" values of the instances that a part's instanceRefs list, in their order.
struct Present {
  std::vector<std::string> ids;
  std::unordered_set<std::string> there;
  Present(const std::string& part, NVSET instanceRef, NVSET harvo) {
    for (const std::string& inst : words(valueOf(instanceRef, part))) {
      const std::string id = valueOf(harvo, inst);
      if (!id.empty()) ids.push_back(id), there.insert(id);
    }
  }
};

// What one walk looks up again and again, each found once: the workbench's display
// relations by the key of their parent and by their child, the file's instances by the
// part they instantiate, the identifiers present below each part, and the places already
// walked. A file cannot make the walk visit a part at an item twice (its instance lists may
// repeat ids) nor scan the whole file or workbench for each of its instances.
struct Walk {
  NVSET partRef, instanceRef, harvo, modelObids;
  SetOfStrings* marked;
  SetOfStrings* missing;
  NVSET* toMark;
  std::unordered_map<std::string, std::map<std::string, ObjectPtr>> children;  // by "Left", then key
  std::unordered_map<std::string, ObjectPtr> byRight;                          // the first of each "Right"
  std::unordered_map<std::string, std::vector<std::string>> instancesOf;       // by part, in file order
  std::unordered_map<std::string, Present> present;                            // by part
  std::unordered_set<std::string> walked;                                      // part, NUL, item
  std::unordered_map<std::string, std::string> storedFrom;  // item OBID: the part its models to mark are of

  Walk(ObjectPtr ctx, NVSET partRef_, NVSET instanceRef_, NVSET harvo_, NVSET modelObids_, SetOfStrings* marked_,
       SetOfStrings* missing_, NVSET* toMark_)
      : partRef(partRef_), instanceRef(instanceRef_), harvo(harvo_), modelObids(modelObids_), marked(marked_),
        missing(missing_), toMark(toMark_) {
    SetOfObjects rels = displayRelations(ctx);
    for (int i = 0; i < low_set_size(rels); ++i) {
      ObjectPtr r = static_cast<ObjectPtr>(low_set_get(rels, i));
      const std::string left = str(attr(r, "Left"));
      std::string key = str(attr(r, "harvoOBID"));
      if (key.empty() && left == "ROOT") key = str(attr(r, "OBID"));
      if (!key.empty()) children[left].emplace(key, r);  // the first of a key counts
      if (attr(r, "Right")) byRight.emplace(attr(r, "Right"), r);
    }
    for (int i = 0; i < dlow_nvs_size(partRef); ++i) {
      string inst = nullptr, p = nullptr;  // the set's
      if (dlow_nvs_get_byi(partRef, i, &inst, &p) == 0 && p && inst) instancesOf[p].push_back(inst);
    }
  }

  const Present& presentBelow(const std::string& part) {
    auto found = present.find(part);
    if (found == present.end()) found = present.emplace(part, Present(part, instanceRef, harvo)).first;
    return found->second;
  }
};

// The models of the item at the part `part`: those the file lists for the part's
// instances and those the workbench shows below the item. An instance that stands for
// one of them is a model of the item, no part missing from it.
PLTstatus modelsOf(Walk& w, const std::string& part, const char* itemObid, std::unordered_set<std::string>* out,
                   integer* mfail) {
  for (const std::string& inst : w.instancesOf[part])
    for (const std::string& m : elements(valueOf(w.modelObids, inst))) out->insert(m);
  Obj root;
  ObjectPtr item = nullptr;
  if (same(itemObid, "ROOT")) {
    G0_STEP(kWalkLabel, "g3GlobPtrGet WbRootItem", _g3GlobPtrGet(kGenWB, 0, kGenWB, "WbRootItem", root.out(), mfail));
    item = root.p;
  } else {
    auto found = w.byRight.find(itemObid);
    if (found != w.byRight.end()) item = rightMember(found->second);
  }
  SetOfObjects reps = nullptr;  // the item's
  if (item) objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
  for (int i = 0; i < low_set_size(reps); ++i) {
    ObjectPtr model = nullptr;  // the representation's
    objGetObject(static_cast<ObjectPtr>(low_set_get(reps, i)), "g0ModRepOrig", &model);
    if (attr(model, "OBID")) out->insert(attr(model, "OBID"));
  }
  return 0;
}

// Whether the models of the item behind `rel` are to be marked one by one, from the
// instance `inst` that led to it: *itemObid is then the item's OBID.
PLTstatus oneByOne(ObjectPtr rel, const Present& present, const char* inst, NVSET modelObids, std::string* itemObid,
                   integer* mfail) {
  itemObid->clear();
  ObjectPtr item = rightMember(rel);
  if (!item) {
    *mfail = kFailed;
    return 0;
  }
  const char* obid = attr(item, "OBID");
  const std::string listed = valueOf(modelObids, inst);
  if (listed.empty() || !obid) return 0;
  bool store = false;
  if (str(attr(item, "g0ModelsFetched")).compare(0, 1, "+") == 0) {
    store = !present.ids.empty();
  } else {
    for (const std::string& m : elements(listed))
      if (!present.there.count(m)) store = true;
  }
  if (store) *itemObid = obid;
  return 0;
}

// The identifiers present, joined with the platform's list separator, as the models to
// mark of the item.
PLTstatus storeModels(const Present& present, const std::string& itemObid, NVSET* toMark) {
  Strs joined;
  joined.p = low_set_create_str(static_cast<int>(present.ids.size()) + 1);
  for (const std::string& id : present.ids) low_set_add_str(joined.p, id.c_str());
  Str text;
  G0_CALL(kWalkLabel, "nlsConvertSetToString", nlsConvertSetToString(joined.p, text.out()));
  return dlow_nvs_set(toMark, itemObid.c_str(), text.c());
}

// The part `part` of the file at the workbench item `item`: each of its instances found
// among the item's children is marked, walked in turn and has its models looked at; one
// not found is a missing part.
PLTstatus walk(Walk& w, const std::string& part, const std::string& item, integer* mfail) {
  *mfail = 0;
  if (item.empty() || !w.walked.insert(part + '\0' + item).second) return 0;
  auto kids = w.children.find(item);
  if (kids == w.children.end()) return 0;
  std::unordered_set<std::string> models;
  G0_STEP(kWalkLabel, "models", modelsOf(w, part, item.c_str(), &models, mfail));
  for (const std::string& inst : words(valueOf(w.instanceRef, part))) {
    const std::string sub = valueOf(w.partRef, inst), harvo = valueOf(w.harvo, inst);
    if (sub.empty() || harvo.empty()) continue;
    auto found = kids->second.find(harvo);
    if (found == kids->second.end() && models.count(harvo)) continue;  // one of the item's models
    if (found == kids->second.end()) {
      if (!*w.missing) *w.missing = low_set_create_str(4);
      low_set_add_str_unique(*w.missing, sub.c_str());
      continue;
    }
    const char* right = attr(found->second, "Right");
    if (!right || !*right) {
      *mfail = kFailed;
      return 0;
    }
    const std::string child = right;
    low_set_add_str_unique(*w.marked, child.c_str());
    G0_STEP(kWalkLabel, "x7GetObidsToMark", walk(w, sub, child, mfail));
    if (!w.modelObids || !w.partRef) continue;
    std::string itemObid;
    const Present& present = w.presentBelow(sub);
    G0_STEP(kWalkLabel, "x7GetModelsToMark", oneByOne(found->second, present, inst.c_str(), w.modelObids, &itemObid, mfail));
    // The same part stored for the item again would store the same list.
    if (itemObid.empty() || w.storedFrom[itemObid] == sub) continue;
    w.storedFrom[itemObid] = sub;
    G0_CALL(kWalkLabel, "dlow_nvs_set", storeModels(present, itemObid, w.toMark));
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus x7GetViewerFileStructure(SetOfStrings linesOfFile, NVSET* nvName, NVSET* nvInstName,
                                              NVSET* nvPartRef, NVSET* nvInstanceRef, NVSET* nvHarvoObid,
                                              NVSET* nvModelObids, integer* mfail) {
  PLTstatus dstat = Args("x7GetViewerFileStructure", kUnit)
                        .need(nvName, "nvName")
                        .need(nvInstName, "nvInstName")
                        .need(nvPartRef, "nvPartRef")
                        .need(nvInstanceRef, "nvInstanceRef")
                        .need(nvHarvoObid, "nvHarvoObid")
                        .need(nvModelObids, "nvModelObids")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = linesOfFile ? 0 : kFailed;
  viewfile::Parser parser(nvName, nvInstName, nvPartRef, nvInstanceRef, nvHarvoObid, nvModelObids);
  for (int i = 0; dstat == 0 && i < low_set_size(linesOfFile); ++i) dstat = parser.line(low_set_get_str(linesOfFile, i));
  return dstat;
}

extern "C" PLTstatus x7GetModelsToMark(ObjectPtr itDpObj, VYDConstString subInstId, NVSET nvPartRef,
                                       NVSET nvInstanceRef, NVSET nvHarvoObid, NVSET nvModelObids,
                                       NVSET* nvModelsToMark, integer* mfail) {
  PLTstatus dstat = Args("x7GetModelsToMark", kUnit).need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  if (!itDpObj || !subInstId || !nvModelsToMark) {
    *mfail = kFailed;
    return 0;
  }
  if (!nvModelObids || !nvPartRef) return 0;
  const std::string part = valueOf(nvPartRef, subInstId);
  if (part.empty()) return 0;
  const Present present(part, nvInstanceRef, nvHarvoObid);
  std::string itemObid;
  dstat = oneByOne(itDpObj, present, subInstId, nvModelObids, &itemObid, mfail);
  if (dstat || *mfail || itemObid.empty()) return dstat;
  return storeModels(present, itemObid, nvModelsToMark);
}

extern "C" PLTstatus x7GetObidsToMark(VYDConstString sCurPart, VYDConstString sItemObid, ObjectPtr ctxObj,
                                      NVSET nvPartRef, NVSET nvInstanceRef, NVSET nvHarvoObid, NVSET nvModelObids,
                                      SetOfStrings* obidSet, SetOfStrings* missingSet, NVSET* nvModelsToMark,
                                      integer* mfail) {
  PLTstatus dstat = Args("x7GetObidsToMark", kUnit)
                        .need(obidSet, "obidSet")
                        .need(missingSet, "missingSet")
                        .need(nvModelsToMark, "nvModelsToMark")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  if (!*obidSet) *obidSet = low_set_create_str(8);
  if (!sCurPart) return 0;
  if (!ctxObj) {
    *mfail = kFailed;
    return 0;
  }
  if (!sItemObid || !*sItemObid) return 0;
  Walk w(ctxObj, nvPartRef, nvInstanceRef, nvHarvoObid, nvModelObids, obidSet, missingSet, nvModelsToMark);
  return walk(w, sCurPart, sItemObid, mfail);
}

namespace {

// The item's models shown below it, each representation marked as the file keeps its
// model; the item's own mark stays as it is.
PLTstatus markModels(ObjectPtr item, const std::vector<std::string>& keep, Objs& redraw, integer* mfail) {
  Objs models, reps;
  G0_STEP(kMarkLabel, "g3GetModelsAndModReps",
          _g3GetModelsAndModRepsAtClass(nullptr, 0, item, models.out(), reps.out(), mfail));
  if (!same(attr(item, "g0ModelsFetched"), "+")) {
    Objs rels;
    for (int k = 0; k < reps.size(); ++k) {
      Obj rel;
      G0_CALL(kMarkLabel, "ConstructRelation", ConstructRelation("x2CIMoRp", item, reps.at(k), rel.out()));
      if (!rels.p) rels.p = low_set_create(4);
      low_set_add(rels.p, rel.release());
    }
    G0_STEP(kMarkLabel, "g7UiExpandObject", g7UiExpandObject(reps.p, rels.p, item, mfail));
    G0_CALL(kMarkLabel, "objSetAttribute g0ModelsFetched", objSetAttribute(item, "g0ModelsFetched", "+"));
  }
  for (int k = 0; k < reps.size(); ++k) {
    const char* model = attr(models.at(k), "OBID");
    const bool on = model && holds(keep, model);
    G0_CALL(kMarkLabel, "objSetAttribute x0MarkInWorkbench",
            objSetAttribute(reps.at(k), "x0MarkInWorkbench", on ? "x4MarkOn" : "x4MarkOff"));
    G0_CALL(kMarkLabel, "ulyCopyObjectToSet", ulyCopyObjectToSet(redraw.out(), reps.at(k)));
  }
  G0_CALL(kMarkLabel, "objSetSetOfObjects g0ModRepObjSet", objSetSetOfObjects(item, "g0ModRepObjSet", reps.p));
  return 0;
}

PLTstatus markItems(SetOfStrings marked, NVSET modelsToMark, integer* mfail) {
  Obj ctx;
  Objs redraw;
  G0_STEP(kMarkLabel, "g3ReStoreCtx", _g3ReStoreCtx(kGenWB, 0, kGenWB, ctx.out(), mfail));
  SetOfObjects rels = displayRelations(ctx.p);
  for (int i = 0; i < low_set_size(rels); ++i) {
    ObjectPtr r = static_cast<ObjectPtr>(low_set_get(rels, i));
    const char* right = attr(r, "Right");
    if (!right || !*right) continue;
    ObjectPtr item = rightMember(r);
    const std::string keep = valueOf(modelsToMark, right);
    if (!keep.empty()) {
      if (item) G0_STEP(kMarkLabel, "models", markModels(item, elements(keep), redraw, mfail));
    } else if (item && low_set_find_str(marked, right) >= 0) {
      G0_CALL(kMarkLabel, "objSetAttribute x0MarkInWorkbench", objSetAttribute(item, "x0MarkInWorkbench", "x4MarkOn"));
      G0_CALL(kMarkLabel, "ulyCopyObjectToSet", ulyCopyObjectToSet(redraw.out(), item));
    }
  }
  if (redraw.p) G0_STEP(kMarkLabel, "RefreshItObjSet", _RefreshItObjSet("x0CTItem", 0, "x0CTItem", redraw.p, 1, 0, mfail));
  G0_STEP(kMarkLabel, "g3StoreCtx", _g3StoreCtx(kGenWB, 0, kGenWB, ctx.p, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus x7MarkItemsByObids(SetOfStrings markedObids, NVSET nvModelsToMark, integer* mfail) {
  PLTstatus dstat = Args("x7MarkItemsByObids", kUnit).need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  dstat = markItems(markedObids, nvModelsToMark, mfail);
  uiActivateBrowserWindow();
  return dstat;
}

namespace {

// A name the dialog hands back is a file of the viewer directory, never a way out of it.
bool plainName(const char* n) {
  const std::string s = n ? n : "";
  return !s.empty() && s != "." && s != ".." && s.find_first_of("/\\") == std::string::npos;
}

// The viewer file the user chooses, as the session user reaches it on the work host; it
// is refused when it is larger than a file from outside may be.
PLTstatus chosenFile(std::string* path, string* host, string* user, integer* mfail) {
  Str written;
  G0_STEP(kContentLabel, "g3GlobVarGet",
          _g3GlobVarGet(kWkBnch, 0, kWkBnch, "g0ExchMp", "g0ViewerFileName", written.out(), mfail));
  if (!written.p || !*written.p) {
    *mfail = kFailed;
    return show("94x0WkBnchView010", 0, *mfail, kUnit, kContentLabel);
  }
  const std::string proposed = str(x7GetPathTail(nullptr, nullptr, written.c()));
  Obj pref;
  G0_STEP(kContentLabel, "GetPrefFromSesObj x0VwrPrf", _GetPrefFromSesObj("x0VwrPrf", 0, "x0VwrPrf", pref.out(), mfail));
  if (!pref.p) {
    *mfail = kFailed;
    return 0;
  }
  const std::string dir = str(attr(pref.p, "x1ViewerDir"));
  if (dir.empty()) {
    *mfail = kFailed;
    return show("94x0WkBnchView020", 0, *mfail, kUnit, kContentLabel);
  }
  const char* format = attr(pref.p, "x1OutputFormat");
  if (format && *format && !same(format, "x1PlmXml")) {
    *mfail = kFailed;
    return show("94x0WkBnchView030", 0, *mfail, kUnit, kContentLabel);
  }
  Obj dialog;
  Strs extraStr;
  Objs extraObj;
  G0_STEP(kContentLabel, "ConstructDialog",
          _ConstructDialog("x1VewFle", 0, "x1VewFle", kWkBnch, nullptr, &extraStr.p, extraObj.out(), dialog.out(), mfail));
  G0_CALL(kContentLabel, "objSetAttribute g0ViewerFileName",
          objSetAttribute(dialog.p, "g0ViewerFileName", proposed.c_str()));
  G0_STEP(kContentLabel, "InteractWithUser",
          _InteractWithUserAtClass(nullptr, 0, dialog.p, kWkBnch, nullptr, &extraStr.p, extraObj.out(), mfail));
  const char* chosen = attr(dialog.p, "g0ViewerFileName");
  if (!plainName(chosen)) {
    feput_trace(kContentLabel, "No plain file name chosen");
    *mfail = kFailed;
    return 0;
  }
  *path = dir + (dir[0] == '/' ? "/" : "\\") + chosen;
  // Read where the viewer transfer wrote it: on the work host as the session user.
  G0_CALL(kContentLabel, "smGetSessionCurWrkHost", smGetSessionCurWrkHost(host));
  G0_CALL(kContentLabel, "smGetSessionUsrName", smGetSessionUsrName(user));
  bool refused = false;
  return x7bound::refuseLarge(*host, *user, path->c_str(), kContentLabel, &refused, mfail);
}

PLTstatus fileContent(SetOfStrings* lines, integer* mfail) {
  std::string path;
  string host = nullptr, user = nullptr;  // the platform's
  G0_STEP(kContentLabel, "chosenFile", chosenFile(&path, &host, &user, mfail));
  ftStatus_t ftstat = 0;
  G0_STEP(kContentLabel, "x7ftReadStringSet", x7ftReadStringSet(host, user, path.c_str(), lines, &ftstat, mfail));
  if (ftstat != 0) {
    low_set_destroy(lines);
    if (x7bound::overBound(ftstat)) return x7bound::showRefusal(ftstat, host, user, path.c_str(), kContentLabel, mfail);
    *mfail = kFailed;
  }
  return 0;
}

// The names of the parts the workbench does not hold, sorted, one a line.
PLTstatus reportMissing(SetOfStrings missing, NVSET names, integer* mfail) {
  Strs shown;
  shown.p = low_set_create_str(low_set_size(missing));
  for (int i = 0; i < low_set_size(missing); ++i) {
    const std::string name = valueOf(names, low_set_get_str(missing, i));
    low_set_add_str(shown.p, name.empty() ? low_set_get_str(missing, i) : name.c_str());
  }
  G0_CALL(kReadLabel, "low_set_gsort_str", low_set_gsort_str(shown.p));
  Str kept, joined;
  string separator = nullptr;  // the platform's
  G0_CALL(kReadLabel, "nlsGetConcatStr", nlsGetConcatStr(&separator));
  kept.reset(nlsStrDup(separator));
  G0_CALL(kReadLabel, "nlsSetConcatStr", nlsSetConcatStr("\n"));
  PLTstatus dstat = nlsConvertSetToString(shown.p, joined.out());
  nlsSetConcatStr(kept.c());
  if (dstat) return dstat;
  Nvs inserts;
  G0_CALL(kReadLabel, "dlow_nvs_set", dlow_nvs_set(&inserts.p, "NAMES", joined.c()));
  return uiShowText("94x0WkBnchView050", inserts.p, 0, *mfail, kUnit, kReadLabel, __LINE__);
}

// What one reading obtains, released at its one clean-up point.
struct Reading {
  Strs marked, missing;
  Nvs name, instName, partRef, instanceRef, harvo, models, toMark;
  Obj ctx;
};

// An entry of the file's sets costs some hundred bytes however short its line: the lines
// read and the entries made count against what a file of its size may build, and past it
// the rest is passed over and the file refused, so that a file cannot hold the server to
// many times its size.
constexpr long long kEntryCost = 160;

// The parse of the lines as they stream, within its budget.
struct Streamed {
  explicit Streamed(Reading& r)
      : parser(&r.name.p, &r.instName.p, &r.partRef.p, &r.instanceRef.p, &r.harvo.p, &r.models.p),
        sets{&r.name.p, &r.instName.p, &r.partRef.p, &r.instanceRef.p, &r.harvo.p, &r.models.p} {}
  viewfile::Parser parser;
  NVSET* sets[6];
  long long bytes = 0, spent = 0, entries = 0, stated = 0, bound = 0, judged = 0;
  bool over = false;
};

void parseLine(PLTconstString line, void* data) {
  auto* in = static_cast<Streamed*>(data);
  if (in->over) return;
  in->parser.line(line);
  const size_t n = line && *line ? std::strlen(line) : 0;
  in->bytes += static_cast<long long>(n) + 1;
  in->spent += static_cast<long long>(n) + 1;
  if (n && std::memchr(line, '<', n)) {  // only an element's line makes entries
    long long entries = 0;
    for (NVSET* set : in->sets) entries += dlow_nvs_size(*set);
    in->spent += (entries - in->entries) * kEntryCost;
    in->entries = entries;
  }
  in->judged = x7bound::fileBytes(in->bytes, in->stated, in->bound);
  in->over = x7bound::builtPastFile(in->spent, in->judged);
}

// Whether x3GetViewerFileContent, sent to the workbench class, runs this unit's own
// method: a site may answer it with lines of its own choosing, which are then asked for.
bool ownFileContent() {
  methodPtr_t entry = nullptr;
  return msgResolve("x3GetViewerFileContent", kWkBnch, 0, nullptr, &entry, nullptr) == 0 &&
         entry == &_vydx0WkBnchx3GetViewerFileContent;
}

// The file's lines as x3GetViewerFileContent hands them out, parsed by
// x7GetViewerFileStructure. With this unit's own method the chosen file is parsed as it
// is read, the way that method chooses and reads it: none of the lines is kept, so a file
// holds the server to the entries it makes, not to a string a line.
PLTstatus readStructure(Reading& r, integer* mfail) {
  if (!ownFileContent()) {
    Strs lines;
    G0_STEP(kReadLabel, "x3GetViewerFileContent", _x3GetViewerFileContent(kWkBnch, 0, kWkBnch, &lines.p, mfail));
    if (lines.size() == 0) {
      *mfail = kFailed;
      return show("23x0WkBnch044", 0, *mfail, kUnit, kReadLabel);
    }
    return x7GetViewerFileStructure(lines.p, &r.name.p, &r.instName.p, &r.partRef.p, &r.instanceRef.p, &r.harvo.p,
                                    &r.models.p, mfail);
  }
  std::string path;
  string host = nullptr, user = nullptr;  // the platform's
  G0_STEP(kReadLabel, "chosenFile", chosenFile(&path, &host, &user, mfail));
  Streamed streamed(r);
  streamed.bound = x7bound::readBound();
  streamed.stated = x7bound::statedSize(host, user, path.c_str());
  const viewfile::Parser& parser = streamed.parser;
  ftStatus_t ftstat = 0;
  G0_STEP(kReadLabel, "x7ftReadLinesEach", x7ftReadLinesEach(host, user, path.c_str(), parseLine, &streamed, &ftstat, mfail));
  if (x7bound::overBound(ftstat)) return x7bound::showRefusal(ftstat, host, user, path.c_str(), kReadLabel, mfail);
  if (ftstat == 0 && streamed.over)
    return x7bound::showOverBuilt(path.c_str(), ftBuildBound(streamed.judged), kReadLabel, mfail);
  if (ftstat != 0) {
    *mfail = kFailed;
    return 0;
  }
  if (parser.lines() == 0) {
    *mfail = kFailed;
    return show("23x0WkBnch044", 0, *mfail, kUnit, kReadLabel);
  }
  return parser.status();
}

PLTstatus readViewerFile(Reading& r, integer* mfail) {
  G0_STEP(kReadLabel, "x7GetViewerFileStructure", readStructure(r, mfail));
  // Without a part named for the workbench the walk starts nowhere and marks nothing.
  std::string root;
  for (int i = 0; i < dlow_nvs_size(r.name.p) && root.empty(); ++i) {
    string n = nullptr, v = nullptr;  // the set's
    if (dlow_nvs_get_byi(r.name.p, i, &n, &v) == 0 && same(v, "CATIA-Workbench") && n) root = n;
  }
  G0_STEP(kReadLabel, "g3ReStoreCtx", _g3ReStoreCtx(kGenWB, 0, kGenWB, r.ctx.out(), mfail));
  G0_STEP(kReadLabel, "x7GetObidsToMark",
          x7GetObidsToMark(root.empty() ? nullptr : root.c_str(), "ROOT", r.ctx.p, r.partRef.p, r.instanceRef.p,
                           r.harvo.p, r.models.p, &r.marked.p, &r.missing.p, &r.toMark.p, mfail));
  r.ctx.reset();  // the marking restores the context anew, after the unmarking stored it
  G0_CALL(kReadLabel, "uiDeactivateWindow", uiDeactivateWindow());
  G0_STEP(kReadLabel, "x3UnmarkAll", _x3UnmarkAll("g0GenItm", 0, "g0GenItm", mfail));
  G0_STEP(kReadLabel, "x7MarkItemsByObids", x7MarkItemsByObids(r.marked.p, r.toMark.p, mfail));
  G0_STEP(kReadLabel, "x3MarkedToCatia", _x3MarkedToCatia(kWkBnch, 0, kWkBnch, mfail));
  if (r.missing.size() > 0) G0_STEP(kReadLabel, "missing parts", reportMissing(r.missing.p, r.name.p, mfail));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3GetViewerFileContent(PLTconstString className, SetOfStrings* fileContents,
                                                       integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3GetViewerFileContent", kUnit)
                        .need(className, "className")
                        .need(fileContents, "fileContents")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kContentLabel);
  *mfail = 0;
  *fileContents = nullptr;
  dstat = fileContent(fileContents, mfail);
  if (dstat || *mfail) low_set_destroy(fileContents);
  feput_trace_end(kContentLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetViewerFileContent)

extern "C" PLTstatus vydx0WkBnchx3ReadViewerFile(PLTconstString ClassName, integer* mfail) {
  PLTstatus dstat =
      Args("vydx0WkBnchx3ReadViewerFile", kUnit).need(ClassName, "ClassName").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kReadLabel);
  *mfail = 0;
  {
    Reading r;
    dstat = readViewerFile(r, mfail);
  }
  uiActivateBrowserWindow();
  feput_trace_end(kReadLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3ReadViewerFile)
