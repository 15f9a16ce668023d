// g0GenMod: what the workbench tree needs of a generic model: the part number of the
// generic item made for a dropped model, the model representation node of the class that
// the workbench names for the model's class, and the defaults of the source object.
#include <string>
#include <utility>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
PLTstatus fepg0GenModg3SetGIPartNumber(ObjectPtr this_, ObjectPtr* GIObj, integer* mfail);
PLTstatus fepg0GenModg3CreateModRep(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr* ModRepObj, integer* mfail);
PLTstatus fepg0GenModg3SetSourceObject(ObjectPtr this_, ObjectPtr sourceObj, integer* mfail);
PLTstatus fepg0GenModg3GetSourceObject(ObjectPtr thisObj, ObjectPtr* sourceObj, integer* mfail);
}

namespace {

const char kUnit[] = "g0GenMod";

// The representation class named by the workbench's class for the model's class.
PLTstatus modelRepresentation(const char* modelClass, const char* wbClass, Str& repClass) {
  // The rows are tried from top to bottom and the first parent that matches decides, so a class
  // under two of these parents takes the earlier row. A class under x0CatPrt, for example, reads
  // constant g0WorkBenchCatPrtC from wbClass.
  static const std::pair<const char*, const char*> rows[] = {
      {"x0CT4Fle", "g0WorkBenchModelC"},  {"x0CatPrt", "g0WorkBenchCatPrtC"}, {"x0CatPrd", "g0WorkBenchCatPrdC"},
      {"x0CatDrw", "g0WorkBenchCatDrwC"}, {"x0CatCgr", "g0WorkBenchCatCgrC"}, {"x0CatArc", "g0WorkBenchCatArcC"},
      {"x0CatRep", "g0WorkBenchCatRepC"}, {"x0CatCgm", "g0WorkBenchCatCgmC"}, {"x0CatAna", "g0WorkBenchCatAnaC"},
  };
  repClass.reset();
  for (const auto& [parent, constant] : rows)
    if (isUnderParent(modelClass, parent)) return getConstant(wbClass, constant, repClass);
  // A class under none of the parents is no error here: the status is 0 and repClass stays empty,
  // which the caller turns into mfail 1001.
  return 0;
}

}  // namespace

// Cuts the part number out of the model's RelativePath and writes it to the generic item. The item
// must exist already; it is changed in place and not replaced.
extern "C" PLTstatus fepg0GenModg3SetGIPartNumber(ObjectPtr this_, ObjectPtr* GIObj, integer* mfail) {
  static const char func[] = "fepg0GenModg3SetGIPartNumber";
  static const char label[] = "g0GenMod:g3SetGIPartNumber";
  // *GIObj is read only when GIObj itself is set, because the arguments of the whole chain are
  // evaluated even if an earlier check has failed.
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(GIObj, "GIObj")
                        .need(GIObj ? *GIObj : nullptr, "*GIObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // The work sits in a lambda so that each early return still comes back to the one
  // feput_trace_end below.
  auto body = [&]() -> PLTstatus {
    const char* path = attr(this_, "RelativePath");
    if (!path) return -1;  // nothing to cut a name from
    std::string name = path;
    // The search is case-sensitive and takes the first ".model"; without one the status is -1 and
    // the part number is left as it was.
    const size_t at = name.find(".model");
    if (at == std::string::npos) return -1;
    // The suffix goes first, then the length is limited to 15 characters:
    // "front_axle_assembly.model" is cut at 19 to "front_axle_assembly" and ends as
    // "front_axle_asse".
    name = name.substr(0, at).substr(0, 15);
    G0_CALL(label, "objSetAttribute PartNumber", objSetAttribute(*GIObj, "PartNumber", name.c_str()));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Picks the representation class from the classes of the model and the workbench, then lets
// createRepresentation fill ModRepObj from the model.
extern "C" PLTstatus fepg0GenModg3CreateModRep(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr* ModRepObj,
                                               integer* mfail) {
  static const char func[] = "fepg0GenModg3CreateModRep";
  static const char label[] = "g0GenMod:g3CreateModRep";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(ModRepObj, "ModRepObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str repClass;
  auto body = [&]() -> PLTstatus {
    const char* modelClass = attr(this_, "Class");
    feput_trace(label, "Check which class is dropped in WB : [%s] ", modelClass);
    G0_CALL(label, "g7fepGetConstant", modelRepresentation(modelClass, attr(WkBnchObj, "Class"), repClass));
    // A null text means that no row matched or the constant gave no value. This is reported
    // through mfail with status 0, so callers have to test both results.
    if (!repClass.p) {
      feput_trace(label, "Representation class not found.");
      *mfail = 1001;
      return 0;
    }
    return createRepresentation(label, repClass.c(), this_, nullptr, {"RelativePath", "Sequence"}, ModRepObj, mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Accepts the call and stores nothing. sourceObj is not checked, so null is allowed.
extern "C" PLTstatus fepg0GenModg3SetSourceObject(ObjectPtr this_, ObjectPtr sourceObj, integer* mfail) {
  (void)sourceObj;  // a generic model stands for no other object
  PLTstatus dstat = Args("fepg0GenModg3SetSourceObject", kUnit).need(this_, "this").need(mfail, "mfail").result();
  // mfail is written only after the checks passed, since it may itself be the null argument.
  if (dstat == 0) *mfail = 0;
  return dstat;
}

// Answers with a null source object, status 0 and mfail 0, so a caller must take null as a regular
// result and not as a failure.
extern "C" PLTstatus fepg0GenModg3GetSourceObject(ObjectPtr thisObj, ObjectPtr* sourceObj, integer* mfail) {
  PLTstatus dstat = Args("fepg0GenModg3GetSourceObject", kUnit)
                        .need(thisObj, "thisObj")
                        .need(sourceObj, "sourceObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *sourceObj = nullptr;
  *mfail = 0;
  return 0;
}

METHOD_ENTRY(fepg0GenModg3SetGIPartNumber)
METHOD_ENTRY(fepg0GenModg3CreateModRep)
METHOD_ENTRY(fepg0GenModg3SetSourceObject)
METHOD_ENTRY(fepg0GenModg3GetSourceObject)
