// Components: a workbench item or a part stands for a CATIA component by its flag, or
// under the component data model by its class; the component part that a model belongs
// to, the structure relations below a part, and items dropped on a CATIA item's icon.
#include <cstdlib>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3Positions.h"

using namespace g0tree;

// With the component data model on, an item whose class falls under x0CTCmIt is a component and
// its flag is not looked at. Otherwise only the text "+" in g0IsCatiaComponent gives 1. The answer
// is 0 until one of the two tests says otherwise.
extern "C" PLTstatus vydx0CTItemx3IsComponent(ObjectPtr ItemObj, int* bIsComponent, integer* mfail) {
  static const char label[] = "x0CTItem:x3IsComponent";
  X3_REQUIRE({{ItemObj, "ItemObj"}, {bIsComponent, "bIsComponent"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bIsComponent = 0;
  if (g7UseCmponentDataModel()) *bIsComponent = isUnderParent(attr(ItemObj, "Class"), "x0CTCmIt") ? 1 : 0;
  else *bIsComponent = same(attr(ItemObj, "g0IsCatiaComponent"), "+") ? 1 : 0;
  feput_trace_end(label, 0, *mfail);
  return 0;
}
METHOD_ENTRY(vydx0CTItemx3IsComponent)

extern "C" PLTstatus vydPartx3SetComponentFlag(ObjectPtr PartObj, int bIsComponent, integer* mfail) {
  static const char label[] = "Part:x3SetComponentFlag";
  X3_REQUIRE({{PartObj, "PartObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    if (g7UseCmponentDataModel()) {
      feput_trace(label, "Component Flag Chance not supported ootb for the Cmponent Data Model");
      *mfail = 1001;
      return 0;
    }
    // Any non-zero bIsComponent is stored as "+", the one flag value that x3IsComponent accepts,
    // and zero as "-". The attribute has to be set before updateInFrame, which is handed this same
    // object to write.
    G0_CALL(label, "objSetAttribute", objSetAttribute(PartObj, "g0IsCatiaComponent", bIsComponent ? "+" : "-"));
    G0_STEP(label, "updateInFrame", updateInFrame(label, attr(PartObj, "Class"), PartObj, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3SetComponentFlag)

namespace {

// Sequences and versions have to be compared as numbers, since as text "10" would sort below "9".
// A missing attribute counts as 0.
long number(const char* s) { return s ? std::atol(s) : 0; }

// The latest of the parts: the higher revision by the class's order, then the higher
// sequence, then the higher version; of parts equal in all three the first collected.
PLTstatus latest(const char* label, const Objs& parts, int* best, integer* mfail) {
  *best = 0;
  // The first part starts as the best, so the walk begins at 1. For an empty collection best stays
  // 0, which is no valid index then; the caller must rule that out first.
  for (int i = 1; i < parts.size(); ++i) {
    ObjectPtr b = parts.at(*best), p = parts.at(i);
    const char* cls = attr(p, "Class");
    integer cmp = 0;
    G0_STEP(label, "CompareRevisions",
            _CompareRevisions(cls, 0, cls, attr(b, "Revision"), attr(p, "Revision"), &cmp, mfail));
    // A negative cmp means that p has the higher revision. With equal revisions, sequence 2
    // version 3 beats sequence 2 version 1, and sequence 3 version 1 beats both. The strict
    // comparisons keep the earlier part on a full tie.
    if (cmp < 0) *best = i;
    else if (cmp == 0 && (number(attr(p, "Sequence")) > number(attr(b, "Sequence")) ||
                          (number(attr(p, "Sequence")) == number(attr(b, "Sequence")) &&
                           number(attr(p, "VersionNumber")) > number(attr(b, "VersionNumber")))))
      *best = i;
  }
  return 0;
}

}  // namespace

// Walks from the model to its documents and on to their parts, and tests only the latest part: if
// that one is no component, an older part that is one is not returned. *pPartObject then stays
// null with mfail 0, as it does for another class or when no parts are found. A part returned is a
// copy made for the caller.
extern "C" PLTstatus vydx0WkBnchx3GetCmpPartForModel(PLTconstString sClassName, ObjectPtr modelObject,
                                                     ObjectPtr* pPartObject, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetCmpPartForModel";
  X3_REQUIRE({{sClassName, "sClassName"}, {modelObject, "modelObject"}, {pPartObject, "pPartObject"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *pPartObject = nullptr;
  Objs docs, docRels, parts;
  auto body = [&]() -> PLTstatus {
    Str dataClass;
    G0_STEP(label, "x4CmpDataClassC", x3pos::wbConstant("x4CmpDataClassC", dataClass, mfail));
    const char* cls = attr(modelObject, "Class");
    bool dataModel = false;
    for (const char* c : {dataClass.c(), "x0CatPrt", "x0CatCgr", "x0CTMod"})
      if (c && cls && isUnderParent(cls, c)) dataModel = true;
    if (!dataModel) {
      feput_trace(label, "Class [%s] is not a correct data class", cls ? cls : "NULL");
      return 0;
    }
    const char* names[] = {"x4CmpDocClassC",        "x4CmponentClassC",      "x4CmpDocDataRelClassC",
                           "x4CmpDataDocRelShipC", "x4CmpPartDocRelClassC", "x4CmpDocPartRelShipC"};
    Str c[6];
    // The order of names is fixed by the indexes used below: c[0] filters the documents, c[2] and
    // c[3] lead from the model to documents, c[4] and c[5] from a document to parts. A constant
    // that is not defined ends the search with 1001.
    for (int i = 0; i < 6; ++i) {
      G0_STEP(label, names[i], x3pos::wbConstant(names[i], c[i], mfail));
      if (!c[i].p) {
        feput_trace(label, "constant %s is not defined", names[i]);
        *mfail = 1001;
        return 0;
      }
    }
    G0_STEP(label, "ExpandObject",
            _ExpandObject(c[2].p, 0, c[2].p, modelObject, c[3].p, docs.out(), docRels.out(), mfail));
    // Runs from the end because a removal shifts the later entries down. The removed document is
    // disposed here, as the set no longer holds it.
    for (int i = docs.size() - 1; i >= 0; --i)
      if (!isUnderParent(attr(docs.at(i), "Class"), c[0].p)) objDispose(static_cast<ObjectPtr>(low_set_remove(docs.p, i)));
    std::vector<std::string> seen;
    for (int d = docs.size() - 1; d >= 0; --d) {
      Objs found, rels;
      G0_STEP(label, "ExpandObject", _ExpandObject(c[4].p, 0, c[4].p, docs.at(d), c[5].p, found.out(), rels.out(), mfail));
      for (int i = 0; i < found.size(); ++i) {
        // One part can hang on several documents; its OBID in seen lets it in once. A part without
        // an OBID counts as the empty text, so of several such parts only the first is kept.
        const char* obid = attr(found.at(i), "OBID");
        const std::string id = obid ? obid : "";
        bool known = false;
        for (const std::string& s : seen) known = known || s == id;
        if (known) continue;
        seen.push_back(id);
        ObjectPtr copy = nullptr;
        G0_CALL(label, "objCopy", objCopy(found.at(i), &copy));
        if (!parts.p) parts.p = low_set_create(4);
        low_set_add(parts.p, copy);
      }
    }
    if (parts.size() == 0) {
      feput_trace(label, "No Parts found");
      return 0;
    }
    int best = 0;
    G0_STEP(label, "latest", latest(label, parts, &best, mfail));
    int isComponent = 0;
    G0_STEP(label, "x3IsComponent",
            _x3IsComponentAtClass("Part", 0, parts.at(best), &isComponent, mfail));
    if (isComponent) G0_CALL(label, "objCopy", objCopy(parts.at(best), pPartObject));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetCmpPartForModel)

extern "C" PLTstatus vydx0CTItemx3GetSubAssRelsForObid(ObjectPtr ctItemObj, PLTconstString partOBID,
                                                       SetOfObjects* foundRelObjs, integer* mfail) {
  static const char label[] = "x0CTItem:x3GetSubAssRelsForObid";
  X3_REQUIRE({{ctItemObj, "ctItemObj"}, {partOBID, "partOBID"}, {foundRelObjs, "foundRelObjs"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *foundRelObjs = nullptr;
  SqlPtr select = nullptr;
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "select", x3::selectEq("Left", partOBID, &select));
    G0_STEP(label, "QueryDbObject AssmStrc", x3::queryIn("AssmStrc", select, nullptr, foundRelObjs, mfail));
    Shell more;
    G0_STEP(label, "QueryDbObject g2PEStrc", x3::queryIn("g2PEStrc", select, nullptr, more.out(), mfail));
    for (int i = 0; i < low_set_size(more.p); ++i) {
      // If the first query left no set, one is made here, sized for the second result. The
      // pointers are added without a copy, so these objects must outlive more.
      if (!*foundRelObjs) *foundRelObjs = low_set_create(low_set_size(more.p));
      low_set_add(*foundRelObjs, low_set_get(more.p, i));
    }
    return 0;
  };
  PLTstatus dstat = body();
  oiSqlDispose(&select);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTItemx3GetSubAssRelsForObid)

extern "C" PLTstatus vydx0CTItemDropOnIcon1(ObjectPtr this_, PLTconstString SourceWindowID, SetOfObjects DroppedItems,
                                            integer* mfail) {
  static const char label[] = "x0CTItem:DropOnIcon1";
  (void)SourceWindowID;
  X3_REQUIRE({{this_, "this"}, {DroppedItems, "DroppedItems"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  Obj pref;
  Objs sons, positions;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "GetPrefFromSesObj", _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", pref.out(), mfail));
    if (same(attr(pref.p, "x1ExpSelSubsetMulLevel"), "+")) {
      // The 1001 is an ordinary end of this call and not a failure: it is cleared below, and the
      // closing message is skipped.
      G0_CALL(label, "g3ExpSelSubsetMulLevel", _g3ExpSelSubsetMulLevelAtClass(nullptr, 0, this_, DroppedItems, mfail));
      // The expansion has told the user already why it stopped.
      if (*mfail == 1001) {
        *mfail = 0;
        return 0;
      }
    } else {
      G0_STEP(label, "g3GetRelevantSonObjs",
              _g3GetRelevantSonObjsAtClass(nullptr, 0, this_, DroppedItems, sons.out(), positions.out(), mfail));
      // The two sets belong together by index, so 3 sons with 2 positions expand nothing. That
      // case only leaves a trace and still goes on to the closing message.
      if (sons.p && positions.p && sons.size() > 0 && sons.size() == positions.size())
        G0_STEP(label, "g3ExpandSelectedSubset",
                _g3ExpandSelectedSubsetAtClass(nullptr, 0, this_, positions.p, sons.p, mfail));
      else feput_trace(label, "Nothing to expand.");
    }
    return show("23g0GenItm008", 6, 0, "x3Custom", "DropOnIcon1");
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTItemDropOnIcon1)
