// The level-by-level restore of a saved workbench session (x7SetRestoreWBSubtree and its
// level and sub-item steps): the saved models of every item of a level are related to it,
// then the sub-items of the whole level are found with one assembly expansion over its
// parts and matched by relation and part, and the new items make the next level. The
// helpers both restores share are here too.
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7restore.h"

using namespace g0tree;

namespace x7restore {

namespace {

const char kUnit[] = "x7Funcs";
const char kGenWB[] = "g0GenWB";
const char kWkBnch[] = "x0WkBnch";
const char kSession[] = "x0WbSess";
const char kItemClass[] = "x0CTItem";

// Accepts a null object, so the result of a failed lookup in the snapshot can be passed straight
// in and reads as an object without slots.
const char* slot(sysObj* o, const char* name) { return o ? sys_obj_slotvalue_get(o, name) : nullptr; }
// Treats a missing slot and an empty one alike, unlike orNull, which keeps the empty text.
bool present(const char* v) { return v && *v; }

// A display flag of the saved model on the representation: "1" on, any other text off,
// nothing leaves the attribute alone.
PLTstatus setFlag(ObjectPtr rep, const char* attrName, const char* value, const char* on, const char* off) {
  if (!present(value)) return 0;
  return objSetAttribute(rep, attrName, std::string(value) == "1" ? on : off);
}

// Each slot drives one attribute. A slot the snapshot lacks leaves the value the representation
// was created with, while a saved "0" switches the flag off.
PLTstatus setFlags(const char* label, ObjectPtr rep, sysObj* model) {
  G0_CALL(label, "objSetAttribute x0SwapFlag", setFlag(rep, "x0SwapFlag", slot(model, "SWAP"), "x4SwapOn", "x4SwapOff"));
  G0_CALL(label, "objSetAttribute x0DrawFlag", setFlag(rep, "x0DrawFlag", slot(model, "DRAW"), "x4DrawOn", "x4DrawOff"));
  G0_CALL(label, "objSetAttribute x0ActiveModel", setFlag(rep, "x0ActiveModel", slot(model, "ACTIVE"), "x4Act", "x4NAct"));
  G0_CALL(label, "objSetAttribute x0MarkInWorkbench",
          setFlag(rep, "x0MarkInWorkbench", slot(model, "MARKED"), "x4MarkOn", "x4MarkOff"));
  return 0;
}

// The model position by its saved relation id; none when there is nothing to look up.
PLTstatus findPosition(const char* label, const ModelCall& c, sysObj* model, ObjectPtr* pos, integer* mfail) {
  const char* docRel = slot(model, "DOCREL_ID");
  const std::string& cls = c.settings->modPosClass;
  // No saved relation id, or no position class in the settings, means there is nothing to search:
  // the position stays null and no error bit is set.
  if (!present(docRel) || cls.empty()) return 0;
  const char* relDb = slot(model, "REL_DB_NAME");
  if (relDb && c.settings->useDbName)
    G0_STEP(label, "x3GetModPosViaObidDb",
            _x3GetModPosViaObidDb(kWkBnch, 0, kWkBnch, cls.c_str(), docRel, relDb, pos, mfail));
  else
    G0_STEP(label, "x3GetModPosViaOBID", _x3GetModPosViaOBID(kWkBnch, 0, kWkBnch, cls.c_str(), docRel, pos, mfail));
  // From here on a lookup was made and found nothing. That is recorded in the error bits and on
  // the item, but the status stays 0, so restoreModel goes on and restores the model without a
  // position.
  if (*pos) return 0;
  *c.p_bErrors |= kPositionMissing;
  G0_STEP(label, "x3SetRestoreFlag", _x3SetRestoreFlagAtClass(nullptr, 0, c.item, mfail));
  return 0;
}

// The saved model as the database has it now, or the latest of its sequence when asked;
// the latest model brings its own position.
PLTstatus findModel(const char* label, const ModelCall& c, sysObj* saved, Obj& model, Obj& pos, integer* mfail) {
  const char* id = slot(saved, "ID");
  const char* db = slot(saved, "DB_NAME");
  Obj rel;
  if (db && c.settings->useDbName)
    G0_STEP(label, "g3GetObjViaObidAndDB",
            _g3GetObjViaObidAndDB(kGenWB, 0, kGenWB, "x0CTFile", id ? id : "", db, nullptr, nullptr, nullptr,
                                  model.out(), rel.out(), mfail));
  else
    G0_STEP(label, "g3GetObjectViaObid",
            _g3GetObjectViaObid(kGenWB, 0, kGenWB, "x0CTFile", id ? id : "", nullptr, nullptr, nullptr, model.out(),
                                rel.out(), mfail));
  // The model found above is the starting point for the search of its sequence. If the search
  // finds none, that model and the caller's position stay in use.
  if (c.latestSequence) {
    Obj last, lastRel;
    G0_CALL(label, "x3GetLastModSeq",
            _x3GetLastModSeq(kSession, 0, kSession, model.p, slot(saved, "FILENAME"), c.partModels, c.partPositions,
                             last.out(), lastRel.out(), mfail));
    // Its failures are no reason to stop: what it found is used.
    *mfail = 0;
    // Both are replaced together, so that a position never stays with a model it was not found
    // for. If the latest model came without a relation, pos is empty here and restoreModel falls
    // back on findPosition.
    if (last.p) {
      model.reset(last.release());
      pos.reset(lastRel.release());
    }
  }
  // Runs after the sequence search so that it covers the latest model too. Emptying the holder
  // makes restoreModel report the model as missing.
  if (model.p && c.refuseOscItems && isUnderParent(attr(model.p, "Class"), "OscItem")) model.reset();
  return 0;
}

}  // namespace

// Fills the settings once for a whole restore; x7SetRestoreWBSubtree then passes the same values
// to each level.
PLTstatus readSettings(const char* label, ObjectPtr WkBnchObj, Settings* s, integer* mfail) {
  string use = nullptr;
  G0_CALL(label, "cfgGetValue VYD_USE_DB_NAME", cfgGetValue("VYD_USE_DB_NAME", &use));
  s->useDbName = same(use, "ON");
  const char* wbClass = attr(WkBnchObj, "Class");
  Str posClass;
  getConstant(wbClass, "g4ModelPosObjC", posClass);
  // A constant that cannot be found becomes an empty class name, which makes findPosition skip its
  // lookup.
  s->modPosClass = posClass.c() ? posClass.c() : "";
  Obj stored;
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet(wbClass, 0, wbClass, wbClass, stored.out(), mfail));
  // Set before the early return, so that a session without the stored object restores the saved
  // models instead of showing those of the database.
  s->showModels = false;
  if (!stored.p) return 0;
  int show = 0;
  G0_STEP(label, "g3GetShowModelsFlag",
          _g3GetShowModelsFlag(wbClass, 0, wbClass, attr(stored.p, "g0showModel"), &show, mfail));
  s->showModels = show != 0;
  return 0;
}

