// PdmSessn: the CATIA V5 dependencies of models (x3GetDependencyInfo): for each model the
// files it depends on, or on request the files that depend on it, in a new info object of
// the exchange file that the model's item names.
#include <string>
#include <vector>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_objset.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace pdms;

namespace {

// Resolves all items of a query to models in one call, then gives each model an info object
// listing its related files. InfoRun holds the query, three string sets and the models for the
// whole request, and its destructor releases the sets on every return path. The item vector and
// the string sets grow in the same walk, so one index stands for one item throughout. Any failure
// returns before writeBack.
struct InfoRun {
  Query q;
  integer* mfail;
  SetOfStrings obids = low_set_create_str(4), classes = low_set_create_str(4), dbs = low_set_create_str(4);
  SetOfObjects models = nullptr;
  InfoRun(const char* label, integer* m) : q("x3GetDependencyInfo", label, m), mfail(m) {}
  InfoRun(const InfoRun&) = delete;
  InfoRun& operator=(const InfoRun&) = delete;
  ~InfoRun() {
    for (SetOfStrings* s : {&obids, &classes, &dbs}) low_set_destroy(s);
    ulyObjDisposeAll(&models);
  }
};

// An attribute that comes back null turns into empty text, because a std::string must not be built
// from a null pointer.
std::string text(ObjectPtr o, const char* name) {
  string v = nullptr;
  objGetAttribute(o, name, &v);
  return v ? v : "";
}

// For one model: its related files listed in a new info object.
PLTstatus answerModel(InfoRun& r, sysObj* item, ObjectPtr model, bool dependedBy) {
  const char* label = r.q.label;
  SetOfObjects files = nullptr;
  PLTstatus dstat = dependedBy ? _x3IsDependedOnByFilesAtClass(nullptr, 0, model, &files, r.mfail)
                               : _x3DependsOnFilesAtClass(nullptr, 0, model, &files, r.mfail);
  if (failed(label, dependedBy ? "_x3IsDependedOnByFiles" : "_x3DependsOnFiles", dstat, *r.mfail)) {
    // This return skips the dispose at the end of the function, so the set is released here as
    // well.
    ulyObjDisposeAll(&files);
    return dstat;
  }
  sysObj* info = nullptr;
  // The key returned here is stored in the item's MODEL_INFO slot and leads from the item to its
  // info object.
  const char* key = sys_objset_obj_create(r.q.objMgr, nullptr, &info);
  sys_obj_slot_set(item, "MODEL_INFO", key);
  const int n = low_set_size(files);
  // Written before the loop, so a model without related files still answers "0", with no numbered
  // slots after it.
  sys_obj_slot_set(info, "SOURCE_NUMBER", std::to_string(n).c_str());
  // Slots count from 1, the set from 0: with two files, j = 1 reads element 0 into SOURCE_OBID_1
  // and j = 2 reads element 1 into SOURCE_OBID_2.
  for (int j = 1; j <= n && dstat == 0 && *r.mfail == 0; ++j) {
    ObjectPtr f = static_cast<ObjectPtr>(low_set_get(files, j - 1));
    string cls = nullptr, name = nullptr;
    objGetClass(f, &cls);
    const std::string n1 = std::to_string(j);
    sys_obj_slot_set(info, ("SOURCE_OBID_" + n1).c_str(), text(f, "OBID").c_str());
    sys_obj_slot_set(info, ("SOURCE_DBNAME_" + n1).c_str(), text(f, "CurDbName").c_str());
    // The host first, as for the model's own name: the extension comes off by its format.
    dstat = _InflateHostAndFullPathAtClass(nullptr, 0, f, nullptr, r.mfail);
    // A failure of the host step stays in dstat or mfail, so the next check skips the slots too
    // and the loop condition then ends the loop.
    if (!failed(label, "InflateHostAndFullPath", dstat, *r.mfail)) dstat = x7GetFilenameForExmap(f, &name, r.mfail);
    if (!failed(label, "x7GetFilenameForExmap", dstat, *r.mfail)) {
      sys_obj_slot_set(info, ("SOURCE_DOC_" + n1).c_str(), name);
      sys_obj_slot_set(info, ("SOURCE_CLASSNAME_" + n1).c_str(), cls);
    }
    nlsStrFree(name);
  }
  ulyObjDisposeAll(&files);
  return dstat;
}

}  // namespace

extern "C" PDMS_IMPL(x3GetDependencyInfo) {
  PDMS_BEGIN(x3GetDependencyInfo);
  InfoRun r(shape.label(), mfail);
  PLTstatus dstat = r.q.open(inputSet);
  if (dstat != 0 || *mfail != 0 || !r.q.proceed) return shape.end(dstat);
  // Any other command text selects the opposite direction, the files a model depends on.
  const bool dependedBy = slot(r.q.cmd, "COMMAND") == "REQUEST_QUERY_DEPENDED_BY";
  std::vector<sysObj*> items;
  walkItems(r.q, mfail, [&](const char*, sysObj* item) {
    items.push_back(item);
    low_set_add_str(r.obids, slot(item, "ID").c_str());
    low_set_add_str(r.classes, slot(item, "CLASSNAME").c_str());
    low_set_add_str(r.dbs, slot(item, "DB_NAME").c_str());
    return PLTstatus(0);
  });
  dstat = _x3GetModelsViaObid("x0CTFile", 0, "x0CTFile", r.classes, r.dbs, r.obids, &r.models, mfail);
  if (failed(r.q.label, "_x3GetModelsViaObid", dstat, *mfail)) return shape.end(dstat);
  // Items and models are paired by position, so differing counts, such as three items and two
  // models, end the request before anything is paired. The code in mfail is set only if it is
  // still zero.
  if (low_set_size(r.models) != static_cast<int>(items.size())) {
    dstat = show("92PdmSessn010", 1, kFailed, r.q.label, __LINE__);
    if (*mfail == 0) *mfail = kFailed;
    return shape.end(dstat);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    ObjectPtr model = static_cast<ObjectPtr>(low_set_get(r.models, static_cast<int>(i)));
    if ((dstat = answerModel(r, items[i], model, dependedBy)) != 0 || *mfail != 0) return shape.end(dstat);
  }
  // Set only once every model is answered, and before writeBack so that the mark is part of what
  // is written.
  sys_obj_slot_set(sys_objset_obj_get(r.q.objMgr, "ROOT"), "ACTION_SUCCESS", "1");
  dstat = r.q.writeBack(mfail);
  return shape.end(dstat);
}
METHOD_ENTRY(vydPdmSessnx3GetDependencyInfo)
