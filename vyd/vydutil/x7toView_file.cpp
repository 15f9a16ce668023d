// The viewer file writer: the exchange set walked from "ROOT" into the elements of one
// PLMXML or 3DXML file, every id drawn from one counter, one reference per item shared by
// all its occurrences. The lines are composed in memory and appended to the file a piece
// at a time as the walk makes them, so that a large structure holds one piece of lines,
// not its whole text; a failure after a piece empties the file again, as one that came
// before any append leaves it.
// Items are told apart by part and description together; their names stay descriptions.
// The walk below an item keeps its own stack, so no depth of a structure reaches the
// machine's.
//
// An item object met again once its first walk has closed, with no relation below it left
// out as leading back up, is walked again the same whatever the way to it: every instance,
// component and reference below it is in the lists already, so such a walk writes nothing
// in PLMXML but the empty representations, which PLMXML leaves out. It is not made: the
// counter goes on by the two ids of an empty representation for each item without
// components that it would have met, and the file stays the same. In 3DXML every such
// occurrence is a line of the file: where an item object is reached through more than one
// relation the occurrences are counted first, and a structure with more than the walks'
// budget is refused before a line is composed.
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "plt/ft.h"
#include "plt/fttemp.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/vydutil/x7toView.h"
#include "vyd/vydutil/x7toView_budget.h"
#include "vyd/vydutil/x7toView_text.h"
#include "vyd/vydutil/x7TempFile.h"

using x7view::addCapped;
using x7view::itemKey;
using x7view::ListElements;
using x7view::idsPastRange;
using x7view::tooManyOccurrences;
using x7view::WalkBudget;

namespace {

constexpr integer kFailed = 1001;
const char kPlm[] = "x1PlmXml";
const char k3d[] = "x13DXml";

bool same(const char* a, const char* b) { return a && b && std::string_view(a) == b; }
bool known(const char* format) { return same(format, k3d) || same(format, kPlm); }
const char* slot(sysObj* o, const char* name) { return o ? sys_obj_slotvalue_get(o, name) : nullptr; }
std::string text(sysObj* o, const char* name) {
  const char* v = slot(o, name);
  return v ? v : "";
}
std::string keyOf(sysObj* item) { return itemKey(slot(item, "EDESC_ID"), slot(item, "DESCRIPTION")); }

// A string set released on every way out.
struct Ids {
  SetOfStrings p;
  explicit Ids(SetOfStrings s = low_set_create_str(4)) : p(s) {}
  Ids(Ids&& o) noexcept : p(o.p) { o.p = nullptr; }
  Ids(const Ids&) = delete;
  Ids& operator=(const Ids&) = delete;
  ~Ids() { low_set_destroy(&p); }
};

struct Nv {
  NVSET p = nullptr;
  Nv() = default;
  Nv(const Nv&) = delete;
  Nv& operator=(const Nv&) = delete;
  ~Nv() { dlow_nvs_destroy(&p); }
};

// RefList or InstList of one file: key to id, the keys in one text and the entries in
// one array, found through one open-addressed array of entry numbers that is sized for
// the exchange set up front. A file's tables are then a few blocks to fill and to free,
// however many entries they get, where a name-value set holds several small blocks an
// entry that are freed one by one at the end. Entries stay in the order they came.
class IdTable {
 public:
  explicit IdTable(size_t expected) {
    size_t room = 64;
    while (room < expected * 2) room *= 2;
    slots_.assign(room, 0);
    entries_.reserve(expected);
  }
  // The id the table holds for the key; 0 for none.
  int find(std::string_view key) const {
    const long at = probe(key, hashOf(key));
    return at >= 0 ? entries_[static_cast<size_t>(at)].id : 0;
  }
  void put(std::string_view key, int id) {
    const uint64_t hash = hashOf(key);
    long at = probe(key, hash);
    if (at >= 0) {
      entries_[static_cast<size_t>(at)].id = id;
      entries_[static_cast<size_t>(at)].changed = true;
      return;
    }
    if ((entries_.size() + 1) * 2 > slots_.size()) {
      grow();
      at = probe(key, hash);
    }
    slots_[static_cast<size_t>(-at - 1)] = static_cast<uint32_t>(entries_.size() + 1);
    entries_.push_back(Entry{hash, keys_.size(), key.size(), id, false});
    keys_.append(key);
  }
  size_t size() const { return entries_.size(); }
  std::string key(size_t i) const { return keys_.substr(entries_[i].at, entries_[i].len); }
  int id(size_t i) const { return entries_[i].id; }
  // Given another id after it was entered.
  bool changed(size_t i) const { return entries_[i].changed; }

