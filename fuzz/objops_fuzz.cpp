/* Fuzz target: the object interface on several holders at once. The input is a sequence of
 * operations: new objects, copies (of a holder or of an object nested in one), disposals in
 * any order, reads and writes of text, list, name-value, table, nested-object and
 * object-set attributes, and stores and loads through the home's store. A model of plain
 * deep copies stands beside every object, and each read must answer what the model holds.
 * Every text, cell and name handed out is kept and checked again after each later
 * operation, until its holder writes that very value or goes: copies share slots and rows
 * until written, and what one holder was given must not move or change whatever the other
 * holders do. One home per process; each input runs in a frame of the store that is undone
 * after it. */
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/src/internal.h"
#include "plt/db.h"
#include "plt/home.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/objlist.h"
#include "plt/objtable.h"
#include "plt/set.h"

namespace {

const char* const kClass = "fzObj";
const char* const kSchema =
    "class fzObj PltRoot persistent\n"
    "attr fzObj t0 string\n"
    "attr fzObj t1 string\n"
    "attr fzObj names list\n"
    "attr fzObj props nvs\n"
    "attr fzObj rows table(a,b)\n"
    "attr fzObj inner object\n"
    "attr fzObj members objects\n";
const char* const kTexts[] = {"t0", "t1"};
const char* const kColumns[] = {"a", "b"};
// Short names stand in the entry, long ones apart from it.
const char* const kNames[] = {"k0", "k1", "k2", "k3", "a name longer than any kept in place"};
constexpr size_t kHolders = 5;   // top-level holders at once
constexpr size_t kEntities = 12;  // holders and nested objects handed out
constexpr size_t kHanded = 200;  // texts kept for checking
constexpr int kMaxDepth = 3;     // nested objects below a holder
constexpr size_t kMembers = 3;   // members of a set attribute
constexpr int kMaxSteps = 400;

using Cell = std::optional<std::string>;

// What an object holds, as a plain deep copy.
struct Model {
  std::map<std::string, std::string> texts;  // unset ones absent
  bool hasList = false;
  std::vector<std::string> list;
  bool hasNvs = false;
  std::vector<std::pair<std::string, Cell>> nvs;
  bool hasTable = false;
  std::vector<std::array<Cell, 2>> rows;
  std::unique_ptr<Model> inner;
  bool hasMembers = false;
  std::vector<std::unique_ptr<Model>> members;

  std::unique_ptr<Model> clone() const {
    auto m = std::make_unique<Model>();
    m->texts = texts;
    m->hasList = hasList;
    m->list = list;
    m->hasNvs = hasNvs;
    m->nvs = nvs;
    m->hasTable = hasTable;
    m->rows = rows;
    if (inner) m->inner = inner->clone();
    m->hasMembers = hasMembers;
    for (const auto& x : members) m->members.push_back(x->clone());
    return m;
  }
  // The levels of objects below this one, through nested objects and members.
  int depth() const {
    int d = inner ? 1 + inner->depth() : 0;
    for (const auto& x : members) d = std::max(d, 1 + x->depth());
    return d;
  }
  std::pair<std::string, Cell>* entry(const std::string& name) {
    for (auto& e : nvs)
      if (e.first == name) return &e;
    return nullptr;
  }
};

// An object the input works on: a holder of its own, or an object nested in another one
// (handed out by objGetObject, or a member of a set handed out by objGetSetOfObjects, the
// parent's to keep).
struct Entity {
  unsigned id;
  unsigned parent;  // 0 for a holder
  int level;        // 0 for a holder
  bool member;      // a member of the parent's set, else its nested object
  ObjectPtr obj;
  Model* model;
  std::unique_ptr<Model> own;  // a holder's model
};

enum class What { Text, Cell, NvsValue, NvsName, ListEntry, AttrName, Class };

// A text handed out: whose, which value, where, and what it read then.
struct Handed {
  unsigned entity;
  What what;
  std::string key;  // attribute or name
  int row, column;
  const char* at;
  std::string want;
};

struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
};

std::string g_top;
bool g_show = false;  // OBJOPS_SHOW=1: each operation on standard error

