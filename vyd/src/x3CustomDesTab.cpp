// Design tables of CATIA files: a link is one relation from the file to the table; a file
// is linked with a table once, every link to a table goes when it is removed, and the
// tables of a file come with their file names in the order of the expansion. Also the
// completion of a design-table name with its class's extension.
#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/relation.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

const char kWkBnch[] = "x0WkBnch";

// The link relation class and the relationship from a file to its tables, read anew.
struct Link {
  string relClass = nullptr, relShip = nullptr;
  ~Link() {
    nlsStrFree(relClass);
    nlsStrFree(relShip);
  }
  PLTstatus read(integer* mfail, bool withShip = true) {
    PLTstatus dstat = g7fepGetConstant(kWkBnch, "x4DesTabRelClassC", &relClass, mfail);
    if (dstat == 0 && *mfail == 0 && withShip) dstat = g7fepGetConstant(kWkBnch, "x4DesTabRelShipClassC", &relShip, mfail);
    return dstat;
  }
};

// The file's design tables and the relations to them, as two parallel sets.
PLTstatus tablesOf(ObjectPtr file, SetOfObjects* tables, SetOfObjects* rels, integer* mfail) {
  *tables = *rels = nullptr;
  Link link;
  PLTstatus dstat = link.read(mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _ExpandObject(link.relClass, 0, link.relClass, file, link.relShip, tables, rels, mfail);
  return dstat;
}

// The file name of a design table: its exchange name, a full stop and its class's suffix.
PLTstatus tableFileName(ObjectPtr table, std::string* name, integer* mfail) {
  ObjectPtr copy = nullptr;
  string cls = nullptr, exName = nullptr, suffix = nullptr;
  PLTstatus dstat = x7SupplyObject(table, &copy, mfail);
  if (dstat == 0 && *mfail == 0) dstat = objGetClass(copy, &cls);
  if (dstat == 0 && *mfail == 0) dstat = _x3InflateExMapNameV5AtClass(cls, 0, copy, mfail);
  if (dstat == 0 && *mfail == 0) dstat = g7fepGetConstant(cls, "FileNameSuffixC", &suffix, mfail);
  if (dstat == 0 && *mfail == 0) {
    objGetAttribute(copy, "x0ExMapName", &exName);
    *name = std::string(exName ? exName : "") + "." + (suffix ? suffix : "");
  }
  nlsStrFree(suffix);
  objDispose(copy);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydg0GenBinx3IsLinkedWithDesTab(ObjectPtr modObj, ObjectPtr desTabObj, integer* bLinked,
                                                    integer* mfail) {
  static const char label[] = "g0GenBin:x3IsLinkedWithDesTab";
  X3_REQUIRE({{modObj, "modObj"}, {desTabObj, "desTabObj"}, {bLinked, "bLinked"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bLinked = 0;
  SetOfObjects tables = nullptr, rels = nullptr;
  PLTstatus dstat = tablesOf(modObj, &tables, &rels, mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && !*bLinked && i < low_set_size(tables); ++i)
    *bLinked = ulyCompareOBIDS(desTabObj, static_cast<ObjectPtr>(low_set_get(tables, i)));
  ulyObjDisposeAll(&tables);
  ulyObjDisposeAll(&rels);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3IsLinkedWithDesTab)

extern "C" PLTstatus vydg0GenBinx3LinkWithDesTab(ObjectPtr catiaObj, NVSET ModelInfos, ObjectPtr desTabObj,
                                                PLTconstString sPartClassName, PLTconstString sPartOBID,
                                                PLTconstString sPartDbName, ObjectPtr* relObj, SetOfStrings* vStats,
                                                integer* mfail) {
  static const char label[] = "g0GenBin:x3LinkWithDesTab";
  (void)ModelInfos, (void)sPartClassName, (void)sPartOBID, (void)sPartDbName;
  X3_REQUIRE({{catiaObj, "catiaObj"},
              {desTabObj, "desTabObj"},
              {relObj, "relObj"},
              {vStats, "vStats"},
              {vStats ? *vStats : nullptr, "*vStats"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *relObj = nullptr;
  integer linked = 0;
  Link link;
  PLTstatus dstat = _x3IsLinkedWithDesTabAtClass(nullptr, 0, catiaObj, desTabObj, &linked, mfail);
  if (dstat == 0 && *mfail == 0 && !linked) dstat = link.read(mfail, false);
  if (dstat == 0 && *mfail == 0 && !linked)
    dstat = _CreateRelation2(link.relClass, 0, link.relClass, nullptr, catiaObj, desTabObj, relObj, mfail);
  if (dstat == 0 && *mfail == 0 && !linked)
    dstat = x3::appendObjectsText("90x2DepDesMsg010", catiaObj, desTabObj, *vStats, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3LinkWithDesTab)

extern "C" PLTstatus vydg0GenBinx3RemoveDesTab(ObjectPtr catiaObj, NVSET ModelInfos, ObjectPtr desTabObj,
                                              PLTconstString sPartClassName, PLTconstString sPartOBID,
                                              PLTconstString sPartDbName, SetOfStrings* vStats, integer* mfail) {
  static const char label[] = "g0GenBin:x3RemoveDesTab";
  (void)ModelInfos, (void)sPartClassName, (void)sPartOBID, (void)sPartDbName;
  X3_REQUIRE({{catiaObj, "catiaObj"},
              {desTabObj, "desTabObj"},
              {vStats, "vStats"},
              {vStats ? *vStats : nullptr, "*vStats"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  SetOfObjects tables = nullptr, rels = nullptr;
  PLTstatus dstat = tablesOf(catiaObj, &tables, &rels, mfail);
  // Every relation to that table goes, each with its line; a failing text lookup does not
  // stop the others.
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(tables); ++i) {
    if (!ulyCompareOBIDS(desTabObj, static_cast<ObjectPtr>(low_set_get(tables, i)))) continue;
    dstat = _DeleteRelation2AtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(rels, i)), mfail);
    if (dstat || *mfail) break;
    dstat = x3::appendObjectsText("90x2DepDesMsg020", catiaObj, desTabObj, *vStats, mfail);
    if (dstat && i + 1 < low_set_size(tables)) dstat = 0;
  }
  ulyObjDisposeAll(&tables);
  ulyObjDisposeAll(&rels);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3RemoveDesTab)

extern "C" PLTstatus vydg0GenBinx3GetDesignTables(ObjectPtr modObj, ObjectPtr partObj, SetOfObjects* desTabObjs,
                                                 SetOfStrings* dtFileNames, integer* mfail) {
  static const char label[] = "g0GenBin:x3GetDesignTables";
  (void)partObj;
  X3_REQUIRE({{modObj, "modObj"}, {desTabObjs, "desTabObjs"}, {dtFileNames, "dtFileNames"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *desTabObjs = nullptr;
  *dtFileNames = nullptr;
  SetOfObjects rels = nullptr;
  PLTstatus dstat = tablesOf(modObj, desTabObjs, &rels, mfail);
  if (dstat == 0 && *mfail == 0) *dtFileNames = low_set_create_str(low_set_size(*desTabObjs) + 1);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(*desTabObjs); ++i) {
    std::string name;
    dstat = tableFileName(static_cast<ObjectPtr>(low_set_get(*desTabObjs, i)), &name, mfail);
    if (dstat == 0 && *mfail == 0) low_set_add_str(*dtFileNames, name.c_str());
  }
  ulyObjDisposeAll(&rels);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3GetDesignTables)

extern "C" PLTstatus vydg0GenBinx3RemoveDesTabExt(ObjectPtr catiaObj, NVSET ModelInfos, ObjectPtr desTabObj,
                                                 PLTconstString path, PLTconstString sPartClassName,
                                                 PLTconstString sPartOBID, PLTconstString sPartDbName,
                                                 SetOfStrings* vStats, integer* mfail) {
  static const char label[] = "g0GenBin:x3RemoveDesTabExt";
  (void)path;
  X3_REQUIRE({{catiaObj, "catiaObj"}, {vStats, "vStats"}, {vStats ? *vStats : nullptr, "*vStats"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = desTabObj ? _x3RemoveDesTabAtClass(nullptr, 0, catiaObj, ModelInfos, desTabObj, sPartClassName,
                                                       sPartOBID, sPartDbName, vStats, mfail)
                              : 0;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3RemoveDesTabExt)

extern "C" PLTstatus vydx0GenDesx3CheckDTNameExt(ObjectPtr self, PLTconstString dtName, string* name_out,
                                                integer* mfail) {
  static const char label[] = "x0GenDes:x3CheckDTNameExt";
  X3_REQUIRE({{self, "self"}, {dtName, "dtName"}, {name_out, "name_out"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *name_out = nullptr;
  string cls = nullptr, suffix = nullptr;
  PLTstatus dstat = objGetClass(self, &cls);
  if (dstat == 0) dstat = g7fepGetConstant(cls, "FileNameSuffixC", &suffix, mfail);
  if (dstat == 0 && *mfail == 0) {
    const std::string name = dtName, ext = std::string(".") + (suffix ? suffix : "");
    // A name that holds the extension anywhere is taken as it is.
    *name_out = nlsStrDup((name.find(ext) != std::string::npos ? name : name + ext).c_str());
  }
  nlsStrFree(suffix);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0GenDesx3CheckDTNameExt)
