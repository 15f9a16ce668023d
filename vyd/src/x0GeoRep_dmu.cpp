// x0GeoRep: the DMU messages of a geometry representation. The neighbours of one model
// or of several selected ones, the models inside a model's box and those inside a DMU
// volume: each run reads one DMU export once, places the item of its root part in the
// workbench, searches the boxes of the export's lines and attaches the hits along their
// ways. Numbers are read with "." by the DMU readers whatever the locale, so no run
// touches the process's locale. Every run ends with its closing text and the browser.
#include <ctime>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0GeoRep.h"
#include "vyd/vydutil/x7DMUFnc.h"

using namespace g0tree;
using x0georep::kUnit;
using x0georep::destroyWays;
using x0georep::showText;
using x0georep::splitText;
using x0georep::textOf;

extern "C" {
PLTstatus vydx0GeoRepx3ShowNeighbours(ObjectPtr this_, integer* mfail);
PLTstatus vydx0GeoRepx3SetShowNeighbours(PLTconstString classname, SetOfObjects SelectedItems, integer* mfail);
PLTstatus vydx0GeoRepx3ShowContainedModls(ObjectPtr this_, integer* mfail);
PLTstatus vydx0GeoRepx3ShowModelsOfVol(PLTconstString className, integer* mfail);
}

namespace {

const char kFileDialog[] = "x1DmuPrt";
const char kVolDialog[] = "x1DmuVol";
const char kVisuType[] = "VydCatiaV5VisuType";
constexpr integer kFailed = 1001;

ObjectPtr objAt(SetOfObjects set, int i) { return static_cast<ObjectPtr>(low_set_get(set, i)); }


// The separator of the DMU file names, as the DMU readers take it.
std::string fileNameSeparator() {
  string v = nullptr;
  cfgGetValue("VYD_DMU_FILENAME_SEP", &v);
  return v && *v ? v : "_";
}

// The local time of day, for the trace lines around a box search.
std::string timeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// One run over one export: its lines and boxes, the placed root item and the counters
// every search of the run adds to.
struct Run {
  explicit Run(const char* l, integer* m) : label(l), mfail(m) {}
  const char* label;
  integer* mfail;
  Obj ctx, wb, rootItem, rootPart;
  Strs dmu;
  Str path;
  double factor = 1.0;
  int fileFound = 0;
  std::vector<objekt3d> boxes;
  std::vector<objekt3d*> list;
  int nrSearchModels = 0, nrNeighbours = 0, bSearchWayFound = 0;
  std::string partNumber, revision, context;

  int lines() const { return dmu.size(); }
  void dropBoxes() {
    list.clear();
    boxes.clear();
  }
};

PLTstatus restoreWorkbench(Run& r) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", r.ctx.out(), mfail));
  G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", r.wb.out(), mfail));
  return 0;
}

// The chosen file name split into the part number, revision and context of the run.
PLTstatus takeFileName(Run& r, const char* name) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  Str pn, rev, ctx;
  G0_STEP(label, "x7SplitDMUFileName", x7SplitDMUFileName(name, pn.out(), rev.out(), ctx.out(), mfail));
  r.partNumber = pn.c() ? pn.c() : "";
  r.revision = rev.c() ? rev.c() : "";
  r.context = ctx.c() ? ctx.c() : "";
  return 0;
}

PLTstatus readExport(Run& r) {
  low_set_destroy(&r.dmu.p);
  r.path.reset();
  return x7GetDMUExport(r.partNumber.c_str(), r.revision.c_str(), r.context.c_str(), &r.dmu.p, r.path.out(),
                        &r.factor, &r.fileFound, r.mfail);
}

// The root item placed, and one box per line (and `extra` more, zeroed) filled.
PLTstatus placeRootAndBoxes(Run& r, int extra) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  r.rootItem.reset();
  r.rootPart.reset();
  G0_STEP(label, "x7AddRootPart", x7AddRootPart(r.dmu.p, r.ctx.p, r.rootItem.out(), r.rootPart.out(), mfail));
  r.boxes.assign(size_t(r.lines() + extra), objekt3d{});
  r.list.resize(r.boxes.size());
  for (size_t i = 0; i < r.boxes.size(); ++i) r.list[i] = &r.boxes[i];
  G0_STEP(label, "x7Fill3DObjs", x7Fill3DObjs(r.dmu.p, r.list.data(), mfail));
  return 0;
}

