// g0GenWB: lookups of an object by its OBID and class (g3GetObjectViaObid,
// g3GetObjViaObidAndDB, g3GetDynamicObject) with, on request, one of its relations by
// the relation's OBID; database objects by query, in-memory workbench items among the
// context object's item display relations. g7GetOrigClass maps a dynamic class to the
// database class it stands for.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0GenItm_shown.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

#ifndef VYD_CONST_STRING_DEFINED
#define VYD_CONST_STRING_DEFINED
typedef const char* VYDConstString;
#endif

extern "C" {
PLTstatus g7GetOrigClass(VYDConstString sClass, string* sOrigClass, integer* mfail);
PLTstatus fepg0GenWBg3GetObjectViaObid(PLTconstString className, PLTconstString ClassOfObjToBeFound,
                                       PLTconstString obid, PLTconstString relclassname,
                                       PLTconstString relationshipname, PLTconstString relobid, ObjectPtr* itemObj,
                                       ObjectPtr* relObj, integer* mfail);
PLTstatus fepg0GenWBg3GetObjViaObidAndDB(PLTconstString className, PLTconstString ClassOfObjToBeFound,
                                         PLTconstString obid, PLTconstString databaseName,
                                         PLTconstString relclassname, PLTconstString relationshipname,
                                         PLTconstString relobid, ObjectPtr* itemObj, ObjectPtr* relObj,
                                         integer* mfail);
PLTstatus fepg0GenWBg3GetDynamicObject(PLTconstString classname, PLTconstString obid, ObjectPtr* itemObj,
                                       ObjectPtr* relObj, integer* mfail);
}

extern "C" PLTstatus g7GetOrigClass(VYDConstString sClass, string* sOrigClass, integer* mfail) {
  static const char label[] = "g7GetOrigClass";
  if (sOrigClass == nullptr) {
    feput_trace(label, "!sOrigClass");
    if (mfail) *mfail = 1001;
    return 0;
  }
  *sOrigClass = nullptr;
  if (mfail) *mfail = 0;
  feput_trace(label, "class %s", sClass ? sClass : "Null");
  if (wbEqual(sClass, "x0CatCgm")) *sOrigClass = sys_string_dup("CGM");
  return 0;
}

namespace {

// What one lookup in the database asks: the query class, the OBID, the database (none for
// the session's own scope) and the relation wanted of the object found.
struct DbLookup {
  const char* queryClass;
  const char* obid;
  const char* databaseName;
  const char* relclassname;
  const char* relationshipname;
  const char* relobid;
};

/* The first relation of the found object along the relationship whose OBID is relobid, as
 * a copy in *relObj; none when no relation matches. */
PLTstatus findRelation(const char* label, const DbLookup& q, ObjectPtr found, ObjectPtr* relObj, integer* mfail) {
  SetOfObjects others = nullptr, rels = nullptr;
  PLTstatus dstat = _ExpandObject3(q.relclassname, 0, q.relclassname, found, q.relationshipname, 1, nullptr, &others,
                                   &rels, mfail);
  if (!wbFailed(label, "_ExpandObject3", dstat, *mfail)) {
    for (int i = 0; i < low_set_size(rels); ++i) {
      auto* rel = static_cast<ObjectPtr>(low_set_get(rels, i));
      string relId = nullptr;
      if ((dstat = objGetAttribute(rel, "OBID", &relId)) != 0) break;
      if (wbEqual(relId, q.relobid)) {
        dstat = objCopy(rel, relObj);
        break;
      }
    }
    wbFailed(label, "relation scan", dstat, 0);
  }
  ulyObjDisposeAll(&others);
  ulyObjDisposeAll(&rels);
  return dstat;
}

/* The first object of the query class with the OBID (further hits are ignored), and its
 * relation when relobid is given. A named database keeps going after the query's mfail
 * with what came back. */
PLTstatus queryByObid(const char* label, const DbLookup& q, ObjectPtr* itemObj, ObjectPtr* relObj, integer* mfail) {
  SqlPtr select = nullptr;
  SetOfObjects found = nullptr;
  integer queryFail = 0;  // a named database's query failure: reported, not an end
  const bool named = q.databaseName != nullptr;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0 && named) dstat = oiSqlWhereBegParen(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OBID", q.obid);
  if (dstat == 0 && named) dstat = oiSqlWhereEndParen(&select);
  if (!wbFailed(label, "oiSqlWhereEQ", dstat, 0)) {
    if (named) {
      dstat = _QueryWhereByDbName(q.queryClass, 0, q.queryClass, select, 1, q.databaseName, &found, &queryFail);
      wbFailed(label, "_QueryWhereByDbName", dstat, queryFail);
    } else {
      dstat = _QueryDbObject(q.queryClass, 0, q.queryClass, select, 1, 0, 1, &found, mfail);
      wbFailed(label, "_QueryDbObject", dstat, *mfail);
    }
  }
  if (dstat == 0 && *mfail == 0 && low_set_size(found) > 0) {
    dstat = objCopy(static_cast<ObjectPtr>(low_set_get(found, 0)), itemObj);
    if (!wbFailed(label, "objCopy", dstat, 0) && q.relobid) dstat = findRelation(label, q, *itemObj, relObj, mfail);
  }
  if (*mfail == 0) *mfail = queryFail;
  ulyObjDisposeAll(&found);
  oiSqlDispose(&select);
  return dstat;
}

/* The steps that the two database lookups share: the query class of the class asked for,
 * then the query, or the workbench items for a dynamic class without original class. */
PLTstatus lookUp(const char* label, PLTconstString className, PLTconstString classToFind, DbLookup q,
                 ObjectPtr* itemObj, ObjectPtr* relObj, integer* mfail) {
  MetaPtr meta = nullptr;
  int dynamic = 0;
  string origClass = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = metaIsClassDynamic(meta, classToFind, &dynamic);
  if (wbFailed(label, "metaIsClassDynamic", dstat, 0)) return dstat;
  if (dynamic == 1) {
    g7GetOrigClass(classToFind, &origClass, mfail);
    if (wbFailed(label, "g7GetOrigClass", 0, *mfail)) return 0;
    q.queryClass = origClass;
  } else {
    q.queryClass = classToFind;
  }
  if (q.queryClass && *q.queryClass) {
    dstat = queryByObid(label, q, itemObj, relObj, mfail);
  } else {
    dstat = _g3GetDynamicObject(className, 0, className, q.obid, itemObj, relObj, mfail);
    wbFailed(label, "_g3GetDynamicObject", dstat, *mfail);
  }
  sys_string_free(&origClass);
  return dstat;
}

}  // namespace

