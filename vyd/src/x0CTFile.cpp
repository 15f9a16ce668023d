// The CATIA file classes x0CTFile, x0CT4Fle and x0CT5Fle: opening a file into the CATIA
// workbench (it replaces what the workbench showed and goes through the drop handling of
// the pending request), the V4 model extension and scope checks, the two inflations that
// give CATIA the file's description and exchange-map name, and the file as its own single
// component.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/feputil/g7nls.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x0CTFile";

// The steps of Open after the access check and the launch: the workbench emptied, the
// file dropped on it, a transfer accepted and the workbench sent to CATIA.
PLTstatus dropIntoWorkbench(const char* label, ObjectPtr file, integer* mfail) {
  Obj wb, copy;
  Shell dropped;
  Str winId;
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", wb.out(), mfail));
  G0_STEP(label, "x3DeleteRelCIObjectsNI", _x3DeleteRelCIObjectsNIAtClass(nullptr, 0, wb.p, mfail));
  G0_CALL(label, "objCopy", objCopy(file, copy.out()));
  G0_CALL(label, "low_set_create", single(copy.p, dropped));
  feput_trace(label, "Look for window id of Catia Workbench .. \n");
  G0_STEP(label, "g3GlobVarGet", _g3GlobVarGet("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0CatWBId", winId.out(), mfail));
  PLTstatus st = _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb.p, "CTWkBnchContainsItems", winId.c(), dropped.p, mfail);
  emptySet(dropped.p);  // the copy is released by its own handle
  G0_STEP(label, "g3DropOnGenWB", st);
  G0_STEP(label, "g3GlobVarPut", _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0AcceptToCatia", "+", mfail));
  G0_STEP(label, "x3AllToCatia", _x3AllToCatia("x0WkBnch", 0, "x0WkBnch", mfail));
  return 0;
}

PLTstatus openFile(const char* label, const char* func, ObjectPtr file, integer* mfail) {
  PLTstatus dstat = Args(func, kUnit).need(file, "this").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    PLTstatus st = _ValidateMsgAccessAtClass(nullptr, 0, file, "View", mfail);
    if (st) return st;
    if (*mfail) return show("23x0CTFile013", 0, *mfail, kUnit, label);
    int exists = 0;
    G0_STEP(label, "g3CheckIfWBExists", _g3CheckIfWBExists("x0WkBnch", 0, "x0WkBnch", &exists, mfail));
    if (!exists) {
      st = _g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", mfail);
      if (st || *mfail) {
        show("23x0CTFile005", 0, *mfail, kUnit, label);
        return st;
      }
    }
    return dropIntoWorkbench(label, file, mfail);
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTFileOpen(ObjectPtr this_, integer* mfail) {
  return openFile("x0CTFile:Open", "vydx0CTFileOpen", this_, mfail);
}
METHOD_ENTRY(vydx0CTFileOpen)

extern "C" PLTstatus vydx0CT5FleOpen(ObjectPtr this_, integer* mfail) {
  return openFile("x0CT5Fle:Open", "vydx0CT5FleOpen", this_, mfail);
}
METHOD_ENTRY(vydx0CT5FleOpen)

// A V4 model's path holds ".model" somewhere (exact, case-sensitive; not only at its end).
extern "C" PLTstatus vydx0CTFileg3CheckExtension(ObjectPtr this_, integer* extOk, integer* mfail) {
  static const char label[] = "x0CTFile:g3CheckExtension";
  PLTstatus dstat =
      Args("vydx0CTFileg3CheckExtension", kUnit).need(this_, "this").need(extOk, "extOk").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *extOk = 0;
  string path = nullptr;
  dstat = objGetAttribute(this_, "RelativePath", &path);
  if (dstat == 0) {
    std::string copy = path ? path : "";
    *extOk = path && g7StrStr(copy.data(), ".model") ? 1 : 0;
    feput_trace(label, *extOk ? "extension correct\n" : "wrong or no extension\n");
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFileg3CheckExtension)

extern "C" PLTstatus vydx0CTFileg3CheckIfItemInScope(ObjectPtr this_, integer* inScope, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTFileg3CheckIfItemInScope", kUnit)
                        .need(this_, "this")
                        .need(inScope, "inScope")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *inScope = 1;
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(vydx0CTFileg3CheckIfItemInScope)

// The description for CATIA is the data item's own, as the generic model gives it.
extern "C" PLTstatus vydx0CTFileInflateModelname(ObjectPtr self, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTFileInflateModelname", kUnit).need(self, "self").need(mfail, "mfail").result();
  return dstat ? dstat : _InflateModelnameAtClass("x0CTFile", 1, self, mfail);
}
METHOD_ENTRY(vydx0CTFileInflateModelname)

// The exchange-map name of a V4 file is its OBID.
extern "C" PLTstatus vydx0CT4Flex3InflateExMapName(ObjectPtr self, integer* mfail) {
  static const char label[] = "x0CT4Fle:x3InflateExMapName";
  PLTstatus dstat = Args("vydx0CT4Flex3InflateExMapName", "x0CT4Fle").need(self, "self").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  string obid = nullptr;
  dstat = objGetAttribute(self, "OBID", &obid);
  if (dstat == 0) dstat = objSetAttribute(self, "x0ExMapName", obid);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CT4Flex3InflateExMapName)

extern "C" PLTstatus vydx0CTFilex3FindModComps(ObjectPtr this_, SetOfStrings* doccomps, integer* mfail) {
  PLTstatus dstat =
      Args("vydx0CTFilex3FindModComps", kUnit).need(this_, "this").need(doccomps, "doccomps").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  *doccomps = low_set_create_str(2);
  string obid = nullptr;
  dstat = objGetAttribute(this_, "OBID", &obid);
  if (dstat == 0 && obid) low_set_add_str(*doccomps, obid);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3FindModComps)

extern "C" PLTstatus vydx0CTFilex3GetSplitComponents(ObjectPtr this_, SetOfObjects* splitComps, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTFilex3GetSplitComponents", kUnit)
                        .need(this_, "this")
                        .need(splitComps, "splitComps")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  *splitComps = low_set_create(2);
  return ulyCopyObjectToSet(splitComps, this_);
}
METHOD_ENTRY(vydx0CTFilex3GetSplitComponents)