// Restores one saved model under the item of the call. A null *rep with status 0 means the model
// was missing or no representation was made, so the caller has to test the pointer before adding
// it.
PLTstatus restoreModel(const char* label, const ModelCall& c, const char* key, ObjectPtr* rep, integer* mfail) {
  *rep = nullptr;
  sysObj* saved = sys_objset_obj_get(c.mgr, key);
  Obj model, pos;
  G0_STEP(label, "findModel", findModel(label, c, saved, model, pos, mfail));
  // A missing model does not stop the restore: the user sees its description, the error bit is
  // added to those already set, the item is flagged, and the caller goes on with its next model.
  if (!model.p) {
    const char* desc = slot(saved, "DESCRIPTION");
    G0_CALL(label, "uiShowText1 23x0WbSess002",
            uiShowText1("23x0WbSess002", "DESCRIPTION", present(desc) ? desc : "[unknown]", 1, 0, kUnit,
                        "restoreModel", __LINE__));
    *c.p_bErrors |= kModelMissing;
    G0_STEP(label, "x3SetRestoreFlag", _x3SetRestoreFlagAtClass(nullptr, 0, c.item, mfail));
    return 0;
  }
  const char* id = slot(saved, "ID");
  // Recorded as soon as the model is found, before its representation exists, so an entry in this
  // list does not prove that a representation was made.
  low_set_add_str(c.RestoredModels, id ? id : "");
  // A position that came with the latest model takes precedence; the saved relation is looked up
  // only when there is none.
  if (!pos.p) G0_STEP(label, "findPosition", findPosition(label, c, saved, pos.out(), mfail));
  Obj repRel, made;
  G0_STEP(label, "g3CreateRelToMod", _g3CreateRelToModAtClass(nullptr, 0, c.item, model.p, mfail));
  G0_STEP(label, "g3CreateRelToModRep",
          _g3CreateRelToModRepAtClass(nullptr, 0, c.item, model.p, pos.p, c.WkBnchObj, made.out(), repRel.out(),
                                      mfail));
  if (!made.p) return 0;
  G0_STEP(label, "setFlags", setFlags(label, made.p, saved));
  // Only a representation at the root is put into the browser here by itself; below the root this
  // step is left out.
  if (c.atRoot)
    G0_STEP(label, "ShowOneInBrowser",
            _ShowOneInBrowser(kItemClass, 0, kItemClass, 1, made.p, nullptr, c.BackgroundItem, nullptr, mfail));
  *rep = made.release();
  return 0;
}

