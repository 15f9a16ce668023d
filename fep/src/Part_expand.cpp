// Part: the assembly expansion of a part's generic item in the workbench tree: one level
// without display (g3ProcessGISingle), depth-first with one assembly query per part
// (g3ProcessGIMulti), and level by level with one query per level (g3ProcessGISetMulti).
// Every decision a site may change is a message: the queries, references, visualization,
// show-model flag, views, item creation and relations.
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fep/feputil/g7Funcs.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
// The three expansions share makeChild, which turns a child part into an item related to its
// parent's item, and differ in the order they walk the assembly. Failure travels on two channels:
// the returned PLTstatus for technical errors and *mfail for refusals by a message or by the code
// here, which come with status 0. A caller therefore has to test both before it uses a result.
PLTstatus fepPartg3ProcessGISingle(ObjectPtr this_, ObjectPtr ctitem_obj, ObjectPtr WkBnchObj, ObjectPtr ctxObj,
                                   integer* mfail);
PLTstatus fepPartg3ProcessGIMulti(ObjectPtr this_, integer level, ObjectPtr ctitem_obj, SetOfStrings asmPath,
                                  ObjectPtr WkBnchObj, ObjectPtr ctxObj, int bVisuMode, int bExpRef, integer* mfail);
PLTstatus fepPartg3ProcessGISetMulti(PLTconstString ClassName, SetOfObjects Parts, integer level,
                                     SetOfObjects ctitem_objs, ObjectPtr WkBnchObj, ObjectPtr ctxObj, int bVisuMode,
                                     int bExpRef, integer* mfail);
}

namespace {

const char kUnit[] = "Part";

// Hands out the pointer stored in the set without taking it over; the set's owner still has to
// keep the object alive while it is used.
ObjectPtr at(SetOfObjects s, int i) { return static_cast<ObjectPtr>(low_set_get(s, i)); }

// Where the display hooks of a new item run around its models.
enum class Inflate { None, Before, Around };

// What makeChild needs to know and what stays the same for the children of one parent. The
// pointers are borrowed. processParent starts as false and is set from isProcessItem, since it
// depends on the parent item and not on the child.
struct Level {
  const char* label;
  ObjectPtr wb;
  ObjectPtr ctx;
  int visu;
  bool processParent;
};

PLTstatus inflateItem(const char* label, ObjectPtr item, integer* mfail) {
  G0_STEP(label, "InflateDisplayedIcons", _InflateDisplayedIconsAtClass(nullptr, 0, item, mfail));
  G0_STEP(label, "InflateDisplayedPopups", _InflateDisplayedPopupsAtClass(nullptr, 0, item, mfail));
  return 0;
}

// The item of one child below the parent's item, related to it, its part and its models.
// *item is the caller's from its creation on, *newRel from the relations' creation on.
PLTstatus makeChild(const Level& lv, ObjectPtr child, ObjectPtr rel, ObjectPtr parentItem, Inflate inflate,
                    ObjectPtr* item, ObjectPtr* newRel, integer* mfail) {
  const char* label = lv.label;
  // The item comes first because the later steps write attributes to it or pass it on. From here
  // on *item may be set even when makeChild fails, so the caller has to take care of it on the
  // error paths too.
  G0_STEP(label, "g3CreateGI", _g3CreateGIAtClass(nullptr, 0, child, lv.wb, item, mfail));
  // The view predicates are asked only below a process item; elsewhere the two messages are saved
  // and g0ItemType is left alone.
  if (lv.processParent) {
    int product = 0, resource = 0;
    G0_STEP(label, "g3IsProductView", _g3IsProductViewAtClass(nullptr, 0, child, lv.wb, &product, mfail));
    G0_STEP(label, "g3IsResourceView", _g3IsResourceViewAtClass(nullptr, 0, child, lv.wb, &resource, mfail));
    // The two views exclude each other because g0ItemType holds one value. The conflict is
    // reported as *mfail 1001 with status 0, and *newRel is still untouched at this point.
    if (product && resource) {
      feput_trace(label, "An instance of a product-related part cannot be Resource- and Productview.");
      *mfail = 1001;
      return 0;
    }
    // A child that is neither view keeps whatever g0ItemType its creation gave it.
    if (product) G0_CALL(label, "objSetAttribute g0ItemType", objSetAttribute(*item, "g0ItemType", "PRC_PRODUCT_VIEW"));
    if (resource)
      G0_CALL(label, "objSetAttribute g0ItemType", objSetAttribute(*item, "g0ItemType", "PRC_RESOURCE_VIEW"));
  }
  // Before and Around both run the hooks here, ahead of the models; None leaves them out.
  if (inflate != Inflate::None) G0_STEP(label, "inflate", inflateItem(label, *item, mfail));
  Objs models, positions;
  int show = 0;
  G0_STEP(label, "g3GetModelsForDisplay",
          _g3GetModelsForDisplayAtClass(nullptr, 0, child, lv.wb, *item, models.out(), positions.out(), &show,
                                        lv.visu, mfail));
  // The flag follows the show answer of the model query and not the number of models found: "+"
  // when show is set, otherwise the attribute is set to null.
  G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(*item, "g0ModelsFetched", show ? "+" : nullptr));
  // Around runs the same hooks a second time, now that the item carries g0ModelsFetched, so hooks
  // that look at that attribute see its new value.
  if (inflate == Inflate::Around) G0_STEP(label, "inflate", inflateItem(label, *item, mfail));
  // This has to be the last step: it ties together the finished item, the parent's item, the
  // structure relation and the models with their positions.
  G0_STEP(label, "g3CreateGIRelations",
          _g3CreateGIRelationsAtClass(nullptr, 0, *item, child, lv.wb, parentItem, rel, newRel, models.p,
                                      positions.p, lv.ctx, mfail));
  return 0;
}

