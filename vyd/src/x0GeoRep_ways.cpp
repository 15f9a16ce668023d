// The workbench side of the DMU neighbourhood search: the ways of the export lines rebuilt
// as chains of items below the item of the export's root part, reusing every item the
// workbench already shows for the same part under the same relation below the same
// parent, with the found models attached to the last item of their way. A part-relation
// pair is known by the part's OBID and the OBID of the relation's AssocRelationObj; the
// level walk and the build keep those keys in hashes beside the platform sets, so that
// large hit lists stay near linear while order and "first wins" stay those of the sets.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "platform/msg/pltmess.h"
#include "vyd/src/x0GeoRep.h"
#include "vyd/vydutil/x7DMUFnc.h"

using namespace g0tree;
using x0georep::kUnit;
using x0georep::destroyWays;
using x0georep::showText;
using x0georep::splitText;
using x0georep::textOf;

namespace {

// The OBID of the structure relation a relation object stands for; empty without one.
std::string relationObid(ObjectPtr rel) {
  // A failed read counts as a missing relation object and gives the empty string. Callers use the
  // same empty string for a way entry without a relation OBID, so those two match each other.
  ObjectPtr assoc = nullptr;
  if (!rel || objGetObject(rel, "AssocRelationObj", &assoc) != 0) return "";
  return textOf(assoc, "OBID");
}

// The separator keeps the two halves apart: "A1" with "2" and "A" with "12" would both read "A12"
// without it. This holds as long as no OBID contains the character '\x1f'.
std::string pairKey(const std::string& part, const std::string& rel) { return part + '\x1f' + rel; }


SetOfStrings wayAt(SET_PTR ways, int i) { return static_cast<SetOfStrings>(low_set_get(ways, i)); }

// The handle is the one stored in the set, not a copy. Code that hands an object on or keeps it
// beyond the set goes through copyPair or objCopy.
ObjectPtr objAt(SetOfObjects set, int i) { return static_cast<ObjectPtr>(low_set_get(set, i)); }

// The keys of the pairs a found set holds, each with its first index.
std::unordered_map<std::string, int> indexOf(SetOfObjects prts, SetOfObjects rels) {
  // emplace leaves an existing entry alone, so of two equal pairs the lower index stays. That is
  // the pair the linear searches of resolveWay and x7GetFoundPart would return too.
  std::unordered_map<std::string, int> keys;
  // An entry without a relation object gets no key, but i still counts it, so the stored indices
  // remain valid positions in both sets.
  for (int i = 0; i < low_set_size(prts) && i < low_set_size(rels); ++i)
    if (objAt(rels, i)) keys.emplace(pairKey(textOf(objAt(prts, i), "OBID"), relationObid(objAt(rels, i))), i);
  return keys;
}

// Appends copies of the pairs not yet in `known` and enters their keys there. The two found sets
// must run parallel and `known` must have been built from them by indexOf, because the index of a
// new key is the current size of foundPrts. With 3 pairs stored, the input (A,r1), (A,r1), (B,r2)
// gives A index 3, rejects the second entry and gives B index 4.
PLTstatus storePairs(const char* label, SetOfObjects prts, SetOfObjects rels, SetOfObjects* foundPrts,
                     SetOfObjects* foundRels, std::unordered_map<std::string, int>& known) {
  for (int i = 0; i < low_set_size(prts); ++i) {
    ObjectPtr prt = objAt(prts, i);
    ObjectPtr rel = i < low_set_size(rels) ? objAt(rels, i) : nullptr;
    // A part without a relation object, or beyond the end of a shorter relation set, can never be
    // looked up as a pair and is left out.
    if (!rel) continue;
    const std::string number = textOf(prt, "PartNumber");
    // The size is read before the copy is appended, so it is exactly the index the new pair will
    // get. Test and insertion are one step, which also catches duplicates within prts itself.
    if (!known.emplace(pairKey(textOf(prt, "OBID"), relationObid(rel)), low_set_size(*foundPrts)).second) {
      feput_trace(label, "PartNumber already stored:%s", number.c_str());
      continue;
    }
    feput_trace(label, "store PartNumber:%s", number.c_str());
    // Both sets have to grow together; an index from `known` is used for the part and the relation
    // alike.
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(foundPrts, prt));
    G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(foundRels, rel));
  }
  return 0;
}

// Copies of the pair at `index` of the found sets, or both null for -1.
PLTstatus copyPair(const char* label, int index, SetOfObjects foundPrts, SetOfObjects foundRels, ObjectPtr* prt,
                   ObjectPtr* rel) {
  *prt = *rel = nullptr;
  if (index < 0) return 0;
  // The copies go straight to the caller's outputs, so a part already copied remains the caller's
  // to release if copying the relation fails.
  G0_CALL(label, "objCopy", objCopy(objAt(foundPrts, index), prt));
  G0_CALL(label, "objCopy", objCopy(objAt(foundRels, index), rel));
  return 0;
}

// Turns the OBID lists of one way into parallel sets of part and relation copies, which the caller
// owns. The part list begins with the root part, which has no relation, so part j belongs to
// relation j - 1: parts R,A,B with relations r1,r2 ask for (A,r1) and (B,r2) and give two entries.
// With `known` the lookup goes through the hash, without it through a linear scan.
PLTstatus resolveWay(const char* label, SetOfStrings prtObids, SetOfStrings relObids, SetOfObjects foundPrts,
                     SetOfObjects foundRels, const std::unordered_map<std::string, int>* known, SetOfObjects* prtObjs,
                     SetOfObjects* asRevObjs, int* bPartsFound) {
  *prtObjs = low_set_create(low_set_size(prtObids) + 1);
  *asRevObjs = low_set_create(low_set_size(prtObids) + 1);
  *bPartsFound = 1;
  // The root part at index 0 is not looked up. A way made of the root alone therefore gives two
  // empty sets and still counts as found, and callers then fall back to the root part.
  for (int j = 1; j < low_set_size(prtObids); ++j) {
    const char* prtObid = low_set_get_str(prtObids, j);
    // A missing relation OBID becomes an empty one, which matches only a stored relation whose own
    // OBID is empty as well.
    const char* relObid = j - 1 < low_set_size(relObids) ? low_set_get_str(relObids, j - 1) : nullptr;
    const std::string key = pairKey(prtObid ? prtObid : "", relObid ? relObid : "");
    int index = -1;
    if (known) {
      const auto hit = known->find(key);
      if (hit != known->end()) index = hit->second;
    } else {
      // The condition on index ends the scan at the first hit, the same pair that indexOf would
      // have kept.
      for (int k = 0; index < 0 && k < low_set_size(foundPrts); ++k)
        if (objAt(foundRels, k) && pairKey(textOf(objAt(foundPrts, k), "OBID"), relationObid(objAt(foundRels, k))) == key)
          index = k;
    }
    // A missing pair is a normal outcome with status 0, reported through bPartsFound alone. The
    // output sets then hold just the parts before the gap and must not be taken for a whole way.
    if (index < 0) {
      feput_trace(label, "Part not found!!!:%s", prtObid ? prtObid : "");
      *bPartsFound = 0;
      return 0;
    }
    feput_trace(label, "PartNumber found:%s, Pos %d", textOf(objAt(foundPrts, index), "PartNumber").c_str(), index);
    Obj prt, rel;
    G0_CALL(label, "copy pair", copyPair(label, index, foundPrts, foundRels, prt.out(), rel.out()));
    // low_set_add gets the handle itself, so the holders give it up first; otherwise holder and
    // set would both own the same copy.
    low_set_add(*prtObjs, prt.release());
    low_set_add(*asRevObjs, rel.release());
  }
  return 0;
}