// Finds a part by its saved description id, part number and revision. A slot that is missing is
// sent as the text "NULL". Finding nothing is not an error here: rootSubItems tests the part
// itself.
PLTstatus partByAttributes(const char* label, const Settings& s, const char* wbClass, sysObj* sub,
                           const char* lastSeq, ObjectPtr* part, integer* mfail) {
  const char* db = slot(sub, "DB_NAME");
  if (db && s.useDbName)
    G0_STEP(label, "x3GetPartByAttrsAndDb",
            _x3GetPartByAttrsAndDb(wbClass, 0, wbClass, db, orNull(sub, "EDESC_ID"), orNull(sub, "PARTNUMBER"),
                                   orNull(sub, "REVISION"), lastSeq, part, mfail));
  else
    G0_STEP(label, "x3GetPartByAttributes",
            _x3GetPartByAttributes(wbClass, 0, wbClass, orNull(sub, "EDESC_ID"), orNull(sub, "PARTNUMBER"),
                                   orNull(sub, "REVISION"), lastSeq, part, mfail));
  return 0;
}

// There is no item for a part that was not found, so the flag goes on its parent. The bit is added
// with |= to keep those of earlier problems, and the status 0 lets the caller carry on with the
// siblings.
PLTstatus partMissing(const char* label, ObjectPtr parent, integer* p_bErrors, integer* mfail) {
  G0_CALL(label, "uiShowText 23x0WbSess003", show("23x0WbSess003", 1, 0, kUnit, "partMissing"));
  *p_bErrors |= kPartMissing;
  G0_STEP(label, "x3SetRestoreFlag", _x3SetRestoreFlagAtClass(nullptr, 0, parent, mfail));
  return 0;
}

PLTstatus createSubItem(const char* label, ObjectPtr part, ObjectPtr rel, ObjectPtr parent, sysObj* sub,
                        ObjectPtr WkBnchObj, ObjectPtr ctxObj, ObjectPtr* item, integer* mfail) {
  Obj made, display;
  G0_STEP(label, "g3CreateGI", _g3CreateGIAtClass(nullptr, 0, part, WkBnchObj, made.out(), mfail));
  // An item that could not be made is a real failure, unlike a missing part: it is reported
  // through *mfail with status 0, and *item is not set.
  if (!made.p) {
    *mfail = 1001;
    return 0;
  }
  // Set before the item is related, so that its display relation carries them as well.
  if (const char* mark = slot(sub, "MARKED"))
    G0_CALL(label, "objSetAttribute x0MarkInWorkbench", objSetAttribute(made.p, "x0MarkInWorkbench", mark));
  const char* fetched = slot(sub, "FETCHED");
  // A snapshot without the slot counts as fetched, as does "+". For another value, such as "-",
  // the attribute is not set here, and restoreItems may then take the models from the database
  // when show-models is on.
  if (!fetched || std::string(fetched) == "+")
    G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(made.p, "g0ModelsFetched", "+"));
  // The saved parent and the assembly relation tie the new item into the tree. For the sub-items
  // of the start item rel is null, because their parts are found by attributes and not by an
  // expansion.
  G0_STEP(label, "g3CreateGIRelations",
          _g3CreateGIRelationsAtClass(nullptr, 0, made.p, part, WkBnchObj, parent, rel, display.out(), nullptr,
                                      nullptr, ctxObj, mfail));
  *item = made.release();
  return 0;
}

