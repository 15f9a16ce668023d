// Which PDM part or CATIA model stands behind a document that CATIA references by part
// number, product type and file name; models by parallel lists of OBIDs; and the three
// questions about models going to CATIA, which the defaults answer no, none and no.
#include "vyd/src/x3Custom.h"

#include <cstring>
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

// Null and empty text both count as absent, so callers need no separate null test.
bool present(const char* s) { return s && *s; }

// The model class queried for a product type, and the extension its files carry (null
// where none is defined).
struct ProductType {
  const char* type;
  const char* modelClass;
  const char* extension;
};
// The type texts are the product types as the caller gives them. A row without an extension still
// has a model class to query, but for it catiaName can take a name from the description alone.
const ProductType kProductTypes[] = {{"CATPart", "x0CatPrt", ".CATPart"},
                                     {"model", "x0CTMod", ".model"},
                                     {"cgr", "x0CatCgr", ".cgr"},
                                     {"CATDrawing", "x0CatDrw", nullptr}};

// The comparison is exact and minds case: "CATPart" finds the first row, "catpart" gives null. The
// result points into the static table and is not to be freed.
const ProductType* productType(const char* type) {
  for (const ProductType& p : kProductTypes)
    if (std::strcmp(p.type, type) == 0) return &p;
  return nullptr;
}

// Geometry documents are answered by a part only when the part is a component.
bool geometryType(const char* type) {
  // CATDrawing is left out here, so a part that stands behind a drawing is answered without the
  // component question.
  return std::strcmp(type, "CATPart") == 0 || std::strcmp(type, "model") == 0 || std::strcmp(type, "cgr") == 0;
}

// The object still belongs to the set, so it must be copied before the set is disposed. An empty
// set gives null.
ObjectPtr lastOf(SetOfObjects set) {
  const int n = low_set_size(set);
  return n > 0 ? static_cast<ObjectPtr>(low_set_get(set, n - 1)) : nullptr;
}

// WorkingRelativePath is the file name, or, where files may lie in a sub-directory, ends
// with the separator of its path format and the file name.
PLTstatus modelSelect(const char* fileName, bool subDirs, SqlPtr* select) {
  PLTstatus dstat = oiSqlCreateSelect(select);
  if (dstat == 0) dstat = oiSqlWhereBegParen(select);
  if (dstat == 0 && subDirs) {
    // The inner parentheses hold the alternatives together. Without them the Superseded condition
    // would bind to the last alternative alone, and superseded models would match through the
    // patterns.
    dstat = oiSqlWhereBegParen(select);
    for (const auto& [format, separator] : {std::pair{"UNIX", "/"}, std::pair{"NTFS", "\\"}}) {
      // The separator in the pattern keeps "xa.model" from matching when "a.model" is asked for.
      const std::string pattern = std::string("*") + separator + fileName;
      if (dstat == 0) dstat = oiSqlWhereBegParen(select);
      if (dstat == 0) dstat = oiSqlWhereEQ(select, "WorkingPathFormat", format);
      if (dstat == 0) dstat = oiSqlWhereAND(select);
      if (dstat == 0) dstat = oiSqlWhereLikeEQ(select, "WorkingRelativePath", pattern.c_str());
      if (dstat == 0) dstat = oiSqlWhereEndParen(select);
      // Both passes end with an OR, so another condition has to follow the loop; the plain
      // comparison below is that condition.
      if (dstat == 0) dstat = oiSqlWhereOR(select);
    }
  }
  // This also finds files that lie in no sub-directory, whose path holds no separator for the
  // patterns to match.
  if (dstat == 0) dstat = oiSqlWhereEQ(select, "WorkingRelativePath", fileName);
  if (dstat == 0 && subDirs) dstat = oiSqlWhereEndParen(select);
  if (dstat == 0) dstat = oiSqlWhereAND(select);
  if (dstat == 0) dstat = oiSqlWhereEQ(select, "Superseded", "-");
  if (dstat == 0) dstat = oiSqlWhereEndParen(select);
  return dstat;
}

// The name the model stands under in CATIA: its description, or the file name without
// the product type's extension.
PLTstatus catiaName(ObjectPtr model, const ProductType& type, const char* fileName, std::string* name,
                    integer* mfail) {
  // The model is inflated before its description is read, and a failure of either step ends the
  // method with the name still empty.
  PLTstatus dstat = _InflateModelnameAtClass(nullptr, 0, model, mfail);
  string desc = nullptr;
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(model, "x0DescInCatia", &desc);
  if (dstat || *mfail) return dstat;
  if (present(desc)) {
    *name = desc;
  } else if (type.extension) {
    // "bolt.CATPart" has 12 characters and the extension 8, so the first 4 remain: "bolt". The
    // length test matters because n - cut is unsigned and would wrap to a huge count for a file
    // name shorter than the extension. In that case the name stays empty, which the caller takes
    // as no match.
    const size_t n = std::strlen(fileName), cut = std::strlen(type.extension);
    if (n >= cut) *name = std::string(fileName, n - cut);
  }
  return 0;
}

