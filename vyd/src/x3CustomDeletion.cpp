// A part occurrence or a model that the user removed in CATIA leaves the PDM structure:
// the occurrence leaves its parent (a standard part only loses one of its quantity), a
// model's documents are detached from the parent part or the model from its documents,
// as configured. The outcome goes to the caller as message lines and a success flag.
#include <cctype>
#include <cstdlib>
#include <string>

#include "fep/feputil/g7route.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3Positions.h"

using namespace g0tree;
using x3pos::present;

namespace {

const char kUnit[] = "x3Custom";
const char kFunc[] = "x3ProcessCATIADeletion";

// A copy of the object of the class with the OBID, none when there is none.
PLTstatus lookUp(const char* cls, const char* obid, Obj& found, integer* mfail) {
  Obj rel;
  return _g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", cls, obid, nullptr, nullptr, nullptr, found.out(), rel.out(),
                             mfail);
}

PLTstatus notFound(SetOfStrings lines, integer* mfail) {
  // Taken before the message is shown, so that append gives the caller this message and not
  // earlier ones. mfail becomes 1001 even if showing or appending failed, and that failure goes
  // back as the status.
  g7shown::Since shown;
  PLTstatus st = show("23x0WkBnch017", 0, 0, kUnit, kFunc);
  if (st == 0) st = shown.append(lines);
  *mfail = 1001;
  return st;
}

