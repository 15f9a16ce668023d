// The platform's revision order and its expansions in a configuration context:
// CompareRevisions, ExpSetForUses and ExpSetForUsdBy (one indexed query for the relations
// of a whole set), ValidateForExpandCtxt and GetBothItemObjOfRel. The assembly structure
// is stored between a revision and the master of its child; a context resolves a master
// to the one revision it sees, so an expansion hands out revisions, never masters.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "internal.h"
#include "plt/context.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/objlist.h"
#include "plt/set.h"
#include "plt/relation.h"
#include "plt/sys.h"

namespace {

using plt::arg;

const char kStructure[] = "AssmStrc";         // stored: Left the revision, Right the child's master
const char kRevisionOfMaster[] = "ItmRvPsm";  // stored: Left a revision, Right its master
const char kMaster[] = "PartMstr";
const char kRevRev[] = "AsRevRev";  // handed out in memory: Left and Right both revisions
const char* const kMatrix[] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14", "TMatrix21", "TMatrix22",
                               "TMatrix23", "TMatrix24", "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                               "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};

bool under(const std::string& cls, const char* ancestor) {
  int flag = 0;
  return !cls.empty() && ulyIsSubClass(ancestor, cls.c_str(), &flag) == 0 && flag;
}

std::string classOf(ObjectPtr o) {
  string c = nullptr;
  if (o) objGetClass(o, &c);
  return plt::orEmpty(c);
}