// Steps of the model lookup after the query: the last model, unless it belongs to a
// component part, supplied and answered when its CATIA name is the part number.
PLTstatus answerModel(PLTconstString className, SetOfObjects* models, const ProductType& type,
                      const char* partNumber, const char* fileName, ObjectPtr* pdmObj, integer* mfail) {
  PLTstatus dstat = 0;
  // A single model needs no filter. The filter gets the set by address and may change it, so the
  // model is picked after this step.
  if (low_set_size(*models) > 1) {
    SetOfObjects noPositions = nullptr;
    dstat = _g3FilterModelsWithSeq(className, 0, className, models, &noPositions, mfail);
  }
  ObjectPtr model = lastOf(*models);
  ObjectPtr cmpPart = nullptr, supplied = nullptr;
  // A component part found here ends the lookup without an answer: the model is not supplied,
  // pdmObj stays null and the status stays 0. The part itself is the answer in that case, given by
  // the Part method below.
  if (dstat == 0 && *mfail == 0 && model)
    dstat = _x3GetCmpPartForModel("x0WkBnch", 0, "x0WkBnch", model, &cmpPart, mfail);
  if (dstat == 0 && *mfail == 0 && model && !cmpPart) dstat = x7SupplyObject(model, &supplied, mfail);
  std::string name;
  if (dstat == 0 && *mfail == 0 && supplied) dstat = catiaName(supplied, type, fileName, &name, mfail);
  // The empty test keeps a model without a usable name from matching an empty part number. The
  // caller gets a copy because the supplied object is disposed just below.
  if (dstat == 0 && *mfail == 0 && supplied && !name.empty() && name == partNumber) dstat = objCopy(supplied, pdmObj);
  objDispose(supplied);
  objDispose(cmpPart);
  return dstat;
}

}  // namespace

// Both lookups below have the same parameters, so they share this list. It refers to them by name:
// renaming a parameter in one method means renaming it in the other and here.
#define X3_CATIA_ATT_REQUIRED {className, "className"}, {sPartNumber, "sPartNumber"}, \
                              {sProductType, "sProductType"}, {sFileName, "sFileName"}, \
                              {nvsExtraInfos, "nvsExtraInfos"}, {pdmObj, "pdmObj"}, {mfail, "mfail"}

// Finding nothing is not an error: status and mfail stay 0 and pdmObj stays null. The product type
// decides whether the component question is asked; the file name plays no part in the lookup.
extern "C" PLTstatus vydPartx3GetObjectForCatiaAtt(PLTconstString className, PLTconstString sPartNumber,
                                                   PLTconstString sProductType, PLTconstString sFileName,
                                                   NVSET nvsExtraInfos, ObjectPtr* pdmObj, integer* mfail) {
  static const char label[] = "Part:x3GetObjectForCatiaAtt";
  X3_REQUIRE({X3_CATIA_ATT_REQUIRED});
  feput_trace_start(label);
  *mfail = 0;
  *pdmObj = nullptr;
  SetOfStrings select = nullptr;
  SetOfObjects parts = nullptr;
  PLTstatus dstat = x3::selectEq("PartNumber", sPartNumber, &select);
  if (dstat == 0) dstat = oiSqlWhereAND(&select);
  // Superseded parts are left out in the query, so the version filter below chooses among current
  // ones.
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "Superseded", "-");
  if (dstat == 0) dstat = x3::queryIn("Part", select, nullptr, &parts, mfail);
  if (dstat == 0 && *mfail == 0 && low_set_size(parts) > 1)
    dstat = _x3FilterPartByVersion("Part", 0, "Part", &parts, mfail);
  ObjectPtr part = lastOf(parts);
  // Starting at 1 lets a product type outside geometryType pass the test below unasked. For a
  // geometry type the call overwrites it, and an answer other than 1 leaves pdmObj null.
  int component = 1;
  if (dstat == 0 && *mfail == 0 && part && geometryType(sProductType))
    dstat = _x3IsComponentAtClass(nullptr, 0, part, &component, mfail);
  if (dstat == 0 && *mfail == 0 && part && component == 1) dstat = objCopy(part, pdmObj);
  // The part points into this set, so the set can go only after the copy has been made.
  ulyObjDisposeAll(&parts);
  oiSqlDispose(&select);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3GetObjectForCatiaAtt)

