// The product document of a part that a CATProduct from CATIA lands in, and the CATIA V5
// product template. A site that keeps one product document per part gets that one back;
// otherwise a new one is made through the document class's create dialog and attached.
// A created document that the user cancelled, or that failed, is never handed out. Also
// the one model of a document that a save-as takes, and the step after CATIA made a
// part's product.
#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7shown.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/query.h"
#include "plt/ui.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CTFile.h"
#include "vyd/src/x3Custom.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x3Custom";
const char kWkBnch[] = "x0WkBnch";
constexpr integer kFailed = 1001;

const x0ctfile::DocCreateSteps kPrdDocSteps{_x3GetPrdDocName, "x3GetPrdDocName", _x3SetPrdDocDlgAttr,
                                            "x3SetPrdDocDlgAttr", _x3CreatePrdDocPostAtClass, "x3CreatePrdDocPost"};

// A copy of the part's only product document after the revision and sequence filters;
// none when it has none or several.
PLTstatus onlyPrdDoc(const char* label, ObjectPtr part, ObjectPtr* doc, integer* mfail) {
  Str docClass;
  G0_CALL(label, "g7fepGetConstant g4PrdDocClassC", getConstant(kWkBnch, "g4PrdDocClassC", docClass));
  Obj wb;  // only names the workbench class to the query; never stored
  G0_STEP(label, "ConstructItem", _ConstructItem(kWkBnch, 0, kWkBnch, wb.out(), mfail));
  Objs docs;
  G0_STEP(label, "g3GetProductDocuments", _g3GetProductDocumentsAtClass(nullptr, 0, part, wb.p, docs.out(), mfail));
  if (docs.size() == 0) return 0;
  G0_STEP(label, "g3FilterDocsWithRev", _g3FilterDocsWithRev(docClass.c(), 0, docClass.c(), docs.out(), mfail));
  G0_STEP(label, "g3FilterDocsWithSeq", _g3FilterDocsWithSeq(docClass.c(), 0, docClass.c(), docs.out(), mfail));
  if (docs.size() == 1) G0_CALL(label, "objCopy", objCopy(docs.at(0), doc));
  return 0;
}

PLTstatus createAndLink(const char* label, PLTconstString className, PLTconstString partNumber, ObjectPtr part,
                        ObjectPtr* doc, SetOfStrings lines, integer* mfail) {
  string single = nullptr;  // the configuration's
  G0_CALL(label, "cfgGetValue VYD_SINGLE_PART_DOCUMENT", cfgGetValue("VYD_SINGLE_PART_DOCUMENT", &single));
  if (same(single, "ON")) {
    G0_STEP(label, "onlyPrdDoc", onlyPrdDoc(label, part, doc, mfail));
    if (*doc) return 0;
  }
  g7shown::Since shown;
  G0_STEP(label, "x3CreatePrdDoc", _x3CreatePrdDoc(className, 0, className, partNumber, part, doc, mfail));
  G0_CALL(label, "uiGetLastText", shown.append(lines));
  if (!*doc) return 0;
  G0_STEP(label, "x3AddPrdDoc", _x3AddPrdDocAtClass(nullptr, 0, part, *doc, mfail));
  return shown.append(lines);
}

// A part number under the site's template prefix is a template that may be changed; a
// class that declares itself a template class has one that may not.
PLTstatus hasTemplate(ObjectPtr obj, int* bHasTemplate, int* bIsChangeable) {
  string prefix = nullptr, partNumber = nullptr, cls = nullptr, flag = nullptr;  // the platform's
  PLTstatus st = cfgGetValue("VYD_TEMPLATE_PREFIX", &prefix);
  if (st == 0) st = objGetAttribute(obj, "PartNumber", &partNumber);
  if (st) return st;
  if (x3::prefixMatches(prefix, partNumber)) {
    *bHasTemplate = 1;
    *bIsChangeable = 1;
    return 0;
  }
  st = objGetClass(obj, &cls);
  if (st == 0) st = metaGetConstant(meta(), cls, "x0CTV5TemplateClassC", &flag);
  if (st == PLT_ERR_NOTFOUND) st = 0;  // a class that does not declare it has no template
  if (st == 0) *bHasTemplate = same(flag, "True") ? 1 : 0;
  return st;
}