// The dialog of the file choice with its names offered; the choice is the one name, or
// the user's when there are more (always the user's with `ask`). An empty choice is none.
PLTstatus chooseFile(Run& r, SetOfStrings names, bool ask, std::string& chosen) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  chosen.clear();
  Obj dialog;
  Strs extraStr;
  Objs extraObj;
  G0_STEP(label, "_ConstructDialog",
          _ConstructDialog(kFileDialog, 0, kFileDialog, nullptr, nullptr, &extraStr.p, extraObj.out(), dialog.out(),
                           mfail));
  G0_CALL(label, "objSetList x0FileList", objSetList(dialog.p, "x0FileList", names));
  if (!ask && low_set_size(names) == 1) {
    chosen = low_set_get_str(names, 0);
    return 0;
  }
  G0_STEP(label, "_InteractWithUserAtClass",
          _InteractWithUserAtClass(nullptr, 0, dialog.p, nullptr, nullptr, &extraStr.p, extraObj.out(), mfail));
  chosen = textOf(dialog.p, "x0DmuPartNumber");
  return 0;
}

PLTstatus refuse(Run& r, const char* id, std::initializer_list<std::pair<const char*, std::string>> inserts = {}) {
  G0_CALL(r.label, id, showText(id, inserts, 0, *r.mfail, r.label));
  *r.mfail = kFailed;
  return 0;
}

// The search of the occurrence on the line.
PLTstatus searchLine(Run& r, int line, ObjectPtr model) {
  return x7ShowNeighbourhood(r.dmu.p, line, r.factor, r.list.data(), &r.nrSearchModels, &r.nrNeighbours,
                             &r.bSearchWayFound, r.ctx.p, r.wb.p, r.rootItem.p, r.rootPart.p, model, r.mfail);
}

// Every occurrence of the model searched; *used counts those whose way was valid.
PLTstatus searchEveryLine(Run& r, ObjectPtr model, int* used) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  for (int at = 0;;) {
    int line = -1;
    G0_STEP(label, "x7FindNextModInExport", x7FindNextModInExport(model, r.dmu.p, at, &line, mfail));
    if (line < 0) return 0;
    G0_STEP(label, "x7ShowNeighbourhood", searchLine(r, line, model));
    if (used && r.bSearchWayFound == 1) ++*used;
    at = line + 1;
  }
}

// The item to expand after a run: the right member of the first display relation that
// carries the root item's OBID, else the root item itself; expanded over all levels once
// the context is stored. With `report`, a run that found nothing says so.
PLTstatus closing(Run& r, bool report) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  if (r.rootItem.p) {
    G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", r.ctx.p, mfail));
    SetOfObjects links = nullptr;  // the context's own
    G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(r.ctx.p, "g2GnItDpList", &links));
    const std::string rootObid = textOf(r.rootItem.p, "OBID");
    ObjectPtr expand = r.rootItem.p;
    for (int i = 0; i < low_set_size(links); ++i) {
      ObjectPtr member = nullptr;
      G0_CALL(label, "objGetObject RightMember", objGetObject(objAt(links, i), "RightMember", &member));
      if (member && textOf(objAt(links, i), "OBID") == rootObid) {
        expand = member;
        break;
      }
    }
    G0_STEP(label, "_g3ExpandMultiLevAtClass", _g3ExpandMultiLevAtClass(nullptr, 0, expand, mfail));
  }
  if (report && r.bSearchWayFound == 0 && r.nrNeighbours == 0)
    G0_CALL(label, "uiShowText Neighbour010", showText("Neighbour010", {}, 0, *mfail, label));
  return 0;
}

// The end of every run: its closing text with the run's mfail as status, and the browser.
PLTstatus finish(const char* label, const char* id, PLTstatus st, integer* mfail) {
  const PLTstatus shown = showText(id, {}, 6, *mfail, label);
  if (st == 0) st = shown;
  const PLTstatus browser = uiActivateBrowserWindow();
  if (st == 0) st = browser;
  feput_trace_end(label, st, *mfail);
  return st;
}

// ---- the neighbours of one representation --------------------------------------------

