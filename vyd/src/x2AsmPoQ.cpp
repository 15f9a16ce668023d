// x2AsmPoQ: one relation between an assembly and a component master standing for several
// occurrences, one row of its table x0TrafoList each. Rows are never removed: a freed
// row keeps its matrix until the last free row is taken again, and the number of
// occupied rows follows Quantity (the creation and update hooks add rows, a deletion
// frees one and deletes the relation with its last occurrence). g2AsmPos keeps its one
// position in sixteen plain attributes instead.
#include "vyd/src/x2AsmPoQ.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x3Custom.h"

using namespace g0tree;

namespace x2tab {

// Keeps an in-memory index of a relation's occurrence rows in step with the table, and builds on
// it the messages that add, free, move and read occurrences. A message opens a Scope, which joins
// the index already open for the same object, takes a kept one with the same stamp, or reads the
// table. Writes go through put, which changes the cell first and the index after it. When the
// relation is reloaded inside a scope, rebuild has to follow before the next write. A second store
// keeps the finished matrix strings, so that x3GetTrafos can answer for unchanged stored rows
// without reading them.
const char kTable[] = "x0TrafoList";
const char kIndexCol[] = "x0TrafoIndex";
const char kNameCol[] = "g0InstanceName";
// Row by row, so cell (r, c) counted from 0 is entry 4 * r + c: entry 6 is TMatrix23. The matrix
// sets and the list given to g2AsmPos use the same order.
const char* const kCells[16] = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14", "TMatrix21", "TMatrix22",
                                "TMatrix23", "TMatrix24", "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                                "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};

