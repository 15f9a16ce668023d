// The level loads of a transfer's walk. The walk is depth first: a child's own level is
// loaded while its parent's level is still in force, so the loads nest and each keeps
// the entries it made.
#include "vyd/vydutil/x7toCat_levels.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "platform/msg/pltmess.h"
#include "plt/preload.h"
#include "plt/query.h"
#include "plt/set.h"
#include "plt/storestamp.h"
#include "sysutil/feput_debug.h"

using namespace g0tree;

namespace x7levels {

namespace {

struct Entry {
  ObjectPtr relation = nullptr;  // null: the store holds none
  int level = 0;
  PLTstoreStamp stamp{};
};

struct Loads {
  std::unordered_map<std::string, Entry> byObid;
  int nextLevel = 1;
  ~Loads() { clear(); }
  void clear() {
    for (auto& [obid, e] : byObid) objDispose(e.relation);
    byObid.clear();
  }
};

Loads& loads() {
  static Loads l;
  return l;
}

// The stored objects of `cls` (and below) with one of the OBIDs, by OBID; the session's
// database scope applies as to any query of the store.
PLTstatus queryByObids(const char* cls, const std::vector<std::string>& obids,
                       std::unordered_map<std::string, ObjectPtr>* found) {
  Strs values;
  values.p = low_set_create_str(static_cast<int>(obids.size()) + 1);
  for (const std::string& o : obids) low_set_add_str(values.p, o.c_str());
  SqlPtr select = nullptr;
  PLTstatus st = oiSqlCreateSelect(&select);
  if (st == 0) st = oiSqlWhereIN(&select, "OBID", values.p);
  SetOfObjects hits = nullptr;
  integer mfail = 0;
  if (st == 0) st = _QueryDbObject(cls, 0, cls, select, 0, 0, 1, &hits, &mfail);
  oiSqlDispose(&select);
  if (st == 0 && mfail != 0) st = static_cast<PLTstatus>(mfail);
  // The first hit of an OBID is the one a query by that OBID alone answers; the set's
  // other members are released here, the kept ones by the lookup.
  for (int i = 0; i < low_set_size(hits); ++i) {
    ObjectPtr hit = static_cast<ObjectPtr>(low_set_get(hits, i));
    const char* obid = st == 0 ? attr(hit, "OBID") : nullptr;
    if (obid && !found->count(obid)) (*found)[obid] = hit;
    else objDispose(hit);
  }
  low_set_destroy(&hits);
  return st;
}

// The OBIDs each once, in order, without empty ones.
std::vector<std::string> distinct(const std::vector<std::string>& obids) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const std::string& o : obids)
    if (!o.empty() && seen.insert(o).second) out.push_back(o);
  return out;
}

}  // namespace

Level::Level(const std::vector<std::string>& partObids) : id_(loads().nextLevel++) {
  const std::vector<std::string> wanted = distinct(partObids);
  PLTstoreStamp stamp{};
  if (wanted.empty() || dbStoreStamp(&stamp) != 0) return;
  std::unordered_map<std::string, ObjectPtr> found;
  PLTstatus st = queryByObids("Part", wanted, &found);
  PLTstoreStamp after{};
  const bool kept = st == 0 && dbStoreStamp(&after) == 0 && dbSameStoreStamp(&stamp, &after);
  for (auto& [obid, part] : found) {
    if (kept && dbPreloadKeep(part, &stamp) == 0) parts_.push_back(obid);
    objDispose(part);
  }
}

void Level::relations(const std::vector<std::string>& relObids) {
  const std::vector<std::string> wanted = distinct(relObids);
  PLTstoreStamp stamp{};
  if (wanted.empty() || dbStoreStamp(&stamp) != 0) return;
  std::unordered_map<std::string, ObjectPtr> found;
  PLTstatus st = queryByObids("AssmStrc", wanted, &found);
  std::vector<std::string> missing;
  for (const std::string& o : wanted)
    if (!found.count(o)) missing.push_back(o);
  if (st == 0 && !missing.empty()) st = queryByObids("g2PEStrc", missing, &found);
  PLTstoreStamp after{};
  // A read that failed, or a store that changed while it read, leaves the lookups to the store.
  if (st != 0 || dbStoreStamp(&after) != 0 || !dbSameStoreStamp(&stamp, &after)) {
    feput_trace("x7levels", "level of %zu relations not loaded (status %d)", wanted.size(), st);
    for (auto& [obid, rel] : found) objDispose(rel);
    return;
  }
  Loads& l = loads();
  for (const std::string& o : wanted) {
    auto it = found.find(o);
    Entry& e = l.byObid[o];
    objDispose(e.relation);
    e.relation = it == found.end() ? nullptr : it->second;
    e.level = id_;
    e.stamp = stamp;
  }
}

Level::~Level() {
  for (const std::string& obid : parts_) dbPreloadDrop(obid.c_str());
  Loads& l = loads();
  for (auto it = l.byObid.begin(); it != l.byObid.end();) {
    if (it->second.level != id_) {
      ++it;
      continue;
    }
    objDispose(it->second.relation);
    it = l.byObid.erase(it);
  }
}

bool storedRelation(const char* relObid, ObjectPtr* relation) {
  Loads& l = loads();
  if (!relObid || l.byObid.empty()) return false;
  auto it = l.byObid.find(relObid);
  if (it == l.byObid.end()) return false;
  PLTstoreStamp now{};
  if (dbStoreStamp(&now) != 0 || !dbSameStoreStamp(&now, &it->second.stamp)) {
    // Written since: every load is older than now, none answers any more.
    l.clear();
    return false;
  }
  *relation = nullptr;
  return !it->second.relation || objCopy(it->second.relation, relation) == 0;
}

}  // namespace x7levels