struct Run {
  Input in;
  std::vector<Entity> ents;
  std::vector<Handed> handed;
  std::array<unsigned, kHolders> holders{};
  std::map<std::string, std::unique_ptr<Model>> stored;  // by OBID, as the store keeps it
  std::vector<std::string> obids;                        // those stored, in order
  unsigned next = 1;

  Entity* find(unsigned id) {
    for (Entity& e : ents)
      if (e.id == id) return &e;
    return nullptr;
  }
  Entity* pick() { return ents.empty() ? nullptr : &ents[in.byte() % ents.size()]; }

  // A value of the input: unset, the empty text, a short one or one too long for a slot.
  const char* value(std::string& buf) {
    const uint8_t b = in.byte();
    switch (b % 4) {
      case 0: return nullptr;
      case 1: buf.clear(); break;
      case 2: buf = "v" + std::to_string(b); break;
      default: buf = "a value too long to stand in the slot itself " + std::to_string(b); break;
    }
    return buf.c_str();
  }

  void hand(const Entity& e, What what, std::string key, int row, int column, const char* at) {
    if (!at) return;
    if (handed.size() >= kHanded) handed.erase(handed.begin());
    handed.push_back(Handed{e.id, what, std::move(key), row, column, at, at});
  }
  // The holder writes a value: what it handed out of that value may go.
  void written(unsigned id, What what, const std::string& key = {}, int row = -1, int column = -1) {
    std::erase_if(handed, [&](const Handed& h) {
      return h.entity == id && h.what == what && (key.empty() || h.key == key) && (row < 0 || h.row == row) &&
             (column < 0 || h.column == column);
    });
  }
  // The entity goes, with the objects handed out of it.
  void drop(unsigned id) {
    std::vector<unsigned> children;
    for (const Entity& e : ents)
      if (e.parent == id) children.push_back(e.id);
    for (unsigned c : children) drop(c);
    std::erase_if(handed, [&](const Handed& h) { return h.entity == id; });
    std::erase_if(ents, [&](const Entity& e) { return e.id == id; });
  }
  void recheck() {
    for (const Handed& h : handed) fuzz::check(std::strcmp(h.at, h.want.c_str()) == 0, "a text handed out is unchanged");
  }

  unsigned add(ObjectPtr obj, std::unique_ptr<Model> model) {
    Entity e{next++, 0, 0, false, obj, model.get(), std::move(model)};
    ents.push_back(std::move(e));
    return ents.back().id;
  }
  // Holder k becomes the object; the one before goes.
  void place(size_t k, ObjectPtr obj, std::unique_ptr<Model> model) {
    dispose(k);
    holders[k] = add(obj, std::move(model));
  }
  void dispose(size_t k) {
    if (!holders[k]) return;
    Entity* e = find(holders[k]);
    ObjectPtr obj = e->obj;
    drop(holders[k]);
    holders[k] = 0;
    objDispose(obj);
  }

  void step();
  void readAll(Entity& e);
  void readText(Entity& e, const char* attr);
  void readList(Entity& e);
  void readNvs(Entity& e);
  void readTable(Entity& e);
  void store(Entity& e);
};

void Run::readText(Entity& e, const char* attr) {
  string v = nullptr;
  fuzz::check(objGetAttribute(e.obj, attr, &v) == 0, "a text attribute reads");
  auto it = e.model->texts.find(attr);
  fuzz::check(it == e.model->texts.end() ? v == nullptr : v && it->second == v, "a text reads as written");
  hand(e, What::Text, attr, -1, -1, v);
}

void Run::readList(Entity& e) {
  SetOfStrings list = nullptr;
  fuzz::check(objListGetList(e.obj, "names", &list) == 0, "a list reads");
  fuzz::check((list != nullptr) == e.model->hasList, "a list is there as written");
  fuzz::check(low_set_size(list) == static_cast<int>(e.model->list.size()), "a list has its entries");
  for (int i = 0; i < low_set_size(list); ++i) {
    const char* s = low_set_get_str(list, i);
    fuzz::check(s && e.model->list[static_cast<size_t>(i)] == s, "a list entry reads as added");
    hand(e, What::ListEntry, "names", i, -1, s);
  }
}

