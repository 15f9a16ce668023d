// Part: the predicates that the item tree and the assembly queries ask of a part
// (process element, product and resource view, CATIA component), the expansion guard of
// the platform's context, and the structure relation behind a workbench relation.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"

using namespace g0tree;

extern "C" {
// These methods share one calling rule: null among the required arguments is refused first, then
// *mfail is cleared, and a refusal by a called message is left in *mfail. An answer should be read
// only when the status and *mfail are both 0, because not every method presets its output.
PLTstatus fepPartg3GetRemRelevRel(ObjectPtr assmObj, ObjectPtr itemRel, ObjectPtr* itemObj, ObjectPtr* relevRelObj,
                                  integer* mfail);
PLTstatus fepPartg3IsProcessElement(ObjectPtr thisObj, ObjectPtr WorkBnchObj, int* bIsProcessElement,
                                    integer* mfail);
PLTstatus fepPartg3IsProductView(ObjectPtr thisObj, ObjectPtr WorkBnchObj, int* bIsProductView, integer* mfail);
PLTstatus fepPartg3IsResourceView(ObjectPtr thisObj, ObjectPtr WorkBnchObj, int* bIsResourceView, integer* mfail);
PLTstatus fepPartg3ValidateForExpand(ObjectPtr thisObj, ObjectPtr genContextObj, integer* mfail);
PLTstatus fepPartx3IsComponent(ObjectPtr PartObj, int* bIsComponent, integer* mfail);
}

namespace {

const char kUnit[] = "Part";

// A view predicate whose default answers false for every part.
PLTstatus noView(const char* func, ObjectPtr thisObj, ObjectPtr WorkBnchObj, int* answer, const char* name,
                 integer* mfail) {
  // The caller passes its own function and parameter names, so that an argument error is reported
  // under the predicate that was called and not under this helper.
  PLTstatus dstat = Args(func, kUnit)
                        .need(thisObj, "thisObj")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(answer, name)
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *answer = 0;
  *mfail = 0;
  return 0;
}

}  // namespace