// The item whose representations hold this one: the first display relation's right member.
ObjectPtr itemOfRepresentation(SetOfObjects links, const std::string& repObid) {
  for (int i = 0; i < low_set_size(links); ++i) {
    ObjectPtr item = nullptr;
    if (objGetObject(objAt(links, i), "RightMember", &item) || !item) continue;
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(item, "g0ModRepObjSet", &reps);
    for (int k = 0; k < low_set_size(reps); ++k)
      if (textOf(objAt(reps, k), "OBID") == repObid) return item;
  }
  return nullptr;
}

// A line's relation way matches the item's when each of its entries equals the item's
// entry at the same place; a longer line way never does.
bool sameWay(const std::string& line, SetOfStrings itemWay) {
  const std::vector<std::string> fields = splitText(line, ';');
  const std::vector<std::string> way = splitText(fields.size() > 7 ? fields[7] : "", ',');
  if (int(way.size()) > low_set_size(itemWay)) return false;
  for (size_t i = 0; i < way.size(); ++i) {
    const char* entry = low_set_get_str(itemWay, int(i));
    if (way[i] != (entry ? entry : "")) return false;
  }
  return true;
}

// The file of the root part revision: among several the user's choice of those holding
// the model, which must be one of the root part's files; the one with its context; or
// none. *refused when the run ends here.
PLTstatus rootPartFile(Run& r, ObjectPtr model, bool* refused) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  *refused = false;
  Strs paths, contexts, names;
  G0_STEP(label, "x7GetDMUPaths",
          x7GetDMUPaths(r.partNumber.c_str(), r.revision.c_str(), &paths.p, &contexts.p, mfail));
  if (paths.size() == 1) r.context = contexts.at(0) ? contexts.at(0) : "";
  if (paths.size() < 2) return 0;
  *refused = true;
  Shell models;
  G0_CALL(label, "model set", single(model, models));
  PLTstatus st = x7GetDMUPathsForModel(models.p, paths.p, &names.p, mfail);
  emptySet(models.p);
  G0_STEP(label, "x7GetDMUPathsForModel", st);
  if (names.size() == 0) return refuse(r, "32Neighbour198");
  std::string chosen;
  G0_STEP(label, "chooseFile", chooseFile(r, names.p, true, chosen));
  if (chosen.empty()) return refuse(r, "32Neighbour198");
  if (chosen.compare(0, r.partNumber.size() + fileNameSeparator().size(), r.partNumber + fileNameSeparator()) != 0)
    return refuse(r, "Neighbour045", {{"PARTNUMBER", r.partNumber}, {"ROOTNUMBER", chosen}});
  G0_STEP(label, "takeFileName", takeFileName(r, chosen.c_str()));
  *refused = false;
  return 0;
}

// The road of a representation shown in the workbench: the export of the tree's root
// part, searched at the item's own occurrence. *readIt 0 when that export was not read.
PLTstatus wayMatchedRoad(Run& r, ObjectPtr model, ObjectPtr item, SetOfObjects links, int* readIt) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  *readIt = 1;
  Obj part, rootPart;
  Strs way;
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  const std::string itemObid = textOf(item, "OBID");
  G0_STEP(label, "_x3GetWayToRoot",
          _x3GetWayToRoot("x0CTItem", 0, "x0CTItem", itemObid.c_str(), links, &way.p, mfail));
  if (way.size() == 0) {
    if (!way.p) way.p = low_set_create_str(1);
    low_set_add_str(way.p, "");
  }
  G0_STEP(label, "g7ReverseStrSet", g7ReverseStrSet(&way.p, mfail));
  G0_STEP(label, "x7GetRootPart", x7GetRootPart(way.p, part.p, rootPart.out(), mfail));
  r.partNumber = textOf(rootPart.p, "PartNumber");
  r.revision = textOf(rootPart.p, "Revision");
  r.context.clear();
  bool refused = false;
  G0_STEP(label, "rootPartFile", rootPartFile(r, model, &refused));
  if (refused) return 0;
  G0_STEP(label, "x7GetDMUExport", readExport(r));
  if (r.fileFound != 1) {
    *readIt = 0;
    return 0;
  }
  G0_STEP(label, "placeRootAndBoxes", placeRootAndBoxes(r, 0));
  for (int at = 0;;) {
    int line = -1;
    G0_STEP(label, "x7FindNextModInExport", x7FindNextModInExport(model, r.dmu.p, at, &line, mfail));
    if (line < 0 && at == 0)
      G0_CALL(label, "uiShowText 32Neighbour045",
              showText("32Neighbour045", {{"MODNAM", textOf(model, "DisplayedName")}}, 0, *mfail, label));
    if (line < 0) break;
    if (sameWay(low_set_get_str(r.dmu.p, line), way.p)) G0_STEP(label, "x7ShowNeighbourhood", searchLine(r, line, model));
    at = line + 1;
  }
  return closing(r, true);
}