 private:
  struct Entry {
    uint64_t hash;
    size_t at, len;  // the key in keys_
    int id;
    bool changed;
  };
  static uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
  // The entry of the key, or the free slot where it would go as -(slot + 1).
  long probe(std::string_view key, uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint32_t s = slots_[i];
      if (s == 0) return -static_cast<long>(i) - 1;
      const Entry& e = entries_[s - 1];
      if (e.hash == hash && std::string_view(keys_).substr(e.at, e.len) == key) return static_cast<long>(s - 1);
    }
  }
  void grow() {
    std::vector<uint32_t> slots(slots_.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (size_t k = 0; k < entries_.size(); ++k) {
      size_t i = entries_[k].hash & mask;
      while (slots[i] != 0) i = (i + 1) & mask;
      slots[i] = static_cast<uint32_t>(k + 1);
    }
    slots_.swap(slots);
  }
  std::vector<uint32_t> slots_;  // entry number plus one; 0 is free; at most half in use
  std::vector<Entry> entries_;
  std::string keys_;
};

// A caller's RefList or InstList as name-value sets of decimal ids: read into a table for
// the step, and what the step added written back on every way out.
class ListedIds {
 public:
  explicit ListedIds(NVSET* nv) : nv_(nv), table_(static_cast<size_t>(dlow_nvs_size(*nv)) + 16) {
    for (int i = 0, n = dlow_nvs_size(*nv); i < n; ++i) {
      string name = nullptr, value = nullptr;
      if (dlow_nvs_get_byi(*nv, i, &name, &value) != 0 || !name) continue;
      int id = 0;
      if (value) std::from_chars(value, value + std::char_traits<char>::length(value), id);
      table_.put(name, id);
    }
    read_ = table_.size();
  }
  IdTable& table() { return table_; }
  PLTstatus writeBack() {
    for (size_t i = 0; i < table_.size(); ++i) {
      if (i < read_ && !table_.changed(i)) continue;
      char buf[16];
      std::snprintf(buf, sizeof buf, "%d", table_.id(i));
      PLTstatus dstat = dlow_nvs_set(nv_, table_.key(i).c_str(), buf);
      if (dstat) return dstat;
    }
    return 0;
  }