// Finds the structure relation and the object behind a workbench relation: harvoOBID on the
// workbench relation identifies the structure relation, and the assembly's class and OBID say
// where to look. Both results are written by g3GetObjectViaObid straight into the caller's
// pointers.
extern "C" PLTstatus fepPartg3GetRemRelevRel(ObjectPtr assmObj, ObjectPtr itemRel, ObjectPtr* itemObj,
                                             ObjectPtr* relevRelObj, integer* mfail) {
  static const char label[] = "Part:g3GetRemRelevRel";
  PLTstatus dstat = Args("fepPartg3GetRemRelevRel", kUnit)
                        .need(assmObj, "assmObj")
                        .need(itemRel, "itemRel")
                        .need(itemObj, "itemObj")
                        .need(relevRelObj, "relevRelObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    // The dynamic attributes have to be filled in before harvoOBID is read, otherwise the value
    // could still be missing on the relation.
    G0_STEP(label, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, itemRel, mfail));
    string harvo = nullptr, obid = nullptr;
    G0_CALL(label, "objGetAttribute harvoOBID", objGetAttribute(itemRel, "harvoOBID", &harvo));
    G0_CALL(label, "objGetAttribute OBID", objGetAttribute(assmObj, "OBID", &obid));
    // The values are copied so that the call does not depend on storage inside the two objects. A
    // std::string must not be built from a null pointer, so a missing value becomes an empty
    // string here.
    const std::string relObid = harvo ? harvo : "", assmObid = obid ? obid : "";
    // The original pointers are tested again, so a missing OBID is passed as null and stays
    // distinct from one that is present but empty.
    G0_STEP(label, "g3GetObjectViaObid",
            _g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", attr(assmObj, "Class"), obid ? assmObid.c_str() : nullptr,
                                "AssmStrc", "PartMstrsInAssembly", harvo ? relObid.c_str() : nullptr, itemObj,
                                relevRelObj, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// A part counts as a process element as soon as the query returns at least one process file; the
// files themselves are not looked at. The answer is written only after the query has succeeded, so
// on failure the caller's variable keeps its old value.
extern "C" PLTstatus fepPartg3IsProcessElement(ObjectPtr thisObj, ObjectPtr WorkBnchObj, int* bIsProcessElement,
                                               integer* mfail) {
  static const char label[] = "Part:g3IsProcessElement";
  PLTstatus dstat = Args("fepPartg3IsProcessElement", kUnit)
                        .need(thisObj, "thisObj")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(bIsProcessElement, "bIsProcessElement")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Objs files;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g3GetAllProcessFiles",
            _g3GetAllProcessFilesAtClass(nullptr, 0, thisObj, WorkBnchObj, nullptr, files.out(), mfail));
    *bIsProcessElement = files.size() > 0 ? 1 : 0;
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The default for the product view. makeChild in the expansion asks this and the resource view
// below a process item; as long as both defaults answer 0, it neither reports a conflict nor sets
// g0ItemType.
extern "C" PLTstatus fepPartg3IsProductView(ObjectPtr thisObj, ObjectPtr WorkBnchObj, int* bIsProductView,
                                            integer* mfail) {
  return noView("fepPartg3IsProductView", thisObj, WorkBnchObj, bIsProductView, "bIsProductView", mfail);
}

// The workbench is required although the answer does not depend on it, so a call with a null
// workbench fails here just as it does for the product view.
extern "C" PLTstatus fepPartg3IsResourceView(ObjectPtr thisObj, ObjectPtr WorkBnchObj, int* bIsResourceView,
                                             integer* mfail) {
  return noView("fepPartg3IsResourceView", thisObj, WorkBnchObj, bIsResourceView, "bIsResourceView", mfail);
}

extern "C" PLTstatus fepPartg3ValidateForExpand(ObjectPtr thisObj, ObjectPtr genContextObj, integer* mfail) {
  static const char label[] = "Part:g3ValidateForExpand";
  // genContextObj is left out of the check on purpose of the code below: null is a valid value and
  // means that a context has to be set up first.
  PLTstatus dstat =
      Args("fepPartg3ValidateForExpand", kUnit).need(thisObj, "thisObj").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // It is declared outside the lambda and filled only if the caller brought no context. A context
  // passed in is used as it is and never placed in this holder, so it remains the caller's.
  Obj own;  // a context set up here is this method's
  auto body = [&]() -> PLTstatus {
    ObjectPtr ctx = genContextObj;
    if (!ctx) {
      const char* cls = attr(thisObj, "Class");
      G0_STEP(label, "SetUpContext", _SetUpContext(cls, 0, cls, thisObj, own.out(), mfail));
      ctx = own.p;
    }
    // If the setup succeeds but yields no context, there is nothing to validate against: the
    // method ends with status 0 and *mfail 0, and the expansion is not held back.
    if (!ctx) return 0;
    PLTstatus st = _ValidateForExpandCtxtAtClass(nullptr, 0, thisObj, ctx, mfail);
    // A refused expansion arrives as *mfail with status 0. It is only traced here; the caller
    // learns of it from *mfail, as the returned status does not show it.
    if (st == 0 && *mfail) feput_trace(label, "ValidateForExpandCtxt failed");
    return st;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// There are two ways to recognize a component, chosen by g7UseCmponentDataModel: by the class of
// the part or by a mark on it. The answer is preset to 0, so a failing step leaves a defined value
// behind.
extern "C" PLTstatus fepPartx3IsComponent(ObjectPtr PartObj, int* bIsComponent, integer* mfail) {
  static const char label[] = "Part:x3IsComponent";
  PLTstatus dstat = Args("fepPartx3IsComponent", kUnit)
                        .need(PartObj, "PartObj")
                        .need(bIsComponent, "bIsComponent")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *bIsComponent = 0;
  Str componentClass;
  auto body = [&]() -> PLTstatus {
    if (g7UseCmponentDataModel()) {
      // With the component data model the class to compare against comes from a workbench
      // constant. If the constant has no value, the part is not a component, and the class test is
      // not made.
      G0_STEP(label, "g7fepGetConstant x4CmponentClassC",
              g7fepGetConstant("g0GenWB", "x4CmponentClassC", componentClass.out(), mfail));
      // The class hierarchy is looked up in the default meta data, which has to be fetched before
      // g7IsUnderParent can compare the part's class with the component class.
      MetaPtr m = nullptr;
      G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&m));
      *bIsComponent = componentClass.c() && g7IsUnderParent(m, attr(PartObj, "Class"), componentClass.c()) ? 1 : 0;
      return 0;
    }
    // Without the data model the attribute g0IsCatiaComponent decides, and only the value "+"
    // counts as yes; a text such as "-" gives 0.
    string mark = nullptr;
    G0_CALL(label, "objGetAttribute g0IsCatiaComponent", objGetAttribute(PartObj, "g0IsCatiaComponent", &mark));
    *bIsComponent = same(mark, "+") ? 1 : 0;
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepPartg3GetRemRelevRel)
METHOD_ENTRY(fepPartg3IsProcessElement)
METHOD_ENTRY(fepPartg3IsProductView)
METHOD_ENTRY(fepPartg3IsResourceView)
METHOD_ENTRY(fepPartg3ValidateForExpand)
METHOD_ENTRY(fepPartx3IsComponent)
