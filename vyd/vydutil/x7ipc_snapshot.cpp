// The saved workbench session's snapshot read back: whether its string-set form holds a
// tree a restore can rebuild, and the saved models a restore did not relate.
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plt/set.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

// Only digits pass: null, empty or signed text is refused and leaves *n unwritten. A count too
// large for long comes back as the largest long, which the bounds checks in x7SnapshotIsSound then
// reject.
bool decimal(const char* s, long* n) {
  if (!s || !*s) return false;
  for (const char* p = s; *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  *n = std::strtol(s, nullptr, 10);
  return true;
}

std::vector<std::string> elements(const std::string* list) {
  if (!list) return {};
  return sysStrListElements(list->c_str()).texts();
}

using Object = std::unordered_map<std::string, std::string>;

// A missing object and a missing slot both give null, which elements() turns into an empty list.
// The pointer is into the map's own string.
const std::string* slotOf(const std::unordered_map<std::string, Object>& objs, const std::string& key,
                          const char* slot) {
  auto o = objs.find(key);
  if (o == objs.end()) return nullptr;
  auto s = o->second.find(slot);
  return s == o->second.end() ? nullptr : &s->second;
}

// No item below "ROOT" leads back to an item on its own path: a depth-first walk that
// finishes each item once, so a shared sub-item costs no second walk.
bool acyclic(const std::unordered_map<std::string, Object>& objs) {
  std::unordered_map<std::string, int> state;  // 1 on the path, 2 finished
  struct Frame {
    std::string key;
    std::vector<std::string> children;
    size_t next = 0;
  };
  // Children are two hops away: the item lists relation keys, and the first element of a
  // relation's own list is the child. If "ROOT" lists r1 and r1 lists A, the child is A; a
  // relation without a list adds none.
  auto childrenOf = [&](const std::string& item) {
    std::vector<std::string> out;
    for (const std::string& rel : elements(slotOf(objs, item, "SUBASSRELATIONS"))) {
      std::vector<std::string> sub = elements(slotOf(objs, rel, "SUBASSRELATIONS"));
      if (!sub.empty() && !sub[0].empty()) out.push_back(sub[0]);
    }
    return out;
  };
  std::vector<Frame> path;
  path.push_back({"ROOT", childrenOf("ROOT")});
  state["ROOT"] = 1;
  while (!path.empty()) {
    // The push_back below may move the frames, so this reference is taken anew on each turn.
    Frame& top = path.back();
    if (top.next == top.children.size()) {
      state[top.key] = 2;
      path.pop_back();
      continue;
    }
    const std::string child = top.children[top.next++];
    int& s = state[child];
    // With ROOT > A > B > A, A is still 1 when B names it, so the walk fails; a C shared by A and
    // B is 2 by its second visit and is skipped.
    if (s == 1) return false;
    if (s == 2) continue;
    s = 1;
    path.push_back({child, childrenOf(child)});
  }
  return true;
}

}  // namespace

// The flat form is an object count, then per object its key, a slot count and that many name/value
// pairs: "1", "ROOT", "1", "ID", "x".
extern "C" int x7SnapshotIsSound(SetOfStrings set) {
  const int size = low_set_size(set);
  long objects = 0;
  if (size == 0 || !decimal(low_set_get_str(set, 0), &objects)) return 0;
  std::unordered_map<std::string, Object> objs;
  int pos = 1;
  for (long k = 0; k < objects; ++k) {
    if (pos + 2 > size) return 0;
    const char* key = low_set_get_str(set, pos++);
    long slots = 0;
    // Halving what remains avoids overflow from doubling slots: size 5 at pos 3 allows one pair.
    if (!decimal(low_set_get_str(set, pos++), &slots) || slots > (size - pos) / 2) return 0;
    auto [it, fresh] = objs.emplace(key ? key : "", Object{});
    // A repeated object key is refused, whereas a repeated slot name keeps its last value.
    if (!fresh) return 0;
    for (long s = 0; s < slots; ++s) {
      const char* name = low_set_get_str(set, pos++);
      const char* value = low_set_get_str(set, pos++);
      it->second[name ? name : ""] = value ? value : "";
    }
  }
  // Strings left over after the last object also make the snapshot unsound.
  if (pos != size || !objs.count("ROOT")) return 0;
  return acyclic(objs) ? 1 : 0;
}

extern "C" PLTstatus x7CheckForMissingModels(sysObjSet* vObjSet, SetOfStrings RestoredModels,
                                             SetOfStrings MissingModels, integer* mfail) {
  *mfail = 0;
  std::set<std::string> restored;
  for (int i = 0, n = low_set_size(RestoredModels); i < n; ++i) {
    const char* id = low_set_get_str(RestoredModels, i);
    if (id) restored.insert(id);
  }
  sysHTabGenCursor* c = nullptr;
  while (sys_objset_cursor_next(vObjSet, &c)) {
    sysObj* o = sys_objset_obj_cget(c);
    const char* id = sys_obj_slotvalue_get(o, "ID");
    if (!id || !*id || restored.count(id)) continue;
    const char* desc = sys_obj_slotvalue_get(o, "DESCRIPTION");
    // Models are matched by "ID" but listed by description.
    low_set_add_str(MissingModels, desc && *desc ? desc : "-");
  }
  return 0;
}