// A file name with the wildcard would match other files in the path pattern: it names no
// model.
extern "C" PLTstatus vydx0CTFilex3GetObjectForCatiaAtt(PLTconstString className, PLTconstString sPartNumber,
                                                       PLTconstString sProductType, PLTconstString sFileName,
                                                       NVSET nvsExtraInfos, ObjectPtr* pdmObj, integer* mfail) {
  static const char label[] = "x0CTFile:x3GetObjectForCatiaAtt";
  X3_REQUIRE({X3_CATIA_ATT_REQUIRED});
  feput_trace_start(label);
  *mfail = 0;
  *pdmObj = nullptr;
  // An unknown product type ends like a wildcard name: status 0, pdmObj null and no query.
  const ProductType* type = productType(sProductType);
  PLTstatus dstat = 0;
  if (type && !std::strchr(sFileName, '*')) {
    string subDir = nullptr;
    SqlPtr select = nullptr;
    SetOfObjects models = nullptr;
    // The setting works by being present: whatever non-empty text it has, even "NO", turns the
    // sub-directory patterns on. A failed read ends the lookup before the query.
    dstat = cfgGetValue("VYD_CT_V5_SUBDIR", &subDir);
    if (dstat == 0) dstat = modelSelect(sFileName, present(subDir), &select);
    if (dstat == 0) dstat = x3::queryIn(type->modelClass, select, nullptr, &models, mfail);
    if (dstat == 0 && *mfail == 0 && models)
      dstat = answerModel(className, &models, *type, sPartNumber, sFileName, pdmObj, mfail);
    ulyObjDisposeAll(&models);
    oiSqlDispose(&select);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3GetObjectForCatiaAtt)

#undef X3_CATIA_ATT_REQUIRED

extern "C" PLTstatus vydx0CTFilex3GetModelsViaObid(PLTconstString className, SetOfStrings modelClassNames,
                                                   SetOfStrings modelDbNames, SetOfStrings modelOBIDs,
                                                   SetOfObjects* modelObjs, integer* mfail) {
  static const char label[] = "x0CTFile:x3GetModelsViaObid";
  // The list of OBIDs sets the number of lookups; the other two lists may be shorter. With three
  // OBIDs and one class name, the second and third are looked up in className. The database is
  // null where its list has ended.
  X3_REQUIRE({{className, "className"},
              {modelClassNames, "modelClassNames"},
              {modelDbNames, "modelDbNames"},
              {modelOBIDs, "modelOBIDs"},
              {modelObjs, "modelObjs"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *modelObjs = low_set_create(4);
  PLTstatus dstat = 0;
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(modelOBIDs); ++i) {
    const char* cls = i < low_set_size(modelClassNames) ? low_set_get_str(modelClassNames, i) : nullptr;
    if (!present(cls)) cls = className;
    const char* db = i < low_set_size(modelDbNames) ? low_set_get_str(modelDbNames, i) : nullptr;
    ObjectPtr model = nullptr;
    dstat = _x3GetModelViaObidAndDb(cls, 0, cls, low_set_get_str(modelOBIDs, i), db, &model, mfail);
    // An OBID without a model adds nothing, so the result can be shorter than the list of OBIDs
    // and its positions need not correspond to it. Models found before a failing lookup stay in
    // the set.
    if (dstat == 0 && model) dstat = ulyAddObjectToSet(modelObjs, model);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3GetModelsViaObid)

extern "C" PLTstatus vydx0CTFilex3IsModel2D(ObjectPtr thisObject, int* bIs2DModel, integer* mfail) {
  // The output is set here because x3::neutral receives just the label and mfail. The two methods
  // that follow work the same way.
  X3_REQUIRE({{thisObject, "thisObject"}, {bIs2DModel, "bIs2DModel"}, {mfail, "mfail"}});
  *bIs2DModel = 0;
  return x3::neutral("x0CTFile:x3IsModel2D", mfail);
}
METHOD_ENTRY(vydx0CTFilex3IsModel2D)

extern "C" PLTstatus vydx0CatArcx3GetOrigPartNumber(ObjectPtr thisPtr, string* origPartNum, integer* mfail) {
  X3_REQUIRE({{thisPtr, "thisPtr"}, {origPartNum, "origPartNum"}, {mfail, "mfail"}});
  *origPartNum = nullptr;
  return x3::neutral("x0CatArc:x3GetOrigPartNumber", mfail);
}
METHOD_ENTRY(vydx0CatArcx3GetOrigPartNumber)

extern "C" PLTstatus vydx0CatArcx3IsStandAloneArchive(ObjectPtr thisObj, int* bIsStandAlone, integer* mfail) {
  X3_REQUIRE({{thisObj, "thisObj"}, {bIsStandAlone, "bIsStandAlone"}, {mfail, "mfail"}});
  *bIsStandAlone = 0;
  return x3::neutral("x0CatArc:x3IsStandAloneArchive", mfail);
}
METHOD_ENTRY(vydx0CatArcx3IsStandAloneArchive)