 private:
  NVSET* nv_;
  IdTable table_;
  size_t read_ = 0;
};

PLTstatus addId(SetOfStrings ids, int id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", id);
  return low_set_add_str(ids, buf) < 0 ? PLT_ERR_ARG : 0;
}

// The custom attributes of an element as a name-value set (none without a pair); 1001
// when the two lists differ in length.
PLTstatus customAttrs(const char* label, sysObj* o, NVSET* nv, integer* mfail) {
  const ListElements names(slot(o, "CUSTOM_ATTRS")), values(slot(o, "CUSTOM_VALS"));
  if (names.size() != values.size()) {
    feput_trace(label, "Sizes of CUSTOM_ATTRS and CUSTOM_VALS not equal.");
    *mfail = kFailed;
    return 0;
  }
  for (int i = 0; i < names.size(); ++i) {
    PLTstatus dstat = dlow_nvs_set(nv, names[i], values[i]);
    if (dstat) return dstat;
  }
  return 0;
}

// The name of a relation in the file: its instance name, with "#" and the position index
// where it has one; below the root the child's description.
std::string instanceName(sysObj* rel, sysObj* child) {
  std::string name = text(rel, "INSTANCE_NAME");
  const char* index = slot(rel, "MATRIX_INDEX");
  if (!name.empty() && !same(slot(rel, "USE_HASH"), "0") && index && *index) (name += '#') += index;
  if (name == "ROOT") name = text(child, "DESCRIPTION");
  return name;
}

// The file that the lines go to while the walk makes them, a piece at a time, through the
// handle that made it.
struct Pieces {
  ftTemp_t file;
  bool handed = false;  // some lines were handed to the file, written or not
};

// A piece of lines: enough that the appends cost little beside composing the lines, few
// enough that the piece stays in cache and the next piece takes the same memory.
constexpr int kPieceLines = 8192;

// Appends the lines to the file and empties the list for the next piece; 1001 when the
// file cannot take them.
PLTstatus appendPiece(Pieces& out, SetOfStrings lines, integer* mfail) {
  static const char label[] = "x7WriteViewFile";
  integer ft = 0;
  out.handed = out.handed || low_set_size(lines) > 0;
  PLTstatus dstat = ftTempWriteStringSet(out.file, lines, &ft);
  if (dstat) return dstat;
  if (ft != 0) {
    feput_trace(label, "Error while writing viewing File");
    *mfail = kFailed;
    return 0;
  }
  for (int i = low_set_size(lines) - 1; i >= 0; --i) nlsStrFree(static_cast<string>(low_set_remove(lines, i)));
  return 0;
}

// What every step of one file shares; `out` is null where the lines stay in the list for
// the caller. An id past the counter's range is not drawn (0 instead) and leaves `pastRange` set,
// `reached` the id the structure came to.
struct Composer {
  sysObjSet* mgr;
  int* counter;
  SetOfStrings fileSet;
  IdTable* refs;
  IdTable* insts;
  const char* format;
  Pieces* out = nullptr;
  bool pastRange = false;
  uint64_t reached = 0;
  int draw() {
    if (*counter == INT_MAX) {
      passRange(1);
      return 0;
    }
    return (*counter)++;
  }
  // The counter on by `ids`, counted in 64 bits.
  void advance(uint64_t ids) {
    if (ids > static_cast<uint64_t>(INT_MAX - *counter)) passRange(ids);
    else *counter += static_cast<int>(ids);
  }
  void passRange(uint64_t ids) {
    pastRange = true;
    const uint64_t at = addCapped(static_cast<uint64_t>(*counter), ids);
    if (at > reached) reached = at;
  }
  PLTstatus refusePastRange(const char* label, integer* mfail) const { return idsPastRange(label, reached, mfail); }
  PLTstatus pieceDone(integer* mfail) {
    return out && low_set_size(fileSet) >= kPieceLines ? appendPiece(*out, fileSet, mfail) : 0;
  }
};

// `owner`: the item's key.
PLTstatus writeDoccoms(Composer& c, sysObj* item, const std::string& owner, int parentId, const std::string& refName,
                       int* written, SetOfStrings childIds, integer* mfail) {
  static const char label[] = "x7WriteViewDoccoms";
  *written = 0;
  const ListElements keys(slot(item, "DOCCOMS"));
  if (keys.size() == 0) return 0;
  std::string key, name, descr;
  for (int i = 0; i < keys.size(); ++i) {
    sysObj* doc = sys_objset_obj_get(c.mgr, keys[i]);
    if (!doc) continue;
    *written = 1;
    name = text(doc, "DOCREL_DESC");
    if (name.empty()) name = text(doc, "DESCRIPTION");
    descr = text(doc, "DESCRIPTION");
    if (descr == refName || descr == "-") descr = refName + "Rep";
    (((key = owner) += '@') += name) += std::to_string(i);
    if (const int id = c.insts->find(key)) {
      PLTstatus dstat = addId(childIds, id);
      if (dstat) return dstat;
      continue;
    }
    const int inst = c.draw(), ref = c.draw(), instRep = c.draw(), refRep = c.draw();
    c.insts->put(key, inst);
    PLTstatus dstat = addId(childIds, inst);
    if (dstat) return dstat;
    Nv nv;
    dstat = customAttrs(label, doc, &nv.p, mfail);
    if (dstat || *mfail) return dstat;
    dstat = x7WriteViewRep(parentId, inst, ref, instRep, refRep, name.c_str(), descr.c_str(), slot(doc, "MATRIX"),
                           slot(doc, "EXTERNAL_LOCATION"), nv.p, c.fileSet, c.format, mfail);
    if (dstat || *mfail) return dstat;
  }
  return 0;
}

// One item whose children are being written: the item of the caller at the bottom, one
// above it for each child whose subtree is being written, with what that child's
// occurrence still does once its own children are written.
struct Level {
  Level(sysObj* i, int r, SetOfStrings ids, SetOfStrings own, std::string key)
      : item(i), refId(r), childIds(ids), owned(own), rels(slot(i, "SUBASSRELATIONS")), owner(std::move(key)) {}
  sysObj* item;
  int refId;  // the item's reference: the parent of its children's instances
  SetOfStrings childIds;
  Ids owned;
  ListElements rels;
  int next = 0;
  std::string owner, descr;
  bool newRef = false;
  int written = 0;
  // What the walk of the child met, itself included (the caller's item counts none): its
  // occurrences and those of them without components; and whether a relation below it was
  // left out as leading back up.
  uint64_t occurrences = 0, empties = 0;
  bool cut = false;
};

// What the closed walk of an item object met, for a further walk of it that is not made.
struct Walked {
  uint64_t occurrences, empties;
};
using WalkedItems = std::unordered_map<sysObj*, Walked>;

// The empty representation and the reference of a child occurrence whose children are
// written.
PLTstatus closeLevel(Composer& c, Level& l, integer* mfail) {
  PLTstatus dstat = 0;
  if (!l.written) {
    const int instRep = c.draw(), refRep = c.draw();
    dstat = x7WriteViewEmptyRep(l.refId, instRep, refRep, c.fileSet, c.format, l.childIds, mfail);
    if (dstat || *mfail) return dstat;
  }
  if (l.newRef) {
    c.refs->put(l.owner, l.refId);
    dstat = x7WriteViewReference(l.refId, l.descr.c_str(), c.fileSet, c.format, l.childIds, mfail);
  }
  return dstat;
}

// One relation of the item of `parent`: its instance (written once per instance key) and
// the child's level, whose components are written already; none for a relation whose
// child is absent or is the item of a level below (a structure that holds itself).
// `walked`: the items whose further walks are not made (null where every walk is made).
PLTstatus openChild(Composer& c, Level& parent, const char* relKey, const std::unordered_set<sysObj*>& onPath,
                    const WalkedItems* walked, WalkBudget& budget, std::vector<Level>& levels, integer* mfail) {
  static const char label[] = "x7WriteViewChilds";
  sysObj* rel = sys_objset_obj_get(c.mgr, relKey);
  const char* childKey = slot(rel, "SUBASSRELATIONS");
  sysObj* child = childKey ? sys_objset_obj_get(c.mgr, childKey) : nullptr;
  if (!child) return 0;
  if (onPath.count(child)) {
    feput_trace(label, "Item [%s] is below itself, left out", childKey);
    parent.cut = true;
    return 0;
  }
  if (!budget.take()) return tooManyOccurrences(label, budget.limit() + 1, mfail);
  const std::string name = instanceName(rel, child);
  const std::string childItem = keyOf(child);
  const int known = c.refs->find(childItem);
  const int refId = known ? known : c.draw();
  const std::string descr = text(child, "DESCRIPTION");
  if (known) feput_trace(label, "Reusing Reference: [%s]", descr.c_str());
  const std::string instKey = parent.owner + "@" + name;
  const int listed = c.insts->find(instKey);
  const int instId = listed ? listed : c.draw();
  if (listed) feput_trace(label, "Instance available: [%s]", instKey.c_str());
  PLTstatus dstat = addId(parent.childIds, instId);
  if (dstat) return dstat;
  if (!listed) {
    Nv nv;
    dstat = customAttrs(label, child, &nv.p, mfail);
    if (dstat || *mfail) return dstat;
    c.insts->put(instKey, instId);
    if (same(c.format, kPlm) && *c.counter == INT_MAX) c.passRange(1);  // the user-data id
    if (c.pastRange) return 0;
    dstat = x7WriteViewInstance(parent.refId, instId, refId, name.c_str(), slot(rel, "MATRIX"),
                                slot(child, "EDESC_ID"), slot(rel, "ASS_ITEM_ID"), c.counter, nv.p, c.fileSet,
                                c.format, mfail);
    if (dstat || *mfail) return dstat;
  }
  if (walked) {
    const auto w = walked->find(child);
    if (w != walked->end()) {
      parent.occurrences = addCapped(parent.occurrences, w->second.occurrences);
      parent.empties = addCapped(parent.empties, w->second.empties);
      c.advance(2 * w->second.empties);
      return 0;
    }
  }
  SetOfStrings own = low_set_create_str(4);
  Level l(child, refId, own, own, childItem);
  l.descr = descr;
  l.newRef = !known;
  l.occurrences = 1;
  dstat = writeDoccoms(c, child, l.owner, refId, descr, &l.written, l.childIds, mfail);
  if (dstat || *mfail) return dstat;
  levels.push_back(std::move(l));
  return 0;
}

// Depth first as the recursion of the writer goes: each child's instance, its components,
// its children, its empty representation and its reference, before the next child. In
// PLMXML an item whose walk closed with no relation left out is not walked again.
PLTstatus writeChilds(Composer& c, sysObj* item, int parentId, SetOfStrings childIds, integer* mfail) {
  static const char label[] = "x7WriteViewChilds";
  std::vector<Level> levels;
  levels.reserve(16);
  levels.emplace_back(item, parentId, childIds, nullptr, keyOf(item));
  std::unordered_set<sysObj*> onPath{item};
  WalkedItems walked;
  const bool skip = same(c.format, kPlm);
  WalkBudget budget(c.mgr);
  PLTstatus dstat = 0;
  while (!levels.empty() && dstat == 0 && *mfail == 0) {
    Level& top = levels.back();
    if (top.next < top.rels.size()) {
      const size_t depth = levels.size();
      dstat = openChild(c, top, top.rels[top.next++], onPath, skip ? &walked : nullptr, budget, levels, mfail);
      if (levels.size() > depth) onPath.insert(levels.back().item);
      if (dstat == 0 && *mfail == 0 && c.pastRange) dstat = c.refusePastRange(label, mfail);
      continue;
    }
    if (levels.size() > 1) {
      dstat = closeLevel(c, top, mfail);
      if (!top.written) top.empties = addCapped(top.empties, 1);
      if (skip && !top.cut) walked.emplace(top.item, Walked{top.occurrences, top.empties});
    }
    if (dstat == 0 && *mfail == 0 && c.pastRange) dstat = c.refusePastRange(label, mfail);
    const Walked done{top.occurrences, top.empties};
    const bool cut = top.cut;
    onPath.erase(top.item);
    levels.pop_back();
    if (!levels.empty()) {
      Level& parent = levels.back();
      parent.occurrences = addCapped(parent.occurrences, done.occurrences);
      parent.empties = addCapped(parent.empties, done.empties);
      parent.cut = parent.cut || cut;
    }
    if (dstat == 0 && *mfail == 0) dstat = c.pieceDone(mfail);
  }
  return dstat;
}

// The occurrences that a walk of every occurrence from `item` meets, counted without
// composing a line (an item whose walk closed with no relation left out counts what it
// met before); past the budget the structure is refused.
PLTstatus countOccurrences(sysObjSet* mgr, sysObj* item, integer* mfail) {
  static const char label[] = "x7WriteViewProductStructure";
  struct Counted {
    sysObj* item;
    ListElements rels;
    int next;
    uint64_t occurrences;
    bool cut;
  };
  std::vector<Counted> levels;
  levels.push_back(Counted{item, ListElements(slot(item, "SUBASSRELATIONS")), 0, 0, false});
  std::unordered_set<sysObj*> onPath{item};
  std::unordered_map<sysObj*, uint64_t> walked;
  const uint64_t limit = WalkBudget(mgr).limit();
  uint64_t all = 0;
  while (!levels.empty()) {
    Counted& top = levels.back();
    if (top.next == top.rels.size()) {
      const uint64_t done = top.occurrences;
      const bool cut = top.cut;
      if (!cut && levels.size() > 1) walked.emplace(top.item, done);
      onPath.erase(top.item);
      levels.pop_back();
      if (!levels.empty()) {
        levels.back().occurrences = addCapped(levels.back().occurrences, done);
        levels.back().cut = levels.back().cut || cut;
      }
      continue;
    }
    const char* childKey = slot(sys_objset_obj_get(mgr, top.rels[top.next++]), "SUBASSRELATIONS");
    sysObj* child = childKey ? sys_objset_obj_get(mgr, childKey) : nullptr;
    if (!child) continue;
    if (onPath.count(child)) {
      top.cut = true;
      continue;
    }
    const auto w = walked.find(child);
    if (w != walked.end()) {
      top.occurrences = addCapped(top.occurrences, w->second);
      all = addCapped(all, w->second);
    } else {
      all = addCapped(all, 1);
      onPath.insert(child);
      levels.push_back(Counted{child, ListElements(slot(child, "SUBASSRELATIONS")), 0, 1, false});
    }
    if (all > limit) return tooManyOccurrences(label, all, mfail);
  }
  return 0;
}

// Whether a walk from `item` reaches some item object through more than one relation (a
// relation key listed twice included). Without one every item object is reached once, so
// the walk has no more occurrences than the set has objects and the budget cannot refuse
// it: the count is not needed.
bool reachedTwice(sysObjSet* mgr, sysObj* item) {
  std::unordered_set<sysObj*> reached;
  reached.reserve(static_cast<size_t>(sys_objset_obj_count(mgr)));
  reached.insert(item);
  std::vector<sysObj*> pending{item};
  while (!pending.empty()) {
    sysObj* top = pending.back();
    pending.pop_back();
    const ListElements rels(slot(top, "SUBASSRELATIONS"));
    for (int i = 0; i < rels.size(); ++i) {
      const char* childKey = slot(sys_objset_obj_get(mgr, rels[i]), "SUBASSRELATIONS");
      sysObj* child = childKey ? sys_objset_obj_get(mgr, childKey) : nullptr;
      if (!child) continue;
      if (!reached.insert(child).second) return true;
      pending.push_back(child);
    }
  }
  return false;
}

// The walk from "ROOT": the root's components, its children and the root reference last.
PLTstatus writeProductStructure(sysObjSet* mgr, SetOfStrings fileSet, const char* format, Pieces* out,
                                integer* mfail) {
  sysObj* root = sys_objset_obj_get(mgr, "ROOT");
  int counter = 1;
  const int rootId = counter++;
  counter = 3;  // id 2 is the fixed representation of the 3DXML footer
  // Both lists grow by an entry for most objects of the set.
  const size_t room = static_cast<size_t>(sys_objset_obj_count(mgr)) + 2;
  IdTable refs(room), insts(room);
  Ids ids;
  int written = 0;
  refs.put(keyOf(root), rootId);
  insts.put(itemKey("ROOT", "ROOT") + "@ROOT", rootId);
  Composer c{mgr, &counter, fileSet, &refs, &insts, format, out};
  PLTstatus dstat = 0;
  if (root && same(format, k3d) && reachedTwice(mgr, root)) dstat = countOccurrences(mgr, root, mfail);
  if (dstat == 0 && *mfail == 0 && root)
    dstat = writeDoccoms(c, root, keyOf(root), rootId, "ROOT", &written, ids.p, mfail);
  if (dstat == 0 && *mfail == 0 && root) dstat = writeChilds(c, root, rootId, ids.p, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = x7WriteViewReference(rootId, "CATIA-Workbench", fileSet, format, ids.p, mfail);
  return dstat;
}

PLTstatus argumentMissing(const char* label) { return uiShowFatalError(PLT_ERR_ARG, "argument", label, __LINE__); }

}  // namespace

extern "C" {

PLTstatus x7WriteViewHeader(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat, integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d)) return x7Write3DXMLHeader(vObjMgr, fileSet, mfail);
  if (same(viewFormat, kPlm)) return x7WritePLMXMLHeader(vObjMgr, fileSet, mfail);
  return 0;
}