// The one model of a document that a save-as works on, after the models of split
// positions were filtered; none or several are shown and end with 1001.
PLTstatus modelForSaveAs(const char* label, ObjectPtr doc, ObjectPtr* model, integer* mfail) {
  Obj wb;
  G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet(kWkBnch, 0, kWkBnch, kWkBnch, wb.out(), mfail));
  Objs models, relations;
  G0_STEP(label, "g3GetAllModelsOfDoc",
          _g3GetAllModelsOfDoc(kWkBnch, 0, kWkBnch, doc, wb.p, models.out(), relations.out(), mfail));
  G0_STEP(label, "g3FilterModels", _g3FilterModels("g0GenMod", 0, "g0GenMod", models.out(), relations.out(), 0, mfail));
  if (models.size() == 1) return objCopy(models.at(0), model);
  PLTstatus st = uiShowText(models.size() == 0 ? "23GenDoc012" : "23GenDoc009", nullptr, 0, 0, kUnit, label, __LINE__);
  if (st == 0) *mfail = kFailed;
  return st;
}

// The template is the last product-data object stored under the template's file name.
PLTstatus productTemplate(const char* label, ObjectPtr* tpl, integer* mfail) {
  Str dataClass;
  G0_CALL(label, "g7fepGetConstant g4PrdDataClassC", getConstant(kWkBnch, "g4PrdDataClassC", dataClass));
  SetOfStrings select = nullptr;
  Objs hits;
  PLTstatus st = x3::selectEq("WorkingRelativePath", "VYD_PRODUCT_TEMPLATE.CATProduct", &select);
  if (st == 0) st = _QueryDbObject(dataClass.c(), 0, dataClass.c(), select, 0, 0, 1, hits.out(), mfail);
  oiSqlDispose(&select);
  if (st || *mfail) return st;
  if (hits.size() > 0) return objCopy(hits.at(hits.size() - 1), tpl);
  st = uiShowText("43ProdBI010", nullptr, 0, 0, kUnit, label, __LINE__);
  if (st == 0) *mfail = kFailed;
  return st;
}

}  // namespace

