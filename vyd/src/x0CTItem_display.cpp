// x0CTItem: the CATIA item's face in the workbench window (its name, its icons by mark
// and component, the fixed icon), the top-level hook of the generic item, and two
// structure queries over the workbench tree: the child items with their parts, and the
// way from an item up to the root as the database relations its edges stand for.
#include <cstddef>
#include <cstdio>
#include <string>

#include "fep/feputil/g7Funcs.h"
#include "fep/feputil/g7fepFcts.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x2TreeRel.h"

using namespace g0tree;
using x0shape::traced;

extern "C" {
PLTstatus vydx0CTItemInflateDisplayedName(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemInflateDisplayedIcons(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemg3ChooseIcon(ObjectPtr this_, integer iconNumber, integer* mfail);
PLTstatus vydx0CTItemg3CreateTopLevelRel(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemx3GetChildAssms(ObjectPtr this_, SetOfObjects* childItems, SetOfObjects* rels_in_WkBnch,
                                     SetOfObjects* childAssms, integer* mfail);
PLTstatus vydx0CTItemx3GetWayToRoot(PLTconstString ClassName, PLTconstString CatiaItemID, SetOfObjects CtItDpRelObjSet,
                                    SetOfStrings* assmStrcList, integer* mfail);
}

namespace {

const char kUnit[] = "x0CTItem";

// One base name gives both files: "abc" becomes "abc.lbm" and "abc.sbm". The small icon is not
// tried when setting the large one failed.
PLTstatus setIcons(ObjectPtr self, const std::string& large, const std::string& small) {
  PLTstatus dstat = objNameValueSet(self, "DisplayedIcons", "LargeIconName", (large + ".lbm").c_str());
  if (dstat == 0) dstat = objNameValueSet(self, "DisplayedIcons", "SmallIconName", (small + ".sbm").c_str());
  return dstat;
}

// Part "P1", nomenclature "Arm", revision "A", sequence "2" and restore flag "R" give "P1, Arm, A,
// 2   R". A null revision drops its field with the comma, giving "P1, Arm, 2   R", whereas any
// other null field among the first four becomes a blank and keeps its place. The same text goes
// into all four name attributes.
PLTstatus displayedName(ObjectPtr self) {
  const char* names[] = {"PartNumber", "Nomenclature", "Revision", "Sequence", "x0RestoreFlag"};
  string v[5] = {};
  for (int i = 0; i < 5; ++i)
    if (PLTstatus dstat = objGetAttribute(self, names[i], &v[i])) return dstat;
  const std::string part = v[0] ? v[0] : " ", nomen = v[1] ? v[1] : " ";
  std::string seq = v[3] ? v[3] : " ";
  if (v[4] && *v[4]) seq += std::string("   ") + v[4];
  const std::string name = v[2] ? part + ", " + nomen + ", " + v[2] + ", " + seq : part + ", " + nomen + ", " + seq;
  for (const char* a : {"DisplayedName", "LDisplayedName", "TDisplayedName", "IDisplayedName"})
    if (PLTstatus dstat = objSetAttribute(self, a, name.c_str())) return dstat;
  return 0;
}

PLTstatus displayedIcons(const char* label, ObjectPtr self, integer* mfail) {
  string mark = nullptr;
  G0_CALL(label, "objGetAttribute x0MarkInWorkbench", objGetAttribute(self, "x0MarkInWorkbench", &mark));
  const bool marked = same(mark, "x4MarkOn");
  // The item is asked whether it is a component only while g7UseCmponentDataModel() answers false.
  // Otherwise this stays 0 and the choice is between the two icons for items that are no
  // component, marked or not.
  int component = 0;
  if (!g7UseCmponentDataModel()) {
    integer own = 0;  // a failure to tell leaves the item no component
    // The value is put back to 0 because the call may have written it before failing. Its failure
    // goes into a local, so the caller's *mfail is untouched and the icon is still set.
    if (_x3IsComponentAtClass(nullptr, 0, self, &component, &own) != 0 || own != 0) component = 0;
  }
  const char* constant =
      marked ? (component ? "x4MarkCompIconC" : "x4MarkIconC") : (component ? "x4CompIconC" : "IconFamilyC");
  Str family;
  G0_STEP(label, "g7fepGetConstant", g7fepGetConstant(attr(self, "Class"), constant, family.out(), mfail));
  // A std::string must not be built from a null pointer, so a missing family name becomes an empty
  // base.
  const std::string base = family.c() ? family.c() : "";
  return setIcons(self, base, base);
}

PLTstatus chooseIcon(ObjectPtr self, integer iconNumber) {
  static const char func[] = "vydx0CTItemg3ChooseIcon";
  // Other icon numbers are no error; they leave the icons as they are.
  if (iconNumber != 1) return 0;
  char large[512], small[512];
  const int nl = std::snprintf(large, sizeof large, "%s%s", "X0ctitm2", ".lbm");
  const int ns = std::snprintf(small, sizeof small, "%s%s", "x0ctitm2", ".sbm");
  // snprintf returns the length the full text needs, so 512 or more means the name was cut: the
  // buffer holds 511 characters and the terminator.
  if (nl < 0 || nl >= 512 || ns < 0 || ns >= 512) return uiShowFatalError(20, kUnit, func, __LINE__);
  PLTstatus dstat = objNameValueSet(self, "DisplayedIcons", "LargeIconName", large);
  if (dstat == 0) dstat = objNameValueSet(self, "DisplayedIcons", "SmallIconName", small);
  return dstat;
}

// Items and relations are filtered together before the loop, so parts are fetched only for the
// items that remain. An item without a part adds nothing: three items of which one has no part
// give at most two parts, so parts must not be indexed by item. The parts set has to exist on
// entry.
PLTstatus childrenWithParts(const char* label, ObjectPtr self, SetOfObjects* items, SetOfObjects* rels,
                            SetOfObjects* parts, integer* mfail) {
  G0_STEP(label, "ExpandObject3",
          _ExpandObject3("x2CTItDp", 0, "x2CTItDp", self, "useslowerCI", 1, nullptr, items, rels, mfail));
  G0_STEP(label, "g7FilterOSCItemsAndRels", g7FilterOSCItemsAndRels(items, rels, mfail));
  for (int i = 0, n = low_set_size(*items); i < n; ++i) {
    ObjectPtr part = nullptr;
    G0_STEP(label, "g3GetPartFromGenItem",
            _g3GetPartFromGenItemAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(*items, i)), &part, mfail));
    if (part) G0_CALL(label, "ulyAddObjectToSet", ulyAddObjectToSet(parts, part));
  }
  return 0;
}

// Climbs from Right to Left and collects harvoOBID from the bottom up. With the relations ROOT to
// A (h1) and A to B (h2), starting at B adds h2, then the call for A adds h1 and stops at ROOT. If
// an item has several parents, the way through one is finished before the next is followed. The
// climb keeps no record of items visited, so the relations have to be free of cycles.
PLTstatus wayToRoot(const char* label, const char* id, SetOfObjects rels, SetOfStrings* list, integer* mfail) {
  for (int i = 0, n = low_set_size(rels); i < n; ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(rels, i));
    if (!same(attr(rel, "Right"), id)) continue;
    const char* harvo = attr(rel, "harvoOBID");
    if (!harvo) return 0;  // the way stops here; a calling level goes on with its own walk
    low_set_add_str(*list, harvo);
    const char* left = attr(rel, "Left");
    if (same(left, "ROOT")) continue;
    G0_STEP(label, "x3GetWayToRoot", _x3GetWayToRoot(kUnit, 0, kUnit, left ? left : "", rels, list, mfail));
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0CTItemInflateDisplayedName(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CTItemInflateDisplayedName";
  return traced("x0CTItem:InflateDisplayedName", Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(),
                mfail, [&] { return displayedName(this_); });
}

extern "C" PLTstatus vydx0CTItemInflateDisplayedIcons(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CTItemInflateDisplayedIcons";
  static const char label[] = "x0CTItem:InflateDisplayedIcons";
  return traced(label, Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return displayedIcons(label, this_, mfail); });
}

extern "C" PLTstatus vydx0CTItemg3ChooseIcon(ObjectPtr this_, integer iconNumber, integer* mfail) {
  static const char func[] = "vydx0CTItemg3ChooseIcon";
  return traced("x0CTItem:g3ChooseIcon", Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(), mfail,
                [&] { return chooseIcon(this_, iconNumber); });
}

// Creates no relation itself: its whole work is the _g3GlobPtrDel call for "g0GenWB" and
// "x0CTMod", whose status is returned. The item is checked but not passed on.
extern "C" PLTstatus vydx0CTItemg3CreateTopLevelRel(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CTItemg3CreateTopLevelRel";
  return traced("x0CTItem:g3CreateTopLevelRel", Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result(),
                mfail, [&] { return _g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "x0CTMod", mfail); });
}

extern "C" PLTstatus vydx0CTItemx3GetChildAssms(ObjectPtr this_, SetOfObjects* childItems, SetOfObjects* rels_in_WkBnch,
                                                SetOfObjects* childAssms, integer* mfail) {
  static const char func[] = "vydx0CTItemx3GetChildAssms";
  static const char label[] = "x0CTItem:x3GetChildAssms";
  PLTstatus args = Args(func, kUnit)
                       .need(this_, "this")
                       .need(childItems, "childItems")
                       .need(rels_in_WkBnch, "rels_in_WkBnch")
                       .need(childAssms, "childAssms")
                       .need(mfail, "mfail")
                       .result();
  // The items and relations start as null and are filled by the expansion, while the parts set is
  // created here because the loop only adds to it. An item without children therefore yields an
  // empty parts set, not null.
  return traced(label, args, mfail, [&] {
    *childItems = nullptr;
    *rels_in_WkBnch = nullptr;
    *childAssms = low_set_create(4);
    return childrenWithParts(label, this_, childItems, rels_in_WkBnch, childAssms, mfail);
  });
}

extern "C" PLTstatus vydx0CTItemx3GetWayToRoot(PLTconstString ClassName, PLTconstString CatiaItemID,
                                               SetOfObjects CtItDpRelObjSet, SetOfStrings* assmStrcList,
                                               integer* mfail) {
  static const char func[] = "vydx0CTItemx3GetWayToRoot";
  static const char label[] = "x0CTItem:x3GetWayToRoot";
  PLTstatus args = Args(func, kUnit)
                       .need(ClassName, "ClassName")
                       .need(CatiaItemID, "CatiaItemID")
                       .need(CtItDpRelObjSet, "CtItDpRelObjSet")
                       .need(assmStrcList, "assmStrcList")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] {
    // Created only when missing, because the climb re-enters this method with the same list; a new
    // one at each level would lose the edges collected so far. The caller has to pass either null
    // or a valid list, and a list passed in is appended to.
    if (!*assmStrcList) *assmStrcList = low_set_create_str(30);
    return wayToRoot(label, CatiaItemID, CtItDpRelObjSet, assmStrcList, mfail);
  });
}

// A method added to this file needs its declaration at the top and an entry in this list.
METHOD_ENTRY(vydx0CTItemInflateDisplayedIcons)
METHOD_ENTRY(vydx0CTItemInflateDisplayedName)
METHOD_ENTRY(vydx0CTItemg3ChooseIcon)
METHOD_ENTRY(vydx0CTItemg3CreateTopLevelRel)
METHOD_ENTRY(vydx0CTItemx3GetChildAssms)
METHOD_ENTRY(vydx0CTItemx3GetWayToRoot)