PLTstatus relatePdmModels(const char* label, ObjectPtr item, ObjectPtr part, ObjectPtr WkBnchObj, integer* mfail) {
  Objs models, positions;
  if (part)
    G0_STEP(label, "g3GetRelatedModels",
            _g3GetRelatedModelsAtClass(nullptr, 0, part, WkBnchObj, item, models.out(), positions.out(), 0, mfail));
  // Positions are paired with models by index, which is valid only when both sets have the same
  // size. With three models and two positions, all three representations are made without a
  // position, rather than some with the wrong one.
  const bool inStep = positions.p && positions.size() == models.size();
  for (int j = 0; j < models.size(); ++j) {
    ObjectPtr model = models.at(j);
    // An empty place is skipped, but j still advances, so the later models keep their own
    // positions.
    if (!model) continue;
    Obj rep, repRel;
    G0_STEP(label, "g3CreateRelToMod", _g3CreateRelToModAtClass(nullptr, 0, item, model, mfail));
    G0_STEP(label, "g3CreateRelToModRep",
            _g3CreateRelToModRepAtClass(nullptr, 0, item, model, inStep ? positions.at(j) : nullptr, WkBnchObj,
                                        rep.out(), repRel.out(), mfail));
  }
  // Set even when there is no part or no model, so that restoreItems does not take the item for
  // one still to be fetched.
  G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item, "g0ModelsFetched", "+"));
  return 0;
}

// Returns the elements as separate strings, so callers can loop over them while they look up other
// objects of the snapshot.
std::vector<std::string> listOf(sysObj* o, const char* name) { return sysStrListElements(slot(o, name)).texts(); }

// Only a missing slot becomes "NULL"; an empty one stays empty. x7ProcessSubAssViaOBID builds its
// search keys from these texts, so the two cases give different keys.
const char* orNull(sysObj* o, const char* name) {
  const char* v = slot(o, name);
  return v ? v : "NULL";
}

// A saved relation leads to its sub-item through the first element of its own list; further
// elements are ignored. The key is filled in even when the snapshot has no object under it, so a
// null result can come with a key that is not empty.
sysObj* subItemOf(sysObjSet* mgr, sysObj* rel, std::string* key) {
  const char* list = slot(rel, "SUBASSRELATIONS");
  const char* first = list ? sys_strlist_index(list, 0) : nullptr;
  *key = first ? first : "";
  return first ? sys_objset_obj_get(mgr, key->c_str()) : nullptr;
}

}  // namespace x7restore

using namespace x7restore;