// The representation of `model` below `item`, the item's own, or null.
PLTstatus existingRep(const char* label, ObjectPtr item, ObjectPtr model, ObjectPtr* rep) {
  *rep = nullptr;
  // The set and its elements belong to the item. The result is a handle into it, so a caller that
  // wants to keep it makes its own copy, as x7AddWayToModel does.
  SetOfObjects reps = nullptr;
  G0_CALL(label, "objGetSetOfObjects g0ModRepObjSet", objGetSetOfObjects(item, "g0ModRepObjSet", &reps));
  for (int i = 0; i < low_set_size(reps); ++i) {
    ObjectPtr orig = nullptr;
    G0_CALL(label, "objGetObject g0ModRepOrig", objGetObject(objAt(reps, i), "g0ModRepOrig", &orig));
    // The model passed in is a copy made by findModel, so it has to be recognised by OBID;
    // comparing handles would not find it.
    if (orig && ulyCompareOBIDS(orig, model)) {
      *rep = objAt(reps, i);
      return 0;
    }
  }
  return 0;
}

// A new representation of the model below the item; the second object the generic
// layer may give is released.
PLTstatus attachModel(const char* label, ObjectPtr item, ObjectPtr model, ObjectPtr pos, ObjectPtr wbObj,
                      ObjectPtr* rep, integer* mfail) {
  Obj repRel;
  G0_STEP(label, "_g3CreateRelToModAtClass", _g3CreateRelToModAtClass(nullptr, 0, item, model, mfail));
  // pos is null when findModel could not assign a position to the model.
  G0_STEP(label, "_g3CreateRelToModRepAtClass",
          _g3CreateRelToModRepAtClass(nullptr, 0, item, model, pos, wbObj, rep, repRel.out(), mfail));
  return 0;
}

// Selects the trace lines buildChain writes; the chain itself does not depend on it.
// x7CreateAllPrtWays passes true with its way index, x7AddWayToModel passes false.
struct WayTrace {
  bool allWays;
  // Read only when allWays is set.
  int way;
};

// The chain of items of a way from `start`; *last is the last item (start's handle when
// the way holds the root part alone, else a handle owned by `owned`).
PLTstatus buildChain(const char* label, ObjectPtr ctxObj, ObjectPtr wbObj, ObjectPtr start, SetOfObjects prtObjs,
                     SetOfObjects relObjs, SetOfStrings relObids, SetOfObjects* giObjs, Objs& owned, ObjectPtr* last,
                     WayTrace trace, integer* mfail) {
  // `current` is the parent for the next part and is never owned here. With no parts the loop is
  // skipped and *last is `start` itself.
  ObjectPtr current = start;
  for (int i = 0; i < low_set_size(prtObjs); ++i) {
    ObjectPtr prt = objAt(prtObjs, i);
    ObjectPtr rel = objAt(relObjs, i);
    // The part set no longer contains the root, so part i and relation OBID i belong together
    // without the offset of one that resolveWay needs.
    const char* relObid = i < low_set_size(relObids) ? low_set_get_str(relObids, i) : nullptr;
    std::string giObid = textOf(current, "OBID");
    const std::string number = textOf(prt, "PartNumber");
    if (trace.allWays) {
      feput_trace(label, "Display %d. Part of Modelway:%d", i + 1, trace.way);
    } else {
      feput_trace(label, "prtObid:%s", textOf(prt, "OBID").c_str());
      feput_trace(label, "relObid:%s", relObid ? relObid : "");
    }
    feput_trace(label, "giObid:%s", giObid.c_str());
    if (!trace.allWays) feput_trace(label, "PartNumber:%s", number.c_str());
    ObjectPtr shown = nullptr;  // the context object's own
    // The lookup is tied to the OBID of the current parent item, not just to the part. Ways that
    // share their first parts can thus share the items for them, while the same part below another
    // parent is looked up separately. The OBID is held in a local string because the call is given
    // a writable pointer.
    G0_STEP(label, "g7PathExistInWB",
            g7PathExistInWB(ctxObj, giObid.data(), prt, relObid, &shown, mfail));
    Obj item;
    if (shown) {
      if (trace.allWays) feput_trace(label, "Use existing GI for:%s", number.c_str());
      // `shown` belongs to the context object, whereas everything put into `owned` is released
      // with it, so a copy is needed.
      G0_CALL(label, "objCopy", objCopy(shown, item.out()));
    } else {
      if (trace.allWays) feput_trace(label, "Create GI:%s", number.c_str());
      G0_STEP(label, "_g3CreateGIAtClass", _g3CreateGIAtClass(nullptr, 0, prt, wbObj, item.out(), mfail));
      // Only newly created items are added to giObjs; reused ones are not. It gets a copy, since
      // the item itself goes to `owned`.
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(giObjs, item.p));
      G0_STEP(label, "_InflateDisplayedIconsAtClass", _InflateDisplayedIconsAtClass(nullptr, 0, item.p, mfail));
      G0_STEP(label, "_InflateDisplayedPopupsAtClass", _InflateDisplayedPopupsAtClass(nullptr, 0, item.p, mfail));
      Obj display;
      // `current` is still the parent item here, so this call must come before `current` moves on
      // to the new item.
      G0_STEP(label, "_g3CreateGIRelationsAtClass",
              _g3CreateGIRelationsAtClass(nullptr, 0, item.p, prt, wbObj, current, rel, display.out(), nullptr,
                                          nullptr, ctxObj, mfail));
      // Set before the update, so that the item handed to the context already carries the
      // attribute.
      G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item.p, "g0ModelsFetched", "+"));
      G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, item.p, ctxObj, mfail));
    }
    // The handle is noted before release() passes ownership to `owned`. It serves as the parent in
    // the next round and finally as *last, so `owned` has to outlive each use of *last.
    current = item.p;
    G0_CALL(label, "ulyAddObjectToSet", ulyAddObjectToSet(owned.out(), item.release()));
  }
  *last = current;
  return 0;
}