// Steps the stored relations of `relClass` and below whose `end` ("Left" or "Right") is
// one of the OBIDs, in creation order, handing each row of `select` (columns of the
// relation `o` and of what `joins` adds to it) to `row`: one query for the whole set (in chunks the engine's variable
// limit allows), within the session's database scope. The rows of a chunk are taken before
// `row` sees them, so that it may load objects on the same connection.
template <class Row>
PLTstatus eachRelationAt(const char* relClass, const char* end, const std::vector<std::string>& obids,
                         const char* select, const char* joins, int columns, Row row) {
  plt::Home* h = plt::home();
  if (!h || !h->db) return PLT_ERR_NOTFOUND;
  if (!plt::findClass(h->meta, relClass)) return PLT_ERR_NOTFOUND;
  const auto classes = plt::classAndSubclasses(h->meta, relClass);
  const size_t kChunk = 20000;
  for (size_t from = 0; from < obids.size(); from += kChunk) {
    const size_t to = std::min(obids.size(), from + kChunk);
    std::vector<std::string> params{end};
    std::string sql = std::string("SELECT ") + select + " FROM attrs a JOIN objects o ON o.obid = a.obid" + joins +
                      " WHERE a.name = ?1 AND a.value IN (";
    for (size_t i = from; i < to; ++i) {
      params.push_back(obids[i]);
      sql += (i > from ? ",?" : "?") + std::to_string(params.size());
    }
    sql += ") AND o.class IN (";
    for (size_t i = 0; i < classes.size(); ++i) {
      params.push_back(classes[i]);
      sql += (i ? ",?" : "?") + std::to_string(params.size());
    }
    sql += ")";
    std::vector<std::string> scope;
    sql += plt::scopeCondition(scope, static_cast<int>(params.size()) + 1);
    params.insert(params.end(), scope.begin(), scope.end());
    sql += " ORDER BY o.seq";
    plt::Stmt q = plt::cachedStmt(h->db, sql);
    if (!q) return PLT_ERR_DB;
    for (size_t i = 0; i < params.size(); ++i)
      sqlite3_bind_text(q.get(), static_cast<int>(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::vector<std::string>> found;
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
      std::vector<std::string>& r = found.emplace_back(columns);
      for (int c = 0; c < columns; ++c) {
        const unsigned char* v = sqlite3_column_text(q.get(), c);
        if (v) r[c] = reinterpret_cast<const char*>(v);
      }
    }
    if (rc != SQLITE_DONE) return PLT_ERR_DB;
    for (const std::vector<std::string>& r : found)
      if (PLTstatus st = row(r)) return st;
  }
  return 0;
}

// The stored relations of `relClass` and below whose `end` is one of the OBIDs, loaded.
PLTstatus relationsAt(const char* relClass, const char* end, const std::vector<std::string>& obids,
                      std::vector<ObjectPtr>* out) {
  return eachRelationAt(relClass, end, obids, "o.obid", "", 1, [&](const std::vector<std::string>& r) {
    ObjectPtr o = nullptr;
    PLTstatus st = dbLoadObject(r[0].c_str(), &o);
    if (st == 0) out->push_back(o);
    return st;
  });
}

// The two ends of those relations, for links read for their ends alone: nothing of them is
// loaded. An end that is not set reads as empty, as it does on a loaded relation.
struct Ends {
  std::string left, right;
};
PLTstatus endsAt(const char* relClass, const char* end, const std::vector<std::string>& obids,
                 std::vector<Ends>* out) {
  static const char kJoins[] =
      " LEFT JOIN attrs l ON l.obid = o.obid AND l.name = 'Left'"
      " LEFT JOIN attrs r ON r.obid = o.obid AND r.name = 'Right'";
  return eachRelationAt(relClass, end, obids, "l.value, r.value", kJoins, 2, [&](const std::vector<std::string>& r) {
    out->push_back(Ends{r[0], r[1]});
    return PLTstatus{0};
  });
}

void disposeAll(std::vector<ObjectPtr>& v) {
  for (ObjectPtr o : v) objDispose(o);
  v.clear();
}

// Loads each OBID once; an end that is gone is left out of the map.
PLTstatus loadOnce(const std::vector<std::string>& obids, std::map<std::string, ObjectPtr>* loaded) {
  for (const std::string& id : obids) {
    if (id.empty() || loaded->count(id)) continue;
    ObjectPtr o = nullptr;
    PLTstatus st = dbLoadObject(id.c_str(), &o);
    if (st == PLT_ERR_NOTFOUND) continue;
    if (st) return st;
    (*loaded)[id] = o;
  }
  return 0;
}

void disposeAll(std::map<std::string, ObjectPtr>& m) {
  for (auto& [id, o] : m) objDispose(o);
  m.clear();
}

// The context's view: an unscoped context sees every database, a scoped one the objects
// whose CurDbName is in its scope.
bool contextSees(ObjectPtr ctx, ObjectPtr obj) {
  if (!ctx) return true;
  if (plt::textOf(ctx, "DbScoped") != "+") return true;
  SetOfStrings scope = nullptr;
  objListGetList(ctx, "DbScope", &scope);
  const std::string db = plt::textOf(obj, "CurDbName");
  for (int i = 0; i < low_set_size(scope); ++i)
    if (db == low_set_get_str(scope, i)) return true;
  return false;
}

int compareRevisions(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The revision of each master that the context selects: the highest Revision, then the
// highest Sequence, among the revisions it sees. One query for all masters.
PLTstatus selectRevisions(ObjectPtr ctx, const std::vector<std::string>& masters,
                          std::map<std::string, ObjectPtr>* chosen) {
  // The links are read for their two ends alone.
  std::vector<std::string> revIds, masterOf;
  {
    std::vector<Ends> links;
    PLTstatus st = endsAt(kRevisionOfMaster, "Right", masters, &links);
    if (st) return st;
    revIds.reserve(links.size());
    masterOf.reserve(links.size());
    for (Ends& l : links) {
      revIds.push_back(std::move(l.left));
      masterOf.push_back(std::move(l.right));
    }
  }
  std::map<std::string, ObjectPtr> revisions;
  PLTstatus st = loadOnce(revIds, &revisions);
  // A loaded revision is taken as it is by the last link that reaches it, which no one
  // else then holds; an earlier link to it (a revision of two masters) takes a copy.
  std::map<std::string, int> linksTo;
  for (const std::string& id : revIds) ++linksTo[id];
  for (size_t i = 0; st == 0 && i < revIds.size(); ++i) {
    auto r = revisions.find(revIds[i]);
    if (r == revisions.end()) continue;
    const bool last = --linksTo[revIds[i]] == 0;
    ObjectPtr revision = r->second;
    if (!contextSees(ctx, revision)) continue;
    ObjectPtr& best = (*chosen)[masterOf[i]];
    if (best) {
      int c = compareRevisions(plt::textOf(revision, "Revision"), plt::textOf(best, "Revision"));
      if (c == 0) c = compareRevisions(plt::textOf(revision, "Sequence"), plt::textOf(best, "Sequence"));
      if (c <= 0) continue;
      objDispose(best);
      best = nullptr;
    }
    if (last) {
      best = revision;
      revisions.erase(r);
    } else {
      st = objCopy(revision, &best);
    }
  }
  for (auto it = chosen->begin(); it != chosen->end();)
    it = it->second ? std::next(it) : chosen->erase(it);
  disposeAll(revisions);
  return st;
}

// The in-memory assembly revision relation of one structure relation.
PLTstatus revRev(ObjectPtr structure, const std::string& left, const std::string& right, bool alone, ObjectPtr* out) {
  *out = nullptr;
  ObjectPtr rel = nullptr;
  string obid = nullptr;
  PLTstatus st = objNew(kRevRev, &rel);
  if (st == 0) st = sysGetTempName("", &obid);
  if (st == 0) st = objSetAttribute(rel, "OBID", obid);
  nlsStrFree(obid);
  if (st == 0) st = objSetAttribute(rel, "Left", left.c_str());
  if (st == 0) st = objSetAttribute(rel, "Right", right.c_str());
  for (const char* m : kMatrix) {
    string v = nullptr;
    if (st == 0 && objGetAttribute(structure, m, &v) == 0 && v) st = objSetAttribute(rel, m, v);
  }
  // Both names give the structure relation, which callers only read: one object serves
  // both, as a tree holds one such relation an item while it is built. The relation that
  // leads to one end alone is the loaded one itself, which no one else holds.
  ObjectPtr assoc = structure;
  if (!alone) {
    if (st == 0) st = objSetObject(rel, "AssocRelationObj", structure);
    if (st == 0) st = objGetObject(rel, "AssocRelationObj", &assoc);
  } else if (st == 0) {
    st = plt::holdShared(rel, "AssocRelationObj", assoc);
  }
  if (st == 0) st = plt::holdShared(rel, "g0AssocRelObj", assoc);
  if (st) {
    objDispose(rel);
    return st;
  }
  *out = rel;
  return 0;
}

struct Expansion {
  const char* relClass;
  SetOfObjects members;
  bool down;  // from the left end to the right end
  ObjectPtr ctx;
  SetOfObjects* objs;
  SetOfObjects* rels;
};

PLTstatus add(Expansion& e, ObjectPtr obj, ObjectPtr rel) {
  PLTstatus st = ulyCopyObjectToSet(e.objs, obj);
  if (st == 0) st = ulyAddObjectToSet(e.rels, rel);
  else objDispose(rel);
  return st;
}

std::vector<std::string> memberIds(SetOfObjects members) {
  std::vector<std::string> v;
  for (int i = 0; i < low_set_size(members); ++i) {
    const std::string id = plt::obidOf(static_cast<ObjectPtr>(low_set_get(members, i)));
    if (!id.empty()) v.push_back(id);
  }
  return v;
}

// Down: structure relations of the assemblies, each child master resolved to the revision
// the context selects. Up: the masters of the given revisions, then the structure
// relations that use them, whose Left is the using revision.
PLTstatus expandStructure(Expansion& e) {
  std::vector<std::string> ids = memberIds(e.members);
  std::vector<Ends> masterLinks;
  PLTstatus st = 0;
  if (!e.down) {
    st = endsAt(kRevisionOfMaster, "Left", ids, &masterLinks);
    ids.clear();
    for (const Ends& l : masterLinks) ids.push_back(l.right);
  }
  std::vector<ObjectPtr> structure;
  if (st == 0) st = relationsAt(kStructure, e.down ? "Left" : "Right", ids, &structure);
  std::map<std::string, ObjectPtr> ends;
  if (st == 0 && e.down) {
    std::vector<std::string> masters;
    for (ObjectPtr s : structure) masters.push_back(plt::textOf(s, "Right"));
    st = selectRevisions(e.ctx, masters, &ends);
  } else if (st == 0) {
    std::vector<std::string> users;
    for (ObjectPtr s : structure) users.push_back(plt::textOf(s, "Left"));
    st = loadOnce(users, &ends);
  }
  std::map<std::string, int> usesOf;  // down: the relations still to come to each part
  if (e.down)
    for (ObjectPtr s : structure) {
      auto end = ends.find(plt::textOf(s, "Right"));
      if (end != ends.end()) ++usesOf[end->first];
    }
  // Up, each structure relation leads from a master back to the revisions given.
  std::multimap<std::string, std::string> revisionsOfMaster;
  for (const Ends& l : masterLinks) revisionsOfMaster.emplace(l.right, l.left);
  for (size_t i = 0; st == 0 && i < structure.size(); ++i) {
    ObjectPtr s = structure[i];
    const std::string left = plt::textOf(s, "Left"), right = plt::textOf(s, "Right");
    auto end = ends.find(e.down ? right : left);
    if (end == ends.end()) continue;
    if (!e.down && !contextSees(e.ctx, end->second)) continue;
    if (e.down) {
      ObjectPtr rel = nullptr;
      st = revRev(s, left, plt::obidOf(end->second), true, &rel);
      // The last relation to a part takes the loaded part itself, the others a copy each.
      if (st == 0 && --usesOf[end->first] == 0) {
        st = ulyAddObjectToSet(e.rels, rel);
        if (st == 0) st = ulyAddObjectToSet(e.objs, end->second);
        else objDispose(rel);
        if (st == 0) ends.erase(end);
      } else if (st == 0) {
        st = add(e, end->second, rel);
      }
      continue;
    }
    auto range = revisionsOfMaster.equal_range(right);
    for (auto r = range.first; st == 0 && r != range.second; ++r) {
      ObjectPtr rel = nullptr;
      st = revRev(s, left, r->second, false, &rel);
      if (st == 0) st = add(e, end->second, rel);
    }
  }
  disposeAll(structure);
  disposeAll(ends);
  return st;
}

// Any other relation class: its stored relations, each carrying itself; an end that is a
// master stands for the revision the context selects.
PLTstatus expandPlain(Expansion& e) {
  std::vector<ObjectPtr> found;
  PLTstatus st = relationsAt(e.relClass, e.down ? "Left" : "Right", memberIds(e.members), &found);
  std::vector<std::string> otherIds;
  for (ObjectPtr r : found) otherIds.push_back(plt::textOf(r, e.down ? "Right" : "Left"));
  std::map<std::string, ObjectPtr> others;
  if (st == 0) st = loadOnce(otherIds, &others);
  std::vector<std::string> masters;
  for (auto& [id, o] : others)
    if (under(classOf(o), kMaster)) masters.push_back(id);
  std::map<std::string, ObjectPtr> revisions;
  if (st == 0 && !masters.empty()) st = selectRevisions(e.ctx, masters, &revisions);
  for (size_t i = 0; st == 0 && i < found.size(); ++i) {
    auto o = others.find(otherIds[i]);
    if (o == others.end()) continue;
    ObjectPtr end = o->second;
    if (under(classOf(end), kMaster)) {
      auto r = revisions.find(otherIds[i]);
      if (r == revisions.end()) continue;
      end = r->second;
    }
    ObjectPtr rel = nullptr;
    st = objCopy(found[i], &rel);
    if (st == 0) st = objSetObject(rel, "AssocRelationObj", found[i]);
    if (st == 0) st = add(e, end, rel);
    else objDispose(rel);
  }
  disposeAll(found);
  disposeAll(others);
  disposeAll(revisions);
  return st;
}

// (className, objSet, relationship, dialogObj, ctxObj, flag, objs out, rels out, mfail)
PLTstatus expandSet(void** a, bool uses) {
  Expansion e{arg<PLTconstString>(a, 0), arg<SetOfObjects>(a, 1), uses, arg<ObjectPtr>(a, 4),
              arg<SetOfObjects*>(a, 6), arg<SetOfObjects*>(a, 7)};
  PLTconstString relationship = arg<PLTconstString>(a, 2);
  *arg<integer*>(a, 8) = 0;
  if (!e.relClass || !relationship || !e.objs || !e.rels) return PLT_ERR_ARG;
  *e.objs = nullptr;
  *e.rels = nullptr;
  MetaPtr meta = nullptr;
  int side = 0;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = metaGetRelationshipSide(meta, e.relClass, relationship, &side);
  if (st) return st;
  if (side == 0) return PLT_ERR_NOTFOUND;
  e.down = side == 1;
  plt::ReadSnapshot snapshot;
  st = under(e.relClass, kRevRev) ? expandStructure(e) : expandPlain(e);
  if (st) {
    ulyObjDisposeAll(e.objs);
    ulyObjDisposeAll(e.rels);
  }
  return st;
}

PLTstatus expSetForUses(void** a) { return expandSet(a, true); }
PLTstatus expSetForUsdBy(void** a) { return expandSet(a, false); }

// (className, rev1, rev2, result out, mfail)
PLTstatus compareRevisionsMsg(void** a) {
  integer* result = arg<integer*>(a, 3);
  *arg<integer*>(a, 4) = 0;
  if (!result) return PLT_ERR_ARG;
  *result = compareRevisions(plt::orEmpty(arg<PLTconstString>(a, 1)), plt::orEmpty(arg<PLTconstString>(a, 2)));
  return 0;
}

// (this, ctxObj, mfail): refused by mfail when the context does not see the object.
PLTstatus validateForExpandCtxt(void** a) {
  ObjectPtr self = arg<ObjectPtr>(a, 0);
  integer* mfail = arg<integer*>(a, 2);
  *mfail = 0;
  if (!self) return PLT_ERR_ARG;
  if (!contextSees(arg<ObjectPtr>(a, 1), self)) *mfail = 1001;
  return 0;
}

// (this, leftObj out, rightObj out, mfail): stored copies of both ends; an end that is not
// stored is null.
PLTstatus getBothItemObjOfRel(void** a) {
  ObjectPtr rel = arg<ObjectPtr>(a, 0);
  ObjectPtr* left = arg<ObjectPtr*>(a, 1);
  ObjectPtr* right = arg<ObjectPtr*>(a, 2);
  *arg<integer*>(a, 3) = 0;
  if (!rel || !left || !right) return PLT_ERR_ARG;
  *left = *right = nullptr;
  PLTstatus st = 0;
  for (auto [end, out] : {std::pair{"Left", left}, std::pair{"Right", right}}) {
    const std::string id = plt::textOf(rel, end);
    if (id.empty()) continue;
    st = dbLoadObject(id.c_str(), out);
    if (st == PLT_ERR_NOTFOUND) st = 0;
    if (st) break;
  }
  if (st) {
    objDispose(*left);
    objDispose(*right);
    *left = *right = nullptr;
  }
  return st;
}

struct Row {
  const char* key;
  methodPtr_t entry;
};

const Row kRows[] = {
    {"PltRootCompareRevisions", compareRevisionsMsg},
    {"PltRootExpSetForUsdBy", expSetForUsdBy},
    {"PltRootExpSetForUses", expSetForUses},
    {"PltRootGetBothItemObjOfRel", getBothItemObjOfRel},
    {"PltRootValidateForExpandCtxt", validateForExpandCtxt},
};

PLTstatus contextLookup(char* key, methodPtr_t* entry) {
  for (const Row& r : kRows)
    if (std::strcmp(key, r.key) == 0) {
      *entry = r.entry;
      return 0;
    }
  return PLT_ERR_NOMETHOD;
}

// The messages are there as soon as the platform library is loaded.
const int kRegistered = msgRegisterGetMethodPtr(contextLookup);

}  // namespace

extern "C" int pltCompareRevisions(PLTconstString a, PLTconstString b) {
  (void)kRegistered;
  return compareRevisions(plt::orEmpty(a), plt::orEmpty(b));
}
