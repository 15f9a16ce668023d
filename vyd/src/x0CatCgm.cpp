// The dynamic CGM object x0CatCgm and the CGM file class it stands for: a stored CGM takes
// part in the CATIA file processing through an in-memory x0CatCgm that copies its
// attributes and keeps it as its source. A dropped CGM is wrapped so (CGM's
// x3ProcessDroppedItem); the source messages and the access check that asks the source
// too are x0CatCgm's.
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/objutil.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"

using namespace g0tree;

namespace {

constexpr integer kFailed = 1001;

// The user's model filter as it was before the drop switched CGM visualisation on, put
// back however the drop ends: the user's settings never change behind their back.
struct FilterBack {
  ObjectPtr orig = nullptr;
  FilterBack() = default;
  FilterBack(const FilterBack&) = delete;
  FilterBack& operator=(const FilterBack&) = delete;
  ~FilterBack() { objDispose(orig); }
  PLTstatus restore(const char* label) {
    if (!orig) return 0;
    integer own = 0;
    PLTstatus st = _SetPrefInSesObj("x0FltPrf", 0, "x0FltPrf", "OmfSesWin", orig, &own);
    if (st || own) feput_trace_failed(label, "SetPrefInSesObj x0FltPrf");
    objDispose(orig);
    orig = nullptr;
    return st;
  }
};

PLTstatus dropCgm(const char* label, ObjectPtr cgm, ObjectPtr wb, ObjectPtr comm, ObjectPtr bg, integer* mfail) {
  Obj dyn;
  G0_STEP(label, "ConstructItem x0CatCgm", _ConstructItem("x0CatCgm", 0, "x0CatCgm", dyn.out(), mfail));
  if (!dyn.p) {
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(label, "g3SetSourceObject", _g3SetSourceObjectAtClass(nullptr, 0, dyn.p, cgm, mfail));
  int enabled = 0;
  G0_STEP(label, "g7IsCgmEnabled", g7IsCgmEnabled(&enabled, mfail));
  FilterBack filter;
  if (!enabled) {
    G0_STEP(label, "g7EnableCgm", g7EnableCgm(&filter.orig, mfail));
    if (!filter.orig) {
      *mfail = kFailed;
      return 0;
    }
  }
  PLTstatus dstat = _x3ProcessDroppedItemAtClass(nullptr, 0, dyn.p, wb, comm, bg, mfail);
  if (dstat || *mfail) feput_trace_failed(label, "x3ProcessDroppedItem");
  PLTstatus restored = filter.restore(label);
  return dstat ? dstat : restored;
}

PLTstatus setSource(const char* label, ObjectPtr self, ObjectPtr source, integer* mfail) {
  if (!source) return 0;
  G0_STEP(label, "InflateHostAndFullPath", _InflateHostAndFullPathAtClass(nullptr, 0, source, nullptr, mfail));
  G0_CALL(label, "objCopyLikeAttributes", objCopyLikeAttributes(self, source));
  for (const char* a : {"HostName", "Sequence", "OwnerName", "FullPath", "OBID", "CurDbName", "DataItemDesc",
                        "WorkingRelativePath", "WorkingPathFormat", "LastUpdate"})
    G0_CALL(label, "objCopyAttribute", objCopyAttribute(self, source, a));
  G0_CALL(label, "objSetAttribute x0DescInCatia", objSetAttribute(self, "x0DescInCatia", attr(source, "DataItemDesc")));
  // Set last: a dynamic object whose copy failed part way holds no new source.
  G0_CALL(label, "objSetObject x0SourceObject", objSetObject(self, "x0SourceObject", source));
  return 0;
}

PLTstatus getSource(const char* label, ObjectPtr self, ObjectPtr* source) {
  ObjectPtr held = nullptr;  // the dynamic object's own
  G0_CALL(label, "objGetObject x0SourceObject", objGetObject(self, "x0SourceObject", &held));
  if (held) G0_CALL(label, "objCopy", objCopy(held, source));
  return 0;
}

PLTstatus checkAccess(const char* label, ObjectPtr self, PLTconstString msg, integer* mfail) {
  G0_STEP(label, "ValidateMsgAccessAtParent", _ValidateMsgAccessAtClass("x0CatCgm", 1, self, msg, mfail));
  Obj orig;
  G0_STEP(label, "g3GetSourceObject", _g3GetSourceObjectAtClass(nullptr, 0, self, orig.out(), mfail));
  if (!orig.p) return 0;
  return _ValidateMsgAccessAtClass(nullptr, 0, orig.p, msg, mfail);
}

}  // namespace

extern "C" PLTstatus vydCGMx3ProcessDroppedItem(ObjectPtr thisObj, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                               ObjectPtr BackgroundItem, integer* mfail) {
  static const char label[] = "CGM:x3ProcessDroppedItem";
  PLTstatus dstat = Args("vydCGMx3ProcessDroppedItem", "CGM")
                        .need(thisObj, "thisObj")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  return x0shape::traced(label, dstat, mfail,
                         [&] { return dropCgm(label, thisObj, WkBnchObj, commObj, BackgroundItem, mfail); });
}
METHOD_ENTRY(vydCGMx3ProcessDroppedItem)

extern "C" PLTstatus vydx0CatCgmg3SetSourceObject(ObjectPtr thisObj, ObjectPtr sourceObj, integer* mfail) {
  static const char label[] = "x0CatCgm:g3SetSourceObject";
  PLTstatus dstat =
      Args("vydx0CatCgmg3SetSourceObject", "x0CatCgm").need(thisObj, "thisObj").need(mfail, "mfail").result();
  return x0shape::traced(label, dstat, mfail, [&] { return setSource(label, thisObj, sourceObj, mfail); });
}
METHOD_ENTRY(vydx0CatCgmg3SetSourceObject)

extern "C" PLTstatus vydx0CatCgmg3GetSourceObject(ObjectPtr thisObj, ObjectPtr* sourceObj, integer* mfail) {
  static const char label[] = "x0CatCgm:g3GetSourceObject";
  PLTstatus dstat = Args("vydx0CatCgmg3GetSourceObject", "x0CatCgm")
                        .need(thisObj, "thisObj")
                        .need(sourceObj, "sourceObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat == 0) *sourceObj = nullptr;
  return x0shape::traced(label, dstat, mfail, [&] { return getSource(label, thisObj, sourceObj); });
}
METHOD_ENTRY(vydx0CatCgmg3GetSourceObject)

extern "C" PLTstatus vydx0CatCgmValidateMsgAccess(ObjectPtr thisObj, PLTconstString msg, integer* mfail) {
  static const char label[] = "x0CatCgm:ValidateMsgAccess";
  PLTstatus dstat = Args("vydx0CatCgmValidateMsgAccess", "x0CatCgm")
                        .need(thisObj, "thisObj")
                        .need(msg, "msg")
                        .need(mfail, "mfail")
                        .result();
  return x0shape::traced(label, dstat, mfail, [&] { return checkAccess(label, thisObj, msg, mfail); });
}
METHOD_ENTRY(vydx0CatCgmValidateMsgAccess)
