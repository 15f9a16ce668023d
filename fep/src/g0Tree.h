// Helpers shared by the method files of the workbench tree (g0GenItm, g0GenMod, g0ModRep,
// g0DocRep, g2Relatn, g2PEStrc): owning handles for the one clean-up point, argument
// checks, schema flags, the g7 utilities bound to these handles, the step macros and the
// making of a model representation object. Internal linkage only.
#ifndef FEP_SRC_G0TREE_H
#define FEP_SRC_G0TREE_H

#include <initializer_list>
#include <string>

#include "fep/feputil/g7Funcs.h"
#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "platform/msg/pltmess.h"
#include "sysutil/feput_debug.h"

namespace g0tree {

// A platform string owned by the method (freed with nlsStrFree).
struct Str {
  string p = nullptr;
  Str() = default;
  Str(const Str&) = delete;
  Str& operator=(const Str&) = delete;
  ~Str() { nlsStrFree(p); }
  string* out() { return &p; }
  const char* c() const { return p; }
  bool is(const char* s) const { return p && s && std::string(p) == s; }
  void reset(string s = nullptr) {
    nlsStrFree(p);
    p = s;
  }
};

// An object handle owned by the method (disposed of with everything it holds).
struct Obj {
  ObjectPtr p = nullptr;
  Obj() = default;
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;
  ~Obj() { objDispose(p); }
  ObjectPtr* out() { return &p; }
  void reset(ObjectPtr o = nullptr) {
    objDispose(p);
    p = o;
  }
  ObjectPtr release() {
    ObjectPtr o = p;
    p = nullptr;
    return o;
  }
};

// A set owned with its members.
struct Objs {
  SetOfObjects p = nullptr;
  Objs() = default;
  Objs(const Objs&) = delete;
  Objs& operator=(const Objs&) = delete;
  ~Objs() { ulyObjDisposeAll(&p); }
  SetOfObjects* out() { return &p; }
  int size() const { return low_set_size(p); }
  ObjectPtr at(int i) const { return static_cast<ObjectPtr>(low_set_get(p, i)); }
};

// A set owned without its members (they belong elsewhere): destroyed, members kept.
struct Shell {
  SetOfObjects p = nullptr;
  Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  ~Shell() { low_set_destroy(&p); }
  SetOfObjects* out() { return &p; }
};

// A string set owned with its strings.
struct Strs {
  SetOfStrings p = nullptr;
  Strs() = default;
  Strs(const Strs&) = delete;
  Strs& operator=(const Strs&) = delete;
  ~Strs() { low_set_destroy(&p); }
  int size() const { return low_set_size(p); }
  const char* at(int i) const { return low_set_get_str(p, i); }
};

// Required arguments: each missing one is reported as a fatal argument error, then the
// whole check fails with 10 under the unit's name.
class Args {
 public:
  Args(const char* func, const char* unit) : func_(func), unit_(unit) {}
  Args& need(const void* p, const char* name) {
    if (!p) st_ = uiShowFatalError(PLT_ERR_ARG, name, func_, __LINE__);
    return *this;
  }
  PLTstatus result() const { return st_ ? uiShowFatalError(st_, unit_, func_, __LINE__) : 0; }

 private:
  const char* func_;
  const char* unit_;
  PLTstatus st_ = 0;
};

inline MetaPtr meta() {
  MetaPtr m = nullptr;
  oiMetaGetDefaultMeta(&m);
  return m;
}

// A new copy of the schema constant `name` of `cls`; none when it cannot be read. The
// lookup never fails the method by mfail, so its own stays apart from the caller's.
inline PLTstatus getConstant(const char* cls, const char* name, Str& value) {
  value.reset();
  integer own = 0;
  return g7fepGetConstant(cls, name, value.out(), &own);
}

// 1 when `cls` is `parent` or below it.
inline int isUnderParent(const char* cls, const char* parent) { return g7IsUnderParent(meta(), cls, parent); }

inline int isPersistent(const char* cls) {
  int f = 0;
  metaClassIsPersistent(meta(), cls, &f);
  return f;
}

inline int isDynamic(const char* cls) {
  int f = 0;
  metaIsClassDynamic(meta(), cls, &f);
  return f;
}

// The text of an attribute, null when unset or unknown (the object's).
inline const char* attr(ObjectPtr obj, const char* name) {
  string v = nullptr;
  if (obj) objGetAttribute(obj, name, &v);
  return v;
}

inline bool same(const char* a, const char* b) { return a && b && std::string(a) == b; }

// Empties a set without disposing of its members.
inline void emptySet(SetOfObjects set) {
  while (low_set_size(set) > 0) low_set_remove(set, low_set_size(set) - 1);
}

// A set holding the one object itself (not a copy); the caller empties it before release.
inline PLTstatus single(ObjectPtr obj, Shell& set) {
  set.p = low_set_create(1);
  return set.p && low_set_add(set.p, obj) >= 0 ? 0 : PLT_ERR_ARG;
}

// A catalogue text without inserts.
inline PLTstatus show(const char* id, int kind, integer status, const char* unit, const char* func) {
  return uiShowText(id, nullptr, kind, status, unit, func, 0);
}

}  // namespace g0tree

