// ProdBI and g0PdmItm: a document dropped on the CATIA workbench answers the pending CATIA
// request. The request picks what the document does (read, save CATIA's data into its
// component, link a new CATIA file, create documents); a branch that succeeds marks the
// workbench ready for the transfer to CATIA, which then answers. The dispatch itself never
// answers CATIA nor changes the pending request. Other PDM items go to the generic layer.
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/obj.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kUnit[] = "ProdBI";
// The helpers below run inside this one method, so they all report under its label.
const char kLabel[] = "ProdBI:x3ProcessDroppedItem";

// The arguments of one drop, borrowed and not freed here. request points into a string held by
// dropDocument, so a Drop must not outlive that call; it is used there as a temporary.
struct Drop {
  // comm may be null, as the exported method does not require it. The other three pointers are
  // checked there.
  ObjectPtr doc, wb, comm, bg;
  integer* mfail;
  const char* request;

  // The mark that lets the transfer go ahead. The branches set it as their last step, so one that
  // ends early leaves the workbench unmarked.
  PLTstatus accept() const {
    return _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0WBInfo", "g0AcceptToCatia", "+", mfail);
  }
  PLTstatus read(Obj& rep) const {
    return _x3DocumentReadAtClass(nullptr, 0, doc, wb, comm, bg, rep.out(), mfail);
  }
  // The representation read is dropped here; temporaryRead is the variant that keeps it.
  PLTstatus readAndAccept() const {
    Obj rep;
    G0_STEP(kLabel, "x3DocumentRead", read(rep));
    G0_STEP(kLabel, "g3GlobVarPut g0AcceptToCatia", accept());
    return 0;
  }

  // The save-as rows: the document's one component, of the row's class, saved before the
  // document is read. `noneAccepts`: a request that comes back without a component is
  // accepted as it is; otherwise it is refused with the row's message like a wrong class.
  PLTstatus saveAs(const char* cls, const char* refusal, bool noneAccepts) const {
    Obj comp;
    // The pending request is passed along with the document, so the choice of the component can
    // depend on it.
    G0_STEP(kLabel, "x3GetOneComponent", _x3GetOneComponentAtClass(nullptr, 0, doc, request, comp.out(), mfail));
    // With noneAccepts and no component, nothing is saved and nothing is read; the workbench is
    // only marked.
    if (!comp.p && noneAccepts) {
      G0_STEP(kLabel, "g3GlobVarPut g0AcceptToCatia", accept());
      return 0;
    }
    string compClass = nullptr;
    // Without a component compClass stays null and the next line refuses, so a missing component
    // and one of the wrong class share one message.
    if (comp.p) G0_CALL(kLabel, "objGetClass", objGetClass(comp.p, &compClass));
    if (!compClass || !isUnderParent(compClass, cls)) return show(refusal, 0, 0, kUnit, kLabel);
    // The save goes to the component, while the read that follows goes to the document.
    G0_STEP(kLabel, "x3DocumentSaveAs", _x3DocumentSaveAsAtClass(nullptr, 0, comp.p, wb, comm, bg, mfail));
    return readAndAccept();
  }

  // Refused before any component is looked for when the component data model is in use or the BOM
  // flag is 1; either one is enough.
  PLTstatus saveAsCatPart() const {
    integer useBom = 0;
    G0_STEP(kLabel, "x7GetUseBomFlag", x7GetUseBomFlag(&useBom, mfail));
    if (g7UseCmponentDataModel() || useBom == 1) return show("80Cmponent001", 0, 0, kUnit, kLabel);
    return saveAs("x0CatPrt", "80x0CTFile002", false);
  }

  // The site decides whether it creates documents itself. If not, nothing is created or read here
  // and the workbench is only marked; if so, its creation has to succeed before the document is
  // read.
  PLTstatus create() const {
    int custom = 0;
    G0_STEP(kLabel, "x3UseCustomDocCreate", _x3UseCustomDocCreate("x0WkBnch", 0, "x0WkBnch", &custom, mfail));
    if (custom) G0_STEP(kLabel, "x3DocumentCreateCustom", _x3DocumentCreateCustomAtClass(nullptr, 0, doc, wb, comm, bg, mfail));
    if (!custom) {
      G0_STEP(kLabel, "g3GlobVarPut g0AcceptToCatia", accept());
      return 0;
    }
    return readAndAccept();
  }

