// The structure exits of every uses relation class without exits of its own: a new uses
// relation, whether a multi-quantity class is wanted, the relation between two parts,
// the quantity counted up and down, the one position a plain relation has, the message
// lines of a position update, and the deletion that leaves the position behind.
#include <cstdlib>
#include <string>

#include "fep/feputil/g7route.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3Positions.h"

using namespace g0tree;
using x3pos::present;

namespace {

const char kUnit[] = "x3Custom";

// The trafo string of a relation's matrix; null when it has no cells.
PLTstatus trafoString(const char* label, ObjectPtr rel, Str& text, integer* mfail) {
  // The cells and the text are read through the class of the relation itself, so a relation class
  // with its own g3GetTrafo decides what its matrix is.
  Strs cells;
  SetOfStrings raw = nullptr;
  PLTstatus st = _g3GetTrafoAtClass(nullptr, 0, rel, &raw, mfail);
  // The set is put into the wrapper before the status is looked at, so the failing return below
  // does not leave it without a holder.
  cells.p = raw;
  if (st || *mfail) return st;
  G0_STEP(label, "g7TrafoToString", g7TrafoToString(cells.p, text.out(), mfail));
  return 0;
}

// The relation deleted through its class's deletion, else the generic relations' (a
// persistent one in the store, a temporary one out of the workbench context).
PLTstatus deleteRelation(ObjectPtr rel, integer* mfail) {
  // g7route::forRelation picks the class whose g3DeleteRelationObject is called. Both deletion
  // exits go through here, so they delete in the same way.
  return _g3DeleteRelationObjectAtClass(g7route::forRelation("g3DeleteRelationObject", rel), 0, rel, mfail);
}

// The quantity by one up or down; a lowered quantity stays at 0 or above.
PLTstatus changeQuantity(const char* label, const char* func, ObjectPtr rel, ObjectPtr left, int by, integer* mfail) {
  // This check comes before the quantity is read or a frame is opened. When it answers an mfail,
  // the user is told through the permission message for the left part and nothing has been
  // changed.
  G0_CALL(label, "g3ValForUpdTrafo", _g3ValForUpdTrafoAtClass(nullptr, 0, rel, mfail));
  if (*mfail) return x3pos::showNoStructurePermission(left, *mfail, kUnit, func);
  Str q;
  G0_STEP(label, "g3GetQuantity", _g3GetQuantityAtClass(nullptr, 0, rel, q.out(), mfail));
  // A relation that has no quantity is left as it is: no update, no message, and status 0.
  if (!q.p) return 0;
  // atol reads the leading whole number, so a text that has none counts as 0.
  const long now = std::atol(q.p);
  // Lowering "1" stores "0", but lowering "0" ends here, before a frame is opened, and shows no
  // message. Raising is never stopped by this test.
  if (by < 0 && now <= 0) return 0;
  // The attribute is set as text: "3" with by = -1 becomes "2", and with by = 1 it becomes "4".
  const std::string next = std::to_string(now + by);
  integer frame = 0;
  // The frame encloses the attribute change and the update. Each way out after this point has to
  // end it or clear it.
  G0_STEP(label, "BeginDbFrame", _BeginDbFrame("AssmStrc", 0, "AssmStrc", &frame, mfail));
  PLTstatus st = objSetAttribute(rel, "Quantity", next.c_str());
  // The update's mfail is kept apart from *mfail until the frame has been cleared.
  integer updFail = 0;
  if (st == 0) st = _UpdateDbObjectAtClass(nullptr, 0, rel, &updFail);
  if (updFail || st) {
    // The clearing gets an mfail of its own, so that its outcome cannot replace the reason why the
    // update failed.
    integer ignored = 0;
    _ClearDbFrame("AssmStrc", 0, "AssmStrc", frame, &ignored);
    // A refusal by the update goes back through *mfail with status 0. A failing status, or a
    // failure to set the attribute, shows a message and goes back as the status.
    if (updFail) {
      *mfail = updFail;
      return 0;
    }
    // A quantity that could not be stored is not reported as the new one.
    show("23Relation002", 0, 0, kUnit, func);
    return st;
  }
  // The frame is ended before the new quantity is announced, so the number in the message is one
  // that has already been stored.
  G0_STEP(label, "EndDbFrame", _EndDbFrame("AssmStrc", 0, "AssmStrc", frame, mfail));
  return uiShowText1("40AssmStrc001", "QTY", next.c_str(), 6, 0, kUnit, func, 0);
}

// The Since object is created before the message is shown and appends to the caller's lines
// afterwards. When showing fails, its status comes back and the lines stay as they were.
PLTstatus showAndCollect(const char* id, NVSET parms, SetOfStrings lines, const char* func) {
  g7shown::Since shown;
  PLTstatus st = uiShowText(id, parms, 1, 0, kUnit, func, 0);
  return st ? st : shown.append(lines);
}

}  // namespace