namespace {

// One entry per relation with a running scope. The relation is matched by pointer, so two objects
// loaded for the same stored relation have separate entries, though both may start from the same
// kept index.
struct Open {
  ObjectPtr rel;
  std::shared_ptr<Index> index;  // shared with the kept one until this scope changes it
};

// The indexes kept of stored rows, by relation OBID, with the stamp of the rows.
struct Kept {
  long long stamp = 0;
  std::shared_ptr<Index> index;
  // The value of g_uses at the last access; the entry with the smallest one is dropped when the
  // store is full.
  unsigned long long used = 0;
};
constexpr size_t kKept = 32;
unsigned long long g_uses = 0;

std::unordered_map<std::string, Kept>& kept() {
  static std::unordered_map<std::string, Kept> k;
  return k;
}

// An entry with another stamp is no hit but stays in place; the Scope that then reads the rows
// replaces it through keep.
std::shared_ptr<Index> keptIndex(const std::string& obid, long long stamp) {
  auto it = kept().find(obid);
  if (it == kept().end() || it->second.stamp != stamp) return nullptr;
  it->second.used = ++g_uses;
  return it->second.index;
}

void keep(const std::string& obid, long long stamp, std::shared_ptr<Index> index) {
  auto& k = kept();
  // Only a new OBID in a full store pushes another entry out; a known one is overwritten in its
  // place.
  if (k.size() >= kKept && !k.count(obid)) {
    auto oldest = k.begin();
    for (auto it = k.begin(); it != k.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    k.erase(oldest);
  }
  k[obid] = Kept{stamp, std::move(index), ++g_uses};
}

// The open indexes, innermost last; messages run one at a time in a server.
std::vector<Open*>& opened() {
  static std::vector<Open*> v;
  return v;
}

// A scope adds an entry only when this finds none, so a relation has at most one. Null means that
// no scope is open on it.
Open* find(ObjectPtr rel) {
  for (auto it = opened().rbegin(); it != opened().rend(); ++it)
    if ((*it)->rel == rel) return *it;
  return nullptr;
}

void count(std::unordered_map<std::string, int>& m, const std::string& name, int by) {
  // A name whose count reaches 0 is removed, so that being in the map means at least one row bears
  // the name.
  if ((m[name] += by) <= 0) m.erase(name);
}

// Row `row` leaves (by -1) or enters (by +1) the index as it stands in `ix`.
void account(Index& ix, int row, int by) {
  ix.rowList.reset();
  auto n = ix.nameOf.find(row);
  auto i = ix.indexOf.find(row);
  if (n != ix.nameOf.end()) {
    count(ix.allNames, n->second, by);
    if (i != ix.indexOf.end()) count(ix.occupiedNames, n->second, by);
  }
  if (i != ix.indexOf.end()) {
    if (by > 0) ix.byIndex[i->second].insert(row);
    else if (ix.byIndex[i->second].erase(row), ix.byIndex[i->second].empty()) ix.byIndex.erase(i->second);
  }
  // A row without an index text is a free one, whether or not it has a name.
  if (by > 0 && i == ix.indexOf.end()) ix.freeRows.insert(row);
  if (by < 0) ix.freeRows.erase(row);
}

PLTstatus build(ObjectPtr rel, Index* ix) {
  *ix = Index{};
  PLTstatus st = objGetTableSize(rel, kTable, &ix->rows);
  for (int r = 0; st == 0 && r < ix->rows; ++r) {
    string idx = nullptr, name = nullptr;
    st = objGetTableAttribute(rel, kTable, r, kIndexCol, &idx);
    if (st == 0) st = objGetTableAttribute(rel, kTable, r, kNameCol, &name);
    if (st) break;
    // An empty index text means a free row, while an empty name still counts as a set name; put
    // makes the same distinction, so a rebuilt index equals one kept in step.
    if (present(idx)) ix->indexOf[r] = idx;
    if (name) ix->nameOf[r] = name;
    account(*ix, r, 1);
  }
  return st;
}

}  // namespace

// On 0 *obid is left as it was; callers take 0 as the sign to neither look up nor keep anything.
long long storedRows(ObjectPtr rel, std::string* obid) {
  long long stamp = 0;
  string id = nullptr;
  if (objGetTableStamp(rel, kTable, &stamp) != 0 || objGetAttribute(rel, "OBID", &id) != 0 || !id) return 0;
  *obid = id;
  return stamp;
}

namespace {

// The open index to change: a copy of its own when it is the kept one.
Index& ownIndex(Open* o) {
  // Copies before the first change. A freshly built and kept index has two owners, so the first
  // write makes a copy and later writes change that copy in place. A reference taken from index()
  // before a write may therefore show the old rows afterwards.
  if (o->index.use_count() > 1) o->index = std::make_shared<Index>(*o->index);
  return *o->index;
}

}  // namespace

Scope::Scope(ObjectPtr rel) : rel_(rel) {
  // An inner scope on the same object joins the outer one: it owns nothing, and its writes are
  // seen by the outer scope.
  if (find(rel)) return;
  std::string obid;
  const long long stamp = storedRows(rel, &obid);
  // With stamp 0 there is nothing to compare a kept index with, so the table is read.
  Open* o = new Open{rel, stamp ? keptIndex(obid, stamp) : nullptr};
  if (!o->index) {
    o->index = std::make_shared<Index>();
    status_ = build(rel, o->index.get());
    // Only a complete index of stored rows is kept; a failed build may have stopped halfway
    // through the table.
    if (status_ == 0 && stamp) keep(obid, stamp, o->index);
  }
  // Done after a failed build too, because index() and own() use the entry without testing it.
  // Callers look at status() before they rely on the rows.
  opened().push_back(o);
  owner_ = true;
}

Scope::~Scope() {
  // Only the scope that made the entry removes it, so an inner scope ending leaves the outer one's
  // index open.
  if (!owner_) return;
  Open* o = find(rel_);
  std::erase(opened(), o);
  delete o;
}

// Looks the entry up at each call, so it gives the current index even after a rebuild or a copy
// made by a write.
const Index& Scope::index() { return *find(rel_)->index; }

Index& Scope::own() { return ownIndex(find(rel_)); }

PLTstatus rebuild(ObjectPtr rel) {
  Open* o = find(rel);
  if (!o) return 0;
  // A new index instead of a cleared one: the old one may be shared with the kept store, which
  // still holds it for its stamp.
  o->index = std::make_shared<Index>();
  return build(rel, o->index.get());
}

// The index follows only after the cell was written, so a failed write leaves it as it was. The
// row may be at most the current size: a jump beyond it would raise rows while the rows in between
// were neither free nor occupied in the index.
PLTstatus put(ObjectPtr rel, int row, const char* column, const char* value) {
  PLTstatus st = objSetTableAttribute(rel, kTable, row, column, value);
  Open* o = find(rel);
  if (st || !o) return st;
  Index& ix = ownIndex(o);
  if (row >= ix.rows) {
    ix.rows = row + 1;
    // With two rows, writing index "2" to row 2 first enters it as free; the lines below then take
    // it out of freeRows and enter it under "2" in byIndex.
    account(ix, row, 1);  // a new row: free, unnamed
  }
  const bool isIndex = std::strcmp(column, kIndexCol) == 0, isName = std::strcmp(column, kNameCol) == 0;
  // Matrix cells are not part of the index, so writing them moves no row.
  if (!isIndex && !isName) return 0;
  account(ix, row, -1);
  // Writing an empty or null index text is what frees a row.
  if (isIndex && present(value)) ix.indexOf[row] = value;
  else if (isIndex) ix.indexOf.erase(row);
  if (isName && value) ix.nameOf[row] = value;
  else if (isName) ix.nameOf.erase(row);
  account(ix, row, 1);
  return 0;
}

PLTstatus get(ObjectPtr rel, int row, const char* column, const char** value) {
  string v = nullptr;
  PLTstatus st = objGetTableAttribute(rel, kTable, row, column, &v);
  *value = v;
  return st;
}

long leadingInt(const char* text) { return text ? std::strtol(text, nullptr, 10) : 0; }

bool present(const char* s) { return s && *s; }

}  // namespace x2tab

