// g2AsmPos: a position of a child part under its parent: the post-create step (a free
// instance name, the identity for a 4x4 class, stored in a frame of the relation's
// class), the instance name given or generated as part number and counter (the names
// asked by candidate, sixteen at a time), and read back; the quantity of a structure
// relation (AssmStrc); the display relation that takes over a database relation's
// attributes but keeps its own identity (g2GnItDp).
#include <string>
#include <unordered_set>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/src/g2Trafo.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepg2AsmPosDoCreateRelPost(ObjectPtr this_, ObjectPtr dialogObj, SetOfStrings* extraStr,
                                     SetOfObjects* extraObj, integer* mfail);
PLTstatus fepg2AsmPosg3SetInstanceName(ObjectPtr thisObj, PLTconstString sInstanceName, integer* mfail);
PLTstatus fepg2AsmPosg3GetInstanceName(ObjectPtr thisObj, string* sInstanceName, integer* mfail);
PLTstatus fepAssmStrcg3GetQuantity(ObjectPtr thisObj, string* sQuantity, integer* mfail);
PLTstatus fepg2GnItDpg3SetGIRelAttrs(ObjectPtr thisObj, ObjectPtr RelObj, integer* mfail);
}

namespace {

const char kUnit[] = "g2AsmPos";

// How many candidate names one query asks after.
constexpr long kCandidates = 16;

// Which of the candidates `first` to `first + kCandidates - 1` (the part number and a
// counter) positions below the parent already carry. The query asks by name, which the
// attribute-value index finds in what the names hold, and the parent is compared here:
// asked by parent, every new position would read all its siblings, and a parent of N
// positions would cost N squared.
PLTstatus namesTaken(const char* label, const char* parent, const std::string& partNumber, long first,
                     std::unordered_set<std::string>* taken, integer* mfail) {
  SqlPtr select = nullptr;
  SetOfObjects hits = nullptr;
  SetOfStrings candidates = low_set_create_str(kCandidates);
  for (long n = first; n < first + kCandidates; ++n)
    low_set_add_str(candidates, (partNumber + "." + std::to_string(n)).c_str());
  PLTstatus st = oiSqlCreateSelect(&select);
  if (st == 0) st = oiSqlWhereIN(&select, "g0InstanceName", candidates);
  if (st == 0) st = _QueryDbObject("g2AsmPos", 0, "g2AsmPos", select, 1, 0, 1, &hits, mfail);
  if (st) feput_trace_failed(label, "QueryDbObject");
  const std::string below = parent ? parent : "";
  for (int i = 0; st == 0 && i < low_set_size(hits); ++i) {
    ObjectPtr hit = static_cast<ObjectPtr>(low_set_get(hits, i));
    const char* left = attr(hit, "Left");
    const char* name = attr(hit, "g0InstanceName");
    if (left && below == left && name) taken->insert(name);
  }
  ulyObjDisposeAll(&hits);
  oiSqlDispose(&select);
  low_set_destroy(&candidates);
  return st;
}

// A text attribute as an owned copy; null stays null.
PLTstatus ownedCopy(ObjectPtr obj, const char* name, string* out) {
  string v = nullptr;
  PLTstatus st = objGetAttribute(obj, name, &v);
  if (st == 0 && v) *out = nlsStrDup(v);
  return st;
}

}  // namespace