// The model with `modObid` among the part's models and its position: copies, or null.
PLTstatus findModel(const char* label, const std::string& modObid, ObjectPtr prt, ObjectPtr wbObj, ObjectPtr* modObj,
                    ObjectPtr* posObj, std::string* lastName, integer* mfail) {
  *modObj = *posObj = nullptr;
  Objs models, positions;
  G0_STEP(label, "_g3GetRelatedModelsAtClass",
          _g3GetRelatedModelsAtClass(nullptr, 0, prt, wbObj, nullptr, models.out(), positions.out(), 0, mfail));
  // Goes through the models until the OBID matches. When lastName is given, each model passed is
  // named on the way, so after a search without a match it holds the name of the last model seen,
  // which x7AddWayToModel writes to its trace. Without lastName the names of the other models are
  // not worked out.
  for (int i = 0; i < models.size(); ++i) {
    ObjectPtr m = models.at(i);
    const std::string obid = textOf(m, "OBID");
    feput_trace(label, "modObid:%s,obid:%s", modObid.c_str(), obid.c_str());
    if (lastName) {
      G0_STEP(label, "_InflateDisplayedNameAtClass", _InflateDisplayedNameAtClass(nullptr, 0, m, mfail));
      *lastName = textOf(m, "DisplayedName");
    }
    if (obid != modObid) continue;
    G0_CALL(label, "objCopy", objCopy(m, modObj));
    // Positions belong to models by index, which is relied on only when both sets have the same
    // size. With 3 models and 2 positions posObj stays null, even if the model is the first one.
    if (positions.size() == models.size() && positions.at(i))
      G0_CALL(label, "objCopy", objCopy(positions.at(i), posObj));
    // The name is worked out on the copy, because the caller keeps that one while `models` ends
    // with this function.
    G0_STEP(label, "_InflateDisplayedNameAtClass", _InflateDisplayedNameAtClass(nullptr, 0, *modObj, mfail));
    feput_trace(label, "model found:%s", textOf(*modObj, "DisplayedName").c_str());
    return 0;
  }
  // No match is not an error: status 0 with both outputs null.
  return 0;
}

}  // namespace

// Linear lookup of one pair, used by x7AddWayToModel before it asks for the children of a part.
// Null OBIDs compare as empty ones. Without a hit both outputs stay null and the status is 0, so
// callers must test partObj.
extern "C" PLTstatus x7GetFoundPart(VYDConstString prtObid, VYDConstString relObid, SetOfObjects foundPrtObjs,
                                    SetOfObjects foundRelObjs, ObjectPtr* partObj, ObjectPtr* relObj,
                                    integer* mfail) {
  static const char label[] = "x7GetFoundPart";
  PLTstatus st = Args(label, kUnit).need(partObj, "partObj").need(relObj, "relObj").need(mfail, "mfail").result();
  if (st) return st;
  *mfail = 0;
  *partObj = *relObj = nullptr;
  const std::string key = pairKey(prtObid ? prtObid : "", relObid ? relObid : "");
  for (int i = 0; i < low_set_size(foundPrtObjs); ++i) {
    // Entries without a relation object are passed over, the same rule as in indexOf and
    // storePairs.
    ObjectPtr rel = objAt(foundRelObjs, i);
    if (!rel || pairKey(textOf(objAt(foundPrtObjs, i), "OBID"), relationObid(rel)) != key) continue;
    feput_trace(label, "PartNumber found:%s, Pos %d", textOf(objAt(foundPrtObjs, i), "PartNumber").c_str(), i);
    return copyPair(label, i, foundPrtObjs, foundRelObjs, partObj, relObj);
  }
  feput_trace(label, "Part not found!!!:%s", prtObid ? prtObid : "");
  return 0;
}

extern "C" PLTstatus x7StoreFoundParts(SetOfObjects prtObjs, SetOfObjects relObjs, SetOfObjects* foundPrtObjs,
                                       SetOfObjects* foundRelObjs, integer* mfail) {
  static const char label[] = "x7StoreFoundParts";
  PLTstatus st =
      Args(label, kUnit).need(foundPrtObjs, "foundPrtObjs").need(foundRelObjs, "foundRelObjs").need(mfail, "mfail").result();
  if (st) return st;
  *mfail = 0;
  // The hash is rebuilt from what the found sets already hold, so pairs stored by earlier calls
  // are not stored twice.
  auto known = indexOf(*foundPrtObjs, *foundRelObjs);
  return storePairs(label, prtObjs, relObjs, foundPrtObjs, foundRelObjs, known);
}

extern "C" PLTstatus x7GetPrtObjsOfWay(SetOfStrings prtObids, SetOfStrings relObids, SetOfObjects foundPrtObjs,
                                       SetOfObjects foundRelObjs, SetOfObjects* prtObjs, SetOfObjects* asRevObjs,
                                       int* bPartsFound, integer* mfail) {
  static const char label[] = "x7GetPrtObjsOfWay";
  PLTstatus st = Args(label, kUnit)
                     .need(prtObjs, "prtObjs")
                     .need(asRevObjs, "asRevObjs")
                     .need(bPartsFound, "bPartsFound")
                     .need(mfail, "mfail")
                     .result();
  if (st) return st;
  *mfail = 0;
  // The null argument selects the linear scan. The two sets are created even if a part is missing,
  // so the caller has to release them whatever bPartsFound says.
  return resolveWay(label, prtObids, relObids, foundPrtObjs, foundRelObjs, nullptr, prtObjs, asRevObjs, bPartsFound);
}