// The road of a representation the workbench does not show, or whose root part's export
// could not be read: the user's choice among every export holding the model, all its
// occurrences searched.
PLTstatus fileChoiceRoad(Run& r, ObjectPtr model) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  Strs names;
  Shell models;
  G0_CALL(label, "model set", single(model, models));
  PLTstatus st = x7GetDMUPathsForModel(models.p, nullptr, &names.p, mfail);
  emptySet(models.p);
  G0_STEP(label, "x7GetDMUPathsForModel", st);
  if (names.size() == 0) return refuse(r, "32Neighbour198");
  std::string chosen;
  G0_STEP(label, "chooseFile", chooseFile(r, names.p, false, chosen));
  if (chosen.empty()) return refuse(r, "32Neighbour198");
  G0_STEP(label, "takeFileName", takeFileName(r, chosen.c_str()));
  G0_STEP(label, "x7GetDMUExport", readExport(r));
  if (r.fileFound != 1) return closing(r, true);
  G0_STEP(label, "placeRootAndBoxes", placeRootAndBoxes(r, 0));
  int used = 0;
  G0_STEP(label, "searchEveryLine", searchEveryLine(r, model, &used));
  const std::string modName = textOf(model, "DisplayedName");
  if (used == 0)
    G0_CALL(label, "uiShowText 32Neighbour040",
            showText("32Neighbour040", {{"MODNAM", modName}, {"PART", r.partNumber}}, 0, *mfail, label));
  if (used >= 2)
    G0_CALL(label, "uiShowText 32Neighbour140",
            showText("32Neighbour140", {{"MODNAM", modName}, {"NUM", std::to_string(used)}, {"PART", r.partNumber}},
                     0, *mfail, label));
  return closing(r, true);
}

}  // namespace

extern "C" PLTstatus vydx0GeoRepx3ShowNeighbours(ObjectPtr this_, integer* mfail) {
  static const char label[] = "x0GeoRep:x3ShowNeighbours";
  PLTstatus st = Args(label, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  Run r(label, mfail);
  Obj wbRoot;
  Str wbClass;
  auto steps = [&]() -> PLTstatus {
    ObjectPtr model = nullptr;  // this one's
    G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(this_, "g0ModRepOrig", &model));
    if (textOf(model, "g0ModelType") == kVisuType)
      return showText("94Neighbour200", {}, 0, *mfail, label);
    G0_STEP(label, "_g3GlobPtrGet WbRootItem",
            _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", wbRoot.out(), mfail));
    G0_STEP(label, "_g3GetWBClassFrmItmAtClass",
            _g3GetWBClassFrmItmAtClass(nullptr, 0, wbRoot.p, wbClass.out(), mfail));
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", wbClass.c(), r.wb.out(), mfail));
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", r.ctx.out(), mfail));
    SetOfObjects links = nullptr;  // the context's own
    G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(r.ctx.p, "g2GnItDpList", &links));
    ObjectPtr item = itemOfRepresentation(links, textOf(this_, "OBID"));
    if (item) {
      int readIt = 1;
      G0_STEP(label, "wayMatchedRoad", wayMatchedRoad(r, model, item, links, &readIt));
      if (readIt) return 0;
    }
    G0_STEP(label, "fileChoiceRoad", fileChoiceRoad(r, model));
    return 0;
  };
  return finish(label, "32Neighbour130", steps(), mfail);
}