using x2tab::present;

extern "C" PLTstatus x7SetTrafoList(ObjectPtr thisObj, integer freeindex, SetOfStrings trafo, PLTconstString strindex,
                                    integer* mfail) {
  *mfail = 0;
  // The index text goes first, so the row exists and is occupied before its cells are written. A
  // failure ends the loop and leaves the cells written so far in the object.
  PLTstatus st = x2tab::put(thisObj, freeindex, x2tab::kIndexCol, strindex);
  for (int k = 0; st == 0 && k < 16; ++k)
    st = x2tab::put(thisObj, freeindex, x2tab::kCells[k], low_set_get_str(trafo, k));
  return st;
}

// The new set belongs to the caller even when a read fails; it then holds only the cells before
// the failing one.
extern "C" PLTstatus x7GetTrafoList(ObjectPtr thisObj, integer freeindex, SetOfStrings* trafo, integer* mfail) {
  *mfail = 0;
  *trafo = low_set_create_str(16);
  PLTstatus st = 0;
  for (int k = 0; st == 0 && k < 16; ++k) {
    const char* v = nullptr;
    st = x2tab::get(thisObj, freeindex, x2tab::kCells[k], &v);
    if (st == 0) low_set_add_str(*trafo, v);
  }
  return st;
}

namespace {

const char kClass[] = "x2AsmPoQ";
// Ones at entries 0, 5, 10 and 15, the diagonal of the 4 x 4 matrix.
const char* const kIdentity[16] = {"1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1"};

struct Trafo : Strs {
  Trafo() {
    p = low_set_create_str(16);
    for (const char* v : kIdentity) low_set_add_str(p, v);
  }
};

// *set tells a missing Quantity from one that reads as 0, since *q is 0 in both cases.
PLTstatus quantityOf(ObjectPtr rel, long* q, bool* set) {
  string v = nullptr;
  PLTstatus st = objGetAttribute(rel, "Quantity", &v);
  *set = v != nullptr;
  *q = x2tab::leadingInt(v);
  return st;
}

PLTstatus namesOn(bool* on) {
  string v = nullptr;
  PLTstatus st = cfgGetValue("VYD_STORE_MULTI_INSTANCENAME", &v);
  *on = st == 0 && same(v, "ON");
  return st;
}

// A generated instance name for the row of `index`, when the generator gives one.
PLTstatus nameRow(const char* label, ObjectPtr rel, const char* index, integer* mfail) {
  Str name;
  G0_STEP(label, "x3GenInstNameForIndex", _x3GenInstNameForIndexAtClass(nullptr, 0, rel, index, name.out(), mfail));
  // Without a generated name the row stays unnamed, which is no failure.
  if (name.p) G0_STEP(label, "x3SetInstNameForIndex", _x3SetInstNameForIndexAtClass(nullptr, 0, rel, index, name.p, mfail));
  return 0;
}

// Whether the occupied row of `index` holds a name already.
bool named(ObjectPtr rel, const char* index) {
  x2tab::Scope scope(rel);
  const x2tab::Index& ix = scope.index();
  auto it = ix.byIndex.find(index);
  // When several rows hold the index, the highest one decides.
  return it != ix.byIndex.end() && ix.nameOf.count(*it->second.rbegin());
}

std::string decimal(long n) { return std::to_string(n); }

// The left part's number for the message that the structure may not be changed.
PLTstatus showNoPermission(ObjectPtr rel, const char* func) {
  Obj left;
  // A local failure code, so that the refusal the caller already has in its *mfail is not
  // overwritten.
  integer own = 0;
  PLTstatus st = _GetItemObjOfRelAtClass(nullptr, 0, rel, 1, left.out(), &own);
  if (st == 0 && own == 0 && left.p)
    st = uiShowText1("90x0WkBnch020", "PART", attr(left.p, "PartNumber"), 0, 0, "x2AsmPoQ", func, 0);
  return st;
}

}  // namespace