extern "C" PLTstatus x7GetModObjOfWay(VYDConstString modObid, ObjectPtr prtObj, ObjectPtr wbObj, ObjectPtr* modObj,
                                      ObjectPtr* posObj, integer* mfail) {
  static const char label[] = "x7GetModObjOfWay";
  PLTstatus st = Args(label, kUnit).need(modObj, "modObj").need(posObj, "posObj").need(mfail, "mfail").result();
  if (st) return st;
  *mfail = 0;
  st = findModel(label, modObid ? modObid : "", prtObj, wbObj, modObj, posObj, nullptr, mfail);
  // findModel may already have made its copies when a later step fails, so a bad status and a set
  // mfail both clear them. The caller gets objects only from a call that succeeded.
  if (st || *mfail) {
    objDispose(*modObj);
    objDispose(*posObj);
    *modObj = *posObj = nullptr;
  }
  return st;
}

// Collects the pairs the ways need, one level at a time: the children of all parts of a level are
// fetched in one call and those that some way names at that depth are kept. `level` is the index
// into the part OBID lists at which prtObjs' children stand, so it is 1 for the root part. For the
// ways R,A,B and R,C, level 1 keeps A and C, level 2 keeps B, and level 3 keeps nothing and ends
// the walk.
extern "C" PLTstatus x7CheckAllPrtWays(int level, SetOfObjects prtObjs, SET_PTR prtObidSet, SET_PTR relObidSet,
                                       SetOfObjects* foundPrtObjs, SetOfObjects* foundRelObjs, integer* mfail) {
  static const char label[] = "x7CheckAllPrtWays";
  PLTstatus st =
      Args(label, kUnit).need(foundPrtObjs, "foundPrtObjs").need(foundRelObjs, "foundRelObjs").need(mfail, "mfail").result();
  if (st) return st;
  *mfail = 0;
  auto known = indexOf(*foundPrtObjs, *foundRelObjs);
  Objs levelPrts;
  levelPrts.p = prtObjs;  // the caller's at the first level; each deeper level owns its own
  // Remembers which set is borrowed, so that it can be taken out of the holder before anything is
  // released.
  SetOfObjects callerLevel = prtObjs;
  // A return inside the lambda leaves only the lambda, so the borrowed set is still taken out of
  // levelPrts afterwards, on failure as well.
  auto steps = [&]() -> PLTstatus {
    for (int lvl = level;; ++lvl) {
      // The pairs the ways ask for at this level.
      std::unordered_set<std::string> wanted;
      for (int w = 0; w < low_set_size(prtObidSet); ++w) {
        SetOfStrings prts = wayAt(prtObidSet, w);
        SetOfStrings rels = wayAt(relObidSet, w);
        // A way with parts R,A has size 2 and takes part at level 1 only; from level 2 on it asks
        // for nothing.
        if (low_set_size(prts) <= lvl) {
          feput_trace(label, "level:%d, setSize(prtObids):%d", lvl, low_set_size(prts));
          continue;
        }
        const char* p = low_set_get_str(prts, lvl);
        // The relation leading to the part at lvl stands one place earlier in its list, as the
        // root has none. This is why the walk cannot start below level 1.
        const char* r = lvl - 1 < low_set_size(rels) ? low_set_get_str(rels, lvl - 1) : nullptr;
        wanted.insert(pairKey(p ? p : "", r ? r : ""));
      }
      Objs children, childRels;
      G0_STEP(label, "_g3GetPartsInAssSet",
              _g3GetPartsInAssSet("x0WkBnch", 0, "x0WkBnch", levelPrts.p, children.out(), childRels.out(), mfail));
      Objs nextPrts, nextRels;
      // Guards against the same pair coming back several times within one level, for instance
      // below different parents. It is carried on once, with the first occurrence.
      std::unordered_set<std::string> taken;
      for (int c = 0; c < children.size(); ++c) {
        ObjectPtr rel = c < childRels.size() ? childRels.at(c) : nullptr;
        const std::string key = pairKey(textOf(children.at(c), "OBID"), relationObid(rel));
        if (!wanted.count(key)) continue;
        const std::string number = textOf(children.at(c), "PartNumber");
        if (!taken.insert(key).second) {
          feput_trace(label, "PartNumber alr. exist.:%s", number.c_str());
        } else {
          G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(nextPrts.out(), children.at(c)));
          G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(nextRels.out(), rel));
        }
        feput_trace(label, "PartNumber found:%s", number.c_str());
      }
      // Beyond the longest way `wanted` is empty, so no child is kept and the walk ends here at
      // the latest. It ends earlier when none of the wanted parts is among the children.
      if (nextPrts.size() == 0) return 0;
      // Pairs already in `known` are not stored again, yet they remain in nextPrts, so their
      // children are still searched at the next level.
      G0_CALL(label, "store found parts",
              storePairs(label, nextPrts.p, nextRels.p, foundPrtObjs, foundRelObjs, known));
      // The caller's set must leave the holder before the disposal in the next line, or the first
      // round would destroy objects that belong to the caller.
      if (levelPrts.p == callerLevel) levelPrts.p = nullptr;
      ulyObjDisposeAll(levelPrts.out());
      levelPrts.p = nextPrts.p;
      // levelPrts has taken over the set; without this both holders would release it. nextRels can
      // go at the end of the round, since storePairs made its own copies.
      nextPrts.p = nullptr;
    }
  };
  st = steps();
  if (levelPrts.p == callerLevel) levelPrts.p = nullptr;
  return st;
}

