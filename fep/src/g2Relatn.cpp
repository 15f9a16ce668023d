// g2Relatn and g2GnItDp: the relation objects of the workbench tree. The schema decides
// per relation class: persistent relations go through the platform's relation messages in
// a database frame; dynamic ones are built here in memory and survive only as copies in a
// set attribute of their left object or in the context object's g2GnItDpList.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepg2Relatng3CreateRelationObj(PLTconstString classOfNewObj, ObjectPtr dialogObj, ObjectPtr leftObject,
                                         ObjectPtr rightObject, ObjectPtr* relationObj, PLTconstString attrNameC,
                                         integer* mfail);
PLTstatus fepg2RelatnCreateTempRelation(PLTconstString className, ObjectPtr containerObj, ObjectPtr memberObj,
                                        ObjectPtr* relObj, integer* mfail);
PLTstatus fepg2Relatng3DeleteRelationObject(ObjectPtr this_, integer* mfail);
PLTstatus fepg2GnItDpg3CreateRelationObj(PLTconstString classOfNewObj, ObjectPtr dialogObj, ObjectPtr leftObject,
                                         ObjectPtr rightObject, ObjectPtr* relationObj, PLTconstString attrNameC,
                                         integer* mfail);
PLTstatus fepg2GnItDpg3UpdateObject(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail);
}

namespace {

const char kUnit[] = "g2Relatn";

// Shared by the create methods of g2Relatn and g2GnItDp, so a missing argument is reported under
// the unit g2Relatn for both. dialogObj and attrNameC are not checked here, because they may be
// null.
PLTstatus checkCreateArgs(const char* func, PLTconstString cls, ObjectPtr left, ObjectPtr right, ObjectPtr* rel,
                          integer* mfail) {
  return Args(func, kUnit)
      .need(cls, "classOfNewObj")
      .need(left, "leftObject")
      .need(right, "rightObject")
      .need(rel, "relationObj")
      .need(mfail, "mfail")
      .result();
}

// Status, mfail and the new object come straight from the platform message; nothing is added to a
// persistent relation here, neither an entry in a set attribute nor a RightMember.
PLTstatus createPersistent(const char* label, PLTconstString cls, ObjectPtr dialogObj, ObjectPtr left,
                           ObjectPtr right, ObjectPtr* rel, integer* mfail) {
  feput_trace(label, "Create persistent relation object .. ");
  return _CreateRelation2(cls, 0, cls, dialogObj, left, right, rel, mfail);
}

}  // namespace