extern "C" PLTstatus vydx0GeoRepx3SetShowNeighbours(PLTconstString classname, SetOfObjects SelectedItems,
                                                    integer* mfail) {
  static const char label[] = "x0GeoRep:x3SetShowNeighbours";
  PLTstatus st = Args(label, kUnit)
                     .need(classname, "classname")
                     .need(SelectedItems, "SelectedItems")
                     .need(mfail, "mfail")
                     .result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  Run r(label, mfail);
  auto steps = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(label, "restoreWorkbench", restoreWorkbench(r));
    Shell models;  // the selected items' own models
    models.p = low_set_create(low_set_size(SelectedItems) + 1);
    for (int i = 0; i < low_set_size(SelectedItems); ++i) {
      ObjectPtr model = nullptr;
      G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(objAt(SelectedItems, i), "g0ModRepOrig", &model));
      if (model) low_set_add(models.p, model);
    }
    Strs names;
    PLTstatus found = x7GetDMUPathsForModel(models.p, nullptr, &names.p, mfail);
    emptySet(models.p);
    G0_STEP(label, "x7GetDMUPathsForModel", found);
    if (names.size() == 0) return refuse(r, "970x1DmuPrt002");
    std::string chosen;
    G0_STEP(label, "chooseFile", chooseFile(r, names.p, false, chosen));
    G0_STEP(label, "takeFileName", takeFileName(r, chosen.c_str()));
    G0_STEP(label, "x7GetDMUExport", readExport(r));
    if (r.fileFound != 1) return closing(r, true);
    G0_STEP(label, "placeRootAndBoxes", placeRootAndBoxes(r, 0));
    for (int i = 0; i < low_set_size(SelectedItems); ++i) {
      ObjectPtr model = nullptr;
      G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(objAt(SelectedItems, i), "g0ModRepOrig", &model));
      if (model) G0_STEP(label, "searchEveryLine", searchEveryLine(r, model, nullptr));
    }
    return closing(r, true);
  };
  return finish(label, "32Neighbour130", steps(), mfail);
}

namespace {

// ---- the models inside a box ----------------------------------------------------------

using Search = PLTstatus (*)(int, int, double, objekt3d**, int*, int*, integer*);

// The searched box (the last record, from `boxObj`) tried against every line; the hits
// attached along their ways below the root item, the run closed.
PLTstatus searchBox(Run& r, ObjectPtr boxObj, Search search, const char* searchName, bool ownBoxMissing,
                    const std::string& modName) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  G0_STEP(label, "x7GetDMUExport", readExport(r));
  if (r.fileFound != 1) return closing(r, false);
  G0_STEP(label, "placeRootAndBoxes", placeRootAndBoxes(r, 1));
  const int searched = r.lines();
  G0_STEP(label, "x7FillLast3DObj", x7FillLast3DObj(searched, boxObj, r.list.data(), mfail));
  std::vector<int> result(size_t(searched + 1));
  int resultnumber = 0;
  feput_trace(label, "Start: %s", timeOfDay().c_str());
  G0_CALL(label, searchName,
          search(searched, searched + 1, r.factor, r.list.data(), result.data(), &resultnumber, mfail));
  feput_trace(label, "End: %s", timeOfDay().c_str());
  if (*mfail == X7_DMU_BODY_WITHOUT_BOX) {
    G0_CALL(label, "uiShowText 32Neighbour100", showText("32Neighbour100", {}, 0, 0, label));
    *mfail = 0;
  } else if (*mfail == X7_DMU_NO_SEARCHED_BOX && ownBoxMissing) {
    G0_CALL(label, "uiShowText 32Neighbour110", showText("32Neighbour110", {{"MODNAM", modName}}, 0, 0, label));
    return 0;
  }
  if (*mfail) return 0;
  SET_PTR prtWays = nullptr, relWays = nullptr;
  Strs modObids;
  Objs giObjs;
  giObjs.p = low_set_create(16);
  auto attach = [&]() -> PLTstatus {
    if (resultnumber < 1) return 0;
    G0_STEP(label, "x7GetIdsFromDmuList",
            x7GetIdsFromDmuList(r.dmu.p, result.data(), resultnumber, &prtWays, &relWays, &modObids.p, mfail));
    r.dropBoxes();
    if (modObids.size() == 0) return 0;
    G0_STEP(label, "x7AddWaysToModel",
            x7AddWaysToModel(prtWays, relWays, modObids.p, &r.nrNeighbours, r.wb.p, r.ctx.p, r.rootItem.p,
                             r.rootPart.p, giObjs.out(), mfail));
    feput_trace(label, "nrNeighbours:%d", r.nrNeighbours);
    return 0;
  };
  PLTstatus st = attach();
  destroyWays(&prtWays);
  destroyWays(&relWays);
  if (st || *mfail) return st;
  return closing(r, false);
}

}  // namespace