extern "C" PLTstatus vydProdBIx3CreateAndLinkPrdDoc(PLTconstString className, PLTconstString partNumber,
                                                   ObjectPtr partObj, ObjectPtr* newPrdDocObj, SetOfStrings* vStats,
                                                   integer* mfail) {
  static const char label[] = "ProdBI:x3CreateAndLinkPrdDoc";
  PLTstatus dstat = Args("vydProdBIx3CreateAndLinkPrdDoc", kUnit)
                        .need(className, "className")
                        .need(partNumber, "partNumber")
                        .need(partObj, "partObj")
                        .need(newPrdDocObj, "newPrdDocObj")
                        .need(vStats, "vStats")
                        .need(vStats ? *vStats : nullptr, "*vStats")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *newPrdDocObj = nullptr;
  *mfail = 0;
  dstat = createAndLink(label, className, partNumber, partObj, newPrdDocObj, *vStats, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3CreateAndLinkPrdDoc)

// A dialog that the user left, or a creation that failed, leaves no object in the answer:
// the constructed one was never stored.
extern "C" PLTstatus vydProdBIx3CreatePrdDoc(PLTconstString className, PLTconstString partNumber, ObjectPtr partObj,
                                            ObjectPtr* newPrdDocObj, integer* mfail) {
  static const char label[] = "ProdBI:x3CreatePrdDoc";
  PLTstatus dstat = Args("vydProdBIx3CreatePrdDoc", kUnit)
                        .need(className, "className")
                        .need(partNumber, "partNumber")
                        .need(partObj, "partObj")
                        .need(newPrdDocObj, "newPrdDocObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *newPrdDocObj = nullptr;
  *mfail = 0;
  dstat = x0ctfile::createDocByDialog(label, className, partNumber, kPrdDocSteps, newPrdDocObj, mfail);
  if (dstat || *mfail) {
    objDispose(*newPrdDocObj);
    *newPrdDocObj = nullptr;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3CreatePrdDoc)

extern "C" PLTstatus vydProdBIx3GetModelForSaveAs(ObjectPtr thisObj, PLTconstString comStatus, ObjectPtr* compObj,
                                                 integer* mfail) {
  static const char label[] = "ProdBI:x3GetModelForSaveAs";
  (void)comStatus;  // a site's exit may tell the save-as requests apart
  PLTstatus dstat = Args("vydProdBIx3GetModelForSaveAs", kUnit)
                        .need(thisObj, "thisObj")
                        .need(comStatus, "comStatus")
                        .need(compObj, "compObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *compObj = nullptr;
  *mfail = 0;
  dstat = modelForSaveAs(label, thisObj, compObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3GetModelForSaveAs)

extern "C" PLTstatus vydProdBIx3GetV5ProductTemplate(ObjectPtr thisObj, ObjectPtr* tplObj, integer* mfail) {
  static const char label[] = "ProdBI:x3GetV5ProductTemplate";
  PLTstatus dstat = Args("vydProdBIx3GetV5ProductTemplate", kUnit)
                        .need(thisObj, "thisObj")
                        .need(tplObj, "tplObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *tplObj = nullptr;
  *mfail = 0;
  dstat = productTemplate(label, tplObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3GetV5ProductTemplate)

extern "C" PLTstatus vydProdBIx3ObjectHasV5Template(ObjectPtr thisObj, int* bHasTemplate, int* bIsChangeable,
                                                   integer* mfail) {
  static const char label[] = "ProdBI:x3ObjectHasV5Template";
  PLTstatus dstat = Args("vydProdBIx3ObjectHasV5Template", kUnit)
                        .need(thisObj, "thisObj")
                        .need(bHasTemplate, "bHasTemplate")
                        .need(bIsChangeable, "bIsChangeable")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *bHasTemplate = 0;
  *bIsChangeable = 0;
  *mfail = 0;
  dstat = hasTemplate(thisObj, bHasTemplate, bIsChangeable);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3ObjectHasV5Template)

// Only tells the user that the part's product was made; a site adds its own follow-up work.
extern "C" PLTstatus vydx0WkBnchx3PostProcCreatePrd(PLTconstString className, PLTconstString partNumber,
                                                   PLTconstString sPartClassName, PLTconstString sPartOBID,
                                                   PLTconstString sPartDbName, PLTconstString sPrdClassName,
                                                   PLTconstString sPrdOBID, PLTconstString sPrdDbName,
                                                   SetOfStrings* vStats, integer* mfail) {
  static const char label[] = "x0WkBnch:x3PostProcCreatePrd";
  (void)sPartDbName;
  (void)sPrdDbName;
  PLTstatus dstat = Args("vydx0WkBnchx3PostProcCreatePrd", kUnit)
                        .need(className, "className")
                        .need(partNumber, "partNumber")
                        .need(sPartClassName, "sPartClassName")
                        .need(sPartOBID, "sPartOBID")
                        .need(sPrdClassName, "sPrdClassName")
                        .need(sPrdOBID, "sPrdOBID")
                        .need(vStats, "vStats")
                        .need(vStats ? *vStats : nullptr, "*vStats")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = uiShowText1("95x0WkBnch005", "PARTNUMBER", partNumber, 6, 0, kUnit, label, __LINE__);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3PostProcCreatePrd)
