// The structure synchronisation's node handlers: the run cache of the PDM objects one run
// created or found, the result objects that answer each node, and the handlers of model,
// design-table, link-folder and relation nodes. There is no transaction around a run:
// each handler brackets its own changes in frames of its own, and every frame it begins
// is ended or cleared before it returns, so what a node applied stays applied and a node
// that fails inside its frame leaves nothing of it.
#ifndef VYD_SRC_X3SYNCH_H
#define VYD_SRC_X3SYNCH_H

#include <string>
#include <vector>

#include "fep/feputil/g7shown.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/types.h"
#include "sysutil/sys_objset.h"

extern "C" {

// Run cache: copies of PDM objects in the order they were added, at most one per OBID.
PLTstatus x7AddObjToCache(ObjectPtr obj, SetOfObjects* objCache, integer* mfail);
PLTstatus x7GetObjFromCache(PLTconstString obid, SetOfObjects* objCache, ObjectPtr* obj, integer* mfail);
PLTstatus x7SetResult(sysObjSet* vObjMgr, sysObj* vObj, sysObj** vResult, int Success, integer* mfail);

PLTstatus x7SaveCtFileForSynch(sysObjSet* vObjMgr, sysObj* vObjModel, sysObj* vObjModelRes,
                               PLTconstString createFileName, SetOfStrings* vModelStats, int* updateOk,
                               integer* mfail);

PLTstatus x7ProcessSynchTable(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjModel, sysObj* vObjTableRel,
                              sysObj* vObjTable, SetOfObjects* objCache, int* updateOk, SetOfStrings* vStats,
                              integer* mfail);
PLTstatus x7LinkDesTabForSynch(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjModel, sysObj* vObjTableRel,
                               sysObj* vObjTable, SetOfObjects* objCache, int* updateOk, SetOfStrings* vStats,
                               integer* mfail);

PLTstatus x7ProcessSynchLinkFolder(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjGeoRel, sysObj* vObjModel,
                                   SetOfObjects* objCache, int* updateOk, SetOfStrings* vStats, integer* mfail);
PLTstatus x7SetGeoRelAttrsToObjMgr(sysObjSet* vObjMgr, sysObj* vObjModel, sysObj* vObjGeoRel, ObjectPtr modelObj,
                                   ObjectPtr createdRelObject, integer* mfail);

PLTstatus x7ProcessSynchModel(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjGeoRel, sysObj* vObjModel,
                              SetOfObjects* objCache, int* updateOk, SetOfStrings* vStats, integer* mfail);

PLTstatus x7ProcessSynchRel(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjRel, sysObj* vObjChild,
                            SetOfObjects* objCache, int* updateOk, SetOfStrings* vStats, integer* mfail);

PLTstatus x7ProcessSynchProcess(sysObjSet* vObjMgr, sysObj* vPart, int* updateOk, SetOfStrings* vStats,
                                integer* mfail);

// The walk and the part nodes.
PLTstatus x7ProcessSynchTree(sysObjSet* vObjMgr, PLTconstString RootID, SetOfObjects* objCache, int* updateOk,
                             SetOfStrings* vStats, integer* mfail);
PLTstatus x7ProcessSynchPart(sysObjSet* vObjMgr, PLTconstString RootID, SetOfObjects* objCache, int* updateOk,
                             SetOfStrings* vStats, integer* mfail);

// Product and component nodes.
PLTstatus x7ProcessSynchProduct(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjProduct, SetOfObjects* objCache,
                                int* updateOk, SetOfStrings* vStats, integer* mfail);
PLTstatus x7CreateAndLinkNewProduct(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjProduct, sysObj* vObjPartRes,
                                    sysObj* vObjProductRes, ObjectPtr* newPartObj, ObjectPtr* newProductObj,
                                    int* updateOk, SetOfStrings* vStats, integer* mfail);
PLTstatus x7ProcessSynchComponent(sysObjSet* vObjMgr, sysObj* vObjComponent, sysObj* vObjModel,
                                  SetOfObjects* objCache, int* updateOk, SetOfStrings* vStats, integer* mfail);
// The validation pre-pass.
PLTstatus x7ValidatePartLevel(sysObjSet* vObjMgr, sysObj* vRootObj, int* bValFailed, integer* mfail);
PLTstatus x7ValidatePartLevelPrep(sysObjSet* vObjMgr, sysObj* vActObj, NVSET* nvAssmOPs, NVSET* nvGeoOPs,
                                  NVSET* nvPrdOPs, NVSET* nvDestabOPs, NVSET* nvAssmRelsOPs, NVSET* nvGeoRelsOPs,
                                  NVSET* nvDesTblRelsOPs, NVSET* nvChilds, integer* mfail);
PLTstatus x7ValidateObject(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vActObj, int iAction, int* bValFailed,
                           integer* mfail);
PLTstatus x7ValidateRelObject(int iAction, sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vActObj, sysObj* vChild,
                              int* bValFailed, integer* mfail);

// The workbench update after a run.
PLTstatus x7UpdateWB(sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7ExpGeoInWB(sysObjSet* vObjMgr, integer* mfail);
PLTstatus x7UpdateWBNode(sysObjSet* vObjMgr, sysObj* vActObj, ObjectPtr WkBnchObj, ObjectPtr ctxObj, integer* mfail);

PLTstatus x7SetComponentAttrsToObjMgr(sysObjSet* vObjMgr, sysObj* vObjModel, sysObj* vObjComponent, NVSET OutSlots,
                                      ObjectPtr NewCTFileObj, ObjectPtr NewCmponentObj, integer* mfail);
}

// What the handlers share.
namespace x3synch {

constexpr integer kFailed = 1001;
constexpr integer kCancelled = 1176;
// The deepest tree a walk, a validation or a workbench update goes down.
constexpr int kMaxDepth = 1000;

// The elements of a text in list syntax, read in one pass (an element looked up by index
// reads the list from its start: a walk over a long list that way is quadratic).
std::vector<std::string> listItems(const std::string& list);

// The key under which the node is stored in the tree, empty when it is not there. The
// object manager finds a key only by walking the whole tree; an index by object beside
// the tree answers instead (each hit checked against the tree, rebuilt when the tree has
// grown by objects it does not know; dropped when the outermost message returns).
std::string keyOf(sysObjSet* tree, sysObj* node);
// Tells the index of an object just created under `key`.
void keyAdded(sysObjSet* tree, sysObj* node, const std::string& key);

// A slot's value, empty when the slot or the node is missing.
std::string slot(sysObj* node, const char* name);
// The value of a string attribute, empty when unset.
std::string attr(ObjectPtr obj, const char* name);

// The node's result object: the one its "RESULT" names, else the object of its key +
// "_Result"; created (and "RESULT" set to its key) only when `create` and there is none.
// Keys of any length: the result key is built as a string.
sysObj* resultOf(sysObjSet* tree, sysObj* node, bool create);
// The identifier of a node: its own slot, or, when that is empty, the slot of its result
// object (a node created in this run).
std::string identOf(sysObjSet* tree, sysObj* node, const char* name);

// The configuration key is exactly "ON".
bool isOn(const char* key);
// `cls` is the class `base` or below it in the default schema; an empty class is not.
bool isAtOrBelow(const std::string& cls, const char* base);

// The catalogue text shown (kind 0 or 1) or only formatted, trimmed at the right and
// appended to *lines (created when none). `params` stays the caller's.
PLTstatus showAndKeep(const char* id, NVSET params, int kind, SetOfStrings* lines, const char* func);
PLTstatus formatAndKeep(const char* id, NVSET params, SetOfStrings* lines);
// Whether the node's result object (key + "_Result") holds "ACTION_SUCCESS": the node was
// processed in this run already, whatever its outcome.
bool answered(sysObjSet* tree, sysObj* node);
// The design tables of a product's or model's "DES_TABLES" (`tables`): each processed
// unless answered already (the table pass), or each "CREATE" relation not answered yet
// linked (the link pass); a status or mfail ends the pass.
PLTstatus designTablePass(sysObjSet* tree, sysObj* part, sysObj* owner, const std::string& tables,
                          SetOfObjects* cache, int* updateOk, SetOfStrings* stats, integer* mfail, const char* label);
PLTstatus designTableLinkPass(sysObjSet* tree, sysObj* part, sysObj* owner, const std::string& tables,
                              SetOfObjects* cache, int* updateOk, SetOfStrings* stats, integer* mfail);
// A node whose class, taken from the tree, is not at or below `base`, the class its
// message serves: the node is not applied (*updateOk cleared, one line), the run goes on.
PLTstatus refuseClass(sysObjSet* tree, sysObj* node, const std::string& cls, const char* base, int* updateOk,
                      SetOfStrings* lines);

// A database frame on a class, cleared when it goes out of scope without end(): every
// way out of a handler closes the frames it began.
class Frame {
 public:
  Frame() = default;
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  PLTstatus begin(const std::string& cls, integer* mfail);
  PLTstatus end(integer* mfail);
  void clear();
  bool open() const { return open_; }

 private:
  std::string cls_;
  integer frame_ = 0;
  bool open_ = false;
};

// The text of an owned platform string, empty for none.
inline std::string text(const g0tree::Str& s) { return s.p ? s.p : ""; }

// A name-value set owned by the handler.
struct Nvs {
  NVSET p = nullptr;
  Nvs() = default;
  Nvs(const Nvs&) = delete;
  Nvs& operator=(const Nvs&) = delete;
  ~Nvs();
};

}  // namespace x3synch

#endif