extern "C" PLTstatus vydx2AsmPoQDoCreateRelPost(ObjectPtr this_, ObjectPtr dialogObj, SetOfStrings* extraStr,
                                                SetOfObjects* extraObj, integer* mfail) {
  static const char label[] = "x2AsmPoQ:DoCreateRelPost";
  X3_REQUIRE({{this_, "this"}, {extraStr, "extraStr"}, {extraObj, "extraObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "DoCreateRelPost",
            _DoCreateRelPostAtClass(kClass, 1, this_, dialogObj, extraStr, extraObj, mfail));
    long q = 0;
    bool set = false, on = false;
    G0_CALL(label, "objGetAttribute Quantity", quantityOf(this_, &q, &set));
    G0_CALL(label, "cfgGetValue", namesOn(&on));
    // Opened after the inherited step, whose update hook may have added rows, so that the index
    // starts from the rows as they are now.
    x2tab::Scope scope(this_);
    G0_CALL(label, "x0TrafoList", scope.status());
    Trafo identity;
    // Row i gets index text i, so Quantity 3 gives rows 0, 1 and 2 with "0", "1" and "2". Writing
    // to fixed rows overwrites those the update hook made instead of adding a second lot.
    for (long i = 0; i < q; ++i) {
      const std::string index = decimal(i);
      G0_STEP(label, "x7SetTrafoList", x7SetTrafoList(this_, i, identity.p, index.c_str(), mfail));
      // The inherited step stored the relation, and its update hook named the rows already.
      if (on && !named(this_, index.c_str())) G0_STEP(label, "name", nameRow(label, this_, index.c_str(), mfail));
    }
    // Stores the rows written above. By now at least Quantity rows are occupied, so an update hook
    // running here finds none to add.
    G0_STEP(label, "UpdateDbObject", _UpdateDbObjectAtClass(nullptr, 0, this_, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQDoCreateRelPost)

// The platform fires the update hook with the object alone: there is no dialog behind an
// update of a stored relation.
extern "C" PLTstatus vydx2AsmPoQDoUpdatePre(ObjectPtr this_, integer* mfail) {
  static const char label[] = "x2AsmPoQ:DoUpdatePre";
  X3_REQUIRE({{this_, "this"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "DoUpdatePre", _DoUpdatePreAtClass(kClass, 1, this_, mfail));
    long q = 0;
    bool set = false, on = false;
    G0_CALL(label, "objGetAttribute Quantity", quantityOf(this_, &q, &set));
    x2tab::Scope scope(this_);
    G0_CALL(label, "x0TrafoList", scope.status());
    // Taken once before the loop, because each x3AddTrafo raises the number of occupied rows.
    const long k = static_cast<long>(scope.index().indexOf.size());
    G0_CALL(label, "cfgGetValue", namesOn(&on));
    Trafo identity;
    // n only counts the missing rows and is not a row number. With rows 0 and 2 occupied, row 1
    // free and Quantity 3, the loop runs once, and x3AddTrafo takes row 1 and returns "1". A
    // Quantity below the occupied count removes nothing.
    for (long n = k; n < q; ++n) {
      Str index;
      G0_STEP(label, "x3AddTrafo", _x3AddTrafoAtClass(nullptr, 0, this_, identity.p, index.out(), mfail));
      if (on) G0_STEP(label, "name", nameRow(label, this_, index.p, mfail));
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQDoUpdatePre)

extern "C" PLTstatus vydx2AsmPoQx3AddTrafo(ObjectPtr this_, SetOfStrings trafo, string* newIndex, integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3AddTrafo";
  X3_REQUIRE({{this_, "this"}, {trafo, "trafo"}, {newIndex, "newIndex"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    x2tab::Scope scope(this_);
    G0_CALL(label, "x0TrafoList", scope.status());
    const x2tab::Index& ix = scope.index();
    // Takes the highest free row, or appends one when there is none: with four rows and 1 and 3
    // free the slot is 3, with none free it is 4. It is copied out before the write below, which
    // may replace the index behind ix.
    const int slot = ix.freeRows.empty() ? ix.rows : *ix.freeRows.rbegin();
    // The index text is the row's own number, which x3UpdateTrafo relies on to get from the text
    // back to the row.
    const std::string index = decimal(slot);
    G0_STEP(label, "x7SetTrafoList", x7SetTrafoList(this_, slot, trafo, index.c_str(), mfail));
    *newIndex = nlsStrDup(index.c_str());
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3AddTrafo)

extern "C" PLTstatus vydx2AsmPoQx3DeleteTrafo(ObjectPtr this_, PLTconstString index, integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3DeleteTrafo";
  X3_REQUIRE({{this_, "this"}, {index, "index"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  integer frame = 0;
  bool open = false;
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "g3ValForUpdTrafo", _g3ValForUpdTrafoAtClass(nullptr, 0, this_, mfail));
    // A refused change shows the part's number to the user and returns with *mfail still set,
    // before any frame is open.
    if (*mfail) return showNoPermission(this_, "x3DeleteTrafo");
    if (!present(index)) {
      *mfail = 1001;
      return 0;
    }
    x2tab::Scope scope(this_);
    G0_CALL(label, "x0TrafoList", scope.status());
    auto hit = scope.index().byIndex.find(index);
    if (hit == scope.index().byIndex.end()) {
      *mfail = 1001;
      return 0;
    }
    // Copied as a number, since the rebuild below replaces the index that hit points into.
    const int row = *hit->second.begin();
    G0_STEP(label, "BeginDbFrame", _BeginDbFrame(kClass, 0, kClass, &frame, mfail));
    // Set only once the frame has begun; from here on a return before the end of the work makes
    // the cleanup below clear the frame.
    open = true;
    G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, this_, mfail));
    // The refresh reloaded the rows, so the index is read again before put changes it.
    G0_CALL(label, "x0TrafoList", x2tab::rebuild(this_));
    long q = 0;
    bool set = false;
    G0_CALL(label, "objGetAttribute Quantity", quantityOf(this_, &q, &set));
    // Quantity 3 becomes 2 and the relation is updated; 1 becomes 0 and the relation is deleted.
    // An unset Quantity is not written and leaves q at 0, which also leads to the deletion.
    if (set && q > 0) --q;
    if (set) G0_CALL(label, "objSetAttribute Quantity", objSetAttribute(this_, "Quantity", decimal(q).c_str()));
    G0_CALL(label, "x0TrafoIndex", x2tab::put(this_, row, x2tab::kIndexCol, ""));
    G0_CALL(label, "g0InstanceName", x2tab::put(this_, row, x2tab::kNameCol, ""));
    if (q < 1) {
      G0_STEP(label, "DeleteRelation2", _DeleteRelation2AtClass(nullptr, 0, this_, mfail));
    } else {
      G0_STEP(label, "UpdateDbObject", _UpdateDbObjectAtClass(nullptr, 0, this_, mfail));
      G0_CALL(label, "uiShowText", show("23x2AsmPoQ001", 6, 0, kClass, "x3DeleteTrafo"));
    }
    // Reset before the frame is ended, so that the cleanup below does not clear a frame already
    // handed to _EndDbFrame.
    open = false;
    G0_STEP(label, "EndDbFrame", _EndDbFrame(kClass, 0, kClass, frame, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  if (open) {
    // A frame left open would be committed by the caller's frame: nothing is applied.
    integer ignored = 0;
    // The clearing's own result is dropped, so the caller gets the status and *mfail of the step
    // that failed.
    _ClearDbFrame(kClass, 0, kClass, frame, &ignored);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3DeleteTrafo)

extern "C" PLTstatus vydx2AsmPoQx3GetTrafosOfTable(ObjectPtr this_, SetOfStrings* indexSet, SetOfObjects* trafoSet,
                                                   integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3GetTrafosOfTable";
  X3_REQUIRE({{this_, "this"}, {indexSet, "indexSet"}, {trafoSet, "trafoSet"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *indexSet = low_set_create_str(0);
  *trafoSet = low_set_create(0);
  auto body = [&]() -> PLTstatus {
    x2tab::Scope scope(this_);
    G0_CALL(label, "x0TrafoList", scope.status());
    // The map is ordered by row, so both sets list the occupied rows in ascending order, with an
    // index and its matrix at the same position.
    for (const auto& [row, index] : scope.index().indexOf) {
      low_set_add_str(*indexSet, index.c_str());
      SetOfStrings trafo = nullptr;
      PLTstatus st = x7GetTrafoList(this_, row, &trafo, mfail);
      // Added before the status is tested, so that a partly read matrix still reaches the caller,
      // who frees the sets after a failure too.
      low_set_add(*trafoSet, trafo);
      G0_CALL(label, "x7GetTrafoList", st);
    }
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3GetTrafosOfTable)

extern "C" PLTstatus _vydx2AsmPoQx3GetTrafosOfTable(void** args);

namespace {

// Each matrix is a set of its own, so the inner sets are destroyed before the outer one that leads
// to them.
void freeTrafoSets(SetOfObjects* sets) {
  for (int i = 0; i < low_set_size(*sets); ++i) {
    SetOfStrings s = static_cast<SetOfStrings>(low_set_get(*sets, i));
    low_set_destroy(&s);
  }
  low_set_destroy(sets);
}

// The indexes and matrix strings of stored rows, by relation OBID with the rows' stamp:
// every query of one relation asks them of the same rows.
struct KeptTrafos {
  long long stamp = 0;
  // Shared, so texts already handed out stay valid when their entry is replaced or dropped.
  std::shared_ptr<const x2tab::TrafoTexts> texts;
  unsigned long long used = 0;
};
constexpr size_t kKeptTrafos = 32;

// The store itself; x2tab::keptTrafos further down is the lookup for one relation.
std::unordered_map<std::string, KeptTrafos>& keptTrafos() {
  static std::unordered_map<std::string, KeptTrafos> k;
  return k;
}

// Whether the table's trafos of this relation are this unit's own: only then are the
// stored rows' trafos answered from what was kept of them.
bool ownTrafosOfTable(ObjectPtr rel) {
  methodPtr_t entry = nullptr;
  // Compares the entry point a send would reach with this unit's own. If another method answers,
  // its trafos may differ from the table rows; a failed lookup counts as that case.
  return msgResolve("x3GetTrafosOfTable", nullptr, 0, rel, &entry, nullptr) == 0 &&
         entry == &_vydx2AsmPoQx3GetTrafosOfTable;
}

SetOfStrings stringSet(const std::vector<std::string>& texts) {
  SetOfStrings s = low_set_create_str(static_cast<int>(texts.size()));
  for (const std::string& t : texts) low_set_add_str(s, t.c_str());
  return s;
}

// A set that the kept texts give back as it was: there, and without unset entries.
bool keepable(SetOfStrings s) {
  if (!s) return false;
  for (int i = 0; i < low_set_size(s); ++i)
    if (!low_set_get_str(s, i)) return false;
  return true;
}

std::vector<std::string> texts(SetOfStrings s) {
  std::vector<std::string> v;
  v.reserve(static_cast<size_t>(low_set_size(s)));
  for (int i = 0; i < low_set_size(s); ++i) {
    const char* t = low_set_get_str(s, i);
    v.emplace_back(t ? t : "");
  }
  return v;
}

void keepTrafos(const std::string& obid, long long stamp, SetOfStrings indexes, SetOfStrings matrices) {
  static unsigned long long uses = 0;
  auto& k = keptTrafos();
  // Unlike the index store, used is set only when an entry is written, so the entry dropped here
  // is the one kept longest ago, however often it was read since.
  if (k.size() >= kKeptTrafos && !k.count(obid)) {
    auto oldest = k.begin();
    for (auto it = k.begin(); it != k.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    k.erase(oldest);
  }
  k[obid] = KeptTrafos{stamp, std::make_shared<x2tab::TrafoTexts>(x2tab::TrafoTexts{texts(indexes), texts(matrices)}),
                       ++uses};
}

// The trafos kept of the relation's stored rows, when this unit's own x3GetTrafosOfTable
// answers the relation; null otherwise.
std::shared_ptr<const x2tab::TrafoTexts> keptTrafosOf(ObjectPtr rel) {
  std::string obid;
  const long long stamp = x2tab::storedRows(rel, &obid);
  if (!stamp || !ownTrafosOfTable(rel)) return nullptr;
  auto known = keptTrafos().find(obid);
  if (known == keptTrafos().end() || known->second.stamp != stamp) return nullptr;
  return known->second.texts;
}

}  // namespace

extern "C" PLTstatus _vydx2AsmPoQx3GetTrafos(void** args);

namespace x2tab {

std::shared_ptr<const TrafoTexts> keptTrafos(ObjectPtr rel) {
  methodPtr_t entry = nullptr;
  // Both methods have to be this unit's own: x3GetTrafos is tested here, x3GetTrafosOfTable in
  // keptTrafosOf.
  if (msgResolve("x3GetTrafos", nullptr, 0, rel, &entry, nullptr) != 0 || entry != &_vydx2AsmPoQx3GetTrafos)
    return nullptr;
  return keptTrafosOf(rel);
}

}  // namespace x2tab

extern "C" PLTstatus vydx2AsmPoQx3GetTrafos(ObjectPtr this_, SetOfStrings* indexSet, SetOfStrings* trafoSet,
                                            string* unit, integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3GetTrafos";
  X3_REQUIRE({{this_, "this"}, {indexSet, "indexSet"}, {trafoSet, "trafoSet"}, {unit, "unit"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *indexSet = nullptr;
  *trafoSet = nullptr;
  *unit = nullptr;
  SetOfObjects sets = nullptr;
  auto body = [&]() -> PLTstatus {
    // Read at each call and before the shortcut below, since only the index and matrix texts are
    // kept, not the unit.
    G0_CALL(label, "g0TUnit", x3::attrCopy(this_, "g0TUnit", unit));
    if (auto known = keptTrafosOf(this_)) {
      *indexSet = stringSet(known->indexes);
      *trafoSet = stringSet(known->matrices);
      return 0;
    }
    std::string obid;
    // The stamp is taken before the rows are read, so the texts are filed under the state they
    // were read from.
    long long stamp = x2tab::storedRows(this_, &obid);
    // With another method answering, stamp 0 switches off the keeping at the end.
    if (stamp && !ownTrafosOfTable(this_)) stamp = 0;
    G0_STEP(label, "x3GetTrafosOfTable", _x3GetTrafosOfTableAtClass(nullptr, 0, this_, indexSet, &sets, mfail));
    *trafoSet = low_set_create_str(low_set_size(sets));
    for (int i = 0; i < low_set_size(sets); ++i) {
      Str text;
      G0_STEP(label, "g7TrafoToString",
              g7TrafoToString(static_cast<SetOfStrings>(low_set_get(sets, i)), text.out(), mfail));
      low_set_add_str(*trafoSet, text.p ? text.p : "");
    }
    if (stamp && keepable(*indexSet) && keepable(*trafoSet)) keepTrafos(obid, stamp, *indexSet, *trafoSet);
    return 0;
  };
  PLTstatus dstat = body();
  // The raw matrices are only an intermediate step and are freed on success and failure alike; the
  // three outputs stay with the caller.
  freeTrafoSets(&sets);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3GetTrafos)

extern "C" PLTstatus vydx2AsmPoQx3DelAssmStrcRel(ObjectPtr this_, PLTconstString matrix_index, integer* quantity,
                                                 integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3DelAssmStrcRel";
  X3_REQUIRE({{this_, "this"}, {quantity, "quantity"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *quantity = 0;
  SetOfStrings indexes = nullptr;
  SetOfObjects sets = nullptr;
  auto body = [&]() -> PLTstatus {
    // matrix_index is not among the required arguments above, so a null one ends here with 1001,
    // as an empty one does.
    if (!present(matrix_index)) {
      *mfail = 1001;
      return 0;
    }
    G0_STEP(label, "x3GetTrafosOfTable", _x3GetTrafosOfTableAtClass(nullptr, 0, this_, &indexes, &sets, mfail));
    // The number of occurrences before the deletion; with 3 of them *quantity becomes 2 once one
    // is gone.
    const int n = low_set_size(indexes);
    int k = 0;
    while (k < n && !same(low_set_get_str(indexes, k), matrix_index)) ++k;
    if (k == n) {
      *mfail = 1001;
      return 0;
    }
    Str text;
    // Converted before the deletion, so that a failing conversion leaves the occurrence in place.
    G0_STEP(label, "g7TrafoToString", g7TrafoToString(static_cast<SetOfStrings>(low_set_get(sets, k)), text.out(), mfail));
    G0_STEP(label, "x3DeleteTrafo", _x3DeleteTrafoAtClass(nullptr, 0, this_, matrix_index, mfail));
    // Only an occurrence that is gone leaves its position for the one that replaces it.
    G0_STEP(label, "g3GlobVarPut", _g3GlobVarPut("g0GenWB", 0, "g0GenWB", "x0DynMat", "x0DynMatVal", text.p, mfail));
    *quantity = n - 1;
    return 0;
  };
  PLTstatus dstat = body();
  low_set_destroy(&indexes);
  freeTrafoSets(&sets);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3DelAssmStrcRel)

extern "C" PLTstatus vydx2AsmPoQx3UpdateTrafo(ObjectPtr this_, PLTconstString matrix_index, SetOfStrings matrices,
                                              PLTconstString unit, integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3UpdateTrafo";
  X3_REQUIRE({{this_, "this"}, {matrices, "matrices"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    if (!present(matrix_index)) {
      *mfail = 1001;
      return 0;
    }
    x2tab::Scope scope(this_);
    G0_CALL(label, "x0TrafoList", scope.status());
    // The text is read as the row number, "3" as row 3, which holds because x3AddTrafo and the
    // creation hook name each row by its number.
    const long row = x2tab::leadingInt(matrix_index);
    // A free row is refused as well: writing an index text to it would occupy it again without
    // Quantity being raised.
    if (row < 0 || row >= scope.index().rows || scope.index().freeRows.count(static_cast<int>(row))) {
      *mfail = 1001;
      return 0;
    }
    // The matrix is written onto freshly loaded rows, and the index is rebuilt from them before
    // put runs.
    G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, this_, mfail));
    G0_CALL(label, "x0TrafoList", x2tab::rebuild(this_));
    G0_STEP(label, "x7SetTrafoList", x7SetTrafoList(this_, row, matrices, matrix_index, mfail));
    // An empty unit is passed on as null, the same as a missing one.
    G0_CALL(label, "g0TUnit", objSetAttribute(this_, "g0TUnit", present(unit) ? unit : nullptr));
    G0_STEP(label, "UpdateDbObject", _UpdateDbObjectAtClass(nullptr, 0, this_, mfail));
    return 0;
  };
  PLTstatus dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx2AsmPoQx3UpdateTrafo)

extern "C" PLTstatus vydx2AsmPoQx3CheckForMultiOcc(ObjectPtr assmStrcObj, PLTconstString curSubAssObid,
                                                   SetOfStrings SubAssRels, int* hasMultiOcc, integer* mfail) {
  static const char label[] = "x2AsmPoQ:x3CheckForMultiOcc";
  X3_REQUIRE({{assmStrcObj, "assmStrcObj"},
              {curSubAssObid, "curSubAssObid"},
              {SubAssRels, "SubAssRels"},
              {hasMultiOcc, "hasMultiOcc"},
              {mfail, "mfail"}});
  *hasMultiOcc = 0;
  return x3::neutral(label, mfail);
}
METHOD_ENTRY(vydx2AsmPoQx3CheckForMultiOcc)

extern "C" PLTstatus vydg2AsmPosx3SetTrafo(ObjectPtr relObj, PLTconstString matrix, integer* mfail) {
  static const char label[] = "g2AsmPos:x3SetTrafo";
  X3_REQUIRE({{relObj, "relObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  // An empty or null matrix changes nothing and is no failure, while a list of any other length
  // than 16 shows a message and gives 1001 before a cell is written. Element k goes to kCells[k],
  // so element 3 is TMatrix14.
  if (present(matrix) && sys_strlist_len(matrix) == 16) {
    for (int k = 0; dstat == 0 && k < 16; ++k) {
      dstat = objSetAttribute(relObj, x2tab::kCells[k], sys_strlist_index(matrix, k));
    }
  } else if (present(matrix)) {
    show("23g2AsmPos010", 0, 0, "g2AsmPos", "x3SetTrafo");
    *mfail = 1001;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg2AsmPosx3SetTrafo)
