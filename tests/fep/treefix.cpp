// The workbench-tree tests' fixture: state set and read through the workbench's own
// messages (variables, named objects, the context object, preferences), a test table for
// the test classes' own messages, site rows in place of built defaults; the window calls
// of the platform with their events.
#include "treefix.h"

#include "genericschema.h"
#include "standins.h"

#include <array>
#include <utility>

#include "fep/msg/fepmethod.h"
#include "fep/msg/fepdynmess.h"
#include "platform/msg/pltmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace treetest {

Store& store() {
  static Store s;
  return s;
}

std::vector<std::string> windowEvents() {
  std::vector<std::string> v;
  for (int i = 0; i < uiEventCount(); ++i) {
    string event = nullptr, window = nullptr;
    if (uiGetEvent(i, &event, &window) == 0 && event) v.push_back(event);
    nlsStrFree(event);
    nlsStrFree(window);
  }
  return v;
}

void Store::clear() {
  calls.clear();
  overrides.clear();
  site.clear();
}

PLTstatus runDefault(const std::string& key, void** args) {
  std::string k = key;
  methodPtr_t real = nullptr;
  if (getMethodPtr(k.data(), &real) != 0 || !real) {
    ADD_FAILURE() << key << " has no default to pass on to";
    return PLT_ERR_NOMETHOD;
  }
  return real(args);
}

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

namespace {

void record(const char* what, ObjectPtr o) { store().calls.push_back(std::string(what) + " " + text(o, "OBID")); }

const std::map<std::string, Entry>& noDefaults() {
  static const std::map<std::string, Entry> d;
  return d;
}

// A site row that notes the call of the hook and passes it on to its default.
Entry recorder(const char* message, const std::string& key) {
  return [message, key](void** a) {
    record(message, arg<ObjectPtr>(a, 0));
    return runDefault(key, a);
  };
}

// The empty hooks of items and representations, for the tests that follow their order.
const char* const kRecordedHooks[][2] = {
    {"g0ModRep", "g3SetSpecificAttrs"},    {"g0GenItm", "g3CreateRelToMod"},
    {"g0GenItm", "g3CreateSpecificRels"},  {"g0GenItm", "g3SetAttrsFromRelation"},
    {"g0GenItm", "g3CreateTopLevelRel"},
};

using Table = standins::Binder<0>;
using Site = standins::Binder<2>;

// The test classes' own rows; a built message is never stood in for here, a test replaces
// its default with a site row.
PLTstatus standInLookup(char* key, methodPtr_t* entry) {
  if (standins::refusedAsBuilt(store().overrides.rows(), key)) return PLT_ERR_NOMETHOD;
  Table::use(&noDefaults(), &store().overrides.rows());
  return Table::lookup(key, entry);
}

PLTstatus siteLookup(char* key, methodPtr_t* entry) {
  Site::use(&noDefaults(), &store().site.rows());
  return Site::lookup(key, entry);
}

const char kTestSchema[] = R"(
attr x0CTRtIt g0DocRepObjSet objects
attr g0PdmItm PartNumber string max 40
class tstPRel g2Relatn persistent
attr tstPRel FindRel string
attr tstPRel g0AssocRelObj object
attr tstPRel AssocRelationObj object
class tstAsm Relation persistent
attr tstAsm FindRel string
class tstAbsRel g2Relatn abstract
class tstDpAbs g2GnItDp abstract
class tstPDp g2GnItDp persistent
class tstPItm g0GenItm persistent
class tstWB g0GenWB dynamic
const tstWB g0RelationC "tstWbRel"
class tstWbRel g2Relatn dynamic
class tstAbsRep g0PdmRt abstract
const tstWB g0WorkBenchCatAnaC "tstAbsRep"
)";

// The test classes below the product's classes, in a home with the product's schema.
const char kProductTestSchema[] = R"(
class tstPrtSub x0CatPrt persistent
)";

}  // namespace

void TreeTest::SetUp() {
  PltHomeTest::SetUp();
  if (genericLayerAlone()) schemaDir_ = fepschema::genericSchemaCopy(dir_);
  addSchema(std::string(kTestSchema) + (genericLayerAlone() ? "" : kProductTestSchema) + extraSchema());
  if (!extraConfig().empty()) addConfig(extraConfig());
  openHome();
  store().clear();
  uiBrowserClear();
  registerLookup(standInLookup);
  registerLookup(getMethodPtr);
  msgRegisterSiteGetMethodPtr(siteLookup);
  ObjectPtr depth = nullptr;  // the session's saved expansion depth
  objNew("SavPref", &depth);
  objSetAttribute(depth, "OmfSesObjExpLevel", "2");
  integer mfail = 0;
  _SetPrefInSesObj("SavPref", 0, "SavPref", "SavExpP", depth, &mfail);
  objDispose(depth);
}