// Whether the parent item is a process representation of the workbench.
PLTstatus isProcessItem(const char* label, ObjectPtr wb, ObjectPtr item, Str& prcClass, bool* answer) {
  // prcClass belongs to the caller and serves as a cache: once the constant is found, later calls
  // for other items of the same workbench skip the lookup. Without a constant the answer is false
  // and the next call asks again.
  if (!prcClass.c()) G0_CALL(label, "g7fepGetConstant g4PrcRepClassC", getConstant(attr(wb, "Class"), "g4PrcRepClassC", prcClass));
  *answer = prcClass.c() && isUnderParent(attr(item, "Class"), prcClass.c()) == 1;
  return 0;
}

// The custom filter of the user's model filter preference; none without one.
PLTstatus customFilter(const char* label, Obj& pref, const char** expandInfo, integer* mfail) {
  *expandInfo = nullptr;
  // The preference object is stored in the caller's pref, because *expandInfo will point into it.
  // The caller must keep pref alive until the assembly query that receives expandInfo has
  // returned.
  G0_STEP(label, "GetPrefFromSesObj", _GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", pref.out(), mfail));
  string value = nullptr;  // the preference's own, kept with it
  if (pref.p) G0_CALL(label, "objGetAttribute x1CustomFilter", objGetAttribute(pref.p, "x1CustomFilter", &value));
  *expandInfo = value;
  return 0;
}

// The part's models decide whether it is a leaf in visualization mode.
PLTstatus hasVisualization(const char* label, ObjectPtr part, ObjectPtr wb, ObjectPtr item, int visu, int* show,
                           int* has, integer* mfail) {
  *has = 0;
  Objs models, positions;
  // The query runs outside visualization mode as well, since it also delivers *show, which
  // g3ProcessGIMulti uses to decide about expanding the models. Without visu or without models
  // *has stays 0, and the part is not a leaf.
  G0_STEP(label, "g3GetModelsForDisplay",
          _g3GetModelsForDisplayAtClass(nullptr, 0, part, wb, item, models.out(), positions.out(), show, visu, mfail));
  if (visu && models.size() > 0)
    G0_STEP(label, "g3HasVisualization",
            _g3HasVisualization("g0GenMod", 0, "g0GenMod", models.p, positions.p, has, mfail));
  return 0;
}

PLTstatus showCount(const char* func, int count, integer* mfail) {
  NVSET inserts = nullptr;
  const std::string text = std::to_string(count);
  // The text is shown only if the insert could be set, but the insert set is destroyed on both
  // paths, so the first error is returned without leaving the set behind.
  PLTstatus st = dlow_nvs_set(&inserts, "COUNTER", text.c_str());
  if (st == 0) st = uiShowText("23g0Part101", inserts, 1, *mfail, kUnit, func, __LINE__);
  dlow_nvs_destroy(&inserts);
  return st;
}

// The progress of the children of one part: every 10 and at the end.
struct Progress {
  // done counts full tens and batch the children since the last ten, so done + batch is the number
  // handled. With 25 children the messages say 10, 20 and, at done 20 and batch 5, 25. The
  // counters are never reset, so a new parent needs a new Progress.
  int batch = 0, done = 0;
  PLTstatus count(const char* func, int total, integer* mfail) {
    if (++batch == 10) {
      done += 10;
      batch = 0;
      if (PLTstatus st = showCount(func, done, mfail)) return st;
    }
    return done + batch == total ? showCount(func, total, mfail) : 0;
  }
};

// Shows the new items below the parent's item.
PLTstatus showBelow(const char* label, SetOfObjects items, SetOfObjects rels, ObjectPtr parentItem, integer* mfail) {
  // The display information is filled in before the tree is told to open the parent, because the
  // expansion works on these same item objects.
  G0_STEP(label, "InflateObjSetDspInfo", _InflateObjSetDspInfo("g0GenItm", 0, "g0GenItm", items, mfail));
  G0_STEP(label, "g7UiExpandObject", g7UiExpandObject(items, rels, parentItem, mfail));
  return 0;
}

// Turns a null from low_set_create into an error status, so that set creation can be checked like
// the other calls.
PLTstatus newSet(SetOfObjects* set) {
  *set = low_set_create(4);
  return *set ? 0 : PLT_ERR_ARG;
}

}  // namespace