void Run::readNvs(Entity& e) {
  int n = -1;
  fuzz::check(objNameValueSize(e.obj, "props", &n) == 0, "a name-value set's size reads");
  fuzz::check(n == static_cast<int>(e.model->nvs.size()), "a name-value set has its entries");
  for (int i = 0; i < n; ++i) {
    string name = nullptr, v = nullptr;
    fuzz::check(objNameValueGet_byi(e.obj, "props", i, &name, &v) == 0, "an entry reads by its place");
    const auto& want = e.model->nvs[static_cast<size_t>(i)];
    fuzz::check(name && want.first == name, "an entry's name is in its place");
    fuzz::check(want.second ? v && *want.second == v : v == nullptr, "an entry's value reads as set");
    hand(e, What::NvsName, want.first, -1, -1, name);
    hand(e, What::NvsValue, want.first, -1, -1, v);
  }
  NVSET copy = nullptr;
  fuzz::check(objGetNameValueSet(e.obj, "props", &copy) == 0, "a name-value set is copied out");
  fuzz::check(dlow_nvs_size(copy) == n, "the set copied out has the entries");
  dlow_nvs_destroy(&copy);
}

void Run::readTable(Entity& e) {
  int rows = -1;
  fuzz::check(objGetTableSize(e.obj, "rows", &rows) == 0, "a table's size reads");
  fuzz::check(rows == static_cast<int>(e.model->rows.size()), "a table has its rows");
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 2; ++c) {
      string v = nullptr;
      fuzz::check(objGetTableAttribute(e.obj, "rows", r, kColumns[c], &v) == 0, "a cell reads");
      const Cell& want = e.model->rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      fuzz::check(want ? v && *want == v : v == nullptr, "a cell reads as written");
      hand(e, What::Cell, "rows", r, c, v);
    }
}

void Run::readAll(Entity& e) {
  for (const char* t : kTexts) readText(e, t);
  readText(e, "Class");
  readText(e, "OBID");
  readList(e);
  readNvs(e);
  readTable(e);
  const struct {
    const char* attr;
    bool there;
  } parts[] = {{"names", e.model->hasList},
               {"props", e.model->hasNvs},
               {"rows", e.model->hasTable},
               {"inner", e.model->inner != nullptr},
               {"members", e.model->hasMembers},
               {"t0", e.model->texts.count("t0") > 0}};
  for (const auto& p : parts) {
    int isNull = -1;
    fuzz::check(objIsAttributeNull(e.obj, p.attr, &isNull) == 0, "an attribute answers whether it is set");
    fuzz::check(isNull == (p.there ? 0 : 1), "an attribute is set as written");
  }
  for (int i = 0; i < objAttributeCount(e.obj); ++i) {
    string name = nullptr;
    fuzz::check(objGetAttributeName_byi(e.obj, i, &name, nullptr) == 0 && name, "a slot has a name");
    hand(e, What::AttrName, name, i, -1, name);
  }
  SetOfObjects set = nullptr;
  fuzz::check(objGetSetOfObjects(e.obj, "members", &set) == 0, "a set is handed out");
  fuzz::check(low_set_size(set) == static_cast<int>(e.model->members.size()), "a set has its members");
  string cls = nullptr;
  fuzz::check(objGetClass(e.obj, &cls) == 0 && cls && std::strcmp(cls, kClass) == 0, "the class stays");
  hand(e, What::Class, "", -1, -1, cls);
}

// Stored, the object keeps its texts, its list and its table rows (name-value sets and
// nested objects are not kept by the store); the store gives it an OBID when it has none.
void Run::store(Entity& e) {
  fuzz::check(dbStoreObject(e.obj) == 0, "an object is stored");
  for (const char* attr : {"OBID", "CurDbName"}) {
    string v = nullptr;
    objGetAttribute(e.obj, attr, &v);
    if (v) e.model->texts[attr] = v;
  }
  const std::string obid = e.model->texts["OBID"];
  auto kept = std::make_unique<Model>();
  kept->texts = e.model->texts;
  kept->hasList = !e.model->list.empty();
  kept->list = e.model->list;
  kept->hasTable = !e.model->rows.empty();
  kept->rows = e.model->rows;
  if (!stored.count(obid)) obids.push_back(obid);
  stored[obid] = std::move(kept);
}

