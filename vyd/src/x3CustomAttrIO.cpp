// The attribute interface of the CAD side: one attribute of an object, a relation or a
// model position named by OBID, database and class, with a return code for an object not
// found or an attribute the class does not define. The puts store nothing: their return
// code is the value given, until a site replaces them.
#include "vyd/src/x3Custom.h"

#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"

namespace {

// Selects the lookup in getValue and also where the class for the attribute check comes from: the
// query class for Object, the found object's own class for the other two.
enum class Target { Object, Relation, Position };

// Element 0 of each list: what the exit looks up.
struct Named {
  // The members are plain pointers and Named frees nothing, so the lists they were read from have
  // to outlive it.
  const char* obid;
  const char* db;  // null when not given
  const char* cls;
};

// Answers false when one of the three lists is empty and leaves *n untouched. Further elements are
// ignored, so a call names one object at most.
bool first(SetOfStrings obids, SetOfStrings dbs, SetOfStrings classes, Named* n) {
  if (low_set_size(obids) == 0 || low_set_size(dbs) == 0 || low_set_size(classes) == 0) return false;
  n->obid = low_set_get_str(obids, 0);
  const char* db = low_set_get_str(dbs, 0);
  // An empty database name becomes null, so the lookups need only one test to choose between the
  // search with a database and the one without.
  n->db = db && *db ? db : nullptr;
  n->cls = low_set_get_str(classes, 0);
  return true;
}

// An object of the class by OBID; the items of the workbench stand for parts.
PLTstatus findObject(const Named& n, std::string* queryClass, ObjectPtr* found, integer* mfail) {
  MetaPtr meta = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat) return dstat;
  *queryClass = g7IsUnderParent(meta, n.cls, "x0CTItem") ? "Part" : n.cls;
  SetOfStrings select = nullptr;
  // The class that was really queried goes back to the caller, since the attribute has to be
  // looked up in that class too. A request for a class below x0CTItem is queried, and later
  // checked, as "Part".
  dstat = x3::selectEq("OBID", n.obid, &select);
  if (dstat == 0) dstat = x3::firstOf(queryClass->c_str(), select, n.db, found, mfail);
  // The select is disposed after a failed build or query as well.
  oiSqlDispose(&select);
  return dstat;
}

// The class given in the list is not used here: the relation is found by OBID alone, or by OBID
// and database.
PLTstatus findRelation(const Named& n, ObjectPtr* found, integer* mfail) {
  if (n.db) return _x3GetRelevRelViaObidDb("x0WkBnch", 0, "x0WkBnch", n.obid, n.db, found, mfail);
  return _x3GetRelevRelViaObid("x0WkBnch", 0, "x0WkBnch", n.obid, found, mfail);
}

PLTstatus findPosition(const Named& n, ObjectPtr* found, integer* mfail) {
  string posClass = nullptr;
  // The class of the position objects is a constant of the workbench and not the class in the
  // list. If reading it fails, no lookup takes place and *found keeps the caller's null.
  PLTstatus dstat = g7fepGetConstant("x0WkBnch", "g4ModelPosObjC", &posClass, mfail);
  if (dstat == 0 && *mfail == 0) {
    const char* pc = posClass ? posClass : "";
    dstat = n.db ? _x3GetModPosViaObidDb("x0WkBnch", 0, "x0WkBnch", pc, n.obid, n.db, found, mfail)
                 : _x3GetModPosViaOBID("x0WkBnch", 0, "x0WkBnch", pc, n.obid, found, mfail);
  }
  // The constant's text is released on every path, and only after the lookup that uses it.
  sys_string_free(&posClass);
  return dstat;
}

