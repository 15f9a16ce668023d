// g2PEStrc: the process-element structure relation: its post-create step (a generated
// instance name, stored in a frame of its own), the instance name (given, refused when
// another relation of the same parent uses it, or generated as part number and index),
// and the instance name and quantity read back.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepg2PEStrcDoCreateRelPost(ObjectPtr this_, ObjectPtr dialogObj, SetOfStrings* extraStr,
                                     SetOfObjects* extraObj, integer* mfail);
PLTstatus fepg2PEStrcg3SetInstanceName(ObjectPtr thisObj, PLTconstString sInstanceName, integer* mfail);
PLTstatus fepg2PEStrcg3GetInstanceName(ObjectPtr thisObj, string* sInstanceName, integer* mfail);
PLTstatus fepg2PEStrcg3GetQuantity(ObjectPtr thisObj, string* sQuantity, integer* mfail);
}

namespace {

const char kUnit[] = "g2PEStrc";

// Whether a g2PEStrc relation below the parent already carries the name.
PLTstatus nameUsed(const char* label, const char* name, const char* parent, bool* used, integer* mfail) {
  // The name alone does not decide: the same name below another parent is no clash, hence the
  // second condition on Left. An application failure of the query arrives in mfail, apart from the
  // returned status, so the caller has to look at both before it relies on *used.
  SqlPtr select = nullptr;
  SetOfObjects hits = nullptr;
  PLTstatus st = oiSqlCreateSelect(&select);
  if (st == 0) st = oiSqlWhereEQ(&select, "g0InstanceName", name);
  if (st == 0) st = oiSqlWhereAND(&select);
  if (st == 0) st = oiSqlWhereEQ(&select, "Left", parent);
  if (st == 0) st = _QueryDbObject("g2PEStrc", 0, "g2PEStrc", select, 1, 0, 1, &hits, mfail);
  if (st) feput_trace_failed(label, "_QueryDbObject");
  *used = low_set_size(hits) > 0;
  // The hits serve only to be counted, so they are disposed of here, after *used has been set;
  // this point is reached on failure too.
  ulyObjDisposeAll(&hits);
  oiSqlDispose(&select);
  return st;
}

}  // namespace