extern "C" PLTstatus fepg0GenWBg3GetObjectViaObid(PLTconstString className, PLTconstString ClassOfObjToBeFound,
                                                  PLTconstString obid, PLTconstString relclassname,
                                                  PLTconstString relationshipname, PLTconstString relobid,
                                                  ObjectPtr* itemObj, ObjectPtr* relObj, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetObjectViaObid";
  static const char label[] = "g0GenWB:g3GetObjectViaObid";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(ClassOfObjToBeFound);
  WB_REQUIRE(obid);
  WB_REQUIRE(itemObj);
  WB_REQUIRE(relObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *itemObj = nullptr;
  *relObj = nullptr;
  dstat = lookUp(label, className, ClassOfObjToBeFound,
                 {nullptr, obid, nullptr, relclassname, relationshipname, relobid}, itemObj, relObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenWBg3GetObjViaObidAndDB(PLTconstString className, PLTconstString ClassOfObjToBeFound,
                                                    PLTconstString obid, PLTconstString databaseName,
                                                    PLTconstString relclassname, PLTconstString relationshipname,
                                                    PLTconstString relobid, ObjectPtr* itemObj, ObjectPtr* relObj,
                                                    integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetObjViaObidAndDB";
  static const char label[] = "g0GenWB:g3GetObjViaObidAndDB";
  PLTstatus dstat = 0;
  WB_REQUIRE(className);
  WB_REQUIRE(ClassOfObjToBeFound);
  WB_REQUIRE(obid);
  WB_REQUIRE(databaseName);
  WB_REQUIRE(itemObj);
  WB_REQUIRE(relObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *itemObj = nullptr;
  *relObj = nullptr;
  if (*databaseName == '\0') {
    dstat = _g3GetObjectViaObid(className, 0, className, ClassOfObjToBeFound, obid, relclassname, relationshipname,
                                relobid, itemObj, relObj, mfail);
    wbFailed(label, "_g3GetObjectViaObid", dstat, *mfail);
  } else {
    dstat = lookUp(label, className, ClassOfObjToBeFound,
                   {nullptr, obid, databaseName, relclassname, relationshipname, relobid}, itemObj, relObj, mfail);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg0GenWBg3GetDynamicObject(PLTconstString classname, PLTconstString obid, ObjectPtr* itemObj,
                                                  ObjectPtr* relObj, integer* mfail) {
  static const char func[] = "fepg0GenWBg3GetDynamicObject";
  static const char label[] = "g0GenWB:g3GetDynamicObject";
  PLTstatus dstat = 0;
  WB_REQUIRE(classname);
  WB_REQUIRE(obid);
  WB_REQUIRE(itemObj);
  WB_REQUIRE(relObj);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *itemObj = nullptr;
  *relObj = nullptr;
  ObjectPtr ctx = nullptr;
  SetOfObjects list = nullptr;
  dstat = _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, mfail);
  if (!wbFailed(label, "_g3ReStoreCtx", dstat, *mfail)) {
    dstat = objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    wbFailed(label, "objGetSetOfObjects", dstat, 0);
  }
  // The whole list is read: of several relations to items with this OBID the last counts.
  // The held context's index names the relations that show it; any other context is walked.
  std::vector<int> at, memberless;
  const bool indexed = dstat == 0 && *mfail == 0 && g0shown::showing(ctx, list, obid, at, memberless);
  if (indexed && !at.empty()) {
    auto* rel = static_cast<ObjectPtr>(low_set_get(list, at.back()));
    ObjectPtr member = nullptr;
    dstat = objGetObject(rel, "RightMember", &member);
    if (dstat == 0) dstat = objCopy(member, itemObj);
    if (dstat == 0) dstat = objCopy(rel, relObj);
    wbFailed(label, "objCopy", dstat, 0);
  }
  for (int i = 0; !indexed && dstat == 0 && *mfail == 0 && i < low_set_size(list); ++i) {
    auto* rel = static_cast<ObjectPtr>(low_set_get(list, i));
    ObjectPtr member = nullptr;
    string memberId = nullptr;
    dstat = objGetObject(rel, "RightMember", &member);
    if (dstat == 0 && member != nullptr) dstat = objGetAttribute(member, "OBID", &memberId);
    if (wbFailed(label, "objGetAttribute", dstat, 0) || !wbEqual(memberId, obid)) continue;
    objDispose(*itemObj);
    objDispose(*relObj);
    *itemObj = *relObj = nullptr;
    dstat = objCopy(member, itemObj);
    if (dstat == 0) dstat = objCopy(rel, relObj);
    wbFailed(label, "objCopy", dstat, 0);
  }
  objDispose(ctx);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenWBg3GetObjectViaObid)
METHOD_ENTRY(fepg0GenWBg3GetObjViaObidAndDB)
METHOD_ENTRY(fepg0GenWBg3GetDynamicObject)