extern "C" PLTstatus vydx0GeoRepx3ShowContainedModls(ObjectPtr this_, integer* mfail) {
  static const char label[] = "x0GeoRep:x3ShowContainedModls";
  PLTstatus st = Args(label, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  Run r(label, mfail);
  auto steps = [&]() -> PLTstatus {
    ObjectPtr model = nullptr;  // this one's
    G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(this_, "g0ModRepOrig", &model));
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(label, "restoreWorkbench", restoreWorkbench(r));
    Strs names;
    Shell models;
    G0_CALL(label, "model set", single(model, models));
    PLTstatus found = x7GetDMUPathsForModel(models.p, nullptr, &names.p, mfail);
    emptySet(models.p);
    G0_STEP(label, "x7GetDMUPathsForModel", found);
    std::string chosen;
    G0_STEP(label, "chooseFile", chooseFile(r, names.p, true, chosen));
    G0_STEP(label, "takeFileName", takeFileName(r, chosen.c_str()));
    return searchBox(r, model, x7ComputeContains, "x7ComputeContains", true, textOf(model, "DisplayedName"));
  };
  return finish(label, "32Neighbour135", steps(), mfail);
}

extern "C" PLTstatus vydx0GeoRepx3ShowModelsOfVol(PLTconstString className, integer* mfail) {
  static const char label[] = "x0GeoRep:x3ShowModelsOfVol";
  PLTstatus st = Args(label, kUnit).need(className, "className").need(mfail, "mfail").result();
  if (st) return st;
  feput_trace_start(label);
  *mfail = 0;
  Run r(label, mfail);
  Obj dialog;
  Objs stored;
  Strs select;
  auto steps = [&]() -> PLTstatus {
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    G0_STEP(label, "restoreWorkbench", restoreWorkbench(r));
    Strs extraStr;
    Objs extraObj;
    G0_STEP(label, "_ConstructDialog",
            _ConstructDialog(kVolDialog, 0, kVolDialog, nullptr, nullptr, &extraStr.p, extraObj.out(), dialog.out(),
                             mfail));
    // The dialog lists the files of the DMU location when it opens.
    G0_STEP(label, "_SetDialogDefaultsAtClass",
            _SetDialogDefaultsAtClass(nullptr, 0, dialog.p, nullptr, nullptr, &extraStr.p, extraObj.out(), mfail));
    G0_STEP(label, "_InteractWithUserAtClass",
            _InteractWithUserAtClass(nullptr, 0, dialog.p, nullptr, nullptr, &extraStr.p, extraObj.out(), mfail));
    const std::string fileName = textOf(dialog.p, "x0DmuPartNumber"), volName = textOf(dialog.p, "x0DmuVolumeName");
    if (fileName.empty()) return refuse(r, "32Neighbour198");
    G0_STEP(label, "takeFileName", takeFileName(r, fileName.c_str()));
    ObjectPtr volume = dialog.p;
    if (!volName.empty()) {
      G0_CALL(label, "oiSqlCreateSelect", oiSqlCreateSelect(&select.p));
      G0_CALL(label, "oiSqlWhereEQ PartNumber", oiSqlWhereEQ(&select.p, "PartNumber", r.partNumber.c_str()));
      G0_CALL(label, "oiSqlWhereAND", oiSqlWhereAND(&select.p));
      G0_CALL(label, "oiSqlWhereEQ DocumentName", oiSqlWhereEQ(&select.p, "DocumentName", volName.c_str()));
      G0_STEP(label, "_QueryWhere", _QueryWhere("x0DmuVol", 0, "x0DmuVol", select.p, stored.out(), mfail));
      if (stored.size() == 0)
        return refuse(r, "32Neighbour180", {{"PARTNUMBER", r.partNumber}, {"VOLNAME", volName}});
      volume = stored.at(stored.size() - 1);
    }
    return searchBox(r, volume, x7ComputeNeighbourhood, "x7ComputeNeighbourhood", false, "");
  };
  return finish(label, "32Neighbour135", steps(), mfail);
}

METHOD_ENTRY(vydx0GeoRepx3SetShowNeighbours)
METHOD_ENTRY(vydx0GeoRepx3ShowContainedModls)
METHOD_ENTRY(vydx0GeoRepx3ShowModelsOfVol)
METHOD_ENTRY(vydx0GeoRepx3ShowNeighbours)