// Builds the items and attaches the models for all ways. Entry w of prtObidSet, relObidSet and
// modObids describes the same way, and the found sets must have been filled beforehand, because
// parts are taken only from there. nrNeighbours is increased, not reset.
extern "C" PLTstatus x7CreateAllPrtWays(ObjectPtr ctxObj, ObjectPtr wbObj, ObjectPtr rootObj, ObjectPtr rootPartObj,
                                        SET_PTR prtObidSet, SET_PTR relObidSet, SetOfStrings modObids,
                                        SetOfObjects foundPrtObjs, SetOfObjects foundRelObjs, SetOfObjects* giObjs,
                                        int* nrNeighbours, integer* mfail) {
  static const char label[] = "x7CreateAllPrtWays";
  PLTstatus st = Args(label, kUnit)
                     .need(rootObj, "rootObj")
                     .need(giObjs, "giObjs")
                     .need(nrNeighbours, "nrNeighbours")
                     .need(mfail, "mfail")
                     .result();
  if (st) return st;
  *mfail = 0;
  // One hash serves all ways, since the found sets do not change during the loop.
  const auto known = indexOf(foundPrtObjs, foundRelObjs);
  for (int w = 0; w < low_set_size(prtObidSet); ++w) {
    feput_trace(label, "Display %d. Modelway", w);
    SetOfStrings prts = wayAt(prtObidSet, w);
    SetOfStrings rels = wayAt(relObidSet, w);
    Objs wayPrts, wayRels, chain;
    int found = 0;
    G0_CALL(label, "resolve way",
            resolveWay(label, prts, rels, foundPrtObjs, foundRelObjs, &known, wayPrts.out(), wayRels.out(), &found));
    // A way with a missing part is dropped before any item is created for it, so no partial chain
    // appears; the other ways continue.
    if (!found) continue;
    // For a way that holds just the root part, the model is searched among the models of the root
    // part.
    ObjectPtr lastPart = wayPrts.size() ? wayPrts.at(wayPrts.size() - 1) : rootPartObj;
    const char* modObid = w < low_set_size(modObids) ? low_set_get_str(modObids, w) : nullptr;
    Obj model, pos;
    // Without a model OBID the chain is still built and no model is attached. With an OBID that
    // the last part does not have, the way is skipped before the chain is built.
    if (modObid && *modObid) {
      G0_STEP(label, "x7GetModObjOfWay", x7GetModObjOfWay(modObid, lastPart, wbObj, model.out(), pos.out(), mfail));
      if (!model.p) continue;
    }
    ObjectPtr item = nullptr;
    G0_CALL(label, "build chain",
            buildChain(label, ctxObj, wbObj, rootObj, wayPrts.p, wayRels.p, rels, giObjs, chain, &item,
                       WayTrace{true, w}, mfail));
    // A failure reported in mfail comes with status 0, so it has to be tested separately; it ends
    // the whole loop, not just this way.
    if (*mfail) return 0;
    if (!model.p) continue;
    ObjectPtr rep = nullptr;
    G0_CALL(label, "existing representation", existingRep(label, item, model.p, &rep));
    // A model already represented below the item is neither attached again nor counted in
    // nrNeighbours.
    if (rep) continue;
    Obj newRep;
    G0_CALL(label, "attach model", attachModel(label, item, model.p, pos.p, wbObj, newRep.out(), mfail));
    if (*mfail) return 0;
    G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, item, ctxObj, mfail));
    ++*nrNeighbours;
  }
  return 0;
}

// Works in two passes over its own found sets: first all needed pairs are collected, then the ways
// are built from them. The order is fixed, because a way whose parts are not yet collected would
// be skipped without an error.
extern "C" PLTstatus x7AddWaysToModel(SET_PTR setPrtObidSet, SET_PTR setRelObidSet, SetOfStrings modObidSet,
                                      int* nrNeighbours, ObjectPtr wbObj, ObjectPtr ctxObj, ObjectPtr rootObj,
                                      ObjectPtr rootPartObj, SetOfObjects* giObjs, integer* mfail) {
  static const char label[] = "x7AddWaysToModel";
  PLTstatus st = Args(label, kUnit)
                     .need(nrNeighbours, "nrNeighbours")
                     .need(rootPartObj, "rootPartObj")
                     .need(giObjs, "giObjs")
                     .need(mfail, "mfail")
                     .result();
  if (st) return st;
  *mfail = 0;
  Objs foundPrts, foundRels;
  foundPrts.p = low_set_create(16);
  foundRels.p = low_set_create(16);
  Shell root;
  auto steps = [&]() -> PLTstatus {
    G0_CALL(label, "single", single(rootPartObj, root));
    // Level 1, because `root` holds the part that stands at index 0 of each way.
    G0_STEP(label, "x7CheckAllPrtWays",
            x7CheckAllPrtWays(1, root.p, setPrtObidSet, setRelObidSet, foundPrts.out(), foundRels.out(), mfail));
    G0_STEP(label, "x7CreateAllPrtWays",
            x7CreateAllPrtWays(ctxObj, wbObj, rootObj, rootPartObj, setPrtObidSet, setRelObidSet, modObidSet,
                               foundPrts.p, foundRels.p, giObjs, nrNeighbours, mfail));
    return 0;
  };
  st = steps();
  // The set is just a wrapper around the caller's rootPartObj, so it is emptied here, after
  // success and failure alike.
  emptySet(root.p);
  return st;
}

namespace {

// The part with the OBID, or null; the relation output of the lookup is released.
PLTstatus partByObid(const char* label, const char* cls, const std::string& obid, ObjectPtr* obj, integer* mfail) {
  // The class is a parameter because x7GetRootPart uses the same lookup for an AssmStrc relation.
  // Callers must expect a null object together with status 0.
  Obj rel;
  G0_STEP(label, "_g3GetObjectViaObid",
          _g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", cls, obid.c_str(), nullptr, nullptr, nullptr, obj, rel.out(),
                              mfail));
  return 0;
}

// The child of `parent` reached through the relation: copies, the last match winning.
PLTstatus childByRelation(const char* label, ObjectPtr parent, const std::string& prtObid, const std::string& relObid,
                          ObjectPtr* prt, ObjectPtr* rel, integer* mfail) {
  Objs children, rels;
  G0_STEP(label, "_g3GetPartsInAssembly",
          _g3GetPartsInAssembly("g0GenWB", 0, "g0GenWB", parent, children.out(), rels.out(), mfail));
  for (int c = 0; c < children.size(); ++c) {
    ObjectPtr r = c < rels.size() ? rels.at(c) : nullptr;
    // Both OBIDs have to agree, since a part may occur several times below one parent through
    // different relations.
    if (textOf(children.at(c), "OBID") != prtObid || relationObid(r) != relObid) continue;
    // Releases the copies of an earlier match before they are replaced. The outputs must therefore
    // be null or valid objects on entry.
    objDispose(*prt);
    objDispose(*rel);
    *prt = *rel = nullptr;
    G0_CALL(label, "objCopy", objCopy(children.at(c), prt));
    G0_CALL(label, "objCopy", objCopy(r, rel));
  }
  return 0;
}

