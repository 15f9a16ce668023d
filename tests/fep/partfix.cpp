// The part item tests' fixture: stored parts with their masters and structure, the
// generic layer's real table, and a test's own answers for built messages where it needs
// one that no default gives.
#include "partfix.h"

#include "genericschema.h"
#include "standins.h"

#include <array>

// Builds the home in which the part tests run and routes messages to answers that a test can
// replace. Lookups are plain functions with no access to the fixture, so the replacement maps live
// in one static state that SetUp clears. SetUp prepares schema and configuration, opens the home
// and then registers the lookups. Tests store parts and relations by OBID, load them as handles
// owned by the fixture, and read the session's tree, texts and window events back as standard
// strings.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace parttest {

// A null object and an attribute that yields no text both give "", so a test cannot tell them
// apart here.
std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

// Keeps the set's order, with one entry per object; an object without an OBID gives "".
std::vector<std::string> obids(SetOfObjects set) {
  std::vector<std::string> v;
  for (int i = 0; i < low_set_size(set); ++i) v.push_back(text(static_cast<ObjectPtr>(low_set_get(set, i)), "OBID"));
  return v;
}

namespace {

// Outlives the single test, so entries left by one test would reach the next in the same process
// if SetUp did not clear them.
struct State {
  std::map<std::string, Entry> overrides;
  std::map<std::string, Entry> site;
  std::vector<std::string> calls;
  std::map<std::string, std::string> names;
};
State& state() {
  static State s;
  return s;
}


// No message of a part's neighbours stands in any more: a test gives a built message an
// answer that no default gives (a process element, a view, a refusal) with a site row.
const std::map<std::string, Entry>& defaults() {
  static const std::map<std::string, Entry> d;
  return d;
}

using Table = standins::Binder<1>;
using Site = standins::Binder<3>;

PLTstatus testLookup(char* key, methodPtr_t* entry) {
  // A key that the overrides refuse is answered with PLT_ERR_NOMETHOD before the binder is asked.
  if (standins::refusedAsBuilt(state().overrides, key)) return PLT_ERR_NOMETHOD;
  // The maps are bound again before each lookup, as the binder is used through its class and not
  // through an object.
  Table::use(&defaults(), &state().overrides);
  return Table::lookup(key, entry);
}

PLTstatus siteLookup(char* key, methodPtr_t* entry) {
  Site::use(&defaults(), &state().site);
  return Site::lookup(key, entry);
}

// The test-only classes of the part tests, below the shipped part, model, workbench and
// relation classes.
const char kSchema[] = R"(
class tstPartSub Part persistent
class tstWB g0GenWB dynamic
const tstWB g4PrcRepClassC "tstPrcItm"
class tstPrcItm g0PrcItm dynamic
class tstRel Relation persistent
const tstRel g0RefItDpC "tstRefDp"
attr tstRel FindRel string
class tstOscPart OscItem persistent
attr tstOscPart PartNumber string
attr tstOscPart Revision string
attr tstOscPart Sequence string
class tstRefDp g2GnItDp dynamic
class tstBus g0PdmItm persistent
class tstOther PltRoot dynamic
class tstToPart Relation persistent
relation tstToPart toPart partOfItem
class tstSonWB g0GenWB dynamic
const tstSonWB g0RelationToPartC "tstToPart"
)";

// The test's model class: a CATIA part in a home with the product's schema, a generic
// model with the generic layer's files alone.
const char kProductModel[] = "class tstModel x0CatPrt persistent\n";
const char kGenericModel[] = "class tstModel g0GenMod persistent\n";

}  // namespace

// The order matters: the schema directory is chosen before addSchema() writes the test classes
// into it, and schema and configuration are complete before openHome(). The maps are emptied
// before the lookups that read them are registered.
void PartTest::SetUp() {
  PltHomeTest::SetUp();
  if (genericLayerAlone()) schemaDir_ = fepschema::genericSchemaCopy(dir_);
  addSchema(std::string(kSchema) + (genericLayerAlone() ? kGenericModel : kProductModel) + extraSchema());
  if (!extraConfig().empty()) addConfig(extraConfig());
  openHome();
  state().overrides.clear();
  state().site.clear();
  state().calls.clear();
  state().names.clear();
  uiBrowserClear();
  registerLookup(testLookup);
  registerLookup(getMethodPtr);
  msgRegisterSiteGetMethodPtr(siteLookup);
}

// Handles are disposed of while the home is still open, and the base class finishes last. The
// recorded calls and names stay until the next SetUp.
void PartTest::TearDown() {
  for (ObjectPtr o : owned_) objDispose(o);
  owned_.clear();
  uiBrowserClear();
  msgUnregisterSiteGetMethodPtr(siteLookup);
  state().overrides.clear();
  state().site.clear();
  PltHomeTest::TearDown();
}