// The name is first set on the object in memory and then written by the update inside the frame,
// so the naming step has to come before the update. A failing status leaves through the clean-up
// after body; an application failure of the update is handled inside body and normally comes back
// as status 0 with mfail set.
extern "C" PLTstatus fepg2PEStrcDoCreateRelPost(ObjectPtr this_, ObjectPtr dialogObj, SetOfStrings* extraStr,
                                                SetOfObjects* extraObj, integer* mfail) {
  static const char func[] = "fepg2PEStrcDoCreateRelPost";
  static const char label[] = "g2PEStrc:DoCreateRelPost";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(extraStr, "extraStr")
                        .need(extraObj, "extraObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  integer frame = 0;
  const char* cls = attr(this_, "Class");
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_DoCreateRelPostAtClass",
            _DoCreateRelPostAtClass("g2PEStrc", 1, this_, dialogObj, extraStr, extraObj, mfail));
    // The null name asks g3SetInstanceName to generate one from part number and index.
    G0_STEP(label, "_g3SetInstanceNameAtClass", _g3SetInstanceNameAtClass(nullptr, 0, this_, nullptr, mfail));
    G0_STEP(label, "_BeginDbFrame", _BeginDbFrame(cls, 0, cls, &frame, mfail));
    feput_trace(label, "before UpdateDbObject");
    // The update reports into its own variable, so its status is looked at first and *mfail
    // changes only when the update ran but was refused.
    integer updFail = 0;
    PLTstatus st = _UpdateDbObjectAtClass(nullptr, 0, this_, &updFail);
    if (st) return st;
    if (updFail) {
      *mfail = updFail;
      // Clearing the frame gets a separate variable so that it cannot overwrite the update's
      // failure, which the caller is to see.
      integer ignored = 0;
      return _ClearDbFrame(cls, 0, cls, frame, &ignored);
    }
    return _EndDbFrame(cls, 0, cls, frame, mfail);
  };
  dstat = body();
  if (dstat) {  // nothing of a failed post-create step stays
    integer ignored = 0;
    _ClearDbFrame(cls, 0, cls, frame, &ignored);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// A null sInstanceName means "generate one"; any other value is taken as given and must be free
// below the parent. Either way the attribute is set on the object only, and storing it is left to
// the caller, as the post-create step does with its update.
extern "C" PLTstatus fepg2PEStrcg3SetInstanceName(ObjectPtr thisObj, PLTconstString sInstanceName, integer* mfail) {
  static const char func[] = "fepg2PEStrcg3SetInstanceName";
  static const char label[] = "g2PEStrc:g3SetInstanceName";
  PLTstatus dstat = Args(func, kUnit).need(thisObj, "thisObj").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj child;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g7CheckMaxAttrLength", g7CheckMaxAttrLength("g0InstanceName", sInstanceName, mfail));
    // A relation without a Left is treated as having the parent "", and the name queries then ask
    // for that value.
    const std::string parent = attr(thisObj, "Left") ? attr(thisObj, "Left") : "";
    bool used = false;
    if (!sInstanceName) {
      // Unlike in g2AsmPos, an application failure while fetching the child goes into the method's
      // own mfail, so no name is made up for an item that could not be read.
      G0_STEP(label, "_GetItemObjOfRelAtClass", _GetItemObjOfRelAtClass(nullptr, 0, thisObj, 2, child.out(), mfail));
      const std::string partNumber = attr(child.p, "PartNumber") ? attr(child.p, "PartNumber") : "";
      // Counting starts at 1 for each call and takes the first free index, with one query per
      // candidate. With part number "P7" and "P7.1" and "P7.3" in use, the second query finds
      // "P7.2" free, so gaps are filled. Without a part number the names are ".1", ".2" and so on.
      // The loop has no upper limit: it ends at a free name or a failing query.
      for (long index = 1;; ++index) {
        const std::string candidate = partNumber + "." + std::to_string(index);
        G0_STEP(label, "_QueryDbObject", nameUsed(label, candidate.c_str(), parent.c_str(), &used, mfail));
        if (used) continue;
        feput_trace(label, "Setting new InstanceName: %s", candidate.c_str());
        return objSetAttribute(thisObj, "g0InstanceName", candidate.c_str());
      }
    }
    G0_STEP(label, "_QueryDbObject", nameUsed(label, sInstanceName, parent.c_str(), &used, mfail));
    // A used name is a refusal, not an error: status 0 with mfail 1001, and the relation keeps the
    // name it had.
    if (used) {
      feput_trace(label, "InstanceName already used: %s", sInstanceName);
      *mfail = 1001;
      return 0;
    }
    feput_trace(label, "Setting InstanceName to: %s", sInstanceName);
    return objSetAttribute(thisObj, "g0InstanceName", sInstanceName);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The result is a duplicate of the attribute's text, separate from the relation, so it is the
// caller's to free.
extern "C" PLTstatus fepg2PEStrcg3GetInstanceName(ObjectPtr thisObj, string* sInstanceName, integer* mfail) {
  PLTstatus dstat = Args("fepg2PEStrcg3GetInstanceName", kUnit)
                        .need(thisObj, "thisObj")
                        .need(sInstanceName, "sInstanceName")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  *sInstanceName = nlsStrDup(attr(thisObj, "g0InstanceName"));
  return 0;
}

extern "C" PLTstatus fepg2PEStrcg3GetQuantity(ObjectPtr thisObj, string* sQuantity, integer* mfail) {
  PLTstatus dstat = Args("fepg2PEStrcg3GetQuantity", kUnit)
                        .need(thisObj, "thisObj")
                        .need(sQuantity, "sQuantity")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  *sQuantity = nlsStrDup(attr(thisObj, "Quantity"));
  return 0;
}

METHOD_ENTRY(fepg2PEStrcDoCreateRelPost)
METHOD_ENTRY(fepg2PEStrcg3SetInstanceName)
METHOD_ENTRY(fepg2PEStrcg3GetInstanceName)
METHOD_ENTRY(fepg2PEStrcg3GetQuantity)