PLTstatus x7WriteViewFooter(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat, integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d)) return x7Write3DXMLFooter(vObjMgr, fileSet, mfail);
  if (same(viewFormat, kPlm)) return x7WritePLMXMLFooter(vObjMgr, fileSet, mfail);
  return 0;
}

PLTstatus x7WriteViewReference(int id, VYDConstString description, SetOfStrings fileSet, VYDConstString viewFormat,
                               SetOfStrings childIds, integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d)) return x7Write3DXMLReference(id, description, fileSet, mfail);
  if (same(viewFormat, kPlm)) return x7WritePLMXMLReference(id, description, fileSet, childIds, mfail);
  return 0;
}

PLTstatus x7WriteViewInstance(int parentId, int instanceId, int referenceId, VYDConstString instName,
                              VYDConstString matrixString, VYDConstString partObid, VYDConstString wbObid,
                              int* counter, NVSET nvCusAttrs, SetOfStrings fileSet, VYDConstString viewFormat,
                              integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d))
    return x7Write3DXMLInstance(parentId, instanceId, referenceId, instName, matrixString, fileSet, mfail);
  if (same(viewFormat, kPlm)) {
    const int userData = (*counter)++;
    return x7WritePLMXMLInstance(parentId, instanceId, referenceId, userData, instName, matrixString, partObid, wbObid,
                                 nvCusAttrs, fileSet, mfail);
  }
  return 0;
}