// Routing remembers what the lookups answered: a test about to change an answer has it
// forget.
std::map<std::string, Entry>& PartTest::overrides() {
  // The forgetting happens when the map is fetched, not when it is changed. A test that changes an
  // answer after messages have run should fetch the map anew and not use a reference kept from
  // before.
  msgLookupsChanged();
  return state().overrides;
}
std::map<std::string, Entry>& PartTest::site() {
  msgLookupsChanged();
  return state().site;
}
std::vector<std::string>& PartTest::calls() { return state().calls; }
std::map<std::string, std::string>& PartTest::itemNames() { return state().names; }

// Keeps each line's indentation, replaces its first word by the recorded name and drops the rest:
// with ID1 recorded as P1, "  ID1 x" becomes "  P1". An identifier with no recorded name stays as
// it is.
std::string PartTest::namedTree() {
  std::string t = tree(), out;
  size_t pos = 0;
  while (pos < t.size()) {
    size_t end = t.find('\n', pos);
    std::string line = t.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    const size_t start = line.find_first_not_of(' ');
    const size_t stop = line.find(' ', start);
    const std::string id = line.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
    auto n = state().names.find(id);
    out += line.substr(0, start) + (n != state().names.end() ? n->second : id) + "\n";
    // A last line without a newline ends the loop here; it still got one in the result.
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return out;
}

std::string PartTest::store(const char* cls, const Attrs& attrs) {
  ObjectPtr o = nullptr;
  EXPECT_EQ(objNew(cls, &o), 0) << cls;
  for (const auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v.c_str()), 0) << a;
  EXPECT_EQ(dbStoreObject(o), 0) << cls;
  // Read before the handle is disposed of; from here on the test knows the object by its OBID
  // alone.
  const std::string id = text(o, "OBID");
  objDispose(o);
  return id;
}

// Takes the attributes by value, so that adding Left and Right leaves the caller's list unchanged.
std::string PartTest::relate(const char* cls, const std::string& left, const std::string& right, Attrs attrs) {
  attrs.push_back({"Left", left});
  attrs.push_back({"Right", right});
  return store(cls, attrs);
}

// Stores three objects: the revision, a master with the same number, and the ItmRvPsm relation
// from revision to master. Each call stores a master of its own, and masters_ remembers it for
// use() and masterOf().
std::string PartTest::part(const std::string& number, const char* rev, const char* cls) {
  const std::string id = store(cls, {{"PartNumber", number}, {"Revision", rev}, {"Sequence", "1"}});
  const std::string master = store("PartMstr", {{"PartNumber", number}});
  relate("ItmRvPsm", id, master);
  masters_[id] = master;
  return id;
}

// The child is given as a revision, but the relation ends at its master. A child that did not come
// from part() makes at() throw.
std::string PartTest::use(const std::string& assembly, const std::string& child, Attrs attrs) {
  return relate("AssmStrc", assembly, masters_.at(child), attrs);
}

// The fixture disposes of the handle in TearDown, so the test must not.
ObjectPtr PartTest::load(const std::string& obid) {
  ObjectPtr o = nullptr;
  EXPECT_EQ(dbLoadObject(obid.c_str(), &o), 0) << obid;
  return keep(o);
}

// Unlike store(), this never writes to the database; the object exists only as a handle.
ObjectPtr PartTest::make(const char* cls, const Attrs& attrs) {
  ObjectPtr o = nullptr;
  EXPECT_EQ(objNew(cls, &o), 0) << cls;
  for (const auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v.c_str()), 0) << a;
  return keep(o);
}

ObjectPtr PartTest::workbench(const char* cls) {
  ObjectPtr wb = make(cls, {{"OBID", "WB"}});
  integer mfail = -1;
  // The name g0GenWB is passed whatever the class is, so a tstWB is registered under it too.
  EXPECT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", cls, wb, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  return wb;
}

std::string PartTest::tree() {
  string t = nullptr;
  uiBrowserTree(&t);
  std::string s = t ? t : "";
  nlsStrFree(t);
  return s;
}

std::vector<std::string> PartTest::shownIds() const {
  std::vector<std::string> v;
  for (const auto& s : shownTexts()) v.push_back(s.id);
  return v;
}

// An event without text still adds an entry, which keeps positions equal to event indexes. The
// second string is not used but has to be freed as well.
std::vector<std::string> PartTest::windowEvents() {
  std::vector<std::string> events;
  for (int i = 0; i < uiEventCount(); ++i) {
    string e = nullptr, w = nullptr;
    uiGetEvent(i, &e, &w);
    events.push_back(e ? e : "");
    nlsStrFree(e);
    nlsStrFree(w);
  }
  return events;
}

// Gives one entry per showing of the text: shown twice, it appears twice; never shown, the result
// is empty.
std::vector<std::string> PartTest::inserts(const char* id) const {
  std::vector<std::string> v;
  for (const auto& s : shownTexts())
    if (s.id == id) v.push_back(s.inserts);
  return v;
}

}  // namespace parttest