// Three outcomes by class: persistent goes to the platform, abstract creates nothing, dynamic is
// built in memory. A dynamic relation is also copied into the set attribute attrNameC of the left
// object, but only if that object is itself not persistent and an attribute name was given.
extern "C" PLTstatus fepg2Relatng3CreateRelationObj(PLTconstString classOfNewObj, ObjectPtr dialogObj,
                                                    ObjectPtr leftObject, ObjectPtr rightObject,
                                                    ObjectPtr* relationObj, PLTconstString attrNameC,
                                                    integer* mfail) {
  static const char func[] = "fepg2Relatng3CreateRelationObj";
  static const char label[] = "g2Relatn:g3CreateRelationObj";
  PLTstatus dstat = checkCreateArgs(func, classOfNewObj, leftObject, rightObject, relationObj, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    if (isPersistent(classOfNewObj) == 1)
      return createPersistent(label, classOfNewObj, dialogObj, leftObject, rightObject, relationObj, mfail);
    // An abstract class is no failure: status and mfail are 0 and *relationObj is left as the
    // caller passed it, so a caller should set it to null beforehand if it wants to tell this case
    // apart.
    if (isDynamic(classOfNewObj) != 1) {
      feput_trace(label, "Relation class is abstract !");
      return 0;
    }
    feput_trace(label, "Create dynamic relation object .. ");
    G0_STEP(label, "_CreateTempRelation",
            _CreateTempRelation(classOfNewObj, 0, classOfNewObj, leftObject, rightObject, relationObj, mfail));
    string leftClass = nullptr;
    G0_CALL(label, "objGetClass leftObject", objGetClass(leftObject, &leftClass));
    // Nothing is attached to a persistent left object; the relation is then held only by
    // *relationObj, and keeping it is up to the caller.
    if (isPersistent(leftClass) == 1) return 0;
    if (!attrNameC) {
      feput_trace(label, "NO ATTRIBUTE NAME! DON'T KNOW WHERE TO STORE RELATION");
      return 0;
    }
    // The left object receives a copy, so later changes to *relationObj do not show in it.
    G0_CALL(label, "g7CopyObjToStructure", g7CopyObjToStructure(*relationObj, leftObject, attrNameC));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Builds the relation without touching the database: the two ends are described by class, OBID and
// database name, the relationship comes from the schema, and the identity is generated last.
// *relObj is null until the object has been made.
extern "C" PLTstatus fepg2RelatnCreateTempRelation(PLTconstString className, ObjectPtr containerObj,
                                                   ObjectPtr memberObj, ObjectPtr* relObj, integer* mfail) {
  static const char func[] = "fepg2RelatnCreateTempRelation";
  static const char label[] = "g2Relatn:CreateTempRelation";
  PLTstatus dstat = Args(func, kUnit)
                        .need(className, "className")
                        .need(containerObj, "containerObj")
                        .need(memberObj, "memberObj")
                        .need(relObj, "relObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *relObj = nullptr;
  auto body = [&]() -> PLTstatus {
    string containerClass = nullptr, memberClass = nullptr, drop = nullptr;
    G0_CALL(label, "objGetClass", objGetClass(containerObj, &containerClass));
    G0_CALL(label, "objGetClass", objGetClass(memberObj, &memberClass));
    // The relationship is the one the schema holds as default drop for this pair of classes,
    // container first; without one, the attribute Relationship is set to null.
    G0_CALL(label, "metaGetDefaultDrop", metaGetDefaultDrop(meta(), containerClass, memberClass, &drop));
    const std::string relationship = drop ? drop : "";
    const std::string left = attr(containerObj, "OBID") ? attr(containerObj, "OBID") : "";
    const std::string right = attr(memberObj, "OBID") ? attr(memberObj, "OBID") : "";
    if (objNew(className, relObj) != 0 || !*relObj) {
      feput_trace(label, "Cannot create relation object !");
      return 0;
    }
    // Turns an empty text back into null, so a missing OBID and an empty one are stored alike. The
    // pointer returned points into the string passed in, so it must be a named string that
    // outlives the table below, never a temporary.
    auto orNull = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    const std::pair<const char*, const char*> fields[] = {
        {"Class", className},
        {"Class1", attr(containerObj, "Class")},
        {"Class2", attr(memberObj, "Class")},
        {"Left", orNull(left)},
        {"Right", orNull(right)},
        {"DbName1", attr(containerObj, "CurDbName")},
        {"DbName2", attr(memberObj, "CurDbName")},
        {"Relationship", orNull(relationship)},
    };
    for (const auto& [name, value] : fields) {
      if (std::string(name) == "Class") continue;  // an object's class is its own
      G0_CALL(label, "objSetAttribute", objSetAttribute(*relObj, name, value));
    }
    // Both identifiers are created through the new object's own class. The OBID matters later:
    // g3DeleteRelationObject and g3UpdateObject find the copy in g2GnItDpList by comparing it.
    G0_STEP(label, "_g3CreateWidgetIdAtClass", _g3CreateWidgetIdAtClass(nullptr, 0, *relObj, mfail));
    G0_STEP(label, "_g3CreateOBIDAtClass", _g3CreateOBIDAtClass(nullptr, 0, *relObj, mfail));
    feput_trace(label, "Relation between [%s] and [%s] created", left.empty() ? "Null" : left.c_str(),
                right.empty() ? "Null" : right.c_str());
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// A persistent relation is deleted in the database within a frame. For a dynamic one, the entry
// with the same OBID is taken out of the g2GnItDpList of the stored context; no other list is
// searched.
extern "C" PLTstatus fepg2Relatng3DeleteRelationObject(ObjectPtr this_, integer* mfail) {
  static const char func[] = "fepg2Relatng3DeleteRelationObject";
  static const char label[] = "g2Relatn:g3DeleteRelationObject";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str cls;
  integer frame = 0;
  Obj ctx;
  auto body = [&]() -> PLTstatus {
    // The class name is copied because it is still needed to end the frame after the relation has
    // been deleted.
    cls.reset(nlsStrDup(attr(this_, "Class")));
    if (isPersistent(cls.c()) == 1) {
      G0_STEP(label, "_BeginDbFrame", _BeginDbFrame(cls.c(), 0, cls.c(), &frame, mfail));
      feput_trace(label, "Delete persistent relation object .. ");
      G0_STEP(label, "_DeleteRelation2AtClass", _DeleteRelation2AtClass(nullptr, 0, this_, mfail));
      G0_STEP(label, "_EndDbFrame", _EndDbFrame(cls.c(), 0, cls.c(), frame, mfail));
      return 0;
    }
    // The dynamic case is a round trip: fetch the context, change its list, store it again. All
    // three work on the same ctx object.
    G0_STEP(label, "_g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    SetOfObjects list = nullptr;
    G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctx.p, "g2GnItDpList", &list));
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr el = static_cast<ObjectPtr>(low_set_get(list, i));
      if (ulyCompareOBIDS(this_, el) == 1) {
        // The removed entry no longer belongs to the list and is disposed of here; this_ is not
        // disposed of. The loop must stop at once, since the removal shifts the entries and
        // shortens the list, and so at most one entry goes per call.
        objDispose(static_cast<ObjectPtr>(low_set_remove(list, i)));
        break;
      }
    }
    // Without this the removal would stay in the fetched context object. It is also sent when no
    // entry matched; a relation that is not in the list therefore counts as deleted.
    G0_STEP(label, "_g3StoreCtx", _g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx.p, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Differs from the g2Relatn method in two ways: there is no separate answer for abstract classes,
// as everything not persistent is handled as dynamic, and the new relation is given its right
// object instead of being copied into the left one.
extern "C" PLTstatus fepg2GnItDpg3CreateRelationObj(PLTconstString classOfNewObj, ObjectPtr dialogObj,
                                                    ObjectPtr leftObject, ObjectPtr rightObject,
                                                    ObjectPtr* relationObj, PLTconstString attrNameC,
                                                    integer* mfail) {
  static const char func[] = "fepg2GnItDpg3CreateRelationObj";
  static const char label[] = "g2GnItDp:g3CreateRelationObj";
  (void)attrNameC;  // the display relation's copy is kept by its caller, in g2GnItDpList
  PLTstatus dstat = checkCreateArgs(func, classOfNewObj, leftObject, rightObject, relationObj, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    const int persistent = isPersistent(classOfNewObj);
    feput_trace(label, "the Class is %s (%d)", classOfNewObj, persistent);
    if (persistent == 1)
      return createPersistent(label, classOfNewObj, dialogObj, leftObject, rightObject, relationObj, mfail);
    feput_trace(label, "Create dynamic relation object .. ");
    G0_STEP(label, "_CreateTempRelation",
            _CreateTempRelation(classOfNewObj, 0, classOfNewObj, leftObject, rightObject, relationObj, mfail));
    // Left and Right hold only OBIDs; RightMember lets the right object be reached from the
    // display relation itself.
    G0_CALL(label, "objSetObject RightMember", objSetObject(*relationObj, "RightMember", rightObject));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// For a persistent class the relation is written to the database and ctxObj is not used, which is
// why the argument check does not ask for it. For a dynamic class, the copy in the context's list
// is brought up to date from this_.
extern "C" PLTstatus fepg2GnItDpg3UpdateObject(ObjectPtr this_, ObjectPtr ctxObj, integer* mfail) {
  static const char func[] = "fepg2GnItDpg3UpdateObject";
  static const char label[] = "g2GnItDp:g3UpdateObject";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str cls;
  auto body = [&]() -> PLTstatus {
    cls.reset(nlsStrDup(attr(this_, "Class")));
    if (isPersistent(cls.c()) == 1) return updateInFrame(label, cls.c(), this_, mfail);
    // A dynamic relation without a context object has no copy that could be brought up
    // to date; the caller is told by status instead of a crash.
    if (!ctxObj) return uiShowFatalError(PLT_ERR_ARG, "ctxObj", func, __LINE__);
    SetOfObjects list = nullptr;
    G0_CALL(label, "objGetSetOfObjects g2GnItDpList", objGetSetOfObjects(ctxObj, "g2GnItDpList", &list));
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr el = static_cast<ObjectPtr>(low_set_get(list, i));
      if (ulyCompareOBIDS(this_, el) == 1) {
        // The list entry is the target and this_ the source. The entry is changed in place inside
        // ctxObj, and no g3StoreCtx is sent here, so storing the context is the caller's task.
        G0_CALL(label, "objCopyRelationAttributes", objCopyRelationAttributes(el, this_));
        break;
      }
    }
    // Reached with status 0 also when no entry has the OBID of this_; nothing is added to the list
    // in that case.
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg2Relatng3CreateRelationObj)
METHOD_ENTRY(fepg2RelatnCreateTempRelation)
METHOD_ENTRY(fepg2Relatng3DeleteRelationObject)
METHOD_ENTRY(fepg2GnItDpg3CreateRelationObj)
METHOD_ENTRY(fepg2GnItDpg3UpdateObject)