extern "C" PLTstatus fepPartg3ProcessGISingle(ObjectPtr this_, ObjectPtr ctitem_obj, ObjectPtr WkBnchObj,
                                              ObjectPtr ctxObj, integer* mfail) {
  static const char label[] = "Part:g3ProcessGISingle";
  // The arguments are checked before *mfail is cleared, because mfail is itself one of the
  // pointers that may be null. A refusal here returns ahead of feput_trace_start, which keeps
  // trace starts and ends paired.
  PLTstatus dstat = Args("fepPartg3ProcessGISingle", kUnit)
                        .need(this_, "this")
                        .need(ctitem_obj, "ctitem_obj")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(ctxObj, "ctxObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Objs children, rels;
  Str prcClass;
  // The work sits in a lambda so that a return from any step leaves only the lambda;
  // feput_trace_end below still runs and records the final status and *mfail.
  auto body = [&]() -> PLTstatus {
    const char* wbClass = attr(WkBnchObj, "Class");
    G0_STEP(label, "g3GetPartsInAssembly",
            _g3GetPartsInAssembly(wbClass, 0, wbClass, this_, children.out(), rels.out(), mfail));
    Level lv{label, WkBnchObj, ctxObj, 0, false};
    // The parent is the same for the whole loop, so its class is tested once, and not at all when
    // there are no children.
    if (children.size() > 0) G0_CALL(label, "g4PrcRepClassC", isProcessItem(label, WkBnchObj, ctitem_obj, prcClass, &lv.processParent));
    for (int i = 0; i < children.size(); ++i) {
      ObjectPtr rel = at(rels.p, i);
      // The relation's dynamic attributes are filled before makeChild passes it to the creation of
      // the item's relations, which may read them.
      G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, rel, mfail));
      // Both are declared inside the loop, so each child starts with empty holders and nothing is
      // collected for a later display step.
      Obj item, newRel;
      G0_STEP(label, "child", makeChild(lv, children.at(i), rel, ctitem_obj, Inflate::Before, item.out(), newRel.out(), mfail));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Creates and shows the children of one part, then calls itself through the message for each child
// with level - 1. With level 2 the part's children are created, then for each of them its own
// children at level 1; the calls at level 0 create nothing and only expand the models of their
// item. asmPath is handed down unchanged.
extern "C" PLTstatus fepPartg3ProcessGIMulti(ObjectPtr this_, integer level, ObjectPtr ctitem_obj,
                                             SetOfStrings asmPath, ObjectPtr WkBnchObj, ObjectPtr ctxObj,
                                             int bVisuMode, int bExpRef, integer* mfail) {
  static const char func[] = "fepPartg3ProcessGIMulti";
  static const char label[] = "Part:g3ProcessGIMulti";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(ctitem_obj, "ctitem_obj")
                        .need(asmPath, "asmPath")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(ctxObj, "ctxObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  (void)bExpRef;  // references are the set-based expansion's
  feput_trace_start(label);
  *mfail = 0;
  // The default applies when level is below 1: no query then overwrites it, so the models of the
  // last items are still expanded. Otherwise hasVisualization passes it to the model query.
  int show = 1;
  // These live outside the lambda so that they last for the whole call: expandInfo points into
  // pref, and the recursion at the end still uses children and items.
  Obj pref;
  Objs children, rels, items, newRels;
  Str prcClass;
  auto body = [&]() -> PLTstatus {
    if (level < 1) {
      feput_trace(label, "Actual ExpLevel> Max. ExpLevel");
    } else {
      G0_CALL(label, "newSet", newSet(newRels.out()));
      const char* expandInfo = nullptr;
      G0_STEP(label, "customFilter", customFilter(label, pref, &expandInfo, mfail));
      int visual = 0;
      G0_STEP(label, "visualization",
              hasVisualization(label, this_, WkBnchObj, ctitem_obj, bVisuMode, &show, &visual, mfail));
      const char* wbClass = attr(WkBnchObj, "Class");
      // In visualization mode a part that has its own visualization is a leaf: the assembly query
      // is skipped, children stays empty, and neither the creation loop nor the recursion has
      // anything to do.
      if (!bVisuMode || !visual)
        G0_STEP(label, "g3GetPartsInAssemblyCu",
                _g3GetPartsInAssemblyCu(wbClass, 0, wbClass, expandInfo, this_, children.out(), rels.out(), mfail));
      const int count = children.size();
      Level lv{label, WkBnchObj, ctxObj, bVisuMode, false};
      if (count > 0) G0_CALL(label, "g4PrcRepClassC", isProcessItem(label, WkBnchObj, ctitem_obj, prcClass, &lv.processParent));
      G0_CALL(label, "newSet", newSet(items.out()));
      Progress progress;
      for (int i = 0; i < count; ++i) {
        Obj item;
        ObjectPtr newRel = nullptr;
        PLTstatus st = makeChild(lv, children.at(i), at(rels.p, i), ctitem_obj, Inflate::None, item.out(), &newRel, mfail);
        // A child is added to items only after full success, and any failure ends the loop. So
        // items and children stay in step, and the recursion can pair them by index.
        if (st == 0 && *mfail == 0) st = ulyCopyObjectToSet(items.out(), item.p);
        // The relation goes into the set before the result is tested, so that it has an owner even
        // if the child failed. If the set cannot take it, it is disposed of here.
        if (low_set_add(newRels.p, newRel) < 0) objDispose(newRel);
        // Both have to be tested: the product and resource view conflict comes back from makeChild
        // with status 0 and *mfail set.
        if (st || *mfail) return st;
        G0_CALL(label, "uiShowText 23g0Part101", progress.count(func, count, mfail));
      }
      G0_STEP(label, "showBelow", showBelow(label, items.p, newRels.p, ctitem_obj, mfail));
    }
    if (show) G0_STEP(label, "g3ExpandModel", _g3ExpandModelAtClass(nullptr, 0, ctitem_obj, mfail));
    // The recursion starts only after the whole level has been created and shown, so the user sees
    // a part's direct children before any subtree is descended into.
    for (int i = 0; i < children.size(); ++i) {
      G0_CALL(label, "g3ProcessGIMulti",
              _g3ProcessGIMultiAtClass(nullptr, 0, children.at(i), level - 1, items.at(i), asmPath, WkBnchObj, ctxObj,
                                       bVisuMode, 0, mfail));
      // A refusal in one subtree stops its siblings too. The lambda then returns 0, and *mfail
      // carries the failure up to the caller, where the same test ends that loop.
      if (*mfail) break;
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// The distinct parts of a level that are expanded: by OBID, the first of each, and none
// that is a visualization leaf.
PLTstatus acceptParts(const char* label, SetOfObjects Parts, SetOfObjects items, ObjectPtr wb, int visu,
                      Shell& accepted, integer* mfail) {
  G0_CALL(label, "newSet", newSet(accepted.out()));
  std::unordered_set<std::string> seen;
  for (int j = 0; j < low_set_size(Parts); ++j) {
    ObjectPtr part = at(Parts, j);
    const char* obid = attr(part, "OBID");
    // The test comes before the model query, so a repeated part costs neither that query nor a
    // second place in the assembly query. For OBIDs A, B, A the result is A, B. Parts without an
    // OBID cannot be compared and are not treated as repeats.
    if (obid && *obid && seen.count(obid)) continue;  // queried once
    int show = 0, visual = 0;
    G0_STEP(label, "visualization", hasVisualization(label, part, wb, at(items, j), visu, &show, &visual, mfail));
    // A leaf is skipped without being entered in seen, so a later instance with the same OBID is
    // judged again with its own item.
    if (visu && visual) continue;
    if (obid && *obid) seen.insert(obid);
    // The set receives the pointer held in Parts, so the parts must outlive accepted.
    if (low_set_add(accepted.p, part) < 0) return PLT_ERR_ARG;
  }
  return 0;
}

// The referenced parts follow the queried children, last reference first.
PLTstatus appendReferences(const char* label, const char* wbClass, SetOfObjects accepted, Objs& children, Objs& rels,
                           integer* mfail) {
  Objs refs, refRels;
  G0_STEP(label, "g3ExpandRefsCus", _g3ExpandRefsCus(wbClass, 0, wbClass, accepted, refs.out(), refRels.out(), mfail));
  // Children and relations are matched by index from here on, so sets of unequal size cannot be
  // paired. Nothing has been appended yet when this is refused with *mfail 1001.
  if (refs.size() != refRels.size()) {
    feput_trace(label, "g3ExpandRefsCus: result sets have different size.");
    *mfail = 1001;
    return 0;
  }
  // Removing from the end leaves the lower indexes unchanged. References r0, r1, r2 are therefore
  // appended as r2, r1, r0, each child together with its relation, which keeps the two target sets
  // parallel.
  for (int i = refs.size() - 1; i >= 0; --i) {
    G0_CALL(label, "ulyAddObjectToSet", ulyAddObjectToSet(children.out(), static_cast<ObjectPtr>(low_set_remove(refs.p, i))));
    G0_CALL(label, "ulyAddObjectToSet", ulyAddObjectToSet(rels.out(), static_cast<ObjectPtr>(low_set_remove(refRels.p, i))));
  }
  return 0;
}

}  // namespace

// Expands a whole level at once. Parts and ctitem_objs are parallel: entry k of one is the part
// behind entry k of the other. A part may occur under several items; it is queried once, and its
// children are then created below each of those items. The new items and their parts form the
// input of the next level.
extern "C" PLTstatus fepPartg3ProcessGISetMulti(PLTconstString ClassName, SetOfObjects Parts, integer level,
                                                SetOfObjects ctitem_objs, ObjectPtr WkBnchObj, ObjectPtr ctxObj,
                                                int bVisuMode, int bExpRef, integer* mfail) {
  static const char func[] = "fepPartg3ProcessGISetMulti";
  static const char label[] = "Part:g3ProcessGISetMulti";
  PLTstatus dstat = Args(func, kUnit)
                        .need(ClassName, "ClassName")
                        .need(Parts, "Parts")
                        .need(ctitem_objs, "ctitem_objs")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(ctxObj, "ctxObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj pref;
  // These two sets only refer to parts owned elsewhere: accepted to those of the caller, nextParts
  // to those in children. That is why children has to stay alive until the call for the next level
  // has returned.
  Shell accepted, nextParts;
  Objs children, rels, nextItems;
  // The level's relations, taken out of their set so that each can go on its own.
  struct LevelRels {
    std::vector<ObjectPtr> v;
    ~LevelRels() { dropAll(); }
    // Takes over the pointers and then destroys just the set that held them. Afterwards the
    // objects are reached through this struct and no longer through the set.
    void take(SetOfObjects* set) {
      for (int i = 0; i < low_set_size(*set); ++i) v.push_back(static_cast<ObjectPtr>(low_set_get(*set, i)));
      low_set_destroy(set);
    }
    ObjectPtr at(int i) const { return v[static_cast<size_t>(i)]; }
    // The slot is set to null instead of being erased, so the indexes stored in byParent stay
    // valid and dropAll does not dispose of the same relation again.
    void drop(int i) {
      objDispose(v[static_cast<size_t>(i)]);
      v[static_cast<size_t>(i)] = nullptr;
    }
    void dropAll() {
      // Each slot is emptied as its object is disposed of, so the explicit call before the next
      // level and the later one from the destructor do not release anything twice.
      for (ObjectPtr& o : v) objDispose(std::exchange(o, nullptr));
    }
  } levelRels;
  Str prcClass;
  const char* wbClass = attr(WkBnchObj, "Class");
  auto body = [&]() -> PLTstatus {
    // Below level 1 nothing is queried and children stays empty, but the loop over the parents
    // still runs, so that the items of the deepest level get their models expanded.
    if (level < 1) {
      feput_trace(label, "Actual ExpLevel> Max. ExpLevel");
    } else {
      const char* expandInfo = nullptr;
      G0_STEP(label, "customFilter", customFilter(label, pref, &expandInfo, mfail));
      G0_STEP(label, "acceptParts", acceptParts(label, Parts, ctitem_objs, WkBnchObj, bVisuMode, accepted, mfail));
      G0_STEP(label, "g3GetPartsInAssSetCus",
              _g3GetPartsInAssSetCus(wbClass, 0, wbClass, expandInfo, accepted.p, children.out(), rels.out(), mfail));
      // References are followed on the first level only: the call for the next level passes 0 for
      // bExpRef. They are appended before the count is shown, so the count includes them.
      if (bExpRef == 1) G0_STEP(label, "references", appendReferences(label, wbClass, accepted.p, children, rels, mfail));
      if (children.size() > 0) G0_CALL(label, "uiShowText 23g0Part101", showCount(func, children.size(), mfail));
    }
    // The children of each parent, found by the OBID of their relation's left end, and the
    // last of the parents of one OBID: a child's relation goes once that parent is done, so
    // that the deepest level does not hold all its relations beside all its items.
    std::multimap<std::string, int> byParent;
    std::map<std::string, int> lastParent;
    // The multimap keeps entries of equal key in the order of insertion, so the children of a
    // parent appear in query order with the references last. A relation without a left end is not
    // entered, and its child gets no item.
    for (int i = 0; i < children.size(); ++i) {
      const char* left = attr(at(rels.p, i), "Left");
      if (left && *left) byParent.emplace(left, i);
    }
    // Later positions overwrite earlier ones. For parent OBIDs A, B, A this gives A 2 and B 1, so
    // the relations below A survive k = 0 and are dropped after k = 2.
    for (int k = 0; k < low_set_size(ctitem_objs); ++k)
      if (const char* obid = attr(at(Parts, k), "OBID"); obid && *obid) lastParent[obid] = k;
    // This must come after the index is built, because that loop still reads the relations from
    // rels. The map keys are string copies and do not depend on the relations' lifetime.
    levelRels.take(rels.out());
    G0_CALL(label, "newSet", newSet(nextParts.out()));
    G0_CALL(label, "newSet", newSet(nextItems.out()));
    for (int k = 0; k < low_set_size(ctitem_objs); ++k) {
      ObjectPtr parentItem = at(ctitem_objs, k);
      const char* parentObid = attr(at(Parts, k), "OBID");
      Level lv{label, WkBnchObj, ctxObj, bVisuMode, false};
      G0_CALL(label, "g4PrcRepClassC", isProcessItem(label, WkBnchObj, parentItem, prcClass, &lv.processParent));
      Objs itemSet, relSet;
      G0_CALL(label, "newSet", newSet(itemSet.out()));
      G0_CALL(label, "newSet", newSet(relSet.out()));
      // A parent without an OBID gets an empty range and no children, but it still goes through
      // the model step below.
      auto range = parentObid && *parentObid ? byParent.equal_range(parentObid) : std::make_pair(byParent.end(), byParent.end());
      for (auto it = range.first; it != range.second; ++it) {
        const int i = it->second;
        ObjectPtr item = nullptr, newRel = nullptr;
        PLTstatus st = makeChild(lv, children.at(i), levelRels.at(i), parentItem, Inflate::Around, &item, &newRel, mfail);
        if (item && low_set_add(nextItems.p, item) < 0) objDispose(item);
        if (st == 0 && item && *mfail == 0) st = ulyCopyObjectToSet(itemSet.out(), item);
        if (low_set_add(relSet.p, newRel) < 0) objDispose(newRel);
        if (st || *mfail) return st;
        // One part is added per created item, even if the same child occurs under several parents.
        // The next level reads nextParts and nextItems by the same index, so their order must
        // match.
        if (low_set_add(nextParts.p, children.at(i)) < 0) return PLT_ERR_ARG;
      }
      if (range.first != range.second && lastParent[parentObid] == k)
        for (auto it = range.first; it != range.second; ++it) levelRels.drop(it->second);
      if (itemSet.size() > 0 && relSet.size() > 0)
        G0_STEP(label, "showBelow", showBelow(label, itemSet.p, relSet.p, parentItem, mfail));
      // In visualization mode the flag stays 1 and the models are expanded in any case. Otherwise
      // the workbench's g0showModel attribute is passed to the message, which decides.
      int show = 1;
      if (!bVisuMode)
        G0_STEP(label, "g3GetShowModelsFlag",
                _g3GetShowModelsFlag(wbClass, 0, wbClass, attr(WkBnchObj, "g0showModel"), &show, mfail));
      if (show == 1) G0_STEP(label, "g3ExpandModel", _g3ExpandModelAtClass(nullptr, 0, parentItem, mfail));
    }
    // The level's relations are done with once its items stand: the next levels get its
    // parts and items alone, so that the deepest level does not hold every level's relations.
    levelRels.dropAll();
    low_set_destroy(accepted.out());
    // The descent ends when a level yields no children, or one call after the levels are used up:
    // with level 1 the children are created here, and the call with level 0 merely handles their
    // models.
    if (low_set_size(nextParts.p) > 0)
      G0_CALL(label, "g3ProcessGISetMulti",
              _g3ProcessGISetMulti(ClassName, 0, ClassName, nextParts.p, level - 1, nextItems.p, WkBnchObj, ctxObj,
                                   bVisuMode, 0, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepPartg3ProcessGISingle)
METHOD_ENTRY(fepPartg3ProcessGIMulti)
METHOD_ENTRY(fepPartg3ProcessGISetMulti)