PLTstatus x7WriteViewRep(int parentId, int instanceId, int referenceId, int instRepId, int refRepId,
                         VYDConstString instName, VYDConstString dcDescription, VYDConstString matrixString,
                         VYDConstString assocFile, NVSET nvCusAttrs, SetOfStrings fileSet, VYDConstString viewFormat,
                         integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d))
    return x7Write3DXMLRep(parentId, instanceId, referenceId, instRepId, refRepId, instName, dcDescription,
                           matrixString, assocFile, fileSet, mfail);
  if (same(viewFormat, kPlm))
    return x7WritePLMXMLRep(parentId, instanceId, referenceId, instRepId, refRepId, instName, dcDescription,
                            matrixString, assocFile, nvCusAttrs, fileSet, mfail);
  return 0;
}

PLTstatus x7WriteViewEmptyRep(int referenceId, int instRepId, int refRepId, SetOfStrings fileSet,
                              VYDConstString viewFormat, SetOfStrings childIds, integer* mfail) {
  *mfail = 0;
  if (same(viewFormat, k3d)) return x7Write3DXMLEmptyRep(referenceId, instRepId, refRepId, fileSet, childIds, mfail);
  if (same(viewFormat, kPlm)) return x7WritePLMXMLEmptyRep(referenceId, instRepId, refRepId, fileSet, childIds, mfail);
  return 0;
}