  // Reads like readAndAccept but puts the representation into a temporary item, published as the
  // global TmpItem of g0GenWB, where later steps can pick it up. A read that yields no
  // representation puts no item there and is accepted all the same.
  PLTstatus temporaryRead() const {
    Obj rep, tmp;
    G0_STEP(kLabel, "x3DocumentRead", read(rep));
    if (rep.p) {
      const char* wbClass = attr(wb, "Class");
      G0_STEP(kLabel, "g3GetTempItem", _g3GetTempItem(wbClass, 0, wbClass, tmp.out(), mfail));
      G0_CALL(kLabel, "objAddObjectToSet", objAddObjectToSet(tmp.p, "g0DocRepObjSet", rep.p));
      G0_STEP(kLabel, "g3GlobPtrPut TmpItem", _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "TmpItem", tmp.p, mfail));
    }
    G0_STEP(kLabel, "g3GlobVarPut g0AcceptToCatia", accept());
    return 0;
  }

  // The link call is the argument, so it has already run when this body starts. Only its status is
  // judged here, and the mark is set after a link that worked.
  PLTstatus linked(PLTstatus st) const {
    G0_STEP(kLabel, "x3DocumentLink", st);
    G0_STEP(kLabel, "g3GlobVarPut g0AcceptToCatia", accept());
    return 0;
  }

  // The first matching row wins. Rows that only show a message return without marking the
  // workbench.
  PLTstatus dispatch() const {
    auto is = [&](std::initializer_list<const char*> values) {
      for (const char* v : values)
        if (same(request, v)) return true;
      return false;
    };
    if (is({"DOCUMENT_READ"})) {
      // Only this request clears the workbench's related objects before reading; the other reading
      // requests leave them in place.
      G0_STEP(kLabel, "x3DeleteRelCIObjectsNI", _x3DeleteRelCIObjectsNIAtClass(nullptr, 0, wb, mfail));
      return readAndAccept();
    }
    // The one save-as row that passes true for noneAccepts. The CATPART, drawing and CGM rows
    // answer a missing component with their message.
    if (is({"DOCUMENT_SAVE_AS", "DOCUMENT_SAVE_AS_CATPARTV4"})) return saveAs("x0CT4Fle", "80x0CTFile004", true);
    if (is({"DOCUMENT_LINK_CATPART"})) return linked(_x3DocumentLinkCatPrtAtClass(nullptr, 0, doc, wb, comm, bg, mfail));
    if (is({"DOCUMENT_LINK_CATDRAWING"}))
      return linked(_x3DocumentLinkCatDrwAtClass(nullptr, 0, doc, wb, comm, bg, mfail));
    if (is({"DOCUMENT_LINK_CGM"})) return linked(_x3DocumentLinkCgmAtClass(nullptr, 0, doc, wb, comm, bg, mfail));
    if (is({"DOCUMENT_SAVE_AS_CATPART"})) return saveAsCatPart();
    if (is({"DOCUMENT_SAVE_AS_CATDRAWING"})) return saveAs("x0CatDrw", "80x0CTFile003", false);
    if (is({"DOCUMENT_SAVE_AS_CGM"})) return saveAs("x0CatCgm", "80x0CTFile003", false);
    if (is({"DOCUMENT_CREATE"})) return create();
    if (is({"DOCUMENT_MULTICREATE"})) {
      G0_STEP(kLabel, "x3MultiDocCreate", _x3MultiDocCreateAtClass(nullptr, 0, doc, wb, comm, bg, mfail));
      return readAndAccept();
    }
    if (is({"DOCUMENT_SAVE"})) return show("23GenDoc006", 0, 0, kUnit, kLabel);
    if (is({"REQ_DOC_ATTRBTS"})) return show("23GenDoc007", 0, 0, kUnit, kLabel);
    // An undefined request is read like an assembly, so a drop made while CATIA waits for nothing
    // particular still delivers the document.
    if (is({"ASSEMBLY_READ", "ASSEMBLY_REREAD", "UNDEFINED", "UNDEFINED_STATUS"})) return readAndAccept();
    if (is({"ASSEMBLY_TMP_READ", "ASSEMBLY_TMP_READ_V5", "ASSEMBLY_USEPDMSTRUCTURE"})) return temporaryRead();
    // A request that matches no row is refused with a message and not marked.
    return show("23GenDoc008", 0, 0, kUnit, kLabel);
  }
};

PLTstatus dropDocument(ObjectPtr doc, ObjectPtr wb, ObjectPtr comm, ObjectPtr bg, integer* mfail) {
  const char* wbClass = attr(wb, "Class");
  Str docClass, commName, request;
  G0_CALL(kLabel, "g7fepGetConstant g4DocClassC", g7fepGetConstant(wbClass, "g4DocClassC", docClass.out(), mfail));
  // *mfail is tested by hand because the call above looks at the status alone.
  if (*mfail) return 0;
  const char* cls = attr(doc, "Class");
  // An unknown class on either side counts as no document. The drop is passed on before the
  // pending request is read.
  if (!docClass.c() || !cls || !isUnderParent(cls, docClass.c()))
    return _x3ProcessDroppedItemAtClass(kUnit, 1, doc, wb, comm, bg, mfail);
  G0_CALL(kLabel, "g7fepGetConstant g0CommC", g7fepGetConstant(wbClass, "g0CommC", commName.out(), mfail));
  if (*mfail) return 0;
  // The status is kept per communication name, which is why that name is looked up first.
  G0_STEP(kLabel, "g3GlobVarGet g0CommStatus",
          _g3GlobVarGet("g0GenWB", 0, "g0GenWB", commName.c(), "g0CommStatus", request.out(), mfail));
  // The substitute text is needed because a null pointer must not be passed for %s.
  feput_trace(kLabel, "Catia expects <%s>\n", request.c() ? request.c() : "Null");
  return Drop{doc, wb, comm, bg, mfail, request.c()}.dispatch();
}

}  // namespace

extern "C" PLTstatus vydProdBIx3ProcessDroppedItem(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                  ObjectPtr BackgroundItem, integer* mfail) {
  // commObj is missing from the checks on purpose of the call's contract: it is handed on as it
  // came, null included.
  PLTstatus dstat = Args("vydProdBIx3ProcessDroppedItem", kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  dstat = dropDocument(this_, WkBnchObj, commObj, BackgroundItem, mfail);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3ProcessDroppedItem)

// Any other PDM item is the generic layer's.
extern "C" PLTstatus vydg0PdmItmx3ProcessDroppedItem(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                    ObjectPtr BackgroundItem, integer* mfail) {
  PLTstatus dstat = Args("vydg0PdmItmx3ProcessDroppedItem", "g0PdmItm")
                        .need(this_, "this")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(BackgroundItem, "BackgroundItem")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  return _g3ProcessDroppedItemAtClass(nullptr, 0, this_, WkBnchObj, commObj, BackgroundItem, mfail);
}
METHOD_ENTRY(vydg0PdmItmx3ProcessDroppedItem)
