// The CATIA file class x0CTFile: a CATIA file dropped on the CATIA workbench serves the
// pending CATIA request (x3ProcessDroppedItem): a read adds it to the workbench tree, a
// save-as saves it first, any other request refuses it with a message and changes nothing.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x0CTFile";
const char kLabel[] = "x0CTFile:x3ProcessDroppedItem";

// Root and TempRoot differ only in the root item that takes the file; SaveAs continues along the
// Root path once the save is done.
enum class Outcome { SaveAs, Root, TempRoot, Refuse };

// The state of one drop, passed by reference through the steps. It has no destructor, so the
// object pointers stay the caller's; comm may be null, since the entry does not check it.
struct Drop {
  ObjectPtr self, wb, comm, background;
  integer* mfail;
  // Null as long as the drop is acceptable. processDrop tests this and not the Outcome, because
  // checkSaveAs can still refuse a drop already classed as SaveAs.
  const char* refusal = nullptr;  // the message that refuses the drop
  bool named = false;             // the refusal names the file
};

bool is(const Drop& d, const char* cls) { return isUnderParent(attr(d.self, "Class"), cls) == 1; }

// A missing class or a failing lookup counts as "not a CGM", so the user gets the notice and no
// error.
bool isCgm(const Drop& d) {
  int sub = 0;
  const char* cls = attr(d.self, "Class");
  return cls && ulyIsSubClass("x0CatCgm", cls, &sub) == 0 && sub;
}

// Only records the refusal; processDrop shows it later through showRefusal.
void refuse(Drop& d, const char* id, bool named) {
  d.refusal = id;
  d.named = named;
}

// The kind checks of a save-as request, in the order of their rows; the first that holds
// refuses the drop.
PLTstatus checkSaveAs(Drop& d, const char* request) {
  // The request must not be null here, which outcomeOf ensures by giving SaveAs only for a matched
  // text. Status 0 does not mean accepted: a refusal is found in d.refusal.
  const std::string r = request;
  if (r == "DOCUMENT_SAVE_AS" || r == "DOCUMENT_SAVE_AS_CATPARTV4") {
    if (is(d, "x0CT5Fle")) refuse(d, "80x0CTFile004", true);
  } else if (r == "DOCUMENT_SAVE_AS_CATPART") {
    feput_trace(kLabel, "SAVE ONLY CATIAV5 CATPART\n");
    integer bom = 0;
    PLTstatus st = x7GetUseBomFlag(&bom, d.mfail);
    if (st || *d.mfail) return st;
    // Either setting refuses the file whatever its class, so the class checks below count only
    // when both are off. With bom == 1 even an x0CatPrt file gets 80Cmponent001, without its name.
    if (g7UseCmponentDataModel() || bom == 1) refuse(d, "80Cmponent001", false);
    else if (is(d, "x0CT4Fle")) refuse(d, "80x0CTFile001", true);
    else if (is(d, "x0CatDrw") || is(d, "x0CatArc")) refuse(d, "80x0CTFile002", true);
  } else if (r == "DOCUMENT_SAVE_AS_CATDRAWING") {
    feput_trace(kLabel, "SAVE ONLY CATIAV5 CATDRAWING \n");
    if (is(d, "x0CT4Fle")) refuse(d, "80x0CTFile001", true);
    else if (is(d, "x0CatPrt") || is(d, "x0CatArc")) refuse(d, "80x0CTFile003", true);
  } else if (r == "DOCUMENT_SAVE_AS_CGM" && !isCgm(d)) {
    return show("100x0CTFile001", 0, 0, kUnit, kLabel);  // informs only: the save goes on
  }
  return 0;
}

// Compares whole texts, case-sensitively: "DOCUMENT_SAVE" does not match the save-as list and is
// refused with 23x0CTFile009. A null or unlisted request ends at 23x0CTFile011.
Outcome outcomeOf(Drop& d, const char* request) {
  const std::string r = request ? request : "";
  // A save-as request added here also needs its branch in checkSaveAs; without one it passes with
  // no kind check.
  for (const char* s : {"DOCUMENT_SAVE_AS", "DOCUMENT_SAVE_AS_CATPARTV4", "DOCUMENT_SAVE_AS_CATPART",
                        "DOCUMENT_SAVE_AS_CATDRAWING", "DOCUMENT_SAVE_AS_CGM"})
    if (request && r == s) return Outcome::SaveAs;
  if (request && r == "DOCUMENT_SAVE") refuse(d, "23x0CTFile009", false);
  else if (request && r == "REQ_DOC_ATTRBTS") refuse(d, "23x0CTFile010", false);
  else if (request && (r == "ASSEMBLY_TMP_READ" || r == "ASSEMBLY_TMP_READ_V5" || r == "ASSEMBLY_USEPDMSTRUCTURE"))
    return Outcome::TempRoot;
  else if (request && (r == "ASSEMBLY_READ" || r == "UNDEFINED" || r == "UNDEFINED_STATUS" || r == "ASSEMBLY_REREAD" ||
                       r == "DOCUMENT_READ"))
    return Outcome::Root;
  else
    refuse(d, "23x0CTFile011", false);
  // Reached only after one of the refuse calls above, so Refuse comes with a message set.
  return Outcome::Refuse;
}