// Builds the relation between a part and the master of its child, fills it from usesInfos and
// stores it, then tells the user the instance name. className is only checked; the class comes
// from the workbench constant x4PartToPartC. *trafoIndex stays null, because a plain relation has
// one position and needs no index.
extern "C" PLTstatus vydAssmStrcx3CreateUsesRel(PLTconstString className, ObjectPtr leftPrtObj, ObjectPtr rightPrtObj,
                                                NVSET usesInfos, ObjectPtr* newRelObj, string* trafoIndex,
                                                integer* mfail) {
  static const char label[] = "AssmStrc:x3CreateUsesRel";
  // The check returns ahead of the entry trace, so a call with a missing argument leaves no opened
  // trace behind.
  X3_REQUIRE({{className, "className"}, {leftPrtObj, "leftPrtObj"}, {rightPrtObj, "rightPrtObj"},
              {usesInfos, "usesInfos"}, {newRelObj, "newRelObj"}, {trafoIndex, "trafoIndex"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *newRelObj = nullptr;
  *trafoIndex = nullptr;
  Str relClass;
  // These wrappers stand outside the lambda and hold the intermediate objects until the exit
  // returns.
  Obj master, dialog, view, rel;
  // The steps run in a lambda, so that a return from the middle of them still reaches the end
  // trace below.
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "x4PartToPartC", x3pos::wbConstant("x4PartToPartC", relClass, mfail));
    const char* cls = relClass.c();
    // The right side of the relation is the child's master, not the child part that was passed in.
    // x3GetRelForParts looks the relation up by the same master.
    G0_STEP(label, "ExpandObject5", x3pos::childMaster(rightPrtObj, master.out(), mfail));
    G0_STEP(label, "SetUpDialog",
            _SetUpDialog(cls, 0, cls, "CreateDialogC", nullptr, nullptr, nullptr, dialog.out(), mfail));
    G0_STEP(label, "navigationView", x3pos::navigationView(label, view, mfail));
    G0_STEP(label, "CreateStructRelation2",
            _CreateStructRelation2(cls, 0, cls, leftPrtObj, master.p, view.p, dialog.p, rel.out(), mfail));
    string matrix = nullptr, unit = nullptr, instance = nullptr, archive = nullptr;
    G0_CALL(label, "dlow_nvs_get MATRIX", dlow_nvs_get(usesInfos, "MATRIX", &matrix));
    G0_CALL(label, "dlow_nvs_get UNIT", dlow_nvs_get(usesInfos, "UNIT", &unit));
    G0_CALL(label, "dlow_nvs_get INSTANCENAME", dlow_nvs_get(usesInfos, "INSTANCENAME", &instance));
    G0_CALL(label, "dlow_nvs_get ARCHIVE_BOM_CHILD", dlow_nvs_get(usesInfos, "ARCHIVE_BOM_CHILD", &archive));
    // Only the presence of ARCHIVE_BOM_CHILD counts. Its text is not compared with anything.
    G0_CALL(label, "g0IsArchiveChild", objSetAttribute(rel.p, "g0IsArchiveChild", present(archive) ? "+" : "-"));
    // Matrix, instance name and unit are set on the new relation before the one UpdateDbObject
    // below, which stores them together. A change made after that call would need another update.
    G0_STEP(label, "x3SetTrafo", _x3SetTrafoAtClass(nullptr, 0, rel.p, matrix, mfail));
    G0_STEP(label, "takeInstanceName", x3pos::takeInstanceName(label, rel.p, instance, mfail));
    // Without a UNIT entry the attribute is not touched, so the relation keeps what its creation
    // gave it.
    if (present(unit)) G0_CALL(label, "g0TUnit", objSetAttribute(rel.p, "g0TUnit", unit));
    G0_STEP(label, "UpdateDbObject", _UpdateDbObjectAtClass(nullptr, 0, rel.p, mfail));
    *newRelObj = rel.release();
    Str stored;
    // The relation already belongs to the caller here, so *newRelObj is set even if this read or
    // the message fails. The name is read back from the relation, so the message shows the one it
    // holds and not the one asked for in usesInfos.
    G0_STEP(label, "g3GetInstanceName", _g3GetInstanceNameAtClass(nullptr, 0, *newRelObj, stored.out(), mfail));
    const char* parent = attr(leftPrtObj, "PartNumber");
    NVSET p = nullptr;
    dlow_nvs_set(&p, "INSTANCE", stored.p ? stored.p : "");
    dlow_nvs_set(&p, "PARTNUM", parent ? parent : "");
    PLTstatus st = uiShowText("85AssmStrc001", p, 1, 0, kUnit, "x3CreateUsesRel", 0);
    // The parameters are destroyed only after the message has used them. Its status was kept in st
    // for the return.
    dlow_nvs_destroy(&p);
    return st;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3CreateUsesRel)

extern "C" PLTstatus vydAssmStrcx3UseMultiQtyRel(PLTconstString className, ObjectPtr parentObj, ObjectPtr childObj,
                                                 NVSET usesInfos, int* bUseMultiQtyRel, integer* mfail) {
  static const char label[] = "AssmStrc:x3UseMultiQtyRel";
  X3_REQUIRE({{className, "className"}, {parentObj, "parentObj"}, {childObj, "childObj"}, {usesInfos, "usesInfos"},
              {bUseMultiQtyRel, "bUseMultiQtyRel"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bUseMultiQtyRel = 0;
  string index = nullptr;
  PLTstatus dstat = dlow_nvs_get(usesInfos, "MATRIX_INDEX", &index);
  // A missing index is traced but is no failure: the answer stays 0 and the status stays 0.
  if (dstat == 0 && !present(index)) feput_trace(label, "Couldnt get MATRIX_INDEX from usesInfos");
  // Only the text "-1" asks for a multi-quantity class. An index such as "0" or "2" leaves the
  // preset 0.
  if (dstat == 0 && same(index, "-1")) *bUseMultiQtyRel = 1;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3UseMultiQtyRel)

extern "C" PLTstatus vydAssmStrcx3GetRelForParts(PLTconstString className, ObjectPtr leftPrtObj, ObjectPtr rightPrtObj,
                                                 NVSET usesInfos, ObjectPtr* newRelObj, integer* mfail) {
  static const char label[] = "AssmStrc:x3GetRelForParts";
  X3_REQUIRE({{className, "className"}, {leftPrtObj, "leftPrtObj"}, {rightPrtObj, "rightPrtObj"},
              {usesInfos, "usesInfos"}, {newRelObj, "newRelObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *newRelObj = nullptr;
  Str relClass;
  Obj master;
  SqlPtr select = nullptr;
  auto body = [&]() -> PLTstatus {
    string instance = nullptr, std = nullptr;
    G0_CALL(label, "dlow_nvs_get INSTANCENAME", dlow_nvs_get(usesInfos, "INSTANCENAME", &instance));
    G0_CALL(label, "dlow_nvs_get IS_STD_PART", dlow_nvs_get(usesInfos, "IS_STD_PART", &std));
    // IS_STD_PART has to be exactly "1". It decides two things below: which relation class is
    // searched, and whether the instance name narrows the search.
    const bool standard = same(std, "1");
    G0_STEP(label, "x4PartTo...C",
            x3pos::wbConstant(standard ? "x4PartToStdPartC" : "x4PartToPartC", relClass, mfail));
    G0_STEP(label, "ExpandObject5", x3pos::childMaster(rightPrtObj, master.out(), mfail));
    // A missing OBID is searched for as the empty text, so both conditions are in the select in
    // every case.
    const char* masterObid = attr(master.p, "OBID");
    const char* parentObid = attr(leftPrtObj, "OBID");
    G0_CALL(label, "oiSqlCreateSelect", oiSqlCreateSelect(&select));
    G0_CALL(label, "oiSqlWhereBegParen", oiSqlWhereBegParen(&select));
    G0_CALL(label, "oiSqlWhereEQ Left", oiSqlWhereEQ(&select, "Left", parentObid ? parentObid : ""));
    G0_CALL(label, "oiSqlWhereAND", oiSqlWhereAND(&select));
    G0_CALL(label, "oiSqlWhereEQ Right", oiSqlWhereEQ(&select, "Right", masterObid ? masterObid : ""));
    // With IS_STD_PART "1" and INSTANCENAME "BOLT.3", the select holds only Left and Right, so a
    // relation is found whatever its instance name is. For other parts the name becomes a third
    // condition.
    if (present(instance) && !standard) {
      G0_CALL(label, "oiSqlWhereAND", oiSqlWhereAND(&select));
      G0_CALL(label, "oiSqlWhereEQ g0InstanceName", oiSqlWhereEQ(&select, "g0InstanceName", instance));
    }
    G0_CALL(label, "oiSqlWhereEndParen", oiSqlWhereEndParen(&select));
    // The null database name sends the query through QueryDbObject. The caller receives a copy of
    // the first hit; no hit leaves *newRelObj null with status 0, so the caller has to test the
    // pointer.
    G0_STEP(label, "QueryDbObject", x3::firstOf(relClass.c(), select, nullptr, newRelObj, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  // The select is disposed outside the lambda, so it also goes when one of the steps returned
  // early.
  oiSqlDispose(&select);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3GetRelForParts)

extern "C" PLTstatus vydAssmStrcx3IncreaseRelQty(ObjectPtr thisPtr, ObjectPtr leftPrtObj, ObjectPtr rightPrtObj,
                                                 integer* mfail) {
  static const char label[] = "AssmStrc:x3IncreaseRelQty";
  X3_REQUIRE({{thisPtr, "thisPtr"}, {leftPrtObj, "leftPrtObj"}, {rightPrtObj, "rightPrtObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // The left part is needed only for the permission message, and the right part is only checked
  // for null.
  PLTstatus dstat = changeQuantity(label, "x3IncreaseRelQty", thisPtr, leftPrtObj, 1, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3IncreaseRelQty)

extern "C" PLTstatus vydAssmStrcx3DecreaseRelQty(ObjectPtr thisPtr, ObjectPtr leftPrtObj, ObjectPtr rightPrtObj,
                                                 integer* mfail) {
  static const char label[] = "AssmStrc:x3DecreaseRelQty";
  X3_REQUIRE({{thisPtr, "thisPtr"}, {leftPrtObj, "leftPrtObj"}, {rightPrtObj, "rightPrtObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // The same path as the increase with a step of -1; a quantity of 0 stays 0 and is no failure.
  PLTstatus dstat = changeQuantity(label, "x3DecreaseRelQty", thisPtr, leftPrtObj, -1, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3DecreaseRelQty)

extern "C" PLTstatus vydAssmStrcx3GetTrafos(ObjectPtr assmStrcObj, SetOfStrings* indexSet, SetOfStrings* trafoSet,
                                            string* unit, integer* mfail) {
  static const char label[] = "AssmStrc:x3GetTrafos";
  X3_REQUIRE({{assmStrcObj, "assmStrcObj"}, {indexSet, "indexSet"}, {trafoSet, "trafoSet"}, {unit, "unit"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *indexSet = low_set_create_str(1);
  *trafoSet = low_set_create_str(1);
  *unit = nullptr;
  // Both sets exist before the first step, so the caller gets them even when a step fails, in that
  // case without the entries added below.
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "g0TUnit", x3::attrCopy(assmStrcObj, "g0TUnit", unit));
    Str text;
    G0_STEP(label, "trafoString", trafoString(label, assmStrcObj, text, mfail));
    // Both entries are added after the last step that can fail, so the two sets keep the same
    // length. The empty index belongs to the single position of a plain relation.
    low_set_add_str(*indexSet, "");
    // A relation without cells has no trafo string: its entry is the empty text.
    low_set_add_str(*trafoSet, text.p ? text.p : "");
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3GetTrafos)

extern "C" PLTstatus vydAssmStrcx3UpdateTrafo(ObjectPtr assmObj, PLTconstString matrix_index, SetOfStrings matrices,
                                              PLTconstString unit, integer* mfail) {
  static const char label[] = "AssmStrc:x3UpdateTrafo";
  (void)matrix_index;
  X3_REQUIRE({{assmObj, "assmObj"}, {matrices, "matrices"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  feput_trace(label, "Class: %s", attr(assmObj, "Class") ? attr(assmObj, "Class") : "NULL");
  // The unit is set on the object before the position update is called, and a failure here skips
  // that update. A unit that is not present is handed on as null.
  PLTstatus dstat = objSetAttribute(assmObj, "g0TUnit", present(unit) ? unit : nullptr);
  // The whole set of matrices goes on. matrix_index is ignored, since a plain relation has only
  // one position to update.
  if (dstat == 0) dstat = _g3UpdateTrafoAtClass(nullptr, 0, assmObj, matrices, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3UpdateTrafo)

extern "C" PLTstatus vydAssmStrcx3UpdateTrafoExt(ObjectPtr this_, PLTconstString partNumberLeft,
                                                 PLTconstString partNumberRight, PLTconstString matrix_index,
                                                 SetOfStrings matric, PLTconstString unit, SetOfStrings* vStats,
                                                 integer* mfail) {
  static const char label[] = "AssmStrc:x3UpdateTrafoExt";
  // The argument list is built before requireArgs looks at it, so *vStats may be read only behind
  // the test of vStats. A null set inside a valid pointer is reported as "*vStats".
  X3_REQUIRE({{this_, "this"}, {matric, "matric"}, {vStats, "vStats"}, {vStats ? *vStats : nullptr, "*vStats"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // The update goes through the relation's class, so a class with an x3UpdateTrafo of its own is
  // served by this exit too.
  PLTstatus dstat = _x3UpdateTrafoAtClass(nullptr, 0, this_, matrix_index, matric, unit, mfail);
  // The success message is shown only when both the status and the mfail are 0. A failed update
  // adds no line to *vStats here.
  if (dstat == 0 && *mfail == 0) {
    NVSET p = nullptr;
    dlow_nvs_set(&p, "VYDPRTNRL", partNumberLeft ? partNumberLeft : "");
    dlow_nvs_set(&p, "VYDPRTNRR", partNumberRight ? partNumberRight : "");
    dstat = _x3ShowUpdTrafoTxtAtClass(nullptr, 0, this_, "23x0WkBnch025", p, vStats, mfail);
    dlow_nvs_destroy(&p);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3UpdateTrafoExt)

extern "C" PLTstatus vydAssmStrcx3ShowUpdTrafoTxt(ObjectPtr assmStrcObj, PLTconstString msgNr, NVSET parms,
                                                  SetOfStrings* vStats, integer* mfail) {
  static const char label[] = "AssmStrc:x3ShowUpdTrafoTxt";
  X3_REQUIRE({{assmStrcObj, "assmStrcObj"}, {msgNr, "msgNr"}, {parms, "parms"}, {vStats, "vStats"},
              {vStats ? *vStats : nullptr, "*vStats"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // The set behind vStats is added to and not replaced, so lines collected by earlier updates
  // remain.
  PLTstatus dstat = showAndCollect(msgNr, parms, *vStats, "x3ShowUpdTrafoTxt");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3ShowUpdTrafoTxt)

extern "C" PLTstatus vydAssmStrcx3HasTrafo(ObjectPtr thisObj, ObjectPtr itemObj, int* bHasTrafo, integer* mfail) {
  static const char label[] = "AssmStrc:x3HasTrafo";
  X3_REQUIRE({{thisObj, "thisObj"}, {itemObj, "itemObj"}, {bHasTrafo, "bHasTrafo"}, {mfail, "mfail"}});
  *bHasTrafo = 1;
  // The answer is 1 for every relation and item; the two objects are only checked for null.
  return x3::neutral(label, mfail);
}
METHOD_ENTRY(vydAssmStrcx3HasTrafo)

extern "C" PLTstatus vydAssmStrcx3DelAssmStrcRel(ObjectPtr relObj, PLTconstString matrix_index, integer* quantity,
                                                 integer* mfail) {
  static const char label[] = "AssmStrc:x3DelAssmStrcRel";
  (void)matrix_index;
  X3_REQUIRE({{relObj, "relObj"}, {quantity, "quantity"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *quantity = 0;
  auto body = [&]() -> PLTstatus {
    Str text;
    // The matrix has to be read before the relation is deleted, because it is taken from the
    // relation itself.
    G0_STEP(label, "trafoString", trafoString(label, relObj, text, mfail));
    // The position is left in the global variable x0DynMatVal of x0DynMat before the deletion. The
    // value is null when the relation has no cells. *quantity stays at its preset 0, as the
    // relation goes as a whole.
    G0_STEP(label, "g3GlobVarPut", _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0DynMat", "x0DynMatVal", text.p, mfail));
    G0_STEP(label, "g3DeleteRelationObject", deleteRelation(relObj, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3DelAssmStrcRel)

extern "C" PLTstatus vydAssmStrcx3CheckForMultiOcc(ObjectPtr assmStrcObj, PLTconstString curSubAssObid,
                                                   SetOfStrings SubAssRels, int* hasMultiOcc, integer* mfail) {
  static const char label[] = "AssmStrc:x3CheckForMultiOcc";
  X3_REQUIRE({{assmStrcObj, "assmStrcObj"}, {curSubAssObid, "curSubAssObid"}, {SubAssRels, "SubAssRels"},
              {hasMultiOcc, "hasMultiOcc"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *hasMultiOcc = 0;
  // The decision rests on the OBID and the set of relations alone. assmStrcObj is checked but
  // takes no part, and the answer is preset to 0.
  PLTstatus dstat = x7CheckForMultiOccurance(curSubAssObid, SubAssRels, hasMultiOcc, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydAssmStrcx3CheckForMultiOcc)

// A relation without a position table of its own goes whole; the one that replaces it
// is placed at the identity.
extern "C" PLTstatus vydg2Relatnx3DelAssmStrcRel(ObjectPtr relObj, PLTconstString matrix_index, integer* quantity,
                                                 integer* mfail) {
  static const char label[] = "g2Relatn:x3DelAssmStrcRel";
  (void)matrix_index;
  X3_REQUIRE({{relObj, "relObj"}, {quantity, "quantity"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *quantity = 0;
  feput_trace(label, "Class: %s", attr(relObj, "Class") ? attr(relObj, "Class") : "NULL");
  auto body = [&]() -> PLTstatus {
    // The text is a 4 by 4 identity matrix: sixteen numbers with a 1 at places 1, 6, 11 and 16. It
    // goes into the same variable that the AssmStrc deletion fills with the relation's real
    // matrix, so a reader of that variable finds a position in either case.
    G0_STEP(label, "g3GlobVarPut",
            _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0DynMat", "x0DynMatVal", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", mfail));
    G0_STEP(label, "g3DeleteRelationObject", deleteRelation(relObj, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg2Relatnx3DelAssmStrcRel)
