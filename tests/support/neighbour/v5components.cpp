// Neighbour rows of what the workbench's component and assembly creation asks of the
// document creation exits, the document class and the CATProduct class: the new part, the
// component document and the product document, the document-to-file relations, and the
// product data taken from the exchange map into the product work location. Each answers
// from the store with the message's standard behaviour (a document made without dialog, a
// new product document for every assembly).
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "plt/ft.h"
#include "platform/msg/pltmess.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3SaveRoad.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::string text(ObjectPtr o, const char* attr) {
  string v = nullptr;
  if (o) objGetAttribute(o, attr, &v);
  return v ? v : "";
}

std::string nvs(NVSET set, const char* name) {
  string v = nullptr;
  dlow_nvs_get(set, name, &v);
  return v ? v : "";
}

// The text the platform showed last, trimmed, as one more line for the CAD side.
void lastLine(SetOfStrings* stats) {
  string t = nullptr;
  if (stats && *stats && uiGetLastText(&t) == 0 && t && *t) low_set_add_str(*stats, low_trimwr(t));
  nlsStrFree(t);
}

// A stored document of the class named `name`, refreshed from the store.
PLTstatus storeDocument(PLTconstString cls, const std::string& name, ObjectPtr* doc, integer* mfail) {
  *doc = nullptr;
  PLTstatus st = _ConstructItem(cls, 0, cls, doc, mfail);
  if (st == 0 && *mfail == 0) st = objSetAttribute(*doc, "DocumentName", name.c_str());
  if (st == 0 && *mfail == 0) st = dbStoreObject(*doc);
  if (st == 0 && *mfail == 0) st = _RefreshDbObjectAtClass(nullptr, 0, *doc, mfail);
  return st;
}

// x3CreatePartExt (className, newPartClass, part out, attributes, category, dialog flag,
// vStats, mfail): a part of the class, stored with the part number and nomenclature of the
// attributes, the only entries the part's create dialog takes over.
PLTstatus createPart(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 1);
  ObjectPtr* part = arg<ObjectPtr*>(a, 2);
  NVSET attrs = arg<NVSET>(a, 3);
  integer* mfail = arg<integer*>(a, 7);
  *mfail = 0;
  PLTstatus st = _ConstructItem(cls, 0, cls, part, mfail);
  for (const char* name : {"PartNumber", "Nomenclature"}) {
    const std::string v = nvs(attrs, name);
    if (st == 0 && *mfail == 0 && !v.empty()) st = objSetAttribute(*part, name, v.c_str());
  }
  if (st == 0 && *mfail == 0) st = dbStoreObject(*part);
  if (st == 0 && *mfail == 0) st = _RefreshDbObjectAtClass(nullptr, 0, *part, mfail);
  return st;
}

// x3CreateCmpDoc (className, partNumber, part, document out, mfail): a component document
// named by the part number, then the document's post-creation hook.
PLTstatus createCmpDoc(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString number = arg<PLTconstString>(a, 1);
  ObjectPtr* doc = arg<ObjectPtr*>(a, 3);
  integer* mfail = arg<integer*>(a, 4);
  *mfail = 0;
  PLTstatus st = storeDocument(cls, number ? number : "", doc, mfail);
  if (st == 0 && *mfail == 0) st = _x3CreateCmpDocPostAtClass(nullptr, 0, *doc, mfail);
  return st;
}

// x3AddCmpData and x3AddPrdData (document, data object, mfail): the document related to
// its file over the workbench class's relation, then told.
PLTstatus addData(void** a, const char* relConstant) {
  ObjectPtr doc = arg<ObjectPtr>(a, 0);
  ObjectPtr data = arg<ObjectPtr>(a, 1);
  integer* mfail = arg<integer*>(a, 2);
  *mfail = 0;
  ObjectPtr wb = nullptr, rel = nullptr;
  PLTstatus st = _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &wb, mfail);
  if (st == 0 && *mfail == 0 && !wb) *mfail = 1001;
  string relClass = nullptr;
  integer own = 0;
  if (st == 0 && *mfail == 0) st = g7fepGetConstant(text(wb, "Class").c_str(), relConstant, &relClass, &own);
  if (st == 0 && *mfail == 0) st = _CreateRelation2(relClass, 0, relClass, nullptr, doc, data, &rel, mfail);
  nlsStrFree(relClass);
  objDispose(wb);
  objDispose(rel);
  if (st || *mfail) return st;
  NVSET params = nullptr;
  for (const auto& [name, value] : {std::pair{"DOCNAME", text(doc, "DocumentName")}, {"FILENAME", text(data, "RelativePath")}})
    if (!value.empty()) dlow_nvs_set(&params, name, value.c_str());
  st = uiShowText("23x0PrdDoc001", params, 0, 0, "ProdBI", "x3AddCmpData", __LINE__);
  dlow_nvs_destroy(&params);
  return st;
}
PLTstatus addCmpData(void** a) { return addData(a, "x4CmpDocDataRelClassC"); }
PLTstatus addPrdData(void** a) { return addData(a, "g4PrdDocDataRelC"); }