// Names the part that ends a way in the trace.
PLTstatus traceInvalidPart(const char* label, const std::string& prtObid, integer* mfail) {
  Obj prt;
  G0_CALL(label, "part lookup", partByObid(label, "Part", prtObid, prt.out(), mfail));
  if (*mfail) return 0;
  // Tells two cases apart in the trace: the part does not exist at all, or it exists but is not
  // reachable along the way. Neither sets mfail.
  if (!prt.p) {
    feput_trace(label, "!!! %s Part-Obj not existent", prtObid.c_str());
    return 0;
  }
  G0_STEP(label, "_InflateDisplayedNameAtClass", _InflateDisplayedNameAtClass(nullptr, 0, prt.p, mfail));
  feput_trace(label, "!!! %s means invalid way to Root", textOf(prt.p, "DisplayedName").c_str());
  return 0;
}

}  // namespace

// Shows the searched model itself: resolves the way of one export line, builds its chain and marks
// the model's representation. *wayFound becomes 1 only after the last step. A way that cannot be
// followed gives status 0 with *wayFound 0, so callers must test that flag as well.
extern "C" PLTstatus x7AddWayToModel(SetOfStrings dmuList, int dmuInd, int* nrSearchModels, ObjectPtr wbObj,
                                     ObjectPtr ctxObj, ObjectPtr rootObj, int* wayFound, SetOfObjects* foundPrtObjs,
                                     SetOfObjects* foundRelObjs, SetOfObjects* giObjs, integer* mfail) {
  static const char label[] = "x7AddWayToModel";
  PLTstatus st = Args(label, kUnit)
                     .need(nrSearchModels, "nrSearchModels")
                     .need(rootObj, "rootObj")
                     .need(wayFound, "wayFound")
                     .need(foundPrtObjs, "foundPrtObjs")
                     .need(foundRelObjs, "foundRelObjs")
                     .need(giObjs, "giObjs")
                     .need(mfail, "mfail")
                     .result();
  if (st) return st;
  *mfail = 0;
  *wayFound = 0;
  const char* lineText = low_set_get_str(dmuList, dmuInd);
  // Fields are counted from 0: 1 is the model name, 3 the model OBID, 6 the part OBIDs and 7 the
  // relation OBIDs. A line "a;M1;b;m7;c;d;R,A,B;r1,r2" gives the name M1, the model m7, the parts
  // R, A, B and the relations r1, r2.
  const std::vector<std::string> fields = splitText(lineText ? lineText : "", ';');
  // A line with too few fields gives empty strings instead of an access beyond the end.
  auto fieldAt = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  const std::string modObid = fieldAt(3), modName = fieldAt(1);
  const std::vector<std::string> prtObids = splitText(fieldAt(6), ','), relObids = splitText(fieldAt(7), ',');
  feput_trace(label, "create ModelWay :%d", dmuInd);
  Objs wayPrts, wayRels, chain;
  Obj model, pos, rep;
  Strs relSet;
  // buildChain reads the relation OBIDs from a platform set, so the split list is copied into one.
  relSet.p = low_set_create_str(relObids.size() + 1);
  for (const std::string& r : relObids) low_set_add_str(relSet.p, r.c_str());
  auto steps = [&]() -> PLTstatus {
    wayPrts.p = low_set_create(prtObids.size() + 1);
    wayRels.p = low_set_create(prtObids.size() + 1);
    Obj rootPart;
    // The root part is fetched by its OBID, as it has no relation and so no pair under which it
    // could be stored.
    G0_CALL(label, "root part", partByObid(label, "Part", prtObids[0], rootPart.out(), mfail));
    if (*mfail) return 0;
    ObjectPtr previous = rootPart.p;
    for (size_t i = 1; i < prtObids.size(); ++i) {
      const std::string relObid = i - 1 < relObids.size() ? relObids[i - 1] : "";
      feput_trace(label, "prtObid:%s", prtObids[i].c_str());
      feput_trace(label, "relObid:%s", relObid.c_str());
      Obj prt, rel;
      G0_STEP(label, "x7GetFoundPart",
              x7GetFoundPart(prtObids[i].c_str(), relObid.c_str(), *foundPrtObjs, *foundRelObjs, prt.out(),
                             rel.out(), mfail));
      // The children are read only if the pair is not among those already found. Without a known
      // parent there is nothing to read them from, and the part counts as missing.
      if (!prt.p && previous)
        G0_CALL(label, "children", childByRelation(label, previous, prtObids[i], relObid, prt.out(), rel.out(), mfail));
      if (*mfail) return 0;
      // The way is given up before buildChain has run, so the workbench is left without items of
      // an incomplete way.
      if (!prt.p) return traceInvalidPart(label, prtObids[i], mfail);
      // The raw handle is kept as the next parent; wayPrts owns the part from the next line on and
      // lives until the function ends.
      previous = prt.p;
      low_set_add(wayPrts.p, prt.release());
      low_set_add(wayRels.p, rel.release());
    }
    ObjectPtr lastPart = wayPrts.size() ? wayPrts.at(wayPrts.size() - 1) : rootPart.p;
    if (!lastPart) return 0;
    std::string lastName;
    G0_CALL(label, "model", findModel(label, modObid, lastPart, wbObj, model.out(), pos.out(), &lastName, mfail));
    if (*mfail) return 0;
    // Also before buildChain: without the model no items are created. The trace names the last
    // model of the part, if it had one.
    if (!model.p) {
      if (!lastName.empty()) feput_trace(label, "!!! %s means invalid way to Root", lastName.c_str());
      return 0;
    }
    ObjectPtr target = nullptr;
    G0_CALL(label, "build chain",
            buildChain(label, ctxObj, wbObj, rootObj, wayPrts.p, wayRels.p, relSet.p, giObjs, chain, &target,
                       WayTrace{false, dmuInd}, mfail));
    if (*mfail) return 0;
    ObjectPtr shownRep = nullptr;
    G0_CALL(label, "existing representation", existingRep(label, target, model.p, &shownRep));
    if (shownRep) {
      // The shown representation belongs to the item, so a copy is made; `rep` then owns its
      // object in both branches.
      G0_CALL(label, "objCopy", objCopy(shownRep, rep.out()));
    } else {
      G0_CALL(label, "attach model", attachModel(label, target, model.p, pos.p, wbObj, rep.out(), mfail));
      if (*mfail) return 0;
    }
    // buildChain sets this attribute only on items it creates. The target may be a reused item or
    // the root item, so it is set here in any case.
    G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(target, "g0ModelsFetched", "+"));
    G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, target, ctxObj, mfail));
    // The mark is set on a new representation and on one already shown, before its icons are
    // worked out and the object is passed to the update.
    G0_CALL(label, "objSetAttribute x0MarkInWorkbench", objSetAttribute(rep.p, "x0MarkInWorkbench", "x4MarkOn"));
    G0_STEP(label, "_InflateDisplayedIconsAtClass", _InflateDisplayedIconsAtClass(nullptr, 0, rep.p, mfail));
    G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, rep.p, ctxObj, mfail));
    // Counts an already shown representation too, unlike nrNeighbours in x7CreateAllPrtWays.
    ++*nrSearchModels;
    G0_CALL(label, "uiShowText 32Neighbour120",
            showText("32Neighbour120", {{"ROOTNAM", textOf(rootObj, "DisplayedName")}, {"MODNAM", modName}}, 6, 0,
                     label));
    // Keeps the pairs of this way, so that a later call with the same found sets gets them from
    // x7GetFoundPart without reading children. Pairs that came from there are recognised and not
    // added twice.
    G0_STEP(label, "x7StoreFoundParts", x7StoreFoundParts(wayPrts.p, wayRels.p, foundPrtObjs, foundRelObjs, mfail));
    *wayFound = 1;
    feput_trace(label, "nrSearchModels:%d", *nrSearchModels);
    return 0;
  };
  return steps();
}