// Makes the comparison blind to case, so "Model" becomes "MODEL"; null gives the empty text. The
// cast to unsigned char is needed because toupper is undefined for the negative values a char may
// have.
std::string upper(const char* s) {
  std::string u = s ? s : "";
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// One relation deleted in a frame of its own, once the user may update its left object;
// a refusal or a failure counts as a failed deletion, and the walk goes on.
PLTstatus deleteOne(const char* label, ObjectPtr rel, ObjectPtr leftObj, int* updateOk, integer* mfail) {
  const char* cls = attr(rel, "Class");
  G0_CALL(label, "ValidateMsgAccess", _ValidateMsgAccessAtClass(nullptr, 0, leftObj, "UpdateItemDP", mfail));
  integer frame = 0;
  if (*mfail == 0) G0_CALL(label, "BeginDbFrame", _BeginDbFrame(cls, 0, cls, &frame, mfail));
  if (*mfail == 0) {
    PLTstatus st = _DeleteRelationAtClass(nullptr, 0, rel, mfail);
    // Clearing the frame reports into ignored so that the mfail of the failed deletion survives
    // for the count below. A non-zero status goes back to the caller once the frame is cleared; an
    // mfail alone does not.
    integer ignored = 0;
    if (st || *mfail) {
      _ClearDbFrame(cls, 0, cls, frame, &ignored);
      if (st) return st;
    } else {
      G0_CALL(label, "EndDbFrame", _EndDbFrame(cls, 0, cls, frame, mfail));
    }
  }
  // The failure moves from mfail into updateOk, and mfail returns to 0 so that the next relation
  // can be tried. Nothing here sets updateOk to 1, so one failure among several deletions stays
  // visible.
  if (*mfail) {
    feput_trace(label, "deletion of %s failed (%d)", attr(rel, "OBID") ? attr(rel, "OBID") : "", static_cast<int>(*mfail));
    *updateOk = 0;
    *mfail = 0;
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydPartx3ProcessCATIADeletion(PLTconstString className, PLTconstString childOBID,
                                                   PLTconstString childRelOBID, PLTconstString parentClass,
                                                   PLTconstString parentOBID, PLTconstString matrixIndex,
                                                   SetOfStrings statsSet, int* updateOk, integer* mfail) {
  static const char label[] = "Part:x3ProcessCATIADeletion";
  // matrixIndex may be null and is therefore not required. updateOk is only ever lowered to 0
  // here, so the caller sets it to its success value before the call.
  X3_REQUIRE({{className, "className"}, {childOBID, "childOBID"}, {childRelOBID, "childRelOBID"},
              {parentClass, "parentClass"}, {parentOBID, "parentOBID"}, {statsSet, "statsSet"},
              {updateOk, "updateOk"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  g7shown::Since shown;  // from the message's start, then from each line collected
  // notFound collects its own lines; without this flag the failure branch at the end would append
  // them a second time.
  bool collected = false;
  Obj parent, child, rel;
  auto body = [&]() -> PLTstatus {
    string key = nullptr;
    G0_CALL(label, "cfgGetValue", cfgGetValue("VYD_STORE_MULTI_INSTANCENAME", &key));
    const bool namesOn = same(key, "ON");
    G0_STEP(label, "g3GetObjectViaObid parent", lookUp("Part", parentOBID, parent, mfail));
    G0_STEP(label, "g3GetObjectViaObid child", lookUp("Part", childOBID, child, mfail));
    if (!parent.p || !child.p) {
      collected = true;
      return notFound(statsSet, mfail);
    }
    int standard = 0;
    G0_STEP(label, "x3IsStandardPart", _x3IsStandardPartAtClass(nullptr, 0, child.p, childOBID, &standard, mfail));
    G0_STEP(label, "x3GetRelToBeUpdated",
            _x3GetRelToBeUpdatedAtClass(nullptr, 0, parent.p, childRelOBID, rel.out(), mfail));
    if (!rel.p) {
      // A relation that is not found is reported but is no failure: mfail stays 0 and updateOk is
      // not touched.
      G0_CALL(label, "uiShowText1", uiShowText1("40AssmStrc003", "OBID", childRelOBID, 6, 0, kUnit, kFunc, 0));
      return shown.append(statsSet);
    }
    Str quantity;
    G0_STEP(label, "g3GetQuantity", _g3GetQuantityAtClass(nullptr, 0, rel.p, quantity.out(), mfail));
    const long q = quantity.p ? std::atol(quantity.p) : 0;
    if (!isPersistent(attr(rel.p, "Class"))) return 0;
    Str positionName, name;
    if (matrixIndex)
      G0_STEP(label, "x3GetInstNameForIndex",
              _x3GetInstNameForIndexAtClass(nullptr, 0, rel.p, matrixIndex, positionName.out(), mfail));
    const bool addIndex = !(namesOn && positionName.p);
    if (addIndex) G0_STEP(label, "g3GetInstanceName", _g3GetInstanceNameAtClass(nullptr, 0, rel.p, name.out(), mfail));
    else name.reset(nlsStrDup(positionName.p));
    // A standard part with quantity 4 keeps its relation and only has the quantity decreased. At
    // quantity 1, or when none can be read and q is 0, it goes on to the deletion below like other
    // parts.
    if (standard && q > 1) {
      G0_STEP(label, "x3DecreaseRelQty",
              _x3DecreaseRelQtyAtClass(nullptr, 0, rel.p, parent.p, child.p, mfail));
      return shown.append(statsSet);
    }
    integer left = 0;
    G0_STEP(label, "x3DelAssmStrcRel",
            _x3DelAssmStrcRelAtClass(g7route::forRelation("x3DelAssmStrcRel", rel.p), 0, rel.p, matrixIndex, &left,
                                     mfail));
    // The occurrence text has no length limit; a relation without a name gives the empty text.
    std::string occurrence = name.p ? name.p : "";
    // With matrixIndex "2" and the relation's name "Bolt", the text is "Bolt#2". A stored position
    // name already names the single occurrence, so with the setting ON and such a name found,
    // addIndex is false and the name stands alone.
    if (matrixIndex && addIndex) occurrence += std::string("#") + matrixIndex;
    G0_CALL(label, "uiShowText1",
            uiShowText1("40AssmStrc004", "INSTANCENAME", occurrence.c_str(), 6, 0, kUnit, kFunc, 0));
    return shown.append(statsSet);
  };
  PLTstatus dstat = body();
  // An mfail with status 0 lowers the success flag and adds the lines shown so far; mfail itself
  // stays set for the caller. A non-zero status skips this and is returned as it is.
  if (dstat == 0 && *mfail) {
    *updateOk = 0;
    if (!collected) dstat = shown.append(statsSet);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3ProcessCATIADeletion)

extern "C" PLTstatus vydg0GenModx3ProcessCATIADeletion(PLTconstString className, PLTconstString childOBID,
                                                       PLTconstString childRelOBID, PLTconstString parentClass,
                                                       PLTconstString parentOBID, PLTconstString matrixIndex,
                                                       SetOfStrings statsSet, int* updateOk, integer* mfail) {
  static const char label[] = "g0GenMod:x3ProcessCATIADeletion";
  (void)matrixIndex;
  X3_REQUIRE({{className, "className"}, {childOBID, "childOBID"}, {childRelOBID, "childRelOBID"},
              {parentClass, "parentClass"}, {parentOBID, "parentOBID"}, {statsSet, "statsSet"},
              {updateOk, "updateOk"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  g7shown::Since shown;  // from the message's start, then from each line collected
  Obj model, part;
  Objs docs, attaches;
  Strs relClasses, relShips;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g3GetObjectViaObid model", lookUp("g0GenMod", childOBID, model, mfail));
    if (!model.p) return notFound(statsSet, mfail);
    string how = nullptr;
    G0_CALL(label, "cfgGetValue", cfgGetValue("VYD_REMOVE_GEOMETRY", &how));
    const std::string mode = upper(how);
    // A missing or other setting does not set mfail: the user gets a message, updateOk becomes 0
    // and nothing is detached.
    if (!how || (mode != "DOCUMENT" && mode != "MODEL")) {
      G0_CALL(label, "uiShowText", show("84x0WkBnch001", 1, 0, kUnit, kFunc));
      *updateOk = 0;
      return shown.append(statsSet);
    }
    G0_STEP(label, "ExpandObject",
            _ExpandObject("Attach", 0, "Attach", model.p, "BusItemsAttachingDataItem", docs.out(), attaches.out(),
                          mfail));
    if (docs.size() == 0) {
      *mfail = 1001;
      return 0;
    }
    // A document that attaches the model twice is one document: detaching it twice
    // would report the second, empty deletion as a failure.
    for (int k = docs.size() - 1; k > 0; --k)
      for (int e = 0; e < k; ++e)
        if (ulyCompareOBIDS(docs.at(e), docs.at(k)) == 1) {
          // With docs A, B, A the last A at index 2 matches index 0 and goes, leaving A, B.
          // Walking k down keeps the indexes still to come valid. attaches is not shortened, so
          // from here on it has to be matched to docs by OBID and not by index.
          objDispose(static_cast<ObjectPtr>(low_set_remove(docs.p, k)));
          break;
        }
    if (mode == "MODEL") {
      Str docClass;
      G0_STEP(label, "g4DocClassC", x3pos::wbConstant("g4DocClassC", docClass, mfail));
      G0_STEP(label, "g3FilterDocs", _g3FilterDocs(docClass.p, 0, docClass.p, nullptr, docs.out(), mfail));
    }
    // The parent comes from the exchange data: only a part class names a parent.
    if (x3::isUnderClass(parentClass, "Part")) G0_STEP(label, "g3GetObjectViaObid parent", lookUp(parentClass, parentOBID, part, mfail));
    // part is empty both when parentClass is not under Part and when the OBID finds nothing;
    // either way the call ends with 1001 before a relation is touched.
    if (!part.p) {
      *mfail = 1001;
      return 0;
    }
    G0_STEP(label, "g7GetExpandRelations",
            g7GetExpandRelations(attr(part.p, "Class"), &relClasses.p, &relShips.p, mfail));
    for (int pair = 0; pair < relClasses.size(); ++pair) {
      Objs related, rels;
      G0_STEP(label, "g3ExpandRelsOfPart",
              _g3ExpandRelsOfPart("x0WkBnch", 0, "x0WkBnch", part.p, relClasses.at(pair), relShips.at(pair),
                                  related.out(), rels.out(), mfail));
      for (int j = 0; j < related.size(); ++j)
        for (int k = 0; k < docs.size(); ++k) {
          if (ulyCompareOBIDS(related.at(j), docs.at(k)) != 1) continue;
          // DOCUMENT cuts the relation between the part and the document, so the right to update
          // is asked of the part. MODEL leaves that relation and cuts the model's attachments,
          // with the right asked of the document.
          if (mode == "DOCUMENT") {
            G0_CALL(label, "deleteOne", deleteOne(label, rels.at(j), part.p, updateOk, mfail));
          } else {
            const std::string docObid = attr(docs.at(k), "OBID");
            for (int a = attaches.size() - 1; a >= 0; --a) {
              ObjectPtr attach = attaches.at(a);
              if (!same(attr(attach, "Left"), docObid.c_str())) continue;
              G0_CALL(label, "deleteOne", deleteOne(label, attach, docs.at(k), updateOk, mfail));
              // The entry goes whether or not the deletion worked, so the same document met again
              // under another relation class does not have it deleted or counted twice. The walk
              // runs downwards since a removal shifts the later entries.
              objDispose(static_cast<ObjectPtr>(low_set_remove(attaches.p, a)));
            }
          }
          G0_CALL(label, "uiGetLastText", shown.append(statsSet));
        }
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3ProcessCATIADeletion)
