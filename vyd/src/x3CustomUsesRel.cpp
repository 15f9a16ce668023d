// One more occurrence of a component in an assembly on a position-and-quantity relation:
// the relation the assembly has to the component's master gets a row and one more in
// its quantity, or a new relation takes the occurrence in its first row.
#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3Positions.h"

using namespace g0tree;
using x3pos::present;

namespace {

const char kUnit[] = "x3Custom";

struct Infos {
  const char* unit = nullptr;
  const char* instance = nullptr;
  const char* origInstance = nullptr;
  const char* matrix = nullptr;
  const char* archive = nullptr;
};

PLTstatus readInfos(NVSET usesInfos, Infos* in) {
  string v[5] = {};
  const char* names[5] = {"UNIT", "INSTANCENAME", "CATIA_ORIG_INSTANCENAME", "MATRIX", "ARCHIVE_BOM_CHILD"};
  PLTstatus st = 0;
  for (int i = 0; st == 0 && i < 5; ++i) st = dlow_nvs_get(usesInfos, names[i], &v[i]);
  *in = Infos{v[0], v[1], v[2], v[3], v[4]};
  return st;
}

// The archive marks of a new occurrence and of the relation it joins must agree.
bool archiveMixed(const char* newMark, const char* relMark) {
  if (present(newMark)) return !present(relMark) || same(relMark, "-");
  return same(relMark, "+");
}

// The relation of the assembly to the master over position-and-quantity relations: a
// copy of the first the expansion gives, none when there is none.
PLTstatus existingRelation(const char* label, const char* cls, ObjectPtr left, ObjectPtr master, Obj& rel,
                           integer* mfail) {
  Objs masters, rels;
  G0_STEP(label, "ExpandObject2",
          _ExpandObject2(cls, 0, cls, left, "x2AsmPoQPartMstrsInAss", 2, masters.out(), rels.out(), mfail));
  for (int i = 0; i < masters.size(); ++i)
    if (ulyCompareOBIDS(masters.at(i), master) == 1) return objCopy(rels.at(i), rel.out());
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx2AsmPoQx3CreateUsesRel(PLTconstString className, ObjectPtr leftPrtObj, ObjectPtr rightPrtObj,
                                                NVSET usesInfos, ObjectPtr* newRelObj, string* trafoIndex,
                                                integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3CreateUsesRel";
  X3_REQUIRE({{className, "className"}, {leftPrtObj, "leftPrtObj"}, {rightPrtObj, "rightPrtObj"},
              {usesInfos, "usesInfos"}, {newRelObj, "newRelObj"}, {trafoIndex, "trafoIndex"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *newRelObj = nullptr;
  *trafoIndex = nullptr;
  Obj master, rel, dialog, view;
  Strs trafo;
  auto body = [&]() -> PLTstatus {
    string key = nullptr;
    G0_CALL(label, "cfgGetValue", cfgGetValue("VYD_STORE_MULTI_INSTANCENAME", &key));
    const bool namesOn = same(key, "ON");
    G0_STEP(label, "ExpandObject5", x3pos::childMaster(rightPrtObj, master.out(), mfail));
    G0_STEP(label, "existingRelation", existingRelation(label, className, leftPrtObj, master.p, rel, mfail));
    Infos in;
    G0_CALL(label, "dlow_nvs_get", readInfos(usesInfos, &in));
    // A position without its matrix is refused before anything is created or changed.
    if (!present(in.matrix) || sys_strlist_len(in.matrix) != 16) {
      G0_CALL(label, "uiShowText", show("23g2AsmPos010", 0, 0, kUnit, "x3CreateUsesRel"));
      *mfail = 1001;
      return 0;
    }
    trafo.p = low_set_create_str(16);
    for (int k = 0; k < 16; ++k) low_set_add_str(trafo.p, sys_strlist_index(in.matrix, k));
    if (rel.p) {
      G0_CALL(label, "g3ValForUpdTrafo", _g3ValForUpdTrafoAtClass(nullptr, 0, rel.p, mfail));
      if (*mfail) return x3pos::showNoStructurePermission(leftPrtObj, 0, kUnit, "x3CreateUsesRel");
      G0_STEP(label, "x3AddTrafo", _x3AddTrafoAtClass(nullptr, 0, rel.p, trafo.p, trafoIndex, mfail));
      if (namesOn)
        G0_STEP(label, "x3SetInstNameForIndex",
                _x3SetInstNameForIndexAtClass(nullptr, 0, rel.p, *trafoIndex, in.origInstance, mfail));
      const char* q = attr(rel.p, "Quantity");
      if (q) G0_CALL(label, "Quantity", objSetAttribute(rel.p, "Quantity", std::to_string(std::atol(q) + 1).c_str()));
      if (archiveMixed(in.archive, attr(rel.p, "g0IsArchiveChild"))) {
        feput_trace(label, "Cannot mix archive and non-archive instances of the same part.");
        G0_CALL(label, "uiShowText", show("100x2AsmPoQ001", 1, 0, kUnit, "x3CreateUsesRel"));
        *mfail = 1001;
        return 0;
      }
    } else {
      G0_STEP(label, "SetUpDialog",
              _SetUpDialog(className, 0, className, "CreateDialogC", nullptr, nullptr, nullptr, dialog.out(), mfail));
      G0_STEP(label, "navigationView", x3pos::navigationView(label, view, mfail));
      G0_STEP(label, "CreateStructRelation2",
              _CreateStructRelation2(className, 0, className, leftPrtObj, master.p, view.p, dialog.p, rel.out(),
                                     mfail));
      // The first row takes the matrix before anything else is set: the update reloads
      // the relation, which would drop what was set on it in memory only.
      *trafoIndex = nlsStrDup("0");
      G0_STEP(label, "x3UpdateTrafo", _x3UpdateTrafoAtClass(nullptr, 0, rel.p, "0", trafo.p, in.unit, mfail));
      if (namesOn)
        G0_STEP(label, "x3SetInstNameForIndex",
                _x3SetInstNameForIndexAtClass(nullptr, 0, rel.p, "0", in.origInstance, mfail));
      G0_STEP(label, "takeInstanceName", x3pos::takeInstanceName(label, rel.p, in.instance, mfail));
      if (present(in.unit)) G0_CALL(label, "g0TUnit", objSetAttribute(rel.p, "g0TUnit", in.unit));
      G0_CALL(label, "g0IsArchiveChild", objSetAttribute(rel.p, "g0IsArchiveChild", present(in.archive) ? "+" : "-"));
    }
    G0_STEP(label, "UpdateDbObject", _UpdateDbObjectAtClass(nullptr, 0, rel.p, mfail));
    *newRelObj = rel.release();
    Str occurrence;
    G0_STEP(label, "x3GetInstNameForIndex",
            _x3GetInstNameForIndexAtClass(nullptr, 0, *newRelObj, *trafoIndex, occurrence.out(), mfail));
    const char* parent = attr(leftPrtObj, "PartNumber");
    if (!parent) parent = "";
    if (namesOn && occurrence.p) {
      NVSET p = nullptr;
      dlow_nvs_set(&p, "INSTANCE", occurrence.p);
      dlow_nvs_set(&p, "PARTNUM", parent);
      PLTstatus st = uiShowText("85AssmStrc001", p, 1, 0, kUnit, "x3CreateUsesRel", 0);
      dlow_nvs_destroy(&p);
      return st;
    }
    Str relName;
    G0_STEP(label, "g3GetInstanceName", _g3GetInstanceNameAtClass(nullptr, 0, *newRelObj, relName.out(), mfail));
    NVSET p = nullptr;
    dlow_nvs_set(&p, "INSTANCE", relName.p ? relName.p : "");
    dlow_nvs_set(&p, "PARTNUM", parent);
    dlow_nvs_set(&p, "MQSEPARATOR", "#");
    dlow_nvs_set(&p, "TRAFOINDEX", *trafoIndex);
    PLTstatus st = uiShowText("85x2AsmPoQ001", p, 1, 0, kUnit, "x3CreateUsesRel", 0);
    dlow_nvs_destroy(&p);
    return st;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3CreateUsesRel)