// Runs one step of a method body (a lambda returning the status): a failing status ends
// the body with that status, an application failure with status 0 and *mfail as set.
#define G0_STEP(label, name, call)      \
  do {                                  \
    PLTstatus st_ = (call);             \
    if (st_) {                          \
      feput_trace_failed(label, name);  \
      return st_;                       \
    }                                   \
    if (*mfail) {                       \
      feput_trace_mfailed(label, name); \
      return PLTstatus(0);              \
    }                                   \
  } while (0)

// A platform call without mfail: a failing status ends the body.
#define G0_CALL(label, name, call)     \
  do {                                 \
    PLTstatus st_ = (call);            \
    if (st_) {                         \
      feput_trace_failed(label, name); \
      return st_;                      \
    }                                  \
  } while (0)

namespace g0tree {

// The representation object of class `repClass` for `model`, as a generic item's and a
// generic model's representation messages make it: from the class's creation dialog
// (constant CreateDialogC), tagged with the position's OBID when there is a position,
// with the model's dynamic attributes, DataItemDesc ("-" when unset), the `copied`
// attributes and the link back to the model. *ModRepObj is the caller's from its creation.
inline PLTstatus createRepresentation(const char* label, const char* repClass, ObjectPtr model, ObjectPtr pos,
                                      std::initializer_list<const char*> copied, ObjectPtr* ModRepObj,
                                      integer* mfail) {
  Str dialogClass;
  Obj dialog;
  Objs extraObj;
  SetOfStrings extraStr = nullptr;
  auto steps = [&]() -> PLTstatus {
    G0_CALL(label, "g7fepGetConstant CreateDialogC", getConstant(repClass, "CreateDialogC", dialogClass));
    G0_STEP(label, "_ConstructDialog",
            _ConstructDialog(dialogClass.c(), 0, dialogClass.c(), attr(model, "Class"), model, &extraStr,
                             extraObj.out(), dialog.out(), mfail));
    G0_STEP(label, "_g3CreateObject", _g3CreateObject(repClass, 0, repClass, dialog.p, ModRepObj, mfail));
    ObjectPtr rep = *ModRepObj;
    if (pos) G0_CALL(label, "objSetAttribute harvoOBID", objSetAttribute(rep, "harvoOBID", attr(pos, "OBID")));
    G0_STEP(label, "_InflateAllDynamicAttrsAtClass", _InflateAllDynamicAttrsAtClass(nullptr, 0, model, mfail));
    feput_trace(label, "Copy DataItemDesc attribute");
    const char* desc = attr(model, "DataItemDesc");
    G0_CALL(label, "objSetAttribute DataItemDesc", objSetAttribute(rep, "DataItemDesc", desc ? desc : "-"));
    feput_trace(label, "Copy RelativePath attribute");
    for (const char* a : copied) G0_CALL(label, "objSetAttribute", objSetAttribute(rep, a, attr(model, a)));
    feput_trace(label, "Set specific attributes");
    G0_STEP(label, "_g3SetSpecificAttrsAtClass", _g3SetSpecificAttrsAtClass(nullptr, 0, rep, model, mfail));
    G0_CALL(label, "objSetObject g0ModRepOrig", objSetObject(rep, "g0ModRepOrig", model));
    return 0;
  };
  PLTstatus st = steps();
  low_set_destroy(&extraStr);
  return st;
}

// Writes a persistent object back inside a database frame of its class; an update that
// fails by mfail clears the frame and its mfail becomes the caller's.
inline PLTstatus updateInFrame(const char* label, const char* cls, ObjectPtr obj, integer* mfail) {
  integer frame = 0;
  G0_STEP(label, "_BeginDbFrame", _BeginDbFrame(cls, 0, cls, &frame, mfail));
  integer updFail = 0;
  G0_CALL(label, "_UpdateDbObjectAtClass", _UpdateDbObjectAtClass(nullptr, 0, obj, &updFail));
  if (updFail) {
    G0_STEP(label, "_ClearDbFrame", _ClearDbFrame(cls, 0, cls, frame, mfail));
    *mfail = updFail;
    return 0;
  }
  G0_STEP(label, "_EndDbFrame", _EndDbFrame(cls, 0, cls, frame, mfail));
  return 0;
}

// Appends a copy of a representation's model to *models when the model is in the
// database scope.
inline PLTstatus copyModelInScope(const char* label, ObjectPtr model, SetOfObjects* models, integer* mfail) {
  integer inScope = 0;
  G0_STEP(label, "_g3CheckIfItemInScopeAtClass", _g3CheckIfItemInScopeAtClass(nullptr, 0, model, &inScope, mfail));
  if (inScope) G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(models, model));
  return 0;
}

}  // namespace g0tree

#endif