namespace {

const char kRoot[] = "ROOT";

// One level of items, in step: the items, their parts and their snapshot keys.
struct Level {
  SetOfObjects items = nullptr, parts = nullptr;
  SetOfStrings keys = nullptr;
  bool owned = true;
  Level() = default;
  // A copy would share the pointers, and the two destructors would then free the same sets.
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;
  ~Level() { release(); }
  void release() {
    if (owned) {
      ulyObjDisposeAll(&items);
      ulyObjDisposeAll(&parts);
      low_set_destroy(&keys);
    }
    // Cleared in both cases, so a second release, or the destructor after it, finds nothing left
    // to free, and the object can take new sets.
    items = parts = nullptr;
    keys = nullptr;
  }
};

// What stays the same from level to level, all of it borrowed. The error bits and the list of
// restored models are gathered through these pointers across the whole run. It is filled by
// position, so the order of the fields matters.
struct LevelArgs {
  sysObjSet* mgr;
  ObjectPtr ctxObj;
  const Settings* settings;
  ObjectPtr WkBnchObj, BackgroundItem;
  VYDConstString slastseq;
  integer* p_bErrors;
  SetOfStrings RestoredModels;
};

// The models an item gets from the database in show-models mode.
PLTstatus pdmModels(const char* label, ObjectPtr item, ObjectPtr part, const LevelArgs& a, integer* mfail) {
  G0_STEP(label, "relatePdmModels", relatePdmModels(label, item, part, a.WkBnchObj, mfail));
  G0_STEP(label, "g3UpdateObject", _g3UpdateObjectAtClass(nullptr, 0, item, a.ctxObj, mfail));
  return 0;
}

// The saved models of an item, after the representations it has already.
PLTstatus savedModels(const char* label, ObjectPtr item, ObjectPtr part, const char* key, const LevelArgs& a,
                      integer* mfail) {
  Objs reps;
  Strs doccoms, extLocs;
  // Gives the snapshot keys of the item's model documents; each is restored below. The second list
  // is read along with them but not used here.
  G0_STEP(label, "x7ReadIpcDocComps", x7ReadIpcDocComps(a.mgr, key, &doccoms.p, &extLocs.p, mfail));
  const bool atRoot = same(key, kRoot);
  Objs partModels, partPositions;
  // The part's models and positions are fetched once per item and shared by the sequence searches
  // of all its saved models. At the root, or without a part, both sets stay empty.
  if (same(a.slastseq, "+") && !atRoot && part)
    G0_STEP(label, "g3GetRelatedModels",
            _g3GetRelatedModelsAtClass(nullptr, 0, part, a.WkBnchObj, item, partModels.out(), partPositions.out(), 0,
                                       mfail));
  SetOfObjects current = nullptr;
  G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(item, "g0ModRepObjSet", &current));
  reps.p = low_set_create(low_set_size(current) + doccoms.size() + 1);
  // The attribute is written back as a whole further down, so the representations the item already
  // has are copied in first; otherwise they would be lost.
  for (int j = 0; j < low_set_size(current); ++j)
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(&reps.p, static_cast<ObjectPtr>(low_set_get(current, j))));
  const ModelCall call{a.settings, a.mgr, item, atRoot, a.slastseq && a.slastseq[0] == '+', true,
                       partModels.p, partPositions.p, a.WkBnchObj, a.BackgroundItem, a.p_bErrors, a.RestoredModels};
  for (int j = 0; j < doccoms.size(); ++j) {
    ObjectPtr rep = nullptr;
    G0_STEP(label, "restoreModel", restoreModel(label, call, doccoms.at(j), &rep, mfail));
    // A model that was missing has already been reported by restoreModel and just adds nothing
    // here.
    if (rep) low_set_add(reps.p, rep);
  }
  // Written after the loop, once, and before the update of the item, so that the update sees the
  // complete set.
  G0_CALL(label, "objSetSetOfObjects g0ModRepObjSet", objSetSetOfObjects(item, "g0ModRepObjSet", reps.p));
  G0_STEP(label, "g3UpdateObject", _g3UpdateObjectAtClass(nullptr, 0, item, a.ctxObj, mfail));
  return 0;
}

// The item pass of a level.
PLTstatus restoreItems(const char* label, SetOfObjects items, SetOfObjects parts, SetOfStrings keys,
                       const LevelArgs& a, integer* mfail) {
  for (int i = 0, n = low_set_size(items); i < n; ++i) {
    ObjectPtr item = static_cast<ObjectPtr>(low_set_get(items, i));
    // The set of parts may be shorter than the set of items; an item beyond its end is handled
    // with a null part.
    ObjectPtr part = i < low_set_size(parts) ? static_cast<ObjectPtr>(low_set_get(parts, i)) : nullptr;
    const char* key = low_set_get_str(keys, i);
    G0_STEP(label, "InflateDisplayedIcons", _InflateDisplayedIconsAtClass(nullptr, 0, item, mfail));
    G0_STEP(label, "InflateDisplayedPopups", _InflateDisplayedPopupsAtClass(nullptr, 0, item, mfail));
    const bool fetched = same(attr(item, "g0ModelsFetched"), "+");
    // The database is asked only in show-models mode, for an item not yet fetched and not the
    // root. The root, and an item created from a snapshot with FETCHED "+", get their saved models
    // even in that mode.
    if (a.settings->showModels && !fetched && !same(key, kRoot))
      G0_STEP(label, "pdmModels", pdmModels(label, item, part, a, mfail));
    else
      G0_STEP(label, "savedModels", savedModels(label, item, part, key, a, mfail));
  }
  return 0;
}

