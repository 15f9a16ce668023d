/* What the phases of the models pass share: the pass's arguments and settings, read once,
 * and the values of the item in hand. Internal to the transfer's units. */
#ifndef VYD_VYDUTIL_X7TOCAT_MODELS_H
#define VYD_VYDUTIL_X7TOCAT_MODELS_H

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fep/src/g0Tree.h"
#include "plt/nvs.h"
#include "sysutil/sys_objset.h"

namespace x7models {

struct Pass {
  Pass() = default;
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;
  ~Pass() {
    low_set_destroy(&drawingNames);
    dlow_nvs_destroy(&cgrPaths);
  }
  // The arguments.
  ObjectPtr wb = nullptr;
  sysObjSet* mgr = nullptr;
  const char* exchange = nullptr;
  const char* dhost = nullptr;
  const char* duser = nullptr;
  const char* vCommStatus = nullptr;
  SetOfStrings pSetOfTModels = nullptr;
  SetOfStrings pSetOfTProducts = nullptr;
  int usex0MarkInWorkbench = 0;
  const char* scustomattr = nullptr;
  int bCreateLink = 0;
  SetOfObjects items = nullptr;
  const char* sCadSystem = nullptr;
  int bCatPrdV5Sup = 0;
  NVSET nvExtraInfos = nullptr;
  sysObjSet* vContObjMgr = nullptr;
  SetOfStrings* lists[6] = {};
  int* bReadOk = nullptr;
  SetOfStrings* vStats = nullptr;
  // The settings of the pass.
  std::string relCache;
  bool relCacheSet = false;
  int bSendModelToCatia = 1;
  int bUseCmponentDataModel = 0;
  int bStoreMultiInstName = 0;
  MetaPtr meta = nullptr;
  std::string sProcessItemClass;
  int bSortModels = 0;
  std::string ModPosClassName;
  // What lives across items.
  int bVersionOk = 1;
  SetOfStrings drawingNames = nullptr;
  int bWarnAboutIgnore = 0;
  g0tree::Objs sendingObjs;
  NVSET cgrPaths = nullptr;
  std::unordered_set<std::string> propsGiven;  // keys of the objects given their model's properties
  // The object manager's keys by their objects' "ID", and the object count it was taken at.
  std::unordered_map<std::string, std::vector<std::string>> keysById;
  int indexedCount = -1;
  // The working copy of the last process file written.
  g0tree::Obj nProcessObj;
  // The instance names stored with the product file met last (none before the first): the
  // items that follow it, its child parts among them, are compared with them.
  g0tree::Strs subAssInstNames, partPartNumbers, modelInstNames, newModelInstNames, modelPartNumbers;
  bool storedChanged = false;  // read anew since the index below was taken
  std::unordered_map<std::string, std::vector<int>> storedByPartNumber;
};

struct Item {
  ObjectPtr obj = nullptr;
  std::string ObjName;
  sysObj* vObj = nullptr;
  std::string partOBID;
  const char* marked = nullptr;
  const char* fetched = nullptr;
  g0tree::Objs models, reps;
  int modelsSize = 0;
  int bItemIsComponent = 0;
  g0tree::Str realProductOBID;
  // What the V5 part flags and the product or process selection leave for the components.
  g0tree::Obj PartObj;
  g0tree::Objs processesOfPart;
  int numProcesses = 0;
  ObjectPtr processObj = nullptr;  // a member of processesOfPart
  int numProducts = 0;
  g0tree::Obj productObj;
  int bUseEmbeddedProduct = 0, bReplaceEmbeddedProduct = 0, bCompStructChange = 0;
  // The product component: the file's working copy and its exchange object (the manager's).
  g0tree::Obj nProductObj;
  sysObj* vProductObj = nullptr;
  bool productDropped = false;  // the session cannot read the product file: the item ends
};

// An attribute's text, empty when unset.
inline std::string text(ObjectPtr obj, const char* name) {
  const char* v = g0tree::attr(obj, name);
  return v ? v : "";
}
// The temporary reads, which change nothing CATIA holds.
inline bool tmpRead(const Pass& p) {
  return g0tree::same(p.vCommStatus, "ASSEMBLY_TMP_READ_V5") || g0tree::same(p.vCommStatus, "ASSEMBLY_TMP_READ");
}

// Shows a message and adds its text as a line of the transfer's report.
PLTstatus report(const Pass& p, const char* id, const char* name, const char* value, integer* mfail);
// The item's sending objects or models, and the component checks.
PLTstatus itemFiles(Pass& p, Item& it, integer* mfail);
// What CATIA V5 may do with the item's part, then with V5 product support its one product
// or process file (the session's product at the root).
PLTstatus v5PartFlags(Pass& p, Item& it, integer* mfail);
PLTstatus productSelection(Pass& p, Item& it, integer* mfail);
// The selected process or product file as a component of the item's object.
PLTstatus productComponents(Pass& p, Item& it, integer* mfail);
// One document component object per model of the item that is sent.
PLTstatus modelObjects(Pass& p, Item& it, integer* mfail);
// The stored instances of the item that are gone: REMOVED_DOCCOMS and REMOVED_SUBASS.
PLTstatus removedInstances(Pass& p, Item& it, integer* mfail);

}  // namespace x7models

#endif
