// Relation: the hooks every relation class inherits: the trafo read and update by the
// class's trafo type ("NO": identity, nothing stored; "4x4": the 16 stored values), the
// permission to change a trafo (the left item's access rule for "g3UpdateTrafo"), and
// the empty occurrence-name and instance-description defaults.
#include <array>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/src/g2Trafo.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
// Each hook checks its pointers before touching them and then answers through two channels, the
// returned status and *mfail. The position travels as a set of 16 strings: g3GetTrafo reads them
// from the relation's attributes, and g3UpdateTrafo writes them back and stores the relation
// inside a database frame. Before writing, g3UpdateTrafo sends g3ValForUpdTrafo, which looks up
// the left item and asks for its access. The class constant g4TrafoTypeC steers both reading and
// writing, so the two must agree on its values.
PLTstatus fepRelationg3GetTrafo(ObjectPtr this_, SetOfStrings* valueSet, integer* mfail);
PLTstatus fepRelationg3UpdateTrafo(ObjectPtr this_, SetOfStrings matrix, integer* mfail);
PLTstatus fepRelationg3ValForUpdTrafo(ObjectPtr this_, integer* mfail);
PLTstatus fepRelationg3GetOccName(ObjectPtr this_, string* OccName, integer* mfail);
PLTstatus fepRelationg3SetOccName(ObjectPtr this_, PLTconstString OccName, integer* mfail);
PLTstatus fepRelationg3GetInstanceDescript(ObjectPtr thisPtr, ObjectPtr ctItemObj, string* sInstDescript,
                                          integer* mfail);
}

namespace {

const char kUnit[] = "Relation";
// The begin, clear and end calls of a frame all name this class, so one that is opened here is
// also closed under the same name.
const char kFrameClass[] = "AssmStrc";

PLTstatus showText(const char* id, int kind, const char* func) {
  return uiShowText(id, nullptr, kind, 0, kUnit, func, __LINE__);
}

// Stores the relation as it now is, in a frame of the structure class; a status-only
// failure of the update clears the frame as well, so nothing is answered as stored that
// was not.
PLTstatus storeTrafo(const char* label, const char* func, ObjectPtr self, integer* mfail) {
  integer frame = 0;
  G0_STEP(label, "BeginDbFrame", _BeginDbFrame(kFrameClass, 0, kFrameClass, &frame, mfail));
  // The update reports into its own variable and is tested by hand, because the open frame has to
  // be cleared before leaving on a failure.
  integer dbmfail = 0;
  PLTstatus st = _UpdateDbObjectAtClass(nullptr, 0, self, &dbmfail);
  if (dbmfail) {
    *mfail = dbmfail;
    // The clearing gets a throwaway code so that it can't overwrite the update's failure, which is
    // already in *mfail.
    integer ignored = 0;
    return _ClearDbFrame(kFrameClass, 0, kFrameClass, frame, &ignored);
  }
  if (st) {
    feput_trace_failed(label, "UpdateDbObject");
    integer ignored = 0;
    _ClearDbFrame(kFrameClass, 0, kFrameClass, frame, &ignored);
    // The update's status is what the caller gets, unless showing the text fails too: with st 7
    // and a text shown with status 0, the answer is 7.
    PLTstatus shown = showText("23Relation002", 0, func);
    return shown ? shown : st;
  }
  G0_STEP(label, "EndDbFrame", _EndDbFrame(kFrameClass, 0, kFrameClass, frame, mfail));
  // Runs after the frame has ended, so a failure here reaches the caller although the update's
  // frame is already closed.
  G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, self, mfail));
  return 0;
}

}  // namespace

