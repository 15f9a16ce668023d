// g0GenItm: the index of the held context's display relations by the OBID of the item each
// one shows. It stands for one list of one held context: another context, another turn of
// the held context, another list, or a list whose first element, size or element at the
// former end no longer fit builds it again; relations appended since it was taken are
// added to it. Every position it answers is checked against the list as it stands, and a
// lookup that finds nothing builds the index again once before it answers nothing, so that
// a relation pointed at another item in place is found as the plain walk finds it.
#include "fep/src/g0GenItm_shown.h"

#include <string>
#include <unordered_map>

#include "fep/src/g0wb_support.h"

namespace {

struct Index {
  ObjectPtr ctx = nullptr;
  unsigned turn = 0;
  SetOfObjects list = nullptr;
  int size = 0;
  void* first = nullptr;
  void* last = nullptr;
  bool readable = true;
  std::unordered_map<std::string, std::vector<int>> byObid;
  std::vector<int> memberless;
};

Index& index() {
  static Index i;
  return i;
}

void dropIndex() { index() = Index{}; }

[[maybe_unused]] const bool kIndexDropped = msgRegisterEndOfMessage(dropIndex) == 0;

// The item a relation shows, as the walks read it: false when the relation cannot be read.
bool shownBy(ObjectPtr rel, ObjectPtr* member, string* obid) {
  *member = nullptr;
  *obid = nullptr;
  if (!rel || objGetObject(rel, "RightMember", member) != 0) return false;
  return !*member || objGetAttribute(*member, "OBID", obid) == 0;
}

void add(Index& x, int from) {
  const int n = low_set_size(x.list);
  for (int i = from; i < n && x.readable; ++i) {
    ObjectPtr member = nullptr;
    string obid = nullptr;
    if (!shownBy(static_cast<ObjectPtr>(low_set_get(x.list, i)), &member, &obid)) {
      x.readable = false;
    } else if (!member) {
      x.memberless.push_back(i);
    } else if (obid) {
      x.byObid[obid].push_back(i);
    }
  }
  x.size = n;
  x.first = low_set_get(x.list, 0);
  x.last = low_set_get(x.list, n - 1);
}

void build(Index& x, ObjectPtr ctx, unsigned turn, SetOfObjects list) {
  x = Index{};
  x.ctx = ctx;
  x.turn = turn;
  x.list = list;
  add(x, 0);
}

// The index fits the list as far as it was taken: relations appended since are added.
bool fits(Index& x, ObjectPtr ctx, unsigned turn, SetOfObjects list) {
  const int n = low_set_size(list);
  if (x.ctx != ctx || x.turn != turn || x.list != list || n < x.size) return false;
  if (x.size > 0 && (low_set_get(list, 0) != x.first || low_set_get(list, x.size - 1) != x.last)) return false;
  if (n > x.size) add(x, x.size);
  return true;
}

void answer(const Index& x, const char* obid, std::vector<int>& at, std::vector<int>& memberless) {
  at.clear();
  memberless.clear();
  auto it = x.byObid.find(obid);
  for (size_t k = 0; it != x.byObid.end() && k < it->second.size(); ++k) {
    ObjectPtr member = nullptr;
    string id = nullptr;
    const int i = it->second[k];
    if (shownBy(static_cast<ObjectPtr>(low_set_get(x.list, i)), &member, &id) && member && wbEqual(id, obid))
      at.push_back(i);
  }
  for (int i : x.memberless) {
    ObjectPtr member = nullptr;
    string id = nullptr;
    if (shownBy(static_cast<ObjectPtr>(low_set_get(x.list, i)), &member, &id) && !member) memberless.push_back(i);
  }
}

}  // namespace

namespace g0shown {

bool showing(ObjectPtr ctx, SetOfObjects list, const char* obid, std::vector<int>& at, std::vector<int>& memberless) {
  if (!ctx || !obid || msgNesting() < 1 || ctx != wbHeldCtx(nullptr)) return false;
  Index& x = index();
  const unsigned turn = wbHeldCtxTurn();
  const bool fresh = !fits(x, ctx, turn, list);
  if (fresh) build(x, ctx, turn, list);
  if (!x.readable) return false;
  answer(x, obid, at, memberless);
  if (!at.empty() || fresh) return true;
  build(x, ctx, turn, list);
  if (!x.readable) return false;
  answer(x, obid, at, memberless);
  return true;
}

}  // namespace g0shown