// The sub-items of the start item, each part looked up by its saved attributes.
PLTstatus rootSubItems(const char* label, ObjectPtr start, const LevelArgs& a, Level& next, integer* mfail) {
  const char* wbClass = attr(a.WkBnchObj, "Class");
  // The path goes from the root's list to a relation object, and from there to the sub-item it
  // names, whose key is kept for the next level.
  for (const std::string& relKey : listOf(sys_objset_obj_get(a.mgr, kRoot), "SUBASSRELATIONS")) {
    std::string subKey;
    sysObj* sub = subItemOf(a.mgr, sys_objset_obj_get(a.mgr, relKey.c_str()), &subKey);
    Obj part;
    G0_STEP(label, "partByAttributes", partByAttributes(label, *a.settings, wbClass, sub, a.slastseq, part.out(), mfail));
    // The start item is flagged and updated, and the loop goes on: one part that is gone does not
    // keep its siblings from being restored.
    if (!part.p) {
      G0_STEP(label, "partMissing", partMissing(label, start, a.p_bErrors, mfail));
      G0_STEP(label, "g3UpdateObject", _g3UpdateObjectAtClass(nullptr, 0, start, a.ctxObj, mfail));
      continue;
    }
    ObjectPtr item = nullptr;
    G0_STEP(label, "createSubItem",
            createSubItem(label, part.p, nullptr, start, sub, a.WkBnchObj, a.ctxObj, &item, mfail));
    // The three additions belong together, as they keep items, parts and keys in step. The part is
    // released into its set, which owns it from now on.
    low_set_add(next.items, item);
    low_set_add(next.parts, part.release());
    low_set_add_str(next.keys, subKey.c_str());
  }
  // The items are shown in a second pass, after all of them have been created and related.
  for (int i = 0; i < low_set_size(next.items); ++i)
    G0_STEP(label, "ShowOneInBrowser",
            _ShowOneInBrowser("x0CTItem", 0, "x0CTItem", 1, static_cast<ObjectPtr>(low_set_get(next.items, i)), nullptr,
                              a.BackgroundItem, nullptr, mfail));
  return 0;
}

// The identifier a saved relation names an assembly relation by.
std::string relationId(ObjectPtr rel) {
  int isRelation = 0;
  ulyIsSubClass("Relation", attr(rel, "Class"), &isRelation);
  // An object that is not a relation is named by its own OBID.
  if (!isRelation) return attr(rel, "OBID") ? attr(rel, "OBID") : "";
  ObjectPtr assoc = nullptr;
  objGetObject(rel, "g0AssocRelObj", &assoc);
  // The second attribute is tried only when the first holds nothing. If both are empty the result
  // is an empty text, and such an entry is left out of the index.
  if (!assoc) objGetObject(rel, "AssocRelationObj", &assoc);
  const char* id = attr(assoc, "OBID");
  return id ? id : "";
}

// Moves the pointers and then destroys only the emptied source set, not the objects, which now
// belong to the target. The target is created at the first element, so an empty source leaves a
// null target null.
void appendMoved(SetOfObjects* to, SetOfObjects* from) {
  for (int i = 0; i < low_set_size(*from); ++i) {
    if (!*to) *to = low_set_create(low_set_size(*from));
    low_set_add(*to, low_set_get(*from, i));
  }
  low_set_destroy(from);
}

}  // namespace