PLTstatus x7WriteViewDoccoms(sysObj* vActObj, sysObjSet* vObjMgr, int parentId, VYDConstString refName, int* counter,
                             SetOfStrings fileSet, NVSET* RefList, NVSET* InstList, int* bDoccomWritten,
                             VYDConstString viewFormat, SetOfStrings childIds, integer* mfail) {
  static const char label[] = "x7WriteViewDoccoms";
  if (!vObjMgr || !counter || !RefList || !InstList || !bDoccomWritten || !childIds || !mfail)
    return argumentMissing(label);
  *mfail = 0;
  *bDoccomWritten = 0;
  if (!vActObj) return 0;
  ListedIds insts(InstList);
  Composer c{vObjMgr, counter, fileSet, nullptr, &insts.table(), viewFormat};
  PLTstatus dstat =
      writeDoccoms(c, vActObj, keyOf(vActObj), parentId, refName ? refName : "", bDoccomWritten, childIds, mfail);
  if (dstat == 0 && *mfail == 0 && c.pastRange) dstat = c.refusePastRange(label, mfail);
  const PLTstatus kept = insts.writeBack();
  return dstat ? dstat : kept;
}

PLTstatus x7WriteViewChilds(sysObj* vActObj, sysObjSet* vObjMgr, int parentId, int* counter, SetOfStrings fileSet,
                            NVSET* RefList, NVSET* InstList, VYDConstString viewFormat, SetOfStrings childIds,
                            integer* mfail) {
  static const char label[] = "x7WriteViewChilds";
  if (!vObjMgr || !counter || !RefList || !InstList || !childIds || !mfail) return argumentMissing(label);
  *mfail = 0;
  if (!vActObj) return 0;
  ListedIds refs(RefList), insts(InstList);
  Composer c{vObjMgr, counter, fileSet, &refs.table(), &insts.table(), viewFormat};
  PLTstatus dstat = writeChilds(c, vActObj, parentId, childIds, mfail);
  for (ListedIds* l : {&refs, &insts}) {
    const PLTstatus kept = l->writeBack();
    if (dstat == 0) dstat = kept;
  }
  return dstat;
}