// Once the arguments pass, *valueSet is a new set on each way out, and what it held before is
// overwritten. Callers have to look at its size: it is empty for an unknown trafo type or a
// missing value, with status and *mfail both 0.
extern "C" PLTstatus fepRelationg3GetTrafo(ObjectPtr this_, SetOfStrings* valueSet, integer* mfail) {
  static const char label[] = "Relation:g3GetTrafo";
  PLTstatus dstat = Args("fepRelationg3GetTrafo", kUnit)
                        .need(this_, "this")
                        .need(valueSet, "valueSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *valueSet = low_set_create_str(16);
  Str type;
  // The work sits in a lambda so that an early return leaves only the lambda, and the closing
  // trace below still runs with the final codes.
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g7fepGetConstant g4TrafoTypeC",
            g7fepGetConstant(attr(this_, "Class"), "g4TrafoTypeC", type.out(), mfail));
    if (type.is("NO")) {
      g2trafo::addIdentity(*valueSet);
      return 0;
    }
    if (!type.is("4x4")) {
      feput_trace(label, "NOT IMPLEMENTED.");
      return 0;
    }
    // The values are collected first and added only when all 16 are there. If the fifth attribute
    // is empty, the four already read are dropped and the answer is an empty set, not one of four.
    std::array<std::string, 16> values;
    for (int i = 0; i < 16; ++i) {
      string v = nullptr;
      G0_CALL(label, "objGetAttribute", objGetAttribute(this_, g2trafo::names()[i], &v));
      if (!v || !*v) return 0;  // no partial matrix: the set stays empty
      values[i] = v;
    }
    for (const std::string& v : values) low_set_add_str(*valueSet, v.c_str());
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepRelationg3UpdateTrafo(ObjectPtr this_, SetOfStrings matrix, integer* mfail) {
  static const char func[] = "fepRelationg3UpdateTrafo";
  static const char label[] = "Relation:g3UpdateTrafo";
  PLTstatus dstat =
      Args(func, kUnit).need(this_, "this").need(matrix, "matrix").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str type;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g7fepGetConstant g4TrafoTypeC",
            g7fepGetConstant(attr(this_, "Class"), "g4TrafoTypeC", type.out(), mfail));
    // Tested before the size, so a relation of type "NO" accepts a matrix of whatever length and
    // reports success without writing.
    if (!type.is("4x4")) return 0;
    // A set of 15 or 17 values ends here with 1001, before permission is asked or an attribute is
    // touched.
    if (low_set_size(matrix) != 16) {
      *mfail = 1001;
      return showText("23Relation001", 0, func);
    }
    // Asked before anything is written: a refused position stays as it was, and the
    // model saves that send this without asking first go on.
    integer refused = 0;
    // The answer goes to a local variable. If the check answers 5, the text is shown but *mfail
    // stays 0, so a caller that must know about a refusal has to send g3ValForUpdTrafo itself.
    PLTstatus st = _g3ValForUpdTrafoAtClass(nullptr, 0, this_, &refused);
    if (st || refused) {
      feput_trace(label, "g3ValForUpdTrafo refused");
      return showText("23Relation004", 1, func);
    }
    std::array<std::string, 16> values;
    for (int i = 0; i < 16; ++i) {
      const char* v = low_set_get_str(matrix, i);
      // A std::string can't be built from a null pointer, so a null member becomes an empty text.
      values[i] = v ? v : "";
    }
    integer writeFail = 0;
    // The detailed code stays in writeFail; the caller sees 1001 and the same text as for a wrong
    // number of values. The relation is stored only after this write has succeeded.
    if (g2trafo::write(this_, values, &writeFail)) {
      *mfail = 1001;
      return showText("23Relation001", 0, func);
    }
    return storeTrafo(label, func, this_, mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Starts from refusal: a failing call, a relation without a left item and a denied access all
// leave *mfail at 5, and only the last step can set it to 0.
extern "C" PLTstatus fepRelationg3ValForUpdTrafo(ObjectPtr this_, integer* mfail) {
  static const char label[] = "Relation:g3ValForUpdTrafo";
  PLTstatus dstat = Args("fepRelationg3ValForUpdTrafo", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 5;  // not allowed until the left item's access says otherwise
  Obj left, right;
  auto body = [&]() -> PLTstatus {
    integer own = 0;
    G0_CALL(label, "GetBothItemObjOfRel",
            _GetBothItemObjOfRelAtClass(nullptr, 0, this_, left.out(), right.out(), &own));
    // Also guarantees that own is 0 before the access check reuses it for its answer.
    if (own || !left.p) return 0;
    G0_CALL(label, "ValidateMsgAccess", _ValidateMsgAccessAtClass(nullptr, 0, left.p, "g3UpdateTrafo", &own));
    if (own == 0) *mfail = 0;
    else feput_trace(label, "You don't have the permissions to Update the Assembly.");
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Null with both codes 0 means that there is no name, so callers have to accept a null text as a
// normal answer.
extern "C" PLTstatus fepRelationg3GetOccName(ObjectPtr this_, string* OccName, integer* mfail) {
  PLTstatus dstat = Args("fepRelationg3GetOccName", kUnit)
                        .need(this_, "this")
                        .need(OccName, "OccName")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *OccName = nullptr;
  *mfail = 0;
  return 0;
}

// The name is dropped, so g3GetOccName of this class still answers null after a successful call.
extern "C" PLTstatus fepRelationg3SetOccName(ObjectPtr this_, PLTconstString OccName, integer* mfail) {
  (void)OccName;  // may be null; the default keeps no occurrence name
  PLTstatus dstat = Args("fepRelationg3SetOccName", kUnit).need(this_, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  return 0;
}

// ctItemObj has no influence on the answer but is still required: a null one ends in the argument
// check.
extern "C" PLTstatus fepRelationg3GetInstanceDescript(ObjectPtr thisPtr, ObjectPtr ctItemObj, string* sInstDescript,
                                                     integer* mfail) {
  PLTstatus dstat = Args("fepRelationg3GetInstanceDescript", kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(ctItemObj, "ctItemObj")
                        .need(sInstDescript, "sInstDescript")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *sInstDescript = nullptr;
  *mfail = 0;
  return 0;
}

METHOD_ENTRY(fepRelationg3GetTrafo)
METHOD_ENTRY(fepRelationg3UpdateTrafo)
METHOD_ENTRY(fepRelationg3ValForUpdTrafo)
METHOD_ENTRY(fepRelationg3GetOccName)
METHOD_ENTRY(fepRelationg3SetOccName)
METHOD_ENTRY(fepRelationg3GetInstanceDescript)
