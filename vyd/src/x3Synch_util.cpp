// What the synchronisation's node handlers share: slots and identifiers of the tree's
// nodes, result objects, the statistics lines, and the database frame that closes itself
// on every way out of a handler.
#include <string>
#include <unordered_map>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/src/x3Synch.h"
#include "vyd/src/x3SaveRoad.h"

namespace x3synch {

namespace {

// Reverse of the tree's own lookup, from node address to key. Entries are hints that checked()
// confirms against the tree, so an outdated one costs a reread and not a wrong key.
struct KeyIndex {
  std::unordered_map<sysObj*, std::string> keys;
  int built = -1;  // the tree's size when it was last read whole
};
thread_local std::unordered_map<sysObjSet*, KeyIndex> keyIndexes;

void dropKeyIndexes() { keyIndexes.clear(); }
// The initialiser registers the clearing during static initialisation; the value itself is not
// read.
[[maybe_unused]] const bool kKeyIndexesDropped = msgRegisterEndOfMessage(dropKeyIndexes) == 0;

// The indexed key of the node when the tree still holds the node under it.
bool checked(sysObjSet* tree, KeyIndex& ix, sysObj* node, std::string* key) {
  // The node address is only compared here, not followed. *key is written only on success.
  auto it = ix.keys.find(node);
  if (it == ix.keys.end() || sys_objset_obj_get(tree, it->second.c_str()) != node) return false;
  *key = it->second;
  return true;
}

}  // namespace

std::string keyOf(sysObjSet* tree, sysObj* node) {
  if (!tree || !node) return "";
  KeyIndex& ix = keyIndexes[tree];
  std::string key;
  if (checked(tree, ix, node, &key)) return key;
  const int size = sys_objset_obj_count(tree);
  // Read whole at this size and still not known: the node is not there, unless the index
  // is of an earlier tree at the same address (then the tree is read anew).
  if (size == ix.built && !sys_objset_objkey_get(tree, node)) return "";
  // A fresh index has built at -1, which matches no count, so its first miss reads the tree.
  // Later, an index built at 5 nodes that misses in a tree of 7 is emptied and read again, leaving
  // built at 7.
  ix.keys.clear();
  sysHTabGenCursor* cur = nullptr;
  while (sys_objset_cursor_next(tree, &cur)) ix.keys[sys_objset_obj_cget(cur)] = sys_objset_key_cget(cur);
  sys_objset_cursor_rm(&cur);
  ix.built = size;
  return checked(tree, ix, node, &key) ? key : "";
}

// Call this once for each node newly put in the tree. With built at 5, one creation takes both the
// tree's count and built to 6, which spares the next miss a full reread. Without an index nothing
// is noted, since the first keyOf reads the whole tree anyway.
void keyAdded(sysObjSet* tree, sysObj* node, const std::string& key) {
  auto it = keyIndexes.find(tree);
  if (it == keyIndexes.end() || !node) return;
  it->second.keys[node] = key;
  if (it->second.built >= 0) ++it->second.built;  // still whole
}

std::vector<std::string> listItems(const std::string& list) {
  std::vector<std::string> out;
  int count = 0;
  char** elements = nullptr;
  // Only a split that returns 1 contributes items. A null element becomes an empty item, so
  // positions are kept.
  if (!list.empty() && sys_strlist_split(list.c_str(), &count, &elements) == 1)
    for (int i = 0; i < count; ++i) out.emplace_back(elements[i] ? elements[i] : "");
  if (elements) sys_strlist_split_free(count, elements);
  return out;
}

std::string slot(sysObj* node, const char* name) {
  const char* v = node ? sys_obj_slotvalue_get(node, name) : nullptr;
  return v ? v : "";
}

std::string attr(ObjectPtr obj, const char* name) {
  const char* v = g0tree::attr(obj, name);
  return v ? v : "";
}

// Looks first for the node that the RESULT slot names, then for the node's key with "_Result"
// added: "P1" gives "P1_Result". A RESULT that names no node falls through to the second way.
sysObj* resultOf(sysObjSet* tree, sysObj* node, bool create) {
  if (!tree || !node) return nullptr;
  const std::string named = slot(node, "RESULT");
  if (sysObj* r = named.empty() ? nullptr : sys_objset_obj_get(tree, named.c_str())) return r;
  const std::string key = keyOf(tree, node);
  // Without this return, nodes of unknown key would all share the one result key "_Result".
  if (key.empty()) return nullptr;
  const std::string resultKey = key + "_Result";
  sysObj* result = sys_objset_obj_get(tree, resultKey.c_str());
  if (!result && create) {
    sys_objset_obj_create(tree, resultKey.c_str(), &result);
    keyAdded(tree, result, resultKey);
    if (result) sys_obj_slot_set(node, "RESULT", resultKey.c_str());
  }
  return result;
}

// The node's own slot wins over its result's. Passing false keeps this a pure read: no result node
// is made just to look.
std::string identOf(sysObjSet* tree, sysObj* node, const char* name) {
  std::string own = slot(node, name);
  return own.empty() ? slot(resultOf(tree, node, false), name) : own;
}

bool isOn(const char* key) {
  string v = nullptr;
  cfgGetValue(key, &v);
  return v && std::string(v) == "ON";
}

bool isAtOrBelow(const std::string& cls, const char* base) {
  return !cls.empty() && g0tree::isUnderParent(cls.c_str(), base) == 1;
}

namespace {

// Makes the set on first use, so a caller may pass the address of a null set and finds it filled
// in afterwards.
SetOfStrings linesOf(SetOfStrings* lines) {
  if (!*lines) *lines = low_set_create_str(4);
  return *lines;
}

}  // namespace

PLTstatus showAndKeep(const char* id, NVSET params, int kind, SetOfStrings* lines, const char* func) {
  g7shown::Since shown;
  PLTstatus dstat = uiShowText(id, params, kind, 0, "x3Synch", func, __LINE__);
  return dstat ? dstat : shown.append(lines);
}

PLTstatus formatAndKeep(const char* id, NVSET params, SetOfStrings* lines) {
  string text = nullptr;
  PLTstatus dstat = nlsGetText(id, params, &text);
  if (dstat == 0) x3::appendTrimmed(linesOf(lines), text);
  else nlsStrFree(text);
  return dstat;
}

// The presence of ACTION_SUCCESS counts, not its value: a node that failed with "0" is answered
// too, and the table passes below do not try it again.
bool answered(sysObjSet* tree, sysObj* node) {
  const std::string key = keyOf(tree, node);
  sysObj* res = key.empty() ? nullptr : sys_objset_obj_get(tree, (key + "_Result").c_str());
  return sys_obj_slot_exists(res, "ACTION_SUCCESS");
}

namespace {

// Each design-table relation of the list with the design-table node it names.
template <typename Step>
PLTstatus forEachTable(sysObjSet* tree, const std::string& tables, integer* mfail, Step step) {
  // Entries whose relation or table is missing are passed over. When only *mfail ends the loop the
  // returned status is 0, so callers must look at both.
  for (const std::string& key : listItems(tables)) {
    sysObj* rel = sys_objset_obj_get(tree, key.c_str());
    sysObj* table = rel ? sys_objset_obj_get(tree, slot(rel, "DES_TABLE").c_str()) : nullptr;
    if (!table) continue;
    PLTstatus dstat = step(key, rel, table);
    if (dstat || *mfail) return dstat;
  }
  return 0;
}

}  // namespace

PLTstatus designTablePass(sysObjSet* tree, sysObj* part, sysObj* owner, const std::string& tables,
                          SetOfObjects* cache, int* updateOk, SetOfStrings* stats, integer* mfail, const char* label) {
  return forEachTable(tree, tables, mfail, [&](const std::string& key, sysObj* rel, sysObj* table) -> PLTstatus {
    if (answered(tree, table)) {
      feput_trace(label, "Table already processed:%s,actionSuccess:%s", key.c_str(),
                  slot(resultOf(tree, table, false), "ACTION_SUCCESS").c_str());
      return 0;
    }
    return x7ProcessSynchTable(tree, part, owner, rel, table, cache, updateOk, stats, mfail);
  });
}

PLTstatus designTableLinkPass(sysObjSet* tree, sysObj* part, sysObj* owner, const std::string& tables,
                              SetOfObjects* cache, int* updateOk, SetOfStrings* stats, integer* mfail) {
  return forEachTable(tree, tables, mfail, [&](const std::string&, sysObj* rel, sysObj* table) -> PLTstatus {
    // The relation is asked here, not the table: a table already processed may still need its link
    // made.
    if (answered(tree, rel) || slot(rel, "OPCODE") != "CREATE") return 0;
    return x7LinkDesTabForSynch(tree, part, owner, rel, table, cache, updateOk, stats, mfail);
  });
}

PLTstatus refuseClass(sysObjSet* tree, sysObj* node, const std::string& cls, const char* base, int* updateOk,
                      SetOfStrings* lines) {
  *updateOk = 0;
  // A refusal clears *updateOk and adds a line but has no mfail to raise, so a status of 0 lets
  // the caller go on.
  const std::string key = keyOf(tree, node);
  NVSET params = nullptr;
  dlow_nvs_set(&params, "CLASS", cls.c_str());
  dlow_nvs_set(&params, "NODE", key.c_str());
  dlow_nvs_set(&params, "BASE", base);
  PLTstatus dstat = formatAndKeep("97Synch13", params, lines);
  dlow_nvs_destroy(&params);
  return dstat;
}

Frame::~Frame() { clear(); }

PLTstatus Frame::begin(const std::string& cls, integer* mfail) {
  // Kept as a member because end and clear must name the same class along with the frame.
  cls_ = cls;
  PLTstatus dstat = _BeginDbFrame(cls_.c_str(), 0, cls_.c_str(), &frame_, mfail);
  // Both the status and *mfail must be 0; otherwise the frame counts as not open, and end and
  // clear do nothing.
  open_ = dstat == 0 && *mfail == 0;
  return dstat;
}

PLTstatus Frame::end(integer* mfail) {
  if (!open_) return 0;
  // Reset before the call, so that the destructor does not discard the frame a second time.
  open_ = false;
  PLTstatus dstat = _EndDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, mfail);
  // A frame that could not be ended is discarded: nothing of it may stay half applied.
  if (dstat || *mfail) {
    // A separate variable, so that discarding the frame does not overwrite the *mfail of the
    // failed end.
    integer cleared = 0;
    _ClearDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, &cleared);
  }
  return dstat;
}

void Frame::clear() {
  if (!open_) return;
  open_ = false;
  integer cleared = 0;
  _ClearDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, &cleared);
}

Nvs::~Nvs() { dlow_nvs_destroy(&p); }

}  // namespace x3synch