// x3CreateAndLinkPrdDoc (className, partNumber, part, document out, vStats, mfail): a new
// product document "VYD" and the part number, related to the part; a line after each.
PLTstatus createAndLinkPrdDoc(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString number = arg<PLTconstString>(a, 1);
  ObjectPtr part = arg<ObjectPtr>(a, 2);
  ObjectPtr* doc = arg<ObjectPtr*>(a, 3);
  SetOfStrings* stats = arg<SetOfStrings*>(a, 4);
  integer* mfail = arg<integer*>(a, 5);
  *mfail = 0;
  PLTstatus st = storeDocument(cls, std::string("VYD") + (number ? number : ""), doc, mfail);
  if (st || *mfail) return st;
  lastLine(stats);
  st = _x3AddPrdDocAtClass(nullptr, 0, part, *doc, mfail);
  if (st == 0 && *mfail == 0) lastLine(stats);
  return st;
}

// x0CatPrd x3CreatePrdData (className, xmapPath, newFileName, product data out, mfail): the
// CATProduct file copied from the exchange map into the product work location under the
// name the work-location exit gives, registered as a new object of the class, then the
// class's post-creation hook. A file already there or an unreadable one is refused.
PLTstatus createPrdData(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString xmapPath = arg<PLTconstString>(a, 1);
  PLTconstString newName = arg<PLTconstString>(a, 2);
  ObjectPtr* out = arg<ObjectPtr*>(a, 3);
  integer* mfail = arg<integer*>(a, 4);
  *mfail = 0;
  *out = nullptr;
  if (!cls || !xmapPath) return 10;
  string user = nullptr, xmapHost = nullptr;  // the platform's
  string name = nullptr, dest = nullptr, destHost = nullptr, destUser = nullptr;
  PLTstatus st = smGetSessionUsrName(&user);
  if (st == 0) st = x7GetExmapHost(&xmapHost, mfail);
  if (st == 0 && *mfail == 0)
    st = _x3FileNameInWL(cls, 0, cls, user ? user : "", xmapHost ? xmapHost : "", xmapPath, newName, &name, mfail);
  if (st == 0 && *mfail == 0) st = x7ConstrFileNameForWL(name ? name : "", &dest, &destHost, &destUser, mfail);
  integer there = -1, readable = -1;
  if (st == 0 && *mfail == 0) osAccess(destHost, destUser, dest, 0, &there);
  if (st == 0 && *mfail == 0) osAccess(xmapHost, user, xmapPath, 4, &readable);
  if (st == 0 && *mfail == 0 && there != 2) {
    *mfail = 1001;
    st = uiShowText1("23x0CatPrd005", "PRODUCTFILE", dest ? dest : "", 0, *mfail, "x0CatPrd", "x3CreatePrdData", __LINE__);
  } else if (st == 0 && *mfail == 0 && readable != 0) {
    *mfail = 1001;
    st = uiShowText1("23x0CatPrd002", "PRODUCTFILE", xmapPath, 0, *mfail, "x0CatPrd", "x3CreatePrdData", __LINE__);
  }
  ftStatus_t ft{};
  if (st == 0 && *mfail == 0) st = ftTransferAsBinary(xmapHost, user, xmapPath, destHost, destUser, dest, &ft);
  if (st == 0 && *mfail == 0) st = x3::registerCopied("x3CreatePrdData", cls, destHost, destUser, dest, out, mfail);
  if (st == 0 && *mfail == 0 && *out) st = _x3CreatePrdDataPostAtClass(nullptr, 0, *out, mfail);
  for (string* s : {&name, &dest, &destHost, &destUser}) nlsStrFree(*s);
  return st;
}

const neighbour::Rows kRows{{"x0WkBnchx3CreatePartExt", &createPart},
                            {"ProdBIx3CreateCmpDoc", &createCmpDoc},
                            {"ProdBIx3AddCmpData", &addCmpData},
                            {"ProdBIx3AddPrdData", &addPrdData},
                            {"ProdBIx3CreateAndLinkPrdDoc", &createAndLinkPrdDoc},
                            {"x0CatPrdx3CreatePrdData", &createPrdData}};

}  // namespace
