// The headless browser tree: per session, the objects shown below each parent with the
// relationship that reaches them, how often each was redrawn, and the name,
// icons and mark each was last drawn with. Parents and children are known by OBID; a child
// may be shown below several parents.
#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "plt/browser.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"

namespace {

// A tree of an assembly's size shows a few relationships: each is kept once (the relations
// that reach the objects are in the session's record of the levels), and the OBID is the
// one of what the object was drawn with, which stays as long as the tree.
struct Shown {
  const std::string* obid;
  const std::string* relationship;
};

const std::string* keptRelationship(const char* relationship) {
  static std::set<std::string> kept;
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  return &*kept.emplace(relationship).first;
}

// What an object was last drawn with: its DisplayedName, its DisplayedIcons entries as
// NAME=VALUE lines, and the value of the attribute that its class's BrowserMarkAttrC
// constant names as its mark (none when the class names none).
struct Drawn {
  std::string name, icons, mark;
};

// The children shown below one parent, in display order, with the place of each by its
// kept OBID (one kept text per OBID), so that showing a child again below a wide parent
// does not walk its children. A child taken out leaves a hole (a null OBID), which every
// reader passes over, until the holes outnumber the children left; then the children close
// up and their places are numbered again. Taking K of W children out so costs about W + K,
// whether one call takes them all or each call takes one.
struct Level {
  std::vector<Shown> kids;
  std::unordered_map<const std::string*, size_t> places;  // the children left, no holes
  size_t holes = 0;
};

struct Tree {
  std::unordered_map<std::string, Drawn> drawn;
  std::unordered_map<std::string, Level> below;                     // parent -> children
  std::unordered_map<std::string, std::vector<std::string>> above;  // child -> parents
  std::vector<std::string> firstExpanded;                           // parents, in order
  std::unordered_map<std::string, int> redraws;
};

std::map<std::string, Tree>& trees() {
  static std::map<std::string, Tree> t;
  return t;
}

Tree* sessionTree() {
  plt::Session* s = plt::currentSession();
  return s ? &trees()[s->name] : nullptr;
}

std::string obidOf(void* obj) { return plt::obidOf(static_cast<ObjectPtr>(obj)); }

// The kept OBID of an object without one.
const std::string kNoObid;

// The kept text of `obid`, by which the levels place it; null for one never drawn, which
// no level shows.
const std::string* keptObid(const Tree& t, const std::string& obid) {
  if (obid.empty()) return &kNoObid;
  auto it = t.drawn.find(obid);
  return it == t.drawn.end() ? nullptr : &it->first;
}

// The children close up in their order. The places are built anew, sized for the
// children left: a level once wide keeps no table of its former width.
void closeUp(Level& level) {
  size_t left = 0;
  for (const Shown& s : level.kids)
    if (s.obid) level.kids[left++] = s;
  level.kids.resize(left);
  std::unordered_map<const std::string*, size_t> places;
  places.reserve(left);
  for (size_t i = 0; i < left; ++i) places.emplace(level.kids[i].obid, i);
  level.places.swap(places);
  level.holes = 0;
}

void takeOutOf(Level& level, const std::string* obid) {
  auto at = level.places.find(obid);
  if (at == level.places.end()) return;
  level.kids[at->second].obid = nullptr;
  level.places.erase(at);
  if (++level.holes > level.places.size()) closeUp(level);
}

void eraseOne(std::vector<std::string>& v, const std::string& s) {
  auto it = std::find(v.begin(), v.end(), s);
  if (it != v.end()) v.erase(it);
}

// Takes `obid` out below every parent and, with it, what is shown below it.
void removeShown(Tree& t, const std::string& obid) {
  auto up = t.above.find(obid);
  if (up != t.above.end()) {
    const std::string* kept = keptObid(t, obid);
    for (const std::string& parent : up->second) {
      auto level = t.below.find(parent);
      if (level != t.below.end() && kept) takeOutOf(level->second, kept);
    }
    t.above.erase(up);
  }
  auto down = t.below.find(obid);
  if (down == t.below.end()) return;
  std::vector<Shown> kids = std::move(down->second.kids);
  t.below.erase(down);
  for (const Shown& k : kids) {
    if (!k.obid) continue;
    auto ku = t.above.find(*k.obid);
    if (ku != t.above.end()) eraseOne(ku->second, obid);
    if (ku == t.above.end() || ku->second.empty()) removeShown(t, *k.obid);
  }
}

Drawn drawnFace(ObjectPtr obj) {
  Drawn d;
  d.name = plt::textOf(obj, "DisplayedName");
  int n = 0;
  if (objNameValueSize(obj, "DisplayedIcons", &n) != 0) n = 0;
  for (int i = 0; i < n; ++i) {
    string name = nullptr, value = nullptr;
    if (objNameValueGet_byi(obj, "DisplayedIcons", i, &name, &value) == 0 && name)
      d.icons += (d.icons.empty() ? "" : "\n") + std::string(name) + "=" + plt::orEmpty(value);
  }
  string cls = nullptr, markAttr = nullptr;
  plt::Home* h = plt::home();
  if (h && objGetClass(obj, &cls) == 0 && metaGetConstant(h->meta, cls, "BrowserMarkAttrC", &markAttr) == 0 &&
      markAttr && *markAttr)
    d.mark = plt::textOf(obj, markAttr);
  return d;
}

// The object's face is kept by its OBID; that kept OBID (an empty one for an object without).
const std::string* draw(Tree& t, void* obj) {
  std::string id = obidOf(obj);
  if (id.empty()) return &kNoObid;
  auto kept = t.drawn.try_emplace(std::move(id)).first;
  kept->second = drawnFace(static_cast<ObjectPtr>(obj));
  return &kept->first;
}

void dump(const Tree& t, const std::string& parent, int depth, std::string& out, std::vector<std::string>& path) {
  auto it = t.below.find(parent);
  if (it == t.below.end()) return;
  for (const Shown& s : it->second.kids) {
    if (!s.obid) continue;
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += *s.obid + " (" + *s.relationship + ")\n";
    if (std::find(path.begin(), path.end(), *s.obid) != path.end()) continue;  // a cycle is shown once
    path.push_back(*s.obid);
    dump(t, *s.obid, depth + 1, out, path);
    path.pop_back();
  }
}

}  // namespace