void Run::step() {
  const uint8_t op = in.byte() % 26;
  if (g_show) std::fprintf(stderr, "op %d (%zu objects, %zu texts kept)\n", op, ents.size(), handed.size());
  std::string buf, buf2;
  switch (op) {
    case 0: {  // a new holder
      ObjectPtr o = nullptr;
      fuzz::check(objNew(kClass, &o) == 0, "an object is made");
      auto m = std::make_unique<Model>();
      m->texts["Class"] = kClass;
      place(in.byte() % kHolders, o, std::move(m));
      break;
    }
    case 1: {  // a copy of a holder or a nested object becomes a holder
      Entity* e = pick();
      if (!e || ents.size() >= kEntities) break;
      ObjectPtr copy = nullptr;
      fuzz::check(objCopy(e->obj, &copy) == 0, "an object is copied");
      place(in.byte() % kHolders, copy, e->model->clone());
      break;
    }
    case 2:
      dispose(in.byte() % kHolders);
      break;
    case 3: {  // a text written
      Entity* e = pick();
      if (!e) break;
      const char* attr = kTexts[in.byte() % 2];
      const char* v = value(buf);
      fuzz::check(objSetAttribute(e->obj, attr, v) == 0, "a text is written");
      written(e->id, What::Text, attr);
      if (v) e->model->texts[attr] = v;
      else e->model->texts.erase(attr);
      break;
    }
    case 4: {
      Entity* e = pick();
      if (e) readText(*e, in.byte() % 3 ? kTexts[in.byte() % 2] : "Class");
      break;
    }
    case 5: {  // the list: added to, replaced, disposed of, or added to in place
      Entity* e = pick();
      if (!e) break;
      const uint8_t how = in.byte() % 4;
      const char* v = value(buf);
      if (how == 0 && v) {
        fuzz::check(objListAdd(e->obj, "names", v) == 0, "a list entry is added");
        e->model->hasList = true;
        e->model->list.push_back(v);
      } else if (how == 1) {
        SetOfStrings set = nullptr;
        std::vector<std::string> entries;
        if (v) {
          set = low_set_create_str(2);
          for (int i = in.byte() % 3; i > 0; --i) {
            entries.push_back("e" + std::to_string(i) + v);
            low_set_add_str(set, entries.back().c_str());
          }
        }
        fuzz::check(objSetList(e->obj, "names", set) == 0, "a list is replaced");
        low_set_destroy(&set);
        e->model->hasList = v != nullptr;
        e->model->list = entries;
      } else if (how == 2) {
        fuzz::check(objListDispose(e->obj, "names") == 0, "a list is disposed of");
        e->model->hasList = false;
        e->model->list.clear();
      } else if (v) {
        SetOfStrings set = nullptr;
        fuzz::check(objListGetList(e->obj, "names", &set) == 0, "a list is handed out");
        if (!set) break;
        low_set_add_str(set, v);
        e->model->list.push_back(v);
      }
      written(e->id, What::ListEntry);
      break;
    }
    case 6: {
      Entity* e = pick();
      if (e) readList(*e);
      break;
    }
    case 7: {  // a name-value entry set or removed
      Entity* e = pick();
      if (!e) break;
      const std::string name = kNames[in.byte() % std::size(kNames)];
      if (in.byte() % 3) {
        const char* v = value(buf);
        fuzz::check(objNameValueSet(e->obj, "props", name.c_str(), v) == 0, "an entry is set");
        e->model->hasNvs = true;
        if (auto* at = e->model->entry(name)) at->second = v ? Cell(v) : Cell();
        else e->model->nvs.emplace_back(name, v ? Cell(v) : Cell());
      } else {
        fuzz::check(objNameValueRemove(e->obj, "props", name.c_str()) == 0, "an entry is removed");
        std::erase_if(e->model->nvs, [&](const auto& x) { return x.first == name; });
      }
      written(e->id, What::NvsValue, name);
      written(e->id, What::NvsName, name);
      break;
    }
    case 8: {  // the whole name-value set replaced, or unset
      Entity* e = pick();
      if (!e) break;
      NVSET set = nullptr;
      std::vector<std::pair<std::string, Cell>> entries;
      for (int i = in.byte() % 3; i > 0; --i) {
        const char* v = value(buf);
        const std::string name = kNames[in.byte() % std::size(kNames)];
        dlow_nvs_set(&set, name.c_str(), v);
        bool there = false;
        for (auto& x : entries)
          if (x.first == name) {
            x.second = v ? Cell(v) : Cell();
            there = true;
          }
        if (!there) entries.emplace_back(name, v ? Cell(v) : Cell());
      }
      fuzz::check(objSetNameValueSet(e->obj, "props", set) == 0, "a name-value set is replaced");
      dlow_nvs_destroy(&set);
      e->model->hasNvs = !entries.empty();
      e->model->nvs = entries;
      written(e->id, What::NvsValue);
      written(e->id, What::NvsName);
      break;
    }
    case 9: {  // an entry read by name
      Entity* e = pick();
      if (!e) break;
      const std::string name = kNames[in.byte() % std::size(kNames)];
      string v = nullptr;
      fuzz::check(objNameValueGet(e->obj, "props", name.c_str(), &v) == 0, "an entry reads by name");
      const auto* want = e->model->entry(name);
      fuzz::check(want && want->second ? v && *want->second == v : v == nullptr, "an entry reads as set");
      hand(*e, What::NvsValue, name, -1, -1, v);
      break;
    }
    case 10: {
      Entity* e = pick();
      if (e) readNvs(*e);
      break;
    }
    case 11: {  // a cell written: one of a row, one of a new row, or one past the end
      Entity* e = pick();
      if (!e) break;
      const int rows = static_cast<int>(e->model->rows.size());
      const int row = in.byte() % (rows + 2);
      const int column = in.byte() % 2;
      const char* v = value(buf);
      const PLTstatus st = objSetTableAttribute(e->obj, "rows", row, kColumns[column], v);
      if (row > rows) {
        fuzz::check(st == PLT_ERR_ARG, "a cell past the end is refused");
        break;
      }
      fuzz::check(st == 0, "a cell is written");
      e->model->hasTable = true;
      if (row == rows) e->model->rows.emplace_back();
      e->model->rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = v ? Cell(v) : Cell();
      written(e->id, What::Cell, "rows", row, column);
      break;
    }
    case 12: {  // a cell read
      Entity* e = pick();
      if (!e) break;
      const int rows = static_cast<int>(e->model->rows.size());
      const int row = in.byte() % (rows + 1);
      const int column = in.byte() % 2;
      string v = nullptr;
      const PLTstatus st = objGetTableAttribute(e->obj, "rows", row, kColumns[column], &v);
      if (row == rows) {
        fuzz::check(st == PLT_ERR_ARG && !v, "a cell past the end is refused");
        break;
      }
      fuzz::check(st == 0, "a cell reads");
      const Cell& want = e->model->rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
      fuzz::check(want ? v && *want == v : v == nullptr, "a cell reads as written");
      hand(*e, What::Cell, "rows", row, column, v);
      break;
    }
    case 13: {
      Entity* e = pick();
      if (e) readTable(*e);
      break;
    }
    case 14: {  // the whole table replaced
      Entity* e = pick();
      if (!e) break;
      const int rows = in.byte() % 3;
      std::vector<std::string> texts(static_cast<size_t>(rows) * 2);
      std::vector<PLTconstString> cells;
      std::vector<std::array<Cell, 2>> model(static_cast<size_t>(rows));
      for (int i = 0; i < rows * 2; ++i) {
        const char* v = value(texts[static_cast<size_t>(i)]);
        cells.push_back(v);
        if (v) model[static_cast<size_t>(i / 2)][static_cast<size_t>(i % 2)] = v;
      }
      fuzz::check(objSetTable(e->obj, "rows", rows, cells.data()) == 0, "a table is replaced");
      e->model->hasTable = true;
      e->model->rows = model;
      written(e->id, What::Cell);
      break;
    }
    case 15: {  // the nested object: a copy of another object, or none
      Entity* e = pick();
      if (!e) break;
      Entity* from = in.byte() % 4 ? pick() : nullptr;
      if (from && e->level + 1 + from->model->depth() > kMaxDepth) break;
      const PLTstatus st = objSetObject(e->obj, "inner", from ? from->obj : nullptr);
      if (from == e) {
        fuzz::check(st == PLT_ERR_ARG, "an object is not nested in itself");
        break;
      }
      fuzz::check(st == 0, "a nested object is set");
      if (from && from->parent == e->id && !from->member) break;  // its own nested object: nothing changes
      std::unique_ptr<Model> inner = from ? from->model->clone() : nullptr;
      // The nested objects handed out go with the one replaced (e may move as they go).
      std::vector<unsigned> nested;
      for (const Entity& x : ents)
        if (x.parent == e->id && !x.member) nested.push_back(x.id);
      Model* model = e->model;
      for (unsigned n : nested) drop(n);
      model->inner = std::move(inner);
      break;
    }
    case 16: {  // the nested object handed out, to be read and written in place
      Entity* e = pick();
      if (!e) break;
      ObjectPtr inner = nullptr;
      fuzz::check(objGetObject(e->obj, "inner", &inner) == 0, "a nested object is handed out");
      fuzz::check((inner != nullptr) == (e->model->inner != nullptr), "a nested object is there as set");
      if (!inner) break;
      bool known = false;
      for (const Entity& x : ents)
        if (x.parent == e->id && !x.member) {
          fuzz::check(x.obj == inner, "the nested object handed out is the same one each time");
          known = true;
        }
      if (known || ents.size() >= kEntities) break;
      Entity n{next++, e->id, e->level + 1, false, inner, e->model->inner.get(), nullptr};
      ents.push_back(std::move(n));
      break;
    }
    case 17: {
      Entity* e = pick();
      if (e) readAll(*e);
      break;
    }
    case 18: {
      Entity* e = pick();
      if (e) store(*e);
      break;
    }
    case 19: {  // a stored object loaded into a holder
      if (obids.empty()) break;
      const std::string obid = obids[in.byte() % obids.size()];
      const size_t k = in.byte() % kHolders;
      ObjectPtr o = nullptr;
      const PLTstatus st = dbLoadObject(obid.c_str(), &o);
      auto it = stored.find(obid);
      if (it == stored.end()) {
        fuzz::check(st == PLT_ERR_NOTFOUND && !o, "a deleted object is not loaded");
        break;
      }
      fuzz::check(st == 0 && o, "a stored object loads");
      place(k, o, it->second->clone());
      break;
    }
    case 20: {  // a stored object deleted
      if (obids.empty()) break;
      const std::string obid = obids[in.byte() % obids.size()];
      const bool there = stored.erase(obid) > 0;
      fuzz::check(dbDeleteObject(obid.c_str()) == (there ? 0 : PLT_ERR_NOTFOUND), "a stored object is deleted");
      break;
    }
    case 21: {  // whether an attribute is set
      Entity* e = pick();
      if (!e) break;
      int isNull = -1;
      const uint8_t which = in.byte() % 5;
      const char* attr[] = {"names", "props", "rows", "inner", "t1"};
      const bool there[] = {e->model->hasList, e->model->hasNvs, e->model->hasTable, e->model->inner != nullptr,
                            e->model->texts.count("t1") > 0};
      fuzz::check(objIsAttributeNull(e->obj, attr[which], &isNull) == 0, "an attribute answers whether it is set");
      fuzz::check(isNull == (there[which] ? 0 : 1), "an attribute is set as written");
      break;
    }
    case 22: {  // a copy of an object added to the set
      Entity* e = pick();
      Entity* from = pick();
      if (!e || e->model->members.size() >= kMembers || e->level + 1 + from->model->depth() > kMaxDepth) break;
      std::unique_ptr<Model> member = from->model->clone();
      fuzz::check(objAddObjectToSet(e->obj, "members", from->obj) == 0, "a member is added");
      e->model->hasMembers = true;
      e->model->members.push_back(std::move(member));
      break;
    }
    case 23: {  // the set handed out, and one of its members to be read and written in place
      Entity* e = pick();
      if (!e) break;
      SetOfObjects set = nullptr;
      fuzz::check(objGetSetOfObjects(e->obj, "members", &set) == 0, "a set is handed out");
      fuzz::check((set != nullptr) == e->model->hasMembers, "a set is there as set");
      fuzz::check(low_set_size(set) == static_cast<int>(e->model->members.size()), "a set has its members");
      if (!set || e->model->members.empty() || ents.size() >= kEntities) break;
      const size_t i = in.byte() % e->model->members.size();
      Model* model = e->model->members[i].get();
      ObjectPtr member = static_cast<ObjectPtr>(low_set_get(set, static_cast<int>(i)));
      bool known = false;
      for (const Entity& x : ents)
        if (x.model == model) {
          fuzz::check(x.obj == member, "a member handed out is the same one each time");
          known = true;
        }
      if (!known) ents.push_back(Entity{next++, e->id, e->level + 1, true, member, model, nullptr});
      break;
    }
    case 24: {  // a member taken out of the set in place, or the whole set replaced
      Entity* e = pick();
      if (!e) break;
      const uint8_t how = in.byte() % 3;
      std::vector<unsigned> gone;
      if (how == 0) {
        SetOfObjects set = nullptr;
        fuzz::check(objGetSetOfObjects(e->obj, "members", &set) == 0, "a set is handed out");
        if (!set || e->model->members.empty()) break;
        const size_t i = in.byte() % e->model->members.size();
        objDispose(static_cast<ObjectPtr>(low_set_remove(set, static_cast<int>(i))));
        for (const Entity& x : ents)
          if (x.model == e->model->members[i].get()) gone.push_back(x.id);
        Model* model = e->model;
        for (unsigned g : gone) drop(g);
        model->members.erase(model->members.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
      Entity* from = how == 1 ? pick() : nullptr;
      if (from && e->level + 1 + from->model->depth() > kMaxDepth) break;
      std::vector<std::unique_ptr<Model>> members;
      SetOfObjects set = nullptr;
      if (from) {
        members.push_back(from->model->clone());
        set = low_set_create(1);
        low_set_add(set, from->obj);
      }
      fuzz::check(objSetSetOfObjects(e->obj, "members", set) == 0, "a set is replaced");
      low_set_destroy(&set);  // its member stays where it was
      for (const Entity& x : ents)
        if (x.parent == e->id && x.member) gone.push_back(x.id);
      Model* model = e->model;
      for (unsigned g : gone) drop(g);
      model->hasMembers = from != nullptr;
      model->members = std::move(members);
      break;
    }
    default: {  // a slot's name by its place
      Entity* e = pick();
      if (!e) break;
      const int n = objAttributeCount(e->obj);
      if (n == 0) break;
      const int i = in.byte() % n;
      string name = nullptr;
      fuzz::check(objGetAttributeName_byi(e->obj, i, &name, nullptr) == 0 && name, "a slot has a name");
      hand(*e, What::AttrName, name, i, -1, name);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  namespace fs = std::filesystem;
  const char* tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vydfuzzobj.XXXXXX";
  if (!mkdtemp(dir.data())) std::abort();
  g_top = dir;
  g_show = std::getenv("OBJOPS_SHOW") != nullptr;
  const std::string home = dir + "/home";
  // The platform's schema, as it was built with, and the class of this target beside it.
  if (pltHomeCreate(home.c_str(), "fz") != 0 || pltHomeOpen(home.c_str(), nullptr) != 0) std::abort();
  const std::string schema = dir + "/schema";
  std::error_code ec;
  fs::copy(plt::home()->schemaDir, schema, fs::copy_options::recursive, ec);
  if (ec) std::abort();
  std::ofstream(schema + "/zz_objops.schema") << kSchema;
  pltHomeClose();
  if (pltHomeOpen(home.c_str(), schema.c_str()) != 0) std::abort();
  std::atexit([] {
    pltHomeClose();
    std::error_code ec;
    std::filesystem::remove_all(g_top, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int frame = 0;
  fuzz::check(dbBeginFrame(&frame) == 0, "a frame begins");
  Run run{Input{data, size}, {}, {}, {}, {}, {}, 1};
  for (int i = 0; i < kMaxSteps && run.in.n > 0; ++i) {
    run.step();
    run.recheck();
  }
  for (size_t k = 0; k < kHolders; ++k) run.dispose(k);
  fuzz::check(dbClearFrame(frame) == 0, "the frame is undone");
  return 0;
}