namespace {

// The item the workbench already shows directly below its root item for the part: a
// copy, or null.
PLTstatus shownRootItem(const char* label, ObjectPtr ctxObj, ObjectPtr wbRoot, ObjectPtr part, ObjectPtr* item,
                        integer* mfail) {
  *item = nullptr;
  SetOfObjects links = nullptr;  // the context object's own
  if (ctxObj) G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctxObj, "g2GnItDpList", &links));
  const std::string rootObid = textOf(wbRoot, "OBID"), partObid = textOf(part, "OBID");
  for (int i = 0; i < low_set_size(links); ++i) {
    ObjectPtr link = objAt(links, i);
    // "Left" is compared with the OBID of the workbench's root item, so only items directly below
    // it qualify; the same part deeper in the tree is ignored.
    if (!link || textOf(link, "Left") != rootObid) continue;
    ObjectPtr shown = nullptr;
    G0_CALL(label, "objGetObject RightMember", objGetObject(link, "RightMember", &shown));
    if (!shown) continue;
    Obj shownPart;
    G0_STEP(label, "_g3GetPartFromGenItemAtClass",
            _g3GetPartFromGenItemAtClass(nullptr, 0, shown, shownPart.out(), mfail));
    // `shown` belongs to the link object, so the caller gets a copy, and the status of the copying
    // is returned.
    if (shownPart.p && textOf(shownPart.p, "OBID") == partObid) return objCopy(shown, item);
  }
  return 0;
}

}  // namespace

// Finds the root from the list of structure relations. An empty list gives null, a single empty
// entry means the part is its own root and gives a copy of partObj, and otherwise the root is the
// left object of the relation named by the first entry.
extern "C" PLTstatus x7GetRootPart(SetOfStrings assmStrcList, ObjectPtr partObj, ObjectPtr* rootPartObj,
                                   integer* mfail) {
  static const char label[] = "x7GetRootPart";
  PLTstatus st = Args(label, kUnit).need(rootPartObj, "rootPartObj").need(mfail, "mfail").result();
  if (st) return st;
  *mfail = 0;
  *rootPartObj = nullptr;
  if (low_set_size(assmStrcList) == 0) return 0;
  const char* first = low_set_get_str(assmStrcList, 0);
  if (low_set_size(assmStrcList) == 1 && (!first || !*first)) return partObj ? objCopy(partObj, rootPartObj) : 0;
  Obj rel, left, right;
  auto steps = [&]() -> PLTstatus {
    G0_CALL(label, "relation lookup", partByObid(label, "AssmStrc", first ? first : "", rel.out(), mfail));
    // An unknown relation is not an error; rootPartObj stays null with status 0.
    if (*mfail || !rel.p) return 0;
    G0_STEP(label, "_GetBothItemObjOfRelAtClass",
            _GetBothItemObjOfRelAtClass(nullptr, 0, rel.p, left.out(), right.out(), mfail));
    *rootPartObj = left.release();
    return 0;
  };
  return steps();
}

