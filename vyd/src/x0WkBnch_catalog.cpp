// x0WkBnch: the PDM object behind a catalog entry that the CAD side names by class, OBID
// and database: the catalog object, the part, or for a part its one definitive CATPart.
// Only one hit counts; none, several, or a part without exactly one CATIA V5 part file
// answer no object without failure, and nothing is shown on any path.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/query.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" {
PLTstatus vydx0WkBnchx3GetClgObjViaObid(PLTconstString sWkBnchClass, PLTconstString sClgClassName,
                                        PLTconstString sClgOBID, PLTconstString sClgDbName, ObjectPtr* pObj,
                                        integer* mfail);
PLTstatus vydx0WkBnchx3GetPartForCatalog(PLTconstString sWkBnchClass, PLTconstString sPrtClassName,
                                         PLTconstString sPrtOBID, PLTconstString sPrtDbName, ObjectPtr* pObj,
                                         integer* mfail);
PLTstatus vydx0WkBnchx3GetUdfPartForCatalog(PLTconstString sWkBnchClass, PLTconstString sPrtClassName,
                                            PLTconstString sPrtOBID, PLTconstString sPrtDbName, ObjectPtr* pObj,
                                            integer* mfail);
}

namespace {

// The objects of `cls` with the OBID, in the named database only when one is given and
// VYD_USE_DB_NAME is "ON". A failure of the plain query ends the lookup; after the query by
// database name the hits are looked at and its mfail stays what the query left.
PLTstatus query(const char* label, const char* cls, const char* obid, const char* db, Objs& hits, bool* byDb,
                integer* mfail) {
  *byDb = false;
  string value = nullptr;  // the platform's
  G0_CALL(label, "cfgGetValue VYD_USE_DB_NAME", cfgGetValue("VYD_USE_DB_NAME", &value));
  const bool useDb = value && std::string(value) == "ON";
  SqlPtr select = nullptr;
  auto steps = [&]() -> PLTstatus {
    G0_CALL(label, "oiSqlCreateSelect", oiSqlCreateSelect(&select));
    G0_CALL(label, "oiSqlWhereBegParen", oiSqlWhereBegParen(&select));
    G0_CALL(label, "oiSqlWhereEQ OBID", oiSqlWhereEQ(&select, "OBID", obid));
    G0_CALL(label, "oiSqlWhereEndParen", oiSqlWhereEndParen(&select));
    if (db && *db && useDb) {
      // Its failure does not end the lookup: the hits are looked at all the same.
      G0_CALL(label, "_QueryWhereByDbName", _QueryWhereByDbName(cls, 0, cls, select, 1, db, hits.out(), mfail));
      *byDb = true;
      return 0;
    }
    G0_STEP(label, "_QueryWhere", _QueryWhere(cls, 0, cls, select, hits.out(), mfail));
    return 0;
  };
  PLTstatus dstat = steps();
  oiSqlDispose(&select);
  return dstat;
}

// The one object the query found (not a copy), or none: no or several hits, or the one
// element absent (which also sets a query's mfail back).
ObjectPtr theOne(const char* label, const Objs& hits, integer* mfail) {
  if (hits.size() != 1) {
    feput_trace(label, "%d objects found: none answered", hits.size());
    return nullptr;
  }
  ObjectPtr one = hits.at(0);
  if (!one) *mfail = 0;
  return one;
}

// The lookup of the first two messages: the one object found, copied for the caller.
PLTstatus copyOfTheOne(const char* label, const char* cls, const char* obid, const char* db, ObjectPtr* pObj,
                       integer* mfail) {
  Objs hits;
  bool byDb = false;
  PLTstatus dstat = query(label, cls, obid, db, hits, &byDb, mfail);
  if (dstat || (*mfail && !byDb)) return dstat;
  ObjectPtr one = theOne(label, hits, mfail);
  if (one) G0_CALL(label, "objCopy", objCopy(one, pObj));
  return 0;
}

PLTstatus isUnder(const char* label, ObjectPtr obj, const char* ancestor, bool* under) {
  string cls = nullptr;  // the object's own text
  G0_CALL(label, "objGetClass", objGetClass(obj, &cls));
  int flag = 0;
  PLTstatus dstat = ulyIsSubClass(ancestor, cls, &flag);
  if (dstat) {
    feput_trace_failed(label, "ulyIsSubClass");
    return dstat;
  }
  *under = flag == 1;
  return 0;
}

// For a part, its one model of class x0CatPrt (or below), else none.
PLTstatus definitiveCatPart(const char* label, ObjectPtr part, ObjectPtr* pObj, integer* mfail) {
  Obj wb;
  Objs models, positions;
  G0_STEP(label, "_ConstructItem", _ConstructItem(kWkBnch, 0, kWkBnch, wb.out(), mfail));
  if (*mfail) return 0;
  G0_STEP(label, "_g3GetRelatedModels",
          _g3GetRelatedModelsAtClass(nullptr, 0, part, wb.p, nullptr, models.out(), positions.out(), 0, mfail));
  if (*mfail) return 0;
  ObjectPtr only = nullptr;
  int catParts = 0;
  for (int i = 0; i < models.size(); ++i) {
    ObjectPtr m = models.at(i);
    bool catPart = false;
    if (m) {
      if (PLTstatus dstat = isUnder(label, m, "x0CatPrt", &catPart)) return dstat;
    }
    if (catPart) ++catParts, only = m;
  }
  if (catParts != 1) {
    feput_trace(label, "%d CATIA V5 part files among the models: none answered", catParts);
    return 0;
  }
  G0_CALL(label, "objCopy", objCopy(only, pObj));
  return 0;
}

template <typename Body>
PLTstatus lookupMessage(const char* func, const char* label, PLTconstString wbClass, PLTconstString cls,
                        PLTconstString obid, ObjectPtr* pObj, integer* mfail, const char* clsName,
                        const char* obidName, Body body) {
  PLTstatus args = Args(func, kUnit)
                       .need(wbClass, "sWkBnchClass")
                       .need(cls, clsName)
                       .need(obid, obidName)
                       .need(pObj, "pObj")
                       .need(mfail, "mfail")
                       .result();
  if (args) return args;
  *pObj = nullptr;
  return traced(label, 0, mfail, body);
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3GetClgObjViaObid(PLTconstString sWkBnchClass, PLTconstString sClgClassName,
                                                   PLTconstString sClgOBID, PLTconstString sClgDbName,
                                                   ObjectPtr* pObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetClgObjViaObid";
  return lookupMessage("vydx0WkBnchx3GetClgObjViaObid", label, sWkBnchClass, sClgClassName, sClgOBID, pObj, mfail,
                       "sClgClassName", "sClgOBID",
                       [&] { return copyOfTheOne(label, sClgClassName, sClgOBID, sClgDbName, pObj, mfail); });
}

extern "C" PLTstatus vydx0WkBnchx3GetPartForCatalog(PLTconstString sWkBnchClass, PLTconstString sPrtClassName,
                                                    PLTconstString sPrtOBID, PLTconstString sPrtDbName,
                                                    ObjectPtr* pObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetPartForCatalog";
  return lookupMessage("vydx0WkBnchx3GetPartForCatalog", label, sWkBnchClass, sPrtClassName, sPrtOBID, pObj, mfail,
                       "sPrtClassName", "sPrtOBID",
                       [&] { return copyOfTheOne(label, sPrtClassName, sPrtOBID, sPrtDbName, pObj, mfail); });
}

extern "C" PLTstatus vydx0WkBnchx3GetUdfPartForCatalog(PLTconstString sWkBnchClass, PLTconstString sPrtClassName,
                                                       PLTconstString sPrtOBID, PLTconstString sPrtDbName,
                                                       ObjectPtr* pObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetUdfPartForCatalog";
  return lookupMessage("vydx0WkBnchx3GetUdfPartForCatalog", label, sWkBnchClass, sPrtClassName, sPrtOBID, pObj,
                       mfail, "sPrtClassName", "sPrtOBID", [&]() -> PLTstatus {
                         Objs hits;
                         bool byDb = false;
                         PLTstatus dstat = query(label, sPrtClassName, sPrtOBID, sPrtDbName, hits, &byDb, mfail);
                         if (dstat || (*mfail && !byDb)) return dstat;
                         ObjectPtr one = theOne(label, hits, mfail);
                         if (!one) return 0;
                         bool part = false;
                         if ((dstat = isUnder(label, one, "Part", &part))) return dstat;
                         if (!part) {
                           G0_CALL(label, "objCopy", objCopy(one, pObj));
                           return 0;
                         }
                         return definitiveCatPart(label, one, pObj, mfail);
                       });
}

METHOD_ENTRY(vydx0WkBnchx3GetClgObjViaObid)
METHOD_ENTRY(vydx0WkBnchx3GetPartForCatalog)
METHOD_ENTRY(vydx0WkBnchx3GetUdfPartForCatalog)
