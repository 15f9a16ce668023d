// Part: a part dropped on the CATIA workbench answers the pending CATIA request
// (x3ProcessDroppedItem): it reads the part's assembly into the workbench, replaces a
// sub-assembly, reads it as a temporary assembly, or saves CATIA's CATPart into a
// component part and tells CATIA which component took it. A branch that succeeds marks the
// workbench ready for the transfer to CATIA, which answers and resets the request later;
// the pending request itself is never changed here.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/Part_cmpsave.h"
#include "vyd/src/Part_expand.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kUnit[] = "Part";
const char kLabel[] = "Part:x3ProcessDroppedItem";

struct Drop {
  ObjectPtr part, wb, comm, bg;
  integer* mfail;
  const char* request;

  PLTstatus flag(const char* name, const char* value) const {
    return _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0WBInfo", name, value, mfail);
  }

  // The assembly read; the user may want the new item expanded over all levels at once.
  PLTstatus assemblyRead(bool noRequest) const {
    Obj root, item;
    G0_STEP(kLabel, "g0DisplayInBrowser +", flag("g0DisplayInBrowser", "+"));
    G0_STEP(kLabel, "g3GetRootItem", _g3GetRootItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
    G0_STEP(kLabel, "g3AssemblyRead", _g3AssemblyReadAtClass(nullptr, 0, part, wb, comm, bg, item.out(), mfail));
    G0_STEP(kLabel, "g0AcceptToCatia +", flag("g0AcceptToCatia", "+"));
    if (noRequest) G0_STEP(kLabel, "g0ExpDeexp +", flag("g0ExpDeexp", "+"));
    if (!item.p) return 0;
    bool wanted = false;
    G0_STEP(kLabel, "multiLevelWanted", partread::multiLevelWanted(kLabel, &wanted, mfail));
    if (!wanted) return 0;
    G0_STEP(kLabel, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, item.p, mfail));
    return partread::expandAll(kLabel, item.p, mfail);
  }

  PLTstatus replace() const {
    G0_STEP(kLabel, "g0DisplayInBrowser -", flag("g0DisplayInBrowser", "-"));
    G0_STEP(kLabel, "x3RepSubAss", _x3RepSubAssAtClass(nullptr, 0, part, wb, comm, bg, mfail));
    G0_STEP(kLabel, "g0DisplayInBrowser +", flag("g0DisplayInBrowser", "+"));
    G0_STEP(kLabel, "g0AcceptToCatia +", flag("g0AcceptToCatia", "+"));
    return 0;
  }

  PLTstatus temporaryRead() const {
    G0_STEP(kLabel, "g0DisplayInBrowser +", flag("g0DisplayInBrowser", "+"));
    G0_STEP(kLabel, "x3ReadTmpAss", _x3ReadTmpAssAtClass(nullptr, 0, part, wb, comm, bg, mfail));
    G0_STEP(kLabel, "g0AcceptToCatia +", flag("g0AcceptToCatia", "+"));
    return 0;
  }

  PLTstatus componentSaveAs() const {
    cmpsave::Saved saved = cmpsave::Saved::NoFile;
    G0_STEP(kLabel, "saveIntoComponent",
            cmpsave::saveIntoComponent(kLabel, kUnit, part, wb, comm, bg, &saved, mfail));
    return saved == cmpsave::Saved::Done ? assemblyRead(true) : 0;
  }

  // *handled: the request is one that a dropped part answers by a read or a replacement.
  PLTstatus dispatch(bool* handled) const {
    auto is = [&](std::initializer_list<const char*> values) {
      for (const char* v : values)
        if (same(request, v)) return true;
      return false;
    };
    *handled = true;
    if (is({"ASSEMBLY_READ", "ASSEMBLY_REREAD"})) return assemblyRead(false);
    if (is({"ASSEMBLY_MODIFY_REPLACE"})) return replace();
    if (is({"ASSEMBLY_TMP_READ", "ASSEMBLY_TMP_READ_V5", "ASSEMBLY_USEPDMSTRUCTURE"})) return temporaryRead();
    if (is({"UNDEFINED", "UNDEFINED_STATUS"})) return assemblyRead(true);
    *handled = false;
    return 0;
  }
};

PLTstatus dropPart(ObjectPtr part, ObjectPtr wb, ObjectPtr comm, ObjectPtr bg, integer* mfail) {
  Str commName, request;
  G0_CALL(kLabel, "g7fepGetConstant g0CommC", getConstant(attr(wb, "Class"), "g0CommC", commName));
  G0_STEP(kLabel, "g3GlobVarGet g0CommStatus",
          _g3GlobVarGet("g0GenWB", 0, "g0GenWB", commName.c(), "g0CommStatus", request.out(), mfail));
  feput_trace(kLabel, "Catia expects <%s>\n", request.c() ? request.c() : "Null");
  integer useBom = 0;
  G0_STEP(kLabel, "x7GetUseBomFlag", x7GetUseBomFlag(&useBom, mfail));
  const Drop drop{part, wb, comm, bg, mfail, request.c()};
  const bool componentModel = g7UseCmponentDataModel() != 0;
  if (request.is("DOCUMENT_SAVE_AS_CATPART") && (componentModel || useBom == 1)) return drop.componentSaveAs();
  bool handled = false;
  PLTstatus dstat = drop.dispatch(&handled);
  if (handled) return dstat;
  return show(componentModel ? "23Part012" : "23Part003", 0, 0, kUnit, kLabel);
}

}  // namespace

extern "C" PLTstatus vydPartx3ProcessDroppedItem(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                ObjectPtr BackgroundItem, integer* mfail) {
  PLTstatus dstat = Args("vydPartx3ProcessDroppedItem", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  return x0shape::traced(kLabel, dstat, mfail,
                         [&] { return dropPart(this_, WkBnchObj, commObj, BackgroundItem, mfail); });
}
METHOD_ENTRY(vydPartx3ProcessDroppedItem)