void TreeTest::recordHooks() {
  for (const auto& [cls, message] : kRecordedHooks) {
    const std::string key = std::string(cls) + message;
    store().site[key] = recorder(message, key);
  }
}

void TreeTest::TearDown() {
  for (ObjectPtr o : owned_) objDispose(o);
  owned_.clear();
  uiBrowserClear();
  msgUnregisterSiteGetMethodPtr(siteLookup);
  store().clear();
  PltHomeTest::TearDown();
}

ObjectPtr TreeTest::item(const std::string& id, const std::string& cls) {
  ObjectPtr o = nullptr;
  EXPECT_EQ(objNew(cls.c_str(), &o), 0) << cls;
  objSetAttribute(o, "OBID", id.c_str());
  owned_.push_back(o);
  return o;
}

ObjectPtr TreeTest::context() {
  ObjectPtr ctx = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  if (ctx) owned_.push_back(ctx);
  return ctx;
}

void TreeTest::storeContext(ObjectPtr ctx) {
  integer mfail = -1;
  EXPECT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

void TreeTest::link(ObjectPtr parent, ObjectPtr child, const std::string& relObid, const std::string& harvo,
                    const std::string& cls) {
  ObjectPtr ctx = context();
  ObjectPtr r = nullptr;
  objNew(cls.c_str(), &r);
  objSetAttribute(r, "OBID", relObid.c_str());
  objSetAttribute(r, "Left", text(parent, "OBID").c_str());
  objSetAttribute(r, "Right", text(child, "OBID").c_str());
  if (!harvo.empty()) objSetAttribute(r, "harvoOBID", harvo.c_str());
  objSetObject(r, "RightMember", child);
  SetOfObjects list = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  if (list) {
    low_set_add(list, r);
  } else {
    SetOfObjects fresh = low_set_create(4);
    low_set_add(fresh, r);
    objSetSetOfObjects(ctx, "g2GnItDpList", fresh);
    objDisposeAll(fresh);
  }
  storeContext(ctx);
}

ObjectPtr structureRelation(const std::string& obid) {
  ObjectPtr rel = nullptr, self = nullptr;
  objNew("tstAsm", &rel);
  objSetAttribute(rel, "OBID", obid.c_str());
  objCopy(rel, &self);
  objSetObject(rel, "AssocRelationObj", self);
  objDispose(self);
  return rel;
}

std::vector<std::string> TreeTest::recorded() {
  std::vector<std::string> v;
  SetOfObjects list = nullptr;
  objGetSetOfObjects(context(), "g2GnItDpList", &list);
  for (int i = 0; i < low_set_size(list); ++i) {
    ObjectPtr r = static_cast<ObjectPtr>(low_set_get(list, i));
    v.push_back(text(r, "Left") + ">" + text(r, "Right"));
  }
  return v;
}

std::string TreeTest::var(const std::string& obj, const std::string& attr) {
  string v = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_g3GlobVarGet("g0GenWB", 0, "g0GenWB", obj.c_str(), attr.c_str(), &v, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  std::string out = v ? v : "";
  nlsStrFree(v);
  return out;
}

void TreeTest::setVar(const std::string& obj, const std::string& attr, const char* v) {
  integer mfail = -1;
  EXPECT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", obj.c_str(), attr.c_str(), v, &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

ObjectPtr TreeTest::named(const std::string& name) {
  ObjectPtr o = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", name.c_str(), &o, &mfail), 0);
  if (o) owned_.push_back(o);
  return o;
}

void TreeTest::putNamed(const std::string& name, ObjectPtr obj) {
  integer mfail = -1;
  EXPECT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", name.c_str(), obj, &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

ObjectPtr TreeTest::pref(const std::string& cls) {
  ObjectPtr o = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_GetPrefFromSesObj("PdmSessn", 0, cls.c_str(), &o, &mfail), 0);
  if (o) owned_.push_back(o);
  return o;
}

void TreeTest::putPref(ObjectPtr obj) {
  integer mfail = -1;
  EXPECT_EQ(_SetPrefInSesObj("PdmSessn", 0, text(obj, "Class").c_str(), "OmfSesWin", obj, &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

ObjectPtr TreeTest::workbench(const std::string& cls) {
  ObjectPtr wb = item("WB", cls);
  putNamed("g0GenWB", wb);
  return wb;
}

void TreeTest::freeLock() {
  setVar("g0WBInfo", "g0ExpDeexp", "+");
  setVar("g0WBInfo", "g0AcceptToCatia", "+");
}

void TreeTest::workbenchObjectFails() {
  store().site["g0GenWBg3GlobPtrGet"] = [](void** a) {
    if (std::string(arg<PLTconstString>(a, 1)) != "g0GenWB") return runDefault("g0GenWBg3GlobPtrGet", a);
    *arg<ObjectPtr*>(a, 2) = nullptr;
    *arg<integer*>(a, 3) = 1001;
    return 0;
  };
}

void TreeTest::storePart(const std::string& partObid) {
  ObjectPtr rev = item(partObid, "Part"), master = item("M:" + partObid, "PartMstr"), rel = item("RM:" + partObid, "ItmRvPsm");
  objSetAttribute(rev, "PartNumber", partObid.c_str());
  objSetAttribute(master, "PartNumber", partObid.c_str());
  objSetAttribute(rel, "Left", partObid.c_str());
  objSetAttribute(rel, "Right", ("M:" + partObid).c_str());
  for (ObjectPtr o : {rev, master, rel}) EXPECT_EQ(dbStoreObject(o), 0) << obid(o);
}

void TreeTest::storeUse(const std::string& assembly, const std::string& child, const std::string& relObid) {
  ObjectPtr rel = item(relObid.empty() ? "U:" + assembly + ">" + child : relObid, "AssmStrc");
  objSetAttribute(rel, "Left", assembly.c_str());
  objSetAttribute(rel, "Right", ("M:" + child).c_str());
  EXPECT_EQ(dbStoreObject(rel), 0) << obid(rel);
}

std::map<std::string, std::string> TreeTest::itemsByPart() {
  std::map<std::string, std::string> m;
  SetOfObjects list = nullptr;
  objGetSetOfObjects(context(), "g2GnItDpList", &list);
  for (int i = 0; i < low_set_size(list); ++i) {
    ObjectPtr member = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &member);
    if (!text(member, "harvoOBID").empty()) m[text(member, "harvoOBID")] = obid(member);
  }
  return m;
}

std::string TreeTest::named(std::string t, const std::function<std::string(const std::string&)>& name) {
  for (const auto& [part, itemObid] : itemsByPart()) {
    const std::string to = name(part);
    for (size_t at = 0; (at = t.find(itemObid, at)) != std::string::npos; at += to.size()) t.replace(at, itemObid.size(), to);
  }
  return t;
}

void TreeTest::tieToPart(ObjectPtr it, const std::string& partObid, const std::string& relObid) {
  ObjectPtr rel = item(relObid, "g2GIOrig");
  objSetAttribute(rel, "Right", partObid.c_str());
  SetOfObjects s = low_set_create(1);
  low_set_add(s, rel);
  objSetSetOfObjects(it, "g2GIOrigObjSet", s);
  low_set_destroy(&s);
}

std::string TreeTest::tree() {
  string t = nullptr;
  uiBrowserTree(&t);
  std::string s = t ? t : "";
  nlsStrFree(t);
  return s;
}

std::string TreeTest::children(const std::string& parent) {
  string t = nullptr;
  uiBrowserChildren(parent.c_str(), &t);
  std::string s = t ? t : "";
  nlsStrFree(t);
  return s;
}

std::vector<std::string> TreeTest::shownIds() {
  std::vector<std::string> v;
  for (const auto& s : shownTexts()) v.push_back(s.id);
  return v;
}

std::vector<std::string> TreeTest::obids(SetOfObjects set) {
  std::vector<std::string> v;
  for (int i = 0; i < low_set_size(set); ++i) v.push_back(text(static_cast<ObjectPtr>(low_set_get(set, i)), "OBID"));
  return v;
}

std::string TreeTest::obid(ObjectPtr obj) { return text(obj, "OBID"); }

std::vector<std::string> TreeTest::modelsHeld(ObjectPtr holder) {
  SetOfObjects s = nullptr;
  objGetSetOfObjects(holder, "g0ModRepObjSet", &s);
  std::vector<std::string> v;
  for (int i = 0; i < low_set_size(s); ++i) {
    ObjectPtr m = nullptr;
    objGetObject(static_cast<ObjectPtr>(low_set_get(s, i)), "g0ModRepOrig", &m);
    v.push_back(text(m, "OBID"));
  }
  return v;
}

}  // namespace treetest