// The message is shown with failure code 0 and d.mfail is not written, so a refusal is not
// reported as an application failure.
PLTstatus showRefusal(const Drop& d) {
  if (!d.named) return show(d.refusal, 0, 0, kUnit, kLabel);
  const char* name = attr(d.self, "RelativePath");
  return uiShowText1(d.refusal, "NAME", name ? name : "Null", 0, 0, kUnit, kLabel, 0);
}

// The file's model representation below the root item (or the temporary root item),
// shown under the item it was dropped on, and a transfer accepted.
PLTstatus addToTree(Drop& d, bool temporary) {
  const char* label = kLabel;
  integer* mfail = d.mfail;
  // ctx stays unset for the temporary root; only the non-temporary update below reads it.
  Obj ctx, root, rep, rel;
  if (!temporary) {
    G0_STEP(label, "g3ReStoreCtx", _g3ReStoreCtx("g0GenWB", 0, "g0GenWB", ctx.out(), mfail));
    G0_STEP(label, "g3GetRootItem", _g3GetRootItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
  } else {
    G0_STEP(label, "g3GetTempItem", _g3GetTempItem("g0GenWB", 0, "g0GenWB", root.out(), mfail));
  }
  G0_STEP(label, "g3CreateRelToMod", _g3CreateRelToModAtClass(nullptr, 0, root.p, d.self, mfail));
  G0_STEP(label, "g3CreateRelToModRep",
          _g3CreateRelToModRepAtClass(nullptr, 0, root.p, d.self, nullptr, d.wb, rep.out(), rel.out(), mfail));
  // The changed root goes back the way it came: the regular one is updated with the context
  // restored above, the temporary one is stored again as "TmpItem".
  if (!temporary) G0_STEP(label, "g3UpdateObject", _g3UpdateObjectAtClass(nullptr, 0, root.p, ctx.p, mfail));
  else G0_STEP(label, "g3GlobPtrPut", _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "TmpItem", root.p, mfail));
  G0_STEP(label, "ShowOneInBrowser",
          _ShowOneInBrowser("x0CTItem", 0, "x0CTItem", 1, rep.p, nullptr, d.background, nullptr, mfail));
  G0_STEP(label, "g3GlobVarPut", _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0AcceptToCatia", "+", mfail));
  return 0;
}

PLTstatus processDrop(Drop& d) {
  const char* label = kLabel;
  integer* mfail = d.mfail;
  Str commC, request;
  // The constant of the workbench's class is the key under which the pending request is then
  // looked up.
  G0_CALL(label, "g7fepGetConstant g0CommC", getConstant(attr(d.wb, "Class"), "g0CommC", commC));
  G0_STEP(label, "g3GlobVarGet", _g3GlobVarGet("g0GenWB", 0, "g0GenWB", commC.c(), "g0CommStatus", request.out(), mfail));
  feput_trace(label, "Catia expects <%s>\n", request.c() ? request.c() : "Null");
  // Emptied before the file is added, so this read replaces the contents while the other reads add
  // to them. outcomeOf maps this request to Root, so the drop cannot be refused after the
  // emptying.
  if (request.is("DOCUMENT_READ")) {
    feput_trace(label, "Clean up existing workbench\n");
    G0_STEP(label, "x3DeleteRelCIObjectsNI", _x3DeleteRelCIObjectsNIAtClass(nullptr, 0, d.wb, mfail));
  }
  const Outcome outcome = outcomeOf(d, request.c());
  if (outcome == Outcome::SaveAs) G0_STEP(label, "kind checks", checkSaveAs(d, request.c()));
  // Must stay after the kind checks and before the save, so that a refused file is neither saved
  // nor added to the tree.
  if (d.refusal) return showRefusal(d);
  if (outcome == Outcome::SaveAs)
    G0_STEP(label, "x3DocumentSaveAs", _x3DocumentSaveAsAtClass(nullptr, 0, d.self, d.wb, d.comm, d.background, mfail));
  // A saved file arrives here too and goes below the regular root item, as for a plain read.
  return addToTree(d, outcome == Outcome::TempRoot);
}

}  // namespace

extern "C" PLTstatus vydx0CTFilex3ProcessDroppedItem(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                    ObjectPtr BackgroundItem, integer* mfail) {
  PLTstatus dstat = Args("vydx0CTFilex3ProcessDroppedItem", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  // Filled by position: the first four members share one type, so a swapped order would compile
  // unnoticed.
  Drop d{this_, WkBnchObj, commObj, BackgroundItem, mfail};
  dstat = processDrop(d);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3ProcessDroppedItem)