// Shows the root part of the export directly below the workbench's root item. The outputs are
// written only at the very end, so after a failure they still hold what the caller put in.
extern "C" PLTstatus x7AddRootPart(SetOfStrings dmuList, ObjectPtr ctxObj, ObjectPtr* rootObj, ObjectPtr* rootPartObj,
                                   integer* mfail) {
  static const char label[] = "x7AddRootPart";
  PLTstatus st =
      Args(label, kUnit).need(rootObj, "rootObj").need(rootPartObj, "rootPartObj").need(mfail, "mfail").result();
  if (st) return st;
  *mfail = 0;
  const char* lineText = low_set_get_str(dmuList, 0);
  const std::vector<std::string> fields = splitText(lineText ? lineText : "", ';');
  // Takes the first OBID of the part list in the first line: "R,A,B" gives R.
  const std::string rootObid = fields.size() > 6 ? splitText(fields[6], ',')[0] : "";
  const std::string modName = fields.size() > 1 ? fields[1] : "";
  feput_trace(label, "rootObid:%s", rootObid.c_str());
  feput_trace(label, "modName:%s", modName.c_str());
  Obj wbRoot, part, wb, item;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_g3GetRootItem", _g3GetRootItem("g0GenWB", 0, "g0GenWB", wbRoot.out(), mfail));
    G0_CALL(label, "root part", partByObid(label, "Part", rootObid, part.out(), mfail));
    if (*mfail) return 0;
    G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", wb.out(), mfail));
    // Without the root part no chain can be attached, so the user is told and mfail is set. The
    // status stays 0, so callers have to look at mfail.
    if (!part.p) {
      feput_trace(label, "Root-Part not existent for Catia-Model %s", modName.c_str());
      G0_CALL(label, "uiShowText 32Neighbour195", showText("32Neighbour195", {{"MODNAM", modName}}, 0, 0, label));
      *mfail = 1001;
      return 0;
    }
    // A later search below the same export reuses the item of the first.
    G0_CALL(label, "shown root item", shownRootItem(label, ctxObj, wbRoot.p, part.p, item.out(), mfail));
    if (*mfail) return 0;
    if (!item.p) {
      G0_STEP(label, "_g3CreateGIAtClass", _g3CreateGIAtClass(nullptr, 0, part.p, wb.p, item.out(), mfail));
      G0_STEP(label, "_InflateDisplayedIconsAtClass", _InflateDisplayedIconsAtClass(nullptr, 0, item.p, mfail));
      G0_STEP(label, "_InflateDisplayedPopupsAtClass", _InflateDisplayedPopupsAtClass(nullptr, 0, item.p, mfail));
      Obj display;
      // The same sequence as for a new item in buildChain, but the parent is the workbench's root
      // item, and the relation is null because the root part hangs below no other part.
      G0_STEP(label, "_g3CreateGIRelationsAtClass",
              _g3CreateGIRelationsAtClass(nullptr, 0, item.p, part.p, wb.p, wbRoot.p, nullptr, display.out(), nullptr,
                                          nullptr, ctxObj, mfail));
      G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item.p, "g0ModelsFetched", "+"));
      G0_STEP(label, "_g3UpdateObjectAtClass", _g3UpdateObjectAtClass(nullptr, 0, item.p, ctxObj, mfail));
    }
    // Done for a reused item as well as for a new one.
    G0_STEP(label, "_ShowOneInBrowser", _ShowOneInBrowser("x0WkBnch", 0, "x0WkBnch", 1, item.p, nullptr, wb.p, nullptr,
                                                          mfail));
    G0_CALL(label, "uiActivateBrowserWindow", uiActivateBrowserWindow());
    G0_CALL(label, "uiDeactivateWindow", uiDeactivateWindow());
    *rootObj = item.release();
    *rootPartObj = part.release();
    return 0;
  };
  return steps();
}

// Runs the whole search: shows the way of the selected model, computes which bodies lie in its
// neighbourhood, and adds the ways of the hits. rootObj and rootPartObj are needed here as the top
// of all ways; x7AddRootPart provides such a pair.
extern "C" PLTstatus x7ShowNeighbourhood(SetOfStrings dmuList, int dmuInd, double dmuFactor, objekt3d** objekt3dlist,
                                         int* nrSearchModels, int* nrNeighbours, int* bSearchWayFound,
                                         ObjectPtr ctxObj, ObjectPtr wbObj, ObjectPtr rootObj, ObjectPtr rootPartObj,
                                         ObjectPtr modObj, integer* mfail) {
  static const char label[] = "x7ShowNeighbourhood";
  PLTstatus st = Args(label, kUnit)
                     .need(nrSearchModels, "nrSearchModels")
                     .need(nrNeighbours, "nrNeighbours")
                     .need(bSearchWayFound, "bSearchWayFound")
                     .need(mfail, "mfail")
                     .result();
  if (st) return st;
  *mfail = 0;
  const int lines = low_set_size(dmuList);
  // One slot for each line, and at least one, so that data() points to real storage even for an
  // empty list.
  std::vector<int> result(lines > 0 ? lines : 1);
  Objs foundPrts, foundRels, giObjs;
  foundPrts.p = low_set_create(16);
  foundRels.p = low_set_create(16);
  giObjs.p = low_set_create(16);
  SET_PTR prtWays = nullptr, relWays = nullptr;
  Strs modObids;
  auto steps = [&]() -> PLTstatus {
    const std::string modName = textOf(modObj, "DisplayedName");
    feput_trace(label, "selected modName:%s", modName.c_str());
    G0_STEP(label, "x7AddWayToModel",
            x7AddWayToModel(dmuList, dmuInd, nrSearchModels, wbObj, ctxObj, rootObj, bSearchWayFound, foundPrts.out(),
                            foundRels.out(), giObjs.out(), mfail));
    // If the selected model itself could not be shown, no neighbours are computed.
    if (*bSearchWayFound != 1) return 0;
    int resultnumber = 1;
    G0_CALL(label, "x7ComputeNeighbourhood",
            x7ComputeNeighbourhood(dmuInd, lines, dmuFactor, objekt3dlist, result.data(), &resultnumber, mfail));
    // Bodies without a box are only a warning: the user is told, mfail is cleared and the search
    // goes on with the result. A missing box of the selected model ends the search, with mfail
    // left set for the caller.
    if (*mfail == X7_DMU_BODY_WITHOUT_BOX) {
      feput_trace(label, "Warning:some lines without bnd box mfail = %d", int(*mfail));
      G0_CALL(label, "uiShowText 32Neighbour100", showText("32Neighbour100", {}, 0, 0, label));
      *mfail = 0;
    } else if (*mfail == X7_DMU_NO_SEARCHED_BOX) {
      feput_trace(label, "Error:selected Model without bnd box mfail = %d", int(*mfail));
      G0_CALL(label, "uiShowText 32Neighbour110", showText("32Neighbour110", {{"MODNAM", modName}}, 0, 0, label));
      return 0;
    } else if (*mfail) {
      return 0;
    }
    feput_trace(label, "resultnumber:%d", resultnumber);
    for (int i = 0; i < resultnumber; ++i) feput_trace(label, "Koerper %d Kollidiert mit %d", result[i], dmuInd);
    if (resultnumber < 1) return 0;
    // The results are indices of lines in dmuList; this call turns them into part ways, relation
    // ways and model OBIDs with matching positions.
    G0_STEP(label, "x7GetIdsFromDmuList",
            x7GetIdsFromDmuList(dmuList, result.data(), resultnumber, &prtWays, &relWays, &modObids.p, mfail));
    if (modObids.size() == 0) return 0;
    // Uses its own found sets, so the pairs of the first way are collected again where needed.
    // giObjs gathers the new items of both passes and is released when this function ends.
    G0_STEP(label, "x7AddWaysToModel",
            x7AddWaysToModel(prtWays, relWays, modObids.p, nrNeighbours, wbObj, ctxObj, rootObj, rootPartObj,
                             giObjs.out(), mfail));
    return 0;
  };
  st = steps();
  // These nested sets have no holder that releases them, so it is done by hand after the lambda,
  // whichever way it was left.
  destroyWays(&prtWays);
  destroyWays(&relWays);
  return st;
}