extern "C" {

PLTstatus uiExpandObject(SetOfObjects objects, SetOfObjects relations, ObjectPtr parent,
                         PLTconstString relationship) {
  if (!objects || !relations || !parent || !relationship) return PLT_ERR_ARG;
  if (low_set_size(objects) != low_set_size(relations)) return PLT_ERR_ARG;
  Tree* t = sessionTree();
  if (!t) return PLT_ERR_NOTFOUND;
  plt::recordExpansion(objects, relations, parent, relationship);
  const std::string p = obidOf(parent);
  if (t->below.find(p) == t->below.end()) t->firstExpanded.push_back(p);
  Level& level = t->below[p];
  auto& kids = level.kids;
  auto& places = level.places;
  const std::string* kept = keptRelationship(relationship);
  for (int i = 0; i < low_set_size(objects); ++i) {
    Shown s{draw(*t, low_set_get(objects, i)), kept};
    auto same = places.find(s.obid);
    if (same != places.end()) {
      kids[same->second] = s;
      continue;
    }
    places.emplace(s.obid, kids.size());
    kids.push_back(s);
    t->above[*s.obid].push_back(p);
  }
  return 0;
}

PLTstatus uiReplaceObjects(SetOfObjects objects) {
  Tree* t = sessionTree();
  if (!t) return PLT_ERR_NOTFOUND;
  for (int i = 0; i < low_set_size(objects); ++i) {
    ++t->redraws[obidOf(low_set_get(objects, i))];
    draw(*t, low_set_get(objects, i));
  }
  return 0;
}

PLTstatus uiRemoveObjects(SetOfObjects objects) {
  Tree* t = sessionTree();
  if (!t) return PLT_ERR_NOTFOUND;
  for (int i = 0; i < low_set_size(objects); ++i) removeShown(*t, obidOf(low_set_get(objects, i)));
  return 0;
}

PLTstatus uiBrowserTree(string* text) {
  if (!text) return PLT_ERR_ARG;
  *text = nullptr;
  Tree* t = sessionTree();
  if (!t) return PLT_ERR_NOTFOUND;
  std::string out;
  for (const std::string& root : t->firstExpanded) {
    if (t->above.count(root) || !t->below.count(root) || t->below[root].places.empty()) continue;
    out += root + "\n";
    std::vector<std::string> path{root};
    dump(*t, root, 1, out, path);
  }
  *text = nlsStrDup(out.c_str());
  return 0;
}

PLTstatus uiBrowserChildren(PLTconstString parent, string* text) {
  if (!parent || !text) return PLT_ERR_ARG;
  *text = nullptr;
  Tree* t = sessionTree();
  if (!t) return PLT_ERR_NOTFOUND;
  std::string out;
  auto it = t->below.find(parent);
  if (it != t->below.end())
    for (const Shown& s : it->second.kids)
      if (s.obid) out += (out.empty() ? "" : "\n") + *s.obid;
  *text = nlsStrDup(out.c_str());
  return 0;
}

int uiBrowserRedraws(PLTconstString obid) {
  Tree* t = sessionTree();
  if (!t || !obid) return 0;
  auto it = t->redraws.find(obid);
  return it == t->redraws.end() ? 0 : it->second;
}

PLTstatus uiBrowserDrawn(PLTconstString obid, string* name, string* icons, string* mark) {
  if (!obid || !name || !icons || !mark) return PLT_ERR_ARG;
  *name = *icons = *mark = nullptr;
  Tree* t = sessionTree();
  if (!t) return PLT_ERR_NOTFOUND;
  auto it = t->drawn.find(obid);
  if (it == t->drawn.end()) return PLT_ERR_NOTFOUND;
  *name = nlsStrDup(it->second.name.c_str());
  *icons = nlsStrDup(it->second.icons.c_str());
  *mark = nlsStrDup(it->second.mark.c_str());
  return 0;
}

PLTstatus uiBrowserClear(void) {
  plt::Session* s = plt::currentSession();
  if (s) trees().erase(s->name);
  return 0;
}

}  // extern "C"
