// Neighbour rows of a CATIA V5 product transfer: a part's template (answered by the business item's
// defaults), the product container by OBID, the instance names stored with a product file, the models of
// a part with their positions, the structure relations below a part and the instance
// names of a position-and-quantity relation. Each answers from the store as its standard
// implementation would.
#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/objlist.h"
#include "plt/objtable.h"
#include "plt/plt.h"
#include "plt/ui.h"
#include "platform/msg/pltmess.h"
#include "tests/support/neighbour/neighbour.h"
#include "vyd/msg/vydmess.h"


namespace {

std::string classOf(ObjectPtr obj) {
  string cls = nullptr;
  if (obj) objGetClass(obj, &cls);
  return cls ? cls : "";
}

void moveAll(SetOfObjects* from, SetOfObjects to) {
  while (low_set_size(*from) > 0) low_set_add(to, low_set_remove(*from, 0));
  low_set_destroy(from);
}

// The lists a product file keeps of its instances, appended to the caller's sets; the
// per-model lists only when they are all as long as the part numbers, or all missing.
PLTstatus v5ChildInstNames(PLTconstString, ObjectPtr, ObjectPtr productObj, SetOfStrings* subAss,
                         SetOfStrings* partNumbers, SetOfStrings* modelNames, SetOfStrings* newModelNames,
                         SetOfStrings* modelPartNumbers, SetOfStrings* oldObids, SetOfStrings* newObids,
                         integer* mfail) {
  *mfail = 0;
  auto append = [&](const char* attr, SetOfStrings* to) {
    SetOfStrings list = nullptr;
    objListGetList(productObj, attr, &list);
    if (!*to) *to = low_set_create_str(low_set_size(list) + 1);
    for (int i = 0; i < low_set_size(list); ++i) low_set_add_str(*to, low_set_get_str(list, i));
  };
  auto size = [&](const char* attr) {
    int n = 0;
    objListSize(productObj, attr, &n);
    return n;
  };
  append("x0SubAssInstNames", subAss);
  const int n = size("x0PartPartNumbers");
  bool aligned = true;
  for (const char* a : {"x0ModelInstNames", "x0ModelPartNumbers", "x0OldModelObids", "x0NewModelObids"})
    aligned = aligned && size(a) == n;
  if (!aligned) return 0;
  append("x0PartPartNumbers", partNumbers);
  append("x0ModelInstNames", modelNames);
  append("x0NewModelInstNames", newModelNames);
  append("x0ModelPartNumbers", modelPartNumbers);
  append("x0OldModelObids", oldObids);
  append("x0NewModelObids", newObids);
  return 0;
}

// Every model of every document of the part (black-box members left out), with the
// positions of those that have one.
PLTstatus v5AllModAndPos(PLTconstString, ObjectPtr partObj, ObjectPtr WorkBnchObj, SetOfObjects* vModSet,
                       SetOfObjects* vPosSet, integer* mfail) {
  *mfail = 0;
  *vModSet = low_set_create(4);
  *vPosSet = low_set_create(4);
  const std::string wbClass = classOf(WorkBnchObj);
  SetOfObjects docs = nullptr;
  PLTstatus dstat = _g3GetAllDocsOfPart(wbClass.c_str(), 0, wbClass.c_str(), partObj, nullptr, &docs, mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(docs); ++i) {
    SetOfObjects models = nullptr, pos = nullptr;
    dstat = _g3GetAllModelsOfDoc(wbClass.c_str(), 0, wbClass.c_str(), static_cast<ObjectPtr>(low_set_get(docs, i)),
                                 WorkBnchObj, &models, &pos, mfail);
    if (dstat == 0 && *mfail == 0 && low_set_size(models) > 0)
      dstat = _g3RemoveBlackBoxObjsAtClass(nullptr, 0, partObj, &models, &pos, mfail);
    if (models) moveAll(&models, *vModSet);
    if (pos) moveAll(&pos, *vPosSet);
  }
  ulyObjDisposeAll(&docs);
  return dstat;
}

// The stored relations of the class whose Left is the part.
PLTstatus relationsLeftOf(const char* cls, PLTconstString partOBID, SetOfObjects to, integer* mfail) {
  SetOfStrings select = nullptr;
  SetOfObjects hits = nullptr;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "Left", partOBID);
  if (dstat == 0) dstat = _QueryDbObject(cls, 0, cls, select, 1, 0, 1, &hits, mfail);
  if (hits) moveAll(&hits, to);
  low_set_destroy(&select);
  return dstat;
}

PLTstatus v5SubAssRelsForObid(ObjectPtr, PLTconstString partOBID, SetOfObjects* foundRelObjs, integer* mfail) {
  *mfail = 0;
  *foundRelObjs = nullptr;
  SetOfObjects found = low_set_create(4);
  PLTstatus dstat = relationsLeftOf("AssmStrc", partOBID, found, mfail);
  if (dstat == 0 && *mfail == 0) dstat = relationsLeftOf("g2PEStrc", partOBID, found, mfail);
  if (low_set_size(found) > 0) *foundRelObjs = found;
  else low_set_destroy(&found);
  return dstat;
}

PLTstatus v5InstNameExist(ObjectPtr thisObj, PLTconstString sInstanceName, int* bInstNameExists, integer* mfail) {
  *mfail = 0;
  *bInstNameExists = 0;
  int rows = 0;
  PLTstatus dstat = objGetTableSize(thisObj, "x0TrafoList", &rows);
  for (int r = 0; dstat == 0 && r < rows && !*bInstNameExists; ++r) {
    string name = nullptr;
    dstat = objGetTableAttribute(thisObj, "x0TrafoList", r, "g0InstanceName", &name);
    *bInstNameExists = name && sInstanceName && std::string(name) == sInstanceName;
  }
  return dstat;
}

}  // namespace

METHOD_ENTRY(v5ChildInstNames)
METHOD_ENTRY(v5AllModAndPos)
METHOD_ENTRY(v5SubAssRelsForObid)
METHOD_ENTRY(v5InstNameExist)