// The value of the attribute, or the return code that tells why there is none.
PLTstatus readValue(ObjectPtr found, const std::string& cls, const char* attr, string* value, string* returnCode) {
  MetaPtr meta = nullptr;
  int defined = 0;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  // The definition is checked first, so that an attribute unknown to the class gives a return
  // code. A defined attribute without a value gives neither value nor return code.
  if (dstat == 0) dstat = metaIsClassAttribute(meta, cls.c_str(), attr, &defined);
  if (dstat == 0 && !defined) *returnCode = nlsStrDup("Attribute not defined");
  if (dstat == 0 && defined) dstat = x3::attrCopy(found, attr, value);
  return dstat;
}

// The three get exits share this path: take element 0 of the lists, find the object, settle its
// class, then read the attribute. Lookup results that are not errors are told through *returnCode
// while status and mfail stay 0.
PLTstatus getValue(const char* label, Target target, SetOfStrings obids, SetOfStrings dbs, SetOfStrings classes,
                   const char* attr, string* value, string* returnCode, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *value = *returnCode = nullptr;
  Named n{};
  PLTstatus dstat = 0;
  // With an empty list nothing is looked up, and the value and the return code both stay null.
  // That differs from an OBID without a hit, which answers "Object not found".
  if (first(obids, dbs, classes, &n)) {
    ObjectPtr found = nullptr;
    std::string cls;
    if (target == Target::Object) dstat = findObject(n, &cls, &found, mfail);
    else if (target == Target::Relation) dstat = findRelation(n, &found, mfail);
    else dstat = findPosition(n, &found, mfail);
    if (dstat == 0 && *mfail == 0 && !found) *returnCode = nlsStrDup("Object not found");
    string own = nullptr;
    // Relations and positions are found without the listed class, so their class is asked of the
    // object itself. A failure here lands in dstat and keeps the read below from running.
    if (dstat == 0 && *mfail == 0 && found && target != Target::Object && (dstat = objGetClass(found, &own)) == 0)
      cls = own;
    if (dstat == 0 && *mfail == 0 && found) dstat = readValue(found, cls, attr, value, returnCode);
    // The value handed out is a copy made by attrCopy, so the found object can go before the
    // caller uses it.
    objDispose(found);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Only the given text is duplicated into *returnCode. The exits have already checked that neither
// pointer is null.
PLTstatus putEcho(const char* label, const char* value, string* returnCode, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *returnCode = nlsStrDup(value);
  feput_trace_end(label, 0, 0);
  return 0;
}

}  // namespace

// The entries refer to parameters by name, so each exit that uses the macro has to name its
// parameters exactly like this. In the gets sAttributeValue is the place for the answer; in the
// puts it is the text given.
#define X3_LISTS_REQUIRED {vObjectObid, "vObjectObid"}, {vObjectDbName, "vObjectDbName"}, \
                          {vObjectClassName, "vObjectClassName"}, {sAttributeName, "sAttributeName"}, \
                          {sAttributeValue, "sAttributeValue"}, {sReturnCode, "sReturnCode"}, {mfail, "mfail"}

extern "C" PLTstatus vydx0WkBnchx3GetAttValueForObject(PLTconstString sThisClassName, SetOfStrings vObjectObid,
                                                       SetOfStrings vObjectDbName, SetOfStrings vObjectClassName,
                                                       PLTconstString sAttributeName, string* sAttributeValue,
                                                       string* sReturnCode, integer* mfail) {
  // Only the list pointers are checked here. Empty lists pass and are dealt with in getValue.
  X3_REQUIRE({{sThisClassName, "sThisClassName"}, X3_LISTS_REQUIRED});
  return getValue("x0WkBnch:x3GetAttValueForObject", Target::Object, vObjectObid, vObjectDbName, vObjectClassName,
                  sAttributeName, sAttributeValue, sReturnCode, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetAttValueForObject)

extern "C" PLTstatus vydx0WkBnchx3GetAttValueForRelObj(PLTconstString sThisClassName, PLTconstString sInstanceName,
                                                       PLTconstString sMatrixIndex, SetOfStrings vObjectObid,
                                                       SetOfStrings vObjectDbName, SetOfStrings vObjectClassName,
                                                       PLTconstString sAttributeName, string* sAttributeValue,
                                                       string* sReturnCode, integer* mfail) {
  (void)sMatrixIndex;
  // sMatrixIndex is not among the required arguments and may be null. sInstanceName must be given,
  // although the lookup does not use it.
  X3_REQUIRE({{sThisClassName, "sThisClassName"}, {sInstanceName, "sInstanceName"}, X3_LISTS_REQUIRED});
  return getValue("x0WkBnch:x3GetAttValueForRelObj", Target::Relation, vObjectObid, vObjectDbName,
                  vObjectClassName, sAttributeName, sAttributeValue, sReturnCode, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetAttValueForRelObj)

extern "C" PLTstatus vydx0WkBnchx3GetAttValueForPosObj(PLTconstString sThisClassName, PLTconstString sInstanceName,
                                                       SetOfStrings vObjectObid, SetOfStrings vObjectDbName,
                                                       SetOfStrings vObjectClassName, PLTconstString sAttributeName,
                                                       string* sAttributeValue, string* sReturnCode, integer* mfail) {
  // As with relations, the instance name is required but does not narrow the search; the OBID and
  // the database decide.
  X3_REQUIRE({{sThisClassName, "sThisClassName"}, {sInstanceName, "sInstanceName"}, X3_LISTS_REQUIRED});
  return getValue("x0WkBnch:x3GetAttValueForPosObj", Target::Position, vObjectObid, vObjectDbName,
                  vObjectClassName, sAttributeName, sAttributeValue, sReturnCode, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetAttValueForPosObj)

extern "C" PLTstatus vydx0WkBnchx3PutAttValueForObject(PLTconstString sThisClassName, SetOfStrings vObjectObid,
                                                       SetOfStrings vObjectDbName, SetOfStrings vObjectClassName,
                                                       PLTconstString sAttributeName, PLTconstString sAttributeValue,
                                                       string* sReturnCode, integer* mfail) {
  // The lists and the attribute name must not be null, but their content is not read: a put for an
  // object that does not exist gives the same answer as one for an object that does.
  X3_REQUIRE({{sThisClassName, "sThisClassName"}, X3_LISTS_REQUIRED});
  return putEcho("x0WkBnch:x3PutAttValueForObject", sAttributeValue, sReturnCode, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3PutAttValueForObject)

extern "C" PLTstatus vydx0WkBnchx3PutAttValueForRelObj(PLTconstString sThisClassName, PLTconstString sInstanceName,
                                                       PLTconstString sMatrixIndex, SetOfStrings vObjectObid,
                                                       SetOfStrings vObjectDbName, SetOfStrings vObjectClassName,
                                                       PLTconstString sAttributeName, PLTconstString sAttributeValue,
                                                       string* sReturnCode, integer* mfail) {
  (void)sMatrixIndex;
  // The checks match those of the get exit for relations, so a caller can pass the same set of
  // arguments to both.
  X3_REQUIRE({{sThisClassName, "sThisClassName"}, {sInstanceName, "sInstanceName"}, X3_LISTS_REQUIRED});
  return putEcho("x0WkBnch:x3PutAttValueForRelObj", sAttributeValue, sReturnCode, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3PutAttValueForRelObj)

extern "C" PLTstatus vydx0WkBnchx3PutAttValueForPosObj(PLTconstString sThisClassName, PLTconstString sInstanceName,
                                                       SetOfStrings vObjectObid, SetOfStrings vObjectDbName,
                                                       SetOfStrings vObjectClassName, PLTconstString sAttributeName,
                                                       PLTconstString sAttributeValue, string* sReturnCode,
                                                       integer* mfail) {
  X3_REQUIRE({{sThisClassName, "sThisClassName"}, {sInstanceName, "sInstanceName"}, X3_LISTS_REQUIRED});
  // The return code is the caller's own value, so it does not show that anything was stored.
  return putEcho("x0WkBnch:x3PutAttValueForPosObj", sAttributeValue, sReturnCode, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3PutAttValueForPosObj)

#undef X3_LISTS_REQUIRED