PLTstatus x7WriteViewProductStructure(sysObjSet* vObjMgr, SetOfStrings fileSet, VYDConstString viewFormat,
                                      integer* mfail) {
  static const char label[] = "x7WriteViewProductStructure";
  *mfail = 0;
  if (!known(viewFormat)) return 0;
  PLTstatus dstat = writeProductStructure(vObjMgr, fileSet, viewFormat, nullptr, mfail);
  if (dstat) feput_trace_failed(label, "the product structure");
  return dstat;
}

PLTstatus x7WriteViewFile(sysObjSet* vObjMgr, VYDConstString dhost, VYDConstString duser, VYDConstString viewer_file,
                          VYDConstString viewFormat, integer* mfail) {
  static const char label[] = "x7WriteViewFile";
  *mfail = 0;
  feput_trace_start(label);
  Ids fileSet(low_set_create_str(kPieceLines + 64));
  integer code = -1;
  if (osAccess(dhost, duser, viewer_file, PLT_OS_WRITE, &code) == 0 && code == 0)
    osRemove(dhost, duser, viewer_file);  // an old file that cannot go makes the creation fail
  // The file is made new under its name and written through its own handle, so that
  // nothing someone else puts under the name, first or between two pieces, is written
  // through; it stays under its name for the viewer.
  x7::TempFile file;
  ftStatus_t ft = -1;
  PLTstatus dstat = 0;
  if (ftTempCreateMode(dhost, duser, viewer_file, 0, 0666, file.out(), &ft) != 0 || ft != 0) {
    feput_trace(label, "Error creating viewing File");
    *mfail = kFailed;
  }
  Pieces out{file.get()};
  if (*mfail == 0 && same(viewFormat, kPlm)) dstat = x7SyncInstances(vObjMgr, mfail);
  if (dstat == 0 && *mfail == 0 && feput_check_debug()) sys_objset_file_write1_stream(vObjMgr, stdout);
  if (dstat == 0 && *mfail == 0) dstat = x7WriteViewHeader(vObjMgr, fileSet.p, viewFormat, mfail);
  if (dstat == 0 && *mfail == 0 && known(viewFormat)) {
    dstat = writeProductStructure(vObjMgr, fileSet.p, viewFormat, &out, mfail);
    if (dstat) feput_trace_failed(label, "the product structure");
  }
  if (dstat == 0 && *mfail == 0) dstat = x7WriteViewFooter(vObjMgr, fileSet.p, viewFormat, mfail);
  if (dstat == 0 && *mfail == 0) dstat = appendPiece(out, fileSet.p, mfail);
  if (file.get() && (dstat || *mfail) && out.handed) {
    // What was handed to the file goes again, whichever piece failed: a failed writing
    // leaves the file empty, made new again under its name.
    ftTempFree(file.get());
    *file.out() = nullptr;
    if (ftTempCreateMode(dhost, duser, viewer_file, 0, 0666, file.out(), &ft) != 0 || ft != 0)
      feput_trace(label, "Error while emptying viewing File");
  }
  if (file.get() && (ftTempKeep(file.get(), &ft) != 0 || ft != 0)) {
    feput_trace(label, "Error while writing viewing File");  // the name no longer leads to the file written
    if (dstat == 0 && *mfail == 0) *mfail = kFailed;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // extern "C"