extern "C" PLTstatus fepg2AsmPosDoCreateRelPost(ObjectPtr this_, ObjectPtr dialogObj, SetOfStrings* extraStr,
                                                SetOfObjects* extraObj, integer* mfail) {
  static const char label[] = "g2AsmPos:DoCreateRelPost";
  PLTstatus dstat = g2trafo::postCreateArgs("fepg2AsmPosDoCreateRelPost", kUnit, this_, extraStr, extraObj, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  integer frame = 0;
  const char* cls = attr(this_, "Class");
  Str type;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "DoCreateRelPost",
            _DoCreateRelPostAtClass("g2AsmPos", 1, this_, dialogObj, extraStr, extraObj, mfail));
    G0_STEP(label, "g3SetInstanceName", _g3SetInstanceNameAtClass(nullptr, 0, this_, nullptr, mfail));
    G0_STEP(label, "g7fepGetConstant g4TrafoTypeC", g7fepGetConstant(cls, "g4TrafoTypeC", type.out(), mfail));
    G0_STEP(label, "BeginDbFrame", _BeginDbFrame(cls, 0, cls, &frame, mfail));
    if (type.is("4x4")) {
      integer writeFail = 0;
      if (g2trafo::write(this_, g2trafo::identity(false), &writeFail)) return 1;
    }
    integer dbmfail = 0;
    PLTstatus st = _UpdateDbObjectAtClass(nullptr, 0, this_, &dbmfail);
    if (dbmfail) {
      *mfail = dbmfail;
      integer ignored = 0;
      PLTstatus cleared = _ClearDbFrame(cls, 0, cls, frame, &ignored);
      frame = 0;
      return cleared;
    }
    if (st) return st;  // the frame is cleared below: nothing is answered as stored
    G0_STEP(label, "EndDbFrame", _EndDbFrame(cls, 0, cls, frame, mfail));
    return 0;
  };
  dstat = body();
  if (dstat) {
    integer ignored = 0;
    _ClearDbFrame(cls, 0, cls, frame, &ignored);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg2AsmPosg3SetInstanceName(ObjectPtr thisObj, PLTconstString sInstanceName, integer* mfail) {
  static const char label[] = "g2AsmPos:g3SetInstanceName";
  PLTstatus dstat =
      Args("fepg2AsmPosg3SetInstanceName", kUnit).need(thisObj, "thisObj").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj child;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g7CheckMaxAttrLength", g7CheckMaxAttrLength("g0InstanceName", sInstanceName, mfail));
    const char* left = attr(thisObj, "Left");
    const std::string parent = left ? left : "";
    if (sInstanceName) return objSetAttribute(thisObj, "g0InstanceName", sInstanceName);
    integer ignored = 0;  // the item's mfail is not asked: a missing part number counts as none
    G0_CALL(label, "GetItemObjOfRel", _GetItemObjOfRelAtClass(nullptr, 0, thisObj, 2, child.out(), &ignored));
    string number = nullptr;
    if (child.p) G0_CALL(label, "objGetAttribute PartNumber", objGetAttribute(child.p, "PartNumber", &number));
    const std::string partNumber = number ? number : "";
    std::unordered_set<std::string> taken;
    for (long n = 1;; ++n) {
      if ((n - 1) % kCandidates == 0)
        G0_STEP(label, "QueryDbObject",
                namesTaken(label, left ? parent.c_str() : nullptr, partNumber, n, &taken, mfail));
      const std::string candidate = partNumber + "." + std::to_string(n);
      if (taken.count(candidate)) continue;
      feput_trace(label, "Setting new InstanceName: %s", candidate.c_str());
      return objSetAttribute(thisObj, "g0InstanceName", candidate.c_str());
    }
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepg2AsmPosg3GetInstanceName(ObjectPtr thisObj, string* sInstanceName, integer* mfail) {
  PLTstatus dstat = Args("fepg2AsmPosg3GetInstanceName", kUnit)
                        .need(thisObj, "thisObj")
                        .need(sInstanceName, "sInstanceName")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  *sInstanceName = nullptr;
  int isNull = 1;
  dstat = objIsAttributeNull(thisObj, "g0InstanceName", &isNull);
  if (dstat == 0 && !isNull) dstat = ownedCopy(thisObj, "g0InstanceName", sInstanceName);
  return dstat;
}

extern "C" PLTstatus fepAssmStrcg3GetQuantity(ObjectPtr thisObj, string* sQuantity, integer* mfail) {
  PLTstatus dstat = Args("fepAssmStrcg3GetQuantity", "AssmStrc")
                        .need(thisObj, "thisObj")
                        .need(sQuantity, "sQuantity")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  *sQuantity = nullptr;
  return ownedCopy(thisObj, "Quantity", sQuantity);
}

extern "C" PLTstatus fepg2GnItDpg3SetGIRelAttrs(ObjectPtr thisObj, ObjectPtr RelObj, integer* mfail) {
  static const char label[] = "g2GnItDp:g3SetGIRelAttrs";
  PLTstatus dstat = Args("fepg2GnItDpg3SetGIRelAttrs", "g2GnItDp")
                        .need(thisObj, "thisObj")
                        .need(RelObj, "RelObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    string obid = nullptr;
    G0_CALL(label, "objGetAttribute OBID", objGetAttribute(thisObj, "OBID", &obid));
    const std::string own = obid ? obid : "";
    G0_CALL(label, "objCopyRelationAttributes", objCopyRelationAttributes(thisObj, RelObj));
    G0_CALL(label, "objSetAttribute OBID", objSetAttribute(thisObj, "OBID", obid ? own.c_str() : nullptr));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg2AsmPosDoCreateRelPost)
METHOD_ENTRY(fepg2AsmPosg3SetInstanceName)
METHOD_ENTRY(fepg2AsmPosg3GetInstanceName)
METHOD_ENTRY(fepAssmStrcg3GetQuantity)
METHOD_ENTRY(fepg2GnItDpg3SetGIRelAttrs)