// Builds the next level for all items at once: the parts of the level are expanded together, the
// result is indexed by relation and part, and each saved relation is then looked up in that index.
// New items, parts and keys are appended in the same order.
extern "C" PLTstatus x7ProcessSubAssViaOBID(SetOfObjects ctitemObjSet, SetOfObjects partObjSet,
                                            SetOfStrings itemOBIDSet, sysObjSet* vObjMgr, ObjectPtr ctxObj,
                                            ObjectPtr WkBnchObj, SetOfObjects* subPartObjSet,
                                            SetOfObjects* subCtitemSet, SetOfStrings* subItemOBIDSet,
                                            integer* p_bErrors, integer* mfail) {
  static const char label[] = "x7ProcessSubAssViaOBID";
  feput_trace_start(label);
  *mfail = 0;
  Shell unique;
  Objs parts, rels;
  auto body = [&]() -> PLTstatus {
    // The first part of each OBID, in set order; parts without an OBID are all kept (no
    // two of them are the same part). A level of thousands of parts is not compared pair
    // by pair.
    unique.p = low_set_create(low_set_size(partObjSet) + 1);
    std::unordered_set<std::string> seen;
    for (int i = 0; i < low_set_size(partObjSet); ++i) {
      ObjectPtr p = static_cast<ObjectPtr>(low_set_get(partObjSet, i));
      const char* id = attr(p, "OBID");
      // insert reports whether the OBID is new, so each one is let through once. The set takes the
      // caller's own pointers, not copies.
      if (!id || !*id || seen.insert(id).second) low_set_add(unique.p, p);
    }
    G0_STEP(label, "g3GetPartsInAssSet",
            _g3GetPartsInAssSet("g0GenWB", 0, "g0GenWB", unique.p, parts.out(), rels.out(), mfail));
    SetOfObjects refParts = nullptr, refRels = nullptr;
    PLTstatus st = _g3ExpandRefsCus("x0WkBnch", 0, "x0WkBnch", unique.p, &refParts, &refRels, mfail);
    // Both sets are taken over before the status is tested, so that whatever the call returned is
    // freed by the holders even if it failed.
    appendMoved(&parts.p, &refParts);
    appendMoved(&rels.p, &refRels);
    G0_STEP(label, "g3ExpandRefsCus", st);
    std::map<std::string, int> index;
    // Relations and parts are parallel, so the shorter set limits the loop. emplace keeps the
    // first entry of a key: if R1 with P7 appears at 0 and again at 4, "R1P7" stays at 0.
    for (int j = 0; j < rels.size() && j < parts.size(); ++j) {
      const std::string id = relationId(rels.at(j));
      const char* partId = attr(parts.at(j), "OBID");
      if (!id.empty()) index.emplace(id + (partId ? partId : ""), j);
    }
    for (int i = 0; i < low_set_size(ctitemObjSet); ++i) {
      ObjectPtr parent = static_cast<ObjectPtr>(low_set_get(ctitemObjSet, i));
      // Declared inside the loop over the parents, so a repeat counts only below the same parent;
      // the same pair under another parent gets an item of its own.
      std::set<std::pair<std::string, std::string>> earlier;
      for (const std::string& relKey : listOf(sys_objset_obj_get(vObjMgr, low_set_get_str(itemOBIDSet, i)),
                                              "SUBASSRELATIONS")) {
        sysObj* relObj = sys_objset_obj_get(vObjMgr, relKey.c_str());
        std::string subKey;
        sysObj* sub = subItemOf(vObjMgr, relObj, &subKey);
        const std::string assId = orNull(relObj, "ASS_ITEM_ID");
        const std::string edesc = orNull(sub, "EDESC_ID");
        auto hit = index.find(assId + edesc);
        // The key is two texts joined, so different pairs can form the same one: relation "AB"
        // with part "C" reads like "A" with "BC". Comparing the part's OBID with the saved one,
        // "C" against "BC", rejects such a hit.
        const bool found = hit != index.end() && same(attr(parts.at(hit->second), "OBID"), edesc.c_str());
        // The slot is tested itself because assId already reads "NULL" when it is missing. Without
        // this, relations that lack an id would be taken for repeats of each other.
        const bool both = relObj && sys_obj_slotvalue_get(relObj, "ASS_ITEM_ID") && !subKey.empty();
        const bool repeat = both && !earlier.emplace(assId, subKey).second;
        // Tested before the repeat, so a saved relation whose part is gone is reported each time
        // it occurs.
        if (!found) {
          G0_STEP(label, "partMissing", partMissing(label, parent, p_bErrors, mfail));
          G0_STEP(label, "g3UpdateObject", _g3UpdateObjectAtClass(nullptr, 0, parent, ctxObj, mfail));
          continue;
        }
        if (repeat) continue;
        Obj part, rel, item;
        // Copies are needed because several parents can hit the same index entry, and because the
        // expanded sets are freed when this function ends.
        G0_CALL(label, "objCopy part", objCopy(parts.at(hit->second), part.out()));
        G0_CALL(label, "objCopy relation", objCopy(rels.at(hit->second), rel.out()));
        G0_STEP(label, "createSubItem",
                createSubItem(label, part.p, rel.p, parent, sub, WkBnchObj, ctxObj, item.out(), mfail));
        // Key, item and part are appended together and only after the item was created, so the
        // sets stay in step when an earlier entry is skipped.
        low_set_add_str(*subItemOBIDSet, subKey.c_str());
        G0_CALL(label, "ulyCopyObjectToSet item", ulyCopyObjectToSet(subCtitemSet, item.p));
        G0_CALL(label, "ulyCopyObjectToSet part", ulyCopyObjectToSet(subPartObjSet, part.p));
      }
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Handles one level: first the models of its items, then their sub-items, which it returns as the
// next level in the three output sets. The caller owns those sets, even when a step fails after
// they were created.
extern "C" PLTstatus x7SetRestoreWBSubtreeInt(SetOfObjects catiaItems, SetOfObjects partObjs,
                                              SetOfStrings itemOBIDSet, sysObjSet* vObjMgr, ObjectPtr ctxObj,
                                              int bCfgUseDbName, int bShowFlag, VYDConstString sModPosClassName,
                                              ObjectPtr WkBnchObj, ObjectPtr BackgroundItem, VYDConstString slastseq,
                                              integer* p_bErrors, SetOfStrings RestoredModels,
                                              SetOfObjects* subPartSet, SetOfObjects* subCtitemSet,
                                              SetOfStrings* subItemOBIDSet, integer* mfail) {
  static const char label[] = "x7SetRestoreWBSubtreeInt";
  feput_trace_start(label);
  *mfail = 0;
  Settings settings;
  settings.useDbName = bCfgUseDbName != 0;
  settings.showModels = bShowFlag != 0;
  settings.modPosClass = sModPosClassName ? sModPosClassName : "";
  const LevelArgs a{vObjMgr, ctxObj, &settings, WkBnchObj, BackgroundItem, slastseq, p_bErrors, RestoredModels};
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "restoreItems", restoreItems(label, catiaItems, partObjs, itemOBIDSet, a, mfail));
    *subCtitemSet = low_set_create(4);
    *subPartSet = low_set_create(4);
    *subItemOBIDSet = low_set_create_str(4);
    // The start level is recognized by its single key "ROOT". Its sub-items are found by saved
    // attributes; the other levels use the assembly expansion.
    if (low_set_size(itemOBIDSet) == 1 && same(low_set_get_str(itemOBIDSet, 0), kRoot)) {
      Level next;
      // The level is only a view of the output sets, so its destructor must not free them. They
      // were created just above, which lets additions through the view land in the caller's sets.
      next.owned = false;
      next.items = *subCtitemSet;
      next.parts = *subPartSet;
      next.keys = *subItemOBIDSet;
      return rootSubItems(label, static_cast<ObjectPtr>(low_set_get(catiaItems, 0)), a, next, mfail);
    }
    G0_STEP(label, "x7ProcessSubAssViaOBID",
            x7ProcessSubAssViaOBID(catiaItems, partObjs, itemOBIDSet, vObjMgr, ctxObj, WkBnchObj, subPartSet,
                                   subCtitemSet, subItemOBIDSet, p_bErrors, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Restores the tree in a loop, one level per pass, without recursion. The settings are read once
// before it, and the caller's error bits and list of restored models collect the results of all
// passes.
extern "C" PLTstatus x7SetRestoreWBSubtree(SetOfObjects catiaItems, SetOfObjects partObjs, SetOfStrings itemOBIDSet,
                                           sysObjSet* vObjMgr, ObjectPtr ctxObj, ObjectPtr WkBnchObj,
                                           ObjectPtr BackgroundItem, VYDConstString slastseq, integer* p_bErrors,
                                           SetOfStrings RestoredModels, integer* mfail) {
  static const char label[] = "x7SetRestoreWBSubtree";
  feput_trace_start(label);
  *mfail = 0;
  Level current, next;
  // The first level belongs to the caller, so it is only forgotten after its pass. The levels
  // after it are owned here and freed.
  current.owned = false;
  current.items = catiaItems;
  current.parts = partObjs;
  current.keys = itemOBIDSet;
  auto body = [&]() -> PLTstatus {
    Settings s;
    G0_STEP(label, "readSettings", readSettings(label, WkBnchObj, &s, mfail));
    while (true) {
      PLTstatus st = x7SetRestoreWBSubtreeInt(current.items, current.parts, current.keys, vObjMgr, ctxObj,
                                              s.useDbName, s.showModels, s.modPosClass.c_str(), WkBnchObj,
                                              BackgroundItem, slastseq, p_bErrors, RestoredModels, &next.parts,
                                              &next.items, &next.keys, mfail);
      // The order matters: the finished level is released, then the new sets are swapped in and
      // next is left empty, and only then is the status tested. After a failure the new sets are
      // thus already held by current, whose destructor frees them.
      current.release();
      current.owned = true;
      std::swap(current.items, next.items);
      std::swap(current.parts, next.parts);
      std::swap(current.keys, next.keys);
      G0_STEP(label, "x7SetRestoreWBSubtreeInt", st);
      // Ends when a pass found no parts. A root with two parts and nothing below them takes two
      // passes: the first returns two parts, the second restores their models and returns none.
      if (low_set_size(current.parts) == 0) return 0;
    }
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
