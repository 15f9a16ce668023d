// A CATIA V5 product transfer writes each part's product file as a component of the item
// (its place in the exchange map, whether CATIA may change it, its template flag and
// design tables), or its process file; and after an item's models it lists the stored
// instances of the product that the PDM lost: the models the PDM still holds are stored in
// a document of the part and found by the workbench's own lookup.
#include <gtest/gtest.h>

#include <set>

#include "plt/objlist.h"
#include "transfer_fixture.h"

namespace {

using namespace transfertest;

// What the replaced site methods below answer. They are plain functions that receive only an
// argument array, so a test hands them its data through this shared state.
struct Answers {
  std::map<std::string, std::string> occNames;                   // relation OBID: occurrence name
  // Asked for product files and model files alike, each by its own OBID.
  std::map<std::string, std::vector<ObjectPtr>> tables;          // file OBID: its design tables
  int documentsAsked = 0;  // by the site's model lookup
};

// One instance for the whole program, built at first use. Its contents outlive a test, which is
// why SetUp assigns a fresh one.
Answers& answers() {
  static Answers a;
  return a;
}

// The deliverables' lookup of a document's models answers no positions, as their default
// keeps no occurrence names. A site that keeps occurrence names on the relations attaching
// a document's models answers those relations as the models' positions:
// (classname, DocObj, WorkBnchObj, modelSet, posSet, mfail).
PLTstatus attachedWithPositions(void** args) {
  // Counted before anything can fail, so the number is that of calls and not of successful
  // lookups.
  ++answers().documentsAsked;
  SetOfObjects rels = nullptr;
  // Finds the relations whose Left is the document; their Right then names the model.
  PLTstatus st = dbQueryAttr("Attach", "Left", 0, obidOf(arg<ObjectPtr>(args, 1)).c_str(), &rels);
  // Created before the query's status is looked at, so that the caller gets two sets, if empty
  // ones, even when the query fails.
  SetOfObjects mods = low_set_create(4), poss = low_set_create(4);
  for (int i = 0; st == 0 && i < low_set_size(rels); ++i) {
    ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(rels, i)), model = nullptr;
    string right = nullptr;
    objGetAttribute(rel, "Right", &right);
    // A relation whose model cannot be loaded is skipped before either set grows. The sets are
    // parallel, and position i must belong to model i.
    if (!right || dbLoadObject(right, &model) != 0 || !model) continue;
    low_set_add(mods, model);
    // A copy, because the queried relations are disposed of below.
    low_set_add(poss, copyOf(rel));
  }
  objDisposeAll(rels);
  *arg<SetOfObjects*>(args, 3) = mods;
  *arg<SetOfObjects*>(args, 4) = poss;
  *arg<integer*>(args, 5) = 0;
  return st;
}

// A site's occurrence names of positions.
PLTstatus occName(void** args) {
  // An OBID without an entry answers a null name with status 0, which means a position without an
  // occurrence name and not an error.
  auto it = answers().occNames.find(obidOf(arg<ObjectPtr>(args, 0)));
  *arg<string*>(args, 1) = it == answers().occNames.end() ? nullptr : nlsStrDup(it->second.c_str());
  *arg<integer*>(args, 2) = 0;
  return 0;
}

PLTstatus designTables(void** args) {
  SetOfObjects tables = low_set_create(4);
  SetOfStrings names = low_set_create_str(4);
  // A file without an entry yields an empty list here, and so two empty sets.
  for (ObjectPtr t : answers().tables[obidOf(arg<ObjectPtr>(args, 0))]) {
    low_set_add(tables, copyOf(t));
    // Names and tables are parallel; the table T1 is called T1.CATPart.
    low_set_add_str(names, (obidOf(t) + ".CATPart").c_str());
  }
  *arg<SetOfObjects*>(args, 2) = tables;
  *arg<SetOfStrings*>(args, 3) = names;
  *arg<integer*>(args, 4) = 0;
  return 0;
}

using Lists = std::map<std::string, std::vector<std::string>>;

// Fixture for V5 transfers. A test builds the tree, adds files with product() and held(), runs
// v5() and reads the slots written. Members of the base are reached through this-> because the
// base depends on the template parameter and is not searched for plain names.
template <const char* Config>
class V5Components : public Transfer<Config> {
 protected:
  // Set in the constructor, which runs before SetUp, so that the class is already declared when
  // the base class's SetUp runs.
  V5Components() {
    // A site's part class whose parts have a CATIA V5 template.
    this->schema_ = "class tstTplPart Part persistent\nconst tstTplPart x0CTV5TemplateClassC \"True\"\n";
  }
  // The base goes first, since the preferences and the site methods are changed on what it has set
  // up. The answers are cleared because they are shared by all tests.
  void SetUp() override {
    Transfer<Config>::SetUp();
    answers() = Answers{};
    this->setPref("x0Prefs", {{"x1CatV5Support", "+"}});  // the PDM holds CATIA V5 part models
    this->site_.replace("Relationg3GetOccName", occName);
    this->site_.replace("g0GenBinx3GetDesignTables", designTables);
  }
  // The part's product file, stored in a product document of the part, with the instance
  // lists it keeps.
  ObjectPtr product(const char* itemId, const char* id, std::initializer_list<std::pair<const char*, const char*>> attrs = {},
                    const Lists& lists = {}) {
    // The part finds its product file in two steps, for example P-A to DOC-PA1 by PartDoc and
    // DOC-PA1 to PA1 by Attach. The item's part must therefore have the OBID "P-" plus the item's.
    ObjectPtr f = this->file("x0CatPrd", id, attrs);
    // The lists go onto the file before it is stored, so that the stored object has them.
    for (const auto& [name, values] : lists) {
      SetOfStrings l = low_set_create_str(4);
      for (const std::string& v : values) low_set_add_str(l, v.c_str());
      EXPECT_EQ(objSetList(f, name.c_str(), l), 0) << name;
      low_set_destroy(&l);
    }
    EXPECT_EQ(dbStoreObject(f), 0);
    const std::string doc = std::string("DOC-") + id;
    ObjectPtr d = this->make("x0PrdDoc", {{"OBID", doc.c_str()}, {"DocumentName", id}});
    EXPECT_EQ(dbStoreObject(d), 0);
    relation("PartDoc", (std::string("P-") + itemId).c_str(), doc.c_str());
    relation("Attach", doc.c_str(), id);
    return f;
  }
  // The models the PDM holds for the item's part: stored in a document of the part, each
  // attached by a relation with the OBID given (none: one of the store's).
  void held(const char* itemId, const std::vector<std::pair<ObjectPtr, const char*>>& models) {
    // A document of its own, apart from the product's, so held models and the product file do not
    // mix. Called twice for one item it would use the same OBID again.
    const std::string doc = std::string("HELD-") + itemId;
    ObjectPtr d = this->make("ProdBI", {{"OBID", doc.c_str()}, {"DocumentName", doc.c_str()}});
    EXPECT_EQ(dbStoreObject(d), 0);
    relation("PartDoc", (std::string("P-") + itemId).c_str(), doc.c_str());
    for (const auto& [model, position] : models) {
      EXPECT_EQ(dbStoreObject(model), 0);
      const std::string right = obidOf(model);
      ObjectPtr r = this->make("Attach", {{"Left", doc.c_str()}, {"Right", right.c_str()}});
      // The relation is the model's position, so its OBID is the key under which occNames may hold
      // an occurrence name.
      if (position) objSetAttribute(r, "OBID", position);
      EXPECT_EQ(dbStoreObject(r), 0);
    }
  }
  void relation(const char* cls, const char* left, const char* right,
                std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    // Built from the two ends only, as in R-P-A-DOC-PA1. The class is not part of it, so two
    // relations of different classes between the same ends would get the same OBID.
    const std::string id = std::string("R-") + left + "-" + right;
    ObjectPtr r = this->make(cls, {{"OBID", id.c_str()}, {"Left", left}, {"Right", right}});
    for (const auto& [n, v] : attrs) objSetAttribute(r, n, v);
    EXPECT_EQ(dbStoreObject(r), 0);
  }
  // The lists of stored model instances: (part number, instance name, description).
  static Lists stored(std::vector<std::array<const char*, 3>> rows, std::vector<std::string> subAss = {}) {
    // The lists are parallel: index i in each of them describes the same instance. The row
    // {"PN-A", "Gone.1", "gone"} puts PN-A, Gone.1 and gone at one index of their lists.
    Lists l;
    for (const auto& r : rows) {
      l["x0PartPartNumbers"].push_back(r[0]);
      l["x0ModelInstNames"].push_back(r[1]);
      l["x0NewModelInstNames"].push_back(r[1]);
      l["x0ModelPartNumbers"].push_back(r[2]);
      l["x0OldModelObids"].push_back("old");
      l["x0NewModelObids"].push_back("new");
    }
    // Without sub-assemblies the list is left out altogether instead of being set empty.
    if (!subAss.empty()) l["x0SubAssInstNames"] = subAss;
    return l;
  }
  // May be called several times in a test: the two string lists start anew each time. The tree is
  // stored first because the transfer looks up parts, documents and files in the store. The caller
  // clears the object manager between calls.
  PLTstatus v5(const char* request, integer* mfail) {
    low_set_destroy(&this->tModels_);
    low_set_destroy(&this->tProducts_);
    this->tModels_ = low_set_create_str(4);
    this->tProducts_ = low_set_create_str(4);
    this->storeTree();
    return x7PartToCatia(this->root_, this->wb_, this->mgr_, "ROOT", "ROOT", "/maps/s1", "ux", this->osUser().c_str(),
                         request, this->tModels_, this->tProducts_, 0, 0, "-", 0, "V5", 1, nullptr, this->infos_,
                         &this->readOk_, &this->stats_, mfail);
  }
  static std::string slotOf(const Slots& s, const char* name) {
    auto it = s.find(name);
    return it == s.end() ? "<none>" : it->second;
  }
  Slots productOf(const char* item) {
    const std::string key = slotOf(this->slots(item), "PRODUCT");
    return key == "<none>" ? Slots{} : this->slots(key);
  }
};

// ProductComponent, RemovedInstances and V5Transfer are one type under three names: the same
// setup, but separate suites in the test report.
constexpr char kPlain[] = "";
constexpr char kTemplates[] = "VYD_TEMPLATE_PREFIX=TPL\n";
constexpr char kTables[] = "VYD_DESIGN_TABLES=ON\n";
// Differs from the setting above in case only, to show that "on" does not count as "ON".
constexpr char kTablesLower[] = "VYD_DESIGN_TABLES=on\n";
constexpr char kVersions[] = "VYD_VALIDATE_CATIA_VERSION=ON\n";
using ProductComponent = V5Components<kPlain>;
using TemplateProduct = V5Components<kTemplates>;
using ProductTables = V5Components<kTables>;
using ProductTablesLower = V5Components<kTablesLower>;
using ProductVersion = V5Components<kVersions>;
using RemovedInstances = V5Components<kPlain>;
using V5Transfer = V5Components<kPlain>;

// The item sends no models, so the product file is all there is to copy.
TEST_F(ProductComponent, TheProductFileIsWrittenWithItsPlaceAndCopiedIntoTheMap) {
  ObjectPtr a = item("A", "PN-A");
  models(a, {});
  link(root_, a, "DA");
  product("A", "PA1");
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // Both paths lie in the exchange map that v5() passes, /maps/s1, and the file is named by its
  // OBID.
  const Slots expected = {{"ID", "PA1"},
                          {"DB_NAME", "db1"},
                          {"FILENAME", "/maps/s1/PA1.CATProduct"},
                          {"EXTERNAL_LOCATION", "/maps/s1/PA1.CATProduct"},
                          {"CREATING_SYSTEM", "CATIA V5"},
                          {"CHANGEABLE", "1"},
                          {"CLASSNAME", "x0CatPrd"},
                          {"MODIFICATION_DATE_GMT", storedDate("PA1")},
                          {"TEMPL_PRODUCT", "0"}};
  Slots got = productOf("A");
  // LINK is left out of the comparison; all other slots must match, and none may be added.
  got.erase("LINK");
  EXPECT_EQ(got, expected);
  EXPECT_EQ(mapFile("PA1.CATProduct"), "content of PA1");
  EXPECT_EQ(readOk_, 1);
}

// A has both a model and a product file. PRODUCT must point to the model MA, and the product file
// is reported, but it still reaches the map.
TEST_F(ProductComponent, AComponentItemReportsItsProductFileButStillHasItCopied) {
  ObjectPtr a = item("A", "PN-A", "x0CTItem", {{"g0IsCatiaComponent", "+"}});
  models(a, {file("x0CatPrt", "MA")});
  link(root_, a, "DA");
  product("A", "PA1");
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // A component's product is its model.
  EXPECT_EQ(slotOf(productOf("A"), "ID"), "MA");
  EXPECT_TRUE(shown("23Part016"));
  // The report also clears the flag for a complete read and adds one statistics line, which names
  // the part.
  EXPECT_EQ(readOk_, 0);
  ASSERT_EQ(statLines().size(), 1u);
  EXPECT_NE(statLines()[0].find("PN-A"), std::string::npos);
  EXPECT_EQ(mapFile("PA1.CATProduct"), "content of PA1");
}

// Three outcomes are kept apart: no PRODUCT slot and no copy, a message that leaves the read flag
// at 1, and a comparison of instances that runs all the same.
TEST_F(ProductComponent, AnUnmanagedProductFileIsShownOnlyButItsInstancesAreStillCompared) {
  ObjectPtr a = item("A", "PN-A");
  models(a, {});
  link(root_, a, "DA");
  // These attributes make the file an unmanaged one. A sends no model and the PDM holds none for
  // it, so Gone.1 has nothing to match and is listed as removed.
  product("A", "PA1", {{"HostName", ""}, {"RelativePath", "prd/PA1.CATProduct"}},
          stored({{"PN-A", "Gone.1", "gone"}}));
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf(slots("A"), "PRODUCT"), "<none>");
  EXPECT_TRUE(shown("23x0CTMod009"));
  EXPECT_EQ(readOk_, 1);
  EXPECT_EQ(slotOf(slots("A"), "REMOVED_DOCCOMS"), "{Gone.1}");
  EXPECT_FALSE(std::filesystem::exists(ux_ + "/maps/s1/PA1.CATProduct"));
}

// The first part is a template by the prefix of its number, the second by its class, and the third
// is none and keeps its own file PC3. Only the class makes the product unchangeable.
TEST_F(TemplateProduct, ATemplatePartGetsTheTemplateProductNamedByItsPartNumber) {
  struct Case {
    const char *partNumber, *partClass, *id, *changeable, *templ, *file;
  } cases[] = {
      {"TPL-7", "Part", "TPLPRD", "1", "1", "/maps/s1/TPL-7.CATProduct"},
      {"PN-B", "tstTplPart", "TPLPRD", "0", "1", "/maps/s1/PN-B.CATProduct"},
      {"PN-C", "Part", "PC3", "1", "0", "/maps/s1/PC3.CATProduct"},
  };
  // Stored once and used by both template cases, which have no product file of their own.
  ObjectPtr tpl = file("x0CatPrd", "TPLPRD", {{"WorkingRelativePath", "VYD_PRODUCT_TEMPLATE.CATProduct"}});
  ASSERT_EQ(dbStoreObject(tpl), 0);
  int n = 0;
  for (const Case& k : cases) {
    sys_objset_clear(mgr_);
    // Leaves the root with this case's item as its only child.
    tree().children.clear();
    const std::string id = "I" + std::to_string(++n);
    ObjectPtr it = item(id.c_str(), k.partNumber);
    models(it, {});
    link(root_, it, ("D" + id).c_str());
    if (std::string(k.partClass) != "Part") {
      // The part is replaced by one of the template class under the same OBID, so the item's
      // relation still leads to it. The old one is deleted first because the two share that OBID.
      ObjectPtr sub = make(k.partClass, {{"OBID", ("P-" + id).c_str()}, {"PartNumber", k.partNumber}, {"CurDbName", "db1"}});
      ASSERT_EQ(dbDeleteObject(("P-" + id).c_str()), 0);
      ASSERT_EQ(dbStoreObject(sub), 0);
    }
    if (std::string(k.id) != "TPLPRD") product(id.c_str(), k.id);
    integer mfail = -1;
    ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0) << k.partNumber;
    EXPECT_EQ(mfail, 0);
    const Slots p = productOf(id.c_str());
    EXPECT_EQ(slotOf(p, "ID"), k.id) << k.partNumber;
    EXPECT_EQ(slotOf(p, "CHANGEABLE"), k.changeable) << k.partNumber;
    EXPECT_EQ(slotOf(p, "TEMPL_PRODUCT"), k.templ) << k.partNumber;
    // A template's copy is named by the part number, since the template file is shared: TPLPRD
    // becomes TPL-7.CATProduct for one part and PN-B.CATProduct for the other. An ordinary product
    // keeps its OBID as name.
    EXPECT_EQ(slotOf(p, "FILENAME"), k.file) << k.partNumber;
  }
  // The name is the part's, but the content is the template's.
  EXPECT_EQ(mapFile("TPL-7.CATProduct"), "content of TPLPRD");
}

// One table hangs on the product and one on the model, so both places that ask for tables are
// covered, first in a normal read and then in a temporary one.
TEST_F(ProductTables, DesignTablesComeWithTheProductAndTheModelsButNotOnATemporaryRead) {
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr m = file("x0CatPrt", "MA");
  models(a, {m});
  link(root_, a, "DA");
  product("A", "PA1");
  answers().tables["PA1"] = {file("x0CatPrt", "T1")};
  answers().tables["MA"] = {file("x0CatPrt", "T2")};
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const Slots p = productOf("A");
  EXPECT_EQ(slotOf(p, "DT"), "{T1.CATPart}");
  // The slot is a list with one key in braces. Taking off the first and last character leaves the
  // key, and the size check before that makes sure there is one.
  const std::string table = slotOf(p, "TABLES");
  ASSERT_GT(table.size(), 2u);
  EXPECT_EQ(slotOf(slots(table.substr(1, table.size() - 2)), "ID"), "T1");
  const std::string comp = slotOf(slots("A"), "DOCCOMS");
  ASSERT_GT(comp.size(), 2u);
  EXPECT_EQ(slotOf(slots(comp.substr(1, comp.size() - 2)), "DT"), "{T2.CATPart}");
  // The tables are not only named in the slots; their files are copied into the map too.
  EXPECT_EQ(mapFile("T1.CATPart"), "content of T1");
  EXPECT_EQ(mapFile("T2.CATPart"), "content of T2");

  // A temporary read writes the root's session product, but without its tables.
  sys_objset_clear(mgr_);
  ObjectPtr session = file("x0CatPrd", "PRD-1");
  ASSERT_EQ(dbStoreObject(session), 0);
  // A table is on offer for the session product as well, so its absence below comes from the kind
  // of request.
  answers().tables["PRD-1"] = {file("x0CatPrt", "T3")};
  // The root names its session product by OBID; no document or relation is needed for it.
  objSetAttribute(root_, "x0WBSessPrd", "PRD-1");
  ASSERT_EQ(v5("ASSEMBLY_TMP_READ_V5", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf(productOf("ROOT"), "ID"), "PRD-1");
  EXPECT_EQ(slotOf(productOf("ROOT"), "DT"), "<none>");
  EXPECT_EQ(slotOf(slots(slotOf(slots("A"), "DOCCOMS").substr(1, comp.size() - 2)), "DT"), "<none>");
}

// The product itself is still written, which shows that only the tables depend on the setting.
TEST_F(ProductTablesLower, OnlyExactlyOnBringsDesignTables) {
  ObjectPtr a = item("A", "PN-A");
  models(a, {});
  link(root_, a, "DA");
  product("A", "PA1");
  answers().tables["PA1"] = {file("x0CatPrt", "T1")};
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf(productOf("A"), "DT"), "<none>");
  EXPECT_NE(slotOf(slots("A"), "PRODUCT"), "<none>");
}

// A's product needs release 16 and the session has 15. A then ends without product, models or
// comparison, while its sibling B is sent as usual.
TEST_F(ProductVersion, AProductTheSessionCannotReadEndsItsItem) {
  ObjectPtr a = item("A", "PN-A");
  models(a, {file("x0CatPrt", "MA")});
  ObjectPtr b = item("B", "PN-B");
  models(b, {file("x0CatPrt", "MB")});
  link(root_, a, "DA");
  link(root_, b, "DB");
  product("A", "PA1", {{"x0CatiaVersion", "R16HF0SP3"}}, stored({{"PN-A", "Gone.1", "gone"}}));
  // Hotfix and service pack are higher than the product's 0 and 3, so it is the release alone that
  // rules the file out.
  dlow_nvs_set(&infos_, "CATIA_RELEASE", "15");
  dlow_nvs_set(&infos_, "CATIA_HOTFIX", "9");
  dlow_nvs_set(&infos_, "CATIA_SERVICE_PACK", "9");
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The unreadable product is no failure of the call: status and mfail stay 0, and the read flag
  // and one statistics line tell of it.
  EXPECT_EQ(readOk_, 0);
  EXPECT_EQ(statLines().size(), 1u);
  const Slots sa = slots("A");
  EXPECT_EQ(slotOf(sa, "PRODUCT"), "<none>");
  EXPECT_EQ(slotOf(sa, "DOCCOMS"), "<none>");
  // Gone.1 would be listed here if the instances had been compared.
  EXPECT_EQ(slotOf(sa, "REMOVED_DOCCOMS"), "<none>");
  EXPECT_NE(slotOf(slots("B"), "DOCCOMS"), "<none>");
}

// The process file is looked for in the documents of the part. With one it is written; with two
// there is no single answer, so none is written, and this happens without a message or a cleared
// read flag.
TEST_F(ProductComponent, AProcessItemWritesItsOneProcessFileAndNoneOfTwo) {
  for (int files : {1, 2}) {
    sys_objset_clear(mgr_);
    tree().children.clear();
    // Both rounds use the same store, so items, documents and files get numbers that differ: PR11
    // in the first round, PR21 and PR22 in the second.
    const std::string id = "A" + std::to_string(files), doc = "DOC-PR" + std::to_string(files);
    ObjectPtr a = item(id.c_str(), "PN-A", "x0CTPrIt");
    models(a, {});
    link(root_, a, ("D" + id).c_str());
    ObjectPtr d = make("ProdBI", {{"OBID", doc.c_str()}, {"DocumentName", "Process"}});
    ASSERT_EQ(dbStoreObject(d), 0);
    relation("PartDoc", ("P-" + id).c_str(), doc.c_str());
    for (int k = 1; k <= files; ++k) {
      const std::string prc = "PR" + std::to_string(files) + std::to_string(k);
      ASSERT_EQ(dbStoreObject(file("x0CatPrc", prc.c_str())), 0);
      relation("Attach", doc.c_str(), prc.c_str());
    }
    integer mfail = -1;
    ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0) << files;
    EXPECT_EQ(mfail, 0);
    const Slots sa = slots(id);
    if (files == 1) {
      EXPECT_EQ(slotOf(sa, "IS_PROCESS"), "1");
      ASSERT_NE(slotOf(sa, "CATPROCESS"), "<none>");
      const Slots p = slots(slotOf(sa, "CATPROCESS"));
      EXPECT_EQ(slotOf(p, "ID"), "PR11");
      EXPECT_EQ(slotOf(p, "FILENAME"), "/maps/s1/PR11.CATProcess");
      EXPECT_EQ(mapFile("PR11.CATProcess"), "content of PR11");
    } else {
      EXPECT_EQ(slotOf(sa, "CATPROCESS"), "<none>");
    }
  }
  EXPECT_FALSE(shown("91Part001"));
  EXPECT_EQ(readOk_, 1);
}

}  // namespace

namespace {

// Stored model instances against what each item sends and what its part still holds:
// items before the first product compare nothing, a child part is compared with its
// parent product's lists, a stored name twice is struck once, positions with occurrence
// names count by name, the others by description.
TEST_F(RemovedInstances, TheLostModelInstancesOfTheProductAndItsChildPartsAreListed) {
  // C comes before A, so no product's lists are known yet when C is compared. GoneC.1 is stored
  // for C's part number but must not be reported.
  ObjectPtr c = item("C", "PN-C");
  models(c, {});
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr pos = make("Attach", {{"OBID", "POS1"}, {"CurDbName", "db1"}});
  ASSERT_EQ(dbStoreObject(pos), 0);  // the model position the real lookup finds
  // Gives the sent model MP an occurrence name, so that it is matched as MP.1 and not by its
  // description.
  answers().occNames["POS1"] = "MP.1";
  models(a, {file("x0CatPrt", "MA"), file("x0CatPrt", "MP")});
  SetOfObjects reps = nullptr;
  objGetSetOfObjects(a, "g0ModRepObjSet", &reps);
  // Index 1 is MP, the second model given to A; MA keeps no position and is matched by
  // description.
  objSetAttribute(static_cast<ObjectPtr>(low_set_get(reps, 1)), "harvoOBID", "POS1");
  ObjectPtr b = item("B", "PN-B");
  models(b, {file("x0CatPrt", "MB")});
  link(root_, c, "DC");
  link(root_, a, "DA");
  link(a, b, "DB", "RAB");
  // For PN-A, MP.1 and Occ.1 are struck by occurrence name although their descriptions match no
  // model. MA.1 and Dup.1 share the description MA, and A both sends and holds an MA. Kept.1 is
  // struck by the held MK. Gone.1, described as MG, has no match and remains. PN-Z belongs to no
  // item of the tree, so Other.1 is reported nowhere.
  product("A", "PA1", {},
          stored({{"PN-C", "GoneC.1", "zz"},
                  {"PN-A", "MA.1", "MA"},
                  {"PN-A", "MP.1", "other"},
                  {"PN-A", "Dup.1", "MA"},
                  {"PN-A", "Kept.1", "MK"},
                  {"PN-A", "Gone.1", "MG"},
                  {"PN-A", "Occ.1", "MX"},
                  {"PN-B", "GoneB.1", "MB2"},
                  {"PN-B", "MB.1", "MB"},
                  {"PN-Z", "Other.1", "x"}}));
  // A site keeps the models' positions with their occurrence names.
  site_.replace("x0WkBnchg3GetAllModelsOfDoc", attachedWithPositions);
  // HA and HK have no occurrence names, so MA and MK count by description; HO has one and counts
  // by that.
  held("A", {{file("x0CatPrt", "MA"), "HA"}, {file("x0CatPrt", "MK"), "HK"}, {file("x0CatPrt", "MO"), "HO"}});
  answers().occNames["HO"] = "Occ.1";
  held("B", {{file("x0CatPrt", "MB"), "HB"}});
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf(slots("C"), "REMOVED_DOCCOMS"), "<none>");
  EXPECT_EQ(slotOf(slots("A"), "REMOVED_DOCCOMS"), "{Gone.1}");
  // B has no product of its own and is compared with the rows that A's product keeps for PN-B. MB
  // does not strike GoneB.1, whose description is MB2.
  EXPECT_EQ(slotOf(slots("B"), "REMOVED_DOCCOMS"), "{GoneB.1}");
  EXPECT_EQ(slotOf(slots("B"), "REMOVED_SUBASS"), "<none>");
  EXPECT_EQ(slotOf(slots("ROOT"), "REMOVED_DOCCOMS"), "<none>");
  // B's stored instance MB.1 is struck by what B sends: the PDM is asked once per item, for
  // the models of its one document (a product document holds none).
  EXPECT_EQ(answers().documentsAsked, 2);
}

// Here the document lookup is not replaced and gives models without positions. Desc.1 is struck by
// the description MK, while Occ.1 stays because its description MX matches neither MO nor MK.
TEST_F(RemovedInstances, FewerPositionsThanModelsCompareEveryModelByDescription) {
  ObjectPtr a = item("A", "PN-A");
  models(a, {});
  link(root_, a, "DA");
  product("A", "PA1", {}, stored({{"PN-A", "Occ.1", "MX"}, {"PN-A", "Desc.1", "MK"}}));
  // The deliverables answer no positions: HO's occurrence name is never read.
  held("A", {{file("x0CatPrt", "MO"), "HO"}, {file("x0CatPrt", "MK"), nullptr}});
  // Would strike Occ.1 if it were read, as it does in the test above.
  answers().occNames["HO"] = "Occ.1";
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf(slots("A"), "REMOVED_DOCCOMS"), "{Occ.1}");
}

// One scenario run under two configurations; only the expected list, handed to run(), differs.
template <const char* Config>
class SubAssemblies : public V5Components<Config> {
 protected:
  // A's product keeps four sub-assembly instances: S.1 is sent again (B below A), S.2 is a
  // stored structure relation's name, S.3 one occurrence name of a position-and-quantity
  // relation, S.4 is gone.
  void run(const char* expected) {
    ObjectPtr a = this->item("A", "PN-A");
    this->models(a, {});
    ObjectPtr b = this->item("B", "PN-B");
    this->models(b, {});
    this->link(this->root_, a, "DA");
    // This relation is part of the tree that is sent, so S.1 is accounted for by the transfer
    // itself.
    this->link(a, b, "DB", "RAB", "AssmStrc", {{"", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", "S.1"}},
               {{"g0InstanceName", "S.1"}});
    this->product("A", "PA1", {}, this->stored({}, {"S.1", "S.2", "S.3", "S.4"}));
    // P-X is in neither the tree nor the store; the name on the stored relation from P-A is enough
    // to account for S.2.
    this->relation("AssmStrc", "P-A", "P-X", {{"g0InstanceName", "S.2"}});
    ObjectPtr poq = this->make("x2AsmPoQ", {{"OBID", "POQ"}, {"Left", "P-A"}, {"Right", "P-Y"}});
    // S.3 is in the second row, so reading only the first would not find it. S.0 is not among the
    // product's instances and changes nothing.
    ASSERT_EQ(objSetTableAttribute(poq, "x0TrafoList", 0, "g0InstanceName", "S.0"), 0);
    ASSERT_EQ(objSetTableAttribute(poq, "x0TrafoList", 1, "g0InstanceName", "S.3"), 0);
    ASSERT_EQ(dbStoreObject(poq), 0);
    integer mfail = -1;
    ASSERT_EQ(this->v5("ASSEMBLY_READ", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(this->slotOf(this->slots("A"), "REMOVED_SUBASS"), expected);
    // The sub-assembly names belong to the item that has the product. B is compared for models
    // with A's lists, but gets no list of sub-assemblies.
    EXPECT_EQ(this->slotOf(this->slots("B"), "REMOVED_SUBASS"), "<none>");
    EXPECT_EQ(this->slotOf(this->slots("ROOT"), "REMOVED_SUBASS"), "<none>");
  }
};

constexpr char kMulti[] = "VYD_STORE_MULTI_INSTANCENAME=ON\n";
using SubAssSingle = SubAssemblies<kPlain>;
using SubAssMulti = SubAssemblies<kMulti>;

// The POQ relation counts by its own name, which is not set, so S.3 in its table is not seen and
// is listed along with S.4.
TEST_F(SubAssSingle, ARelationThatKeepsItsNamesInItsTableCountsByItsOwnName) { run("{S.3} {S.4}"); }
// Each row of the table is read, which accounts for S.3 and leaves S.4.
TEST_F(SubAssMulti, ARelationThatKeepsOneNamePerOccurrenceIsAskedForEach) { run("{S.4}"); }

}  // namespace

namespace {

// The objects of the manager with every slot that names other objects (by their keys)
// turned into the names of what they point at: the keys are new OBIDs of each transfer.
std::map<std::string, Slots> readable(const Objects& all) {
  // Slots whose value is a list of keys in braces; those in the set below hold one bare key.
  static const std::set<std::string> lists = {"DOCCOMS", "SUBASSRELATIONS", "TABLES"};
  static const std::set<std::string> single = {"PRODUCT", "CATPROCESS"};
  // An item by its key, a component by its ID, a relation object by its display relation.
  auto nameOf = [&](const std::string& key) -> std::string {
    // The slots an object has tell its kind, since the kind is not recorded elsewhere in the map.
    // A key that leads nowhere, or to an object of no known kind, keeps a "?" in front and so
    // fails the comparison visibly.
    auto it = all.find(key);
    if (it == all.end()) return "?" + key;
    if (it->second.count("CTITEM_ID")) return key;
    if (it->second.count("ID")) return it->second.at("ID");
    if (it->second.count("ASS_ITEM_ID")) return "rel " + it->second.at("ASS_ITEM_ID");
    return "?" + key;
  };
  std::map<std::string, Slots> out;
  for (const auto& [key, slots] : all) {
    Slots s;
    for (const auto& [name, value] : slots) {
      if (single.count(name)) {
        s[name] = nameOf(value);
      } else if (lists.count(name)) {
        // Takes the list apart and puts it together with names, in the same order: two relation
        // keys become "{rel D1} {rel D2}".
        int n = 0;
        char** el = nullptr;
        sys_strlist_split(value.c_str(), &n, &el);
        std::string v;
        for (int i = 0; i < n; ++i) v += (i ? " " : "") + std::string("{") + nameOf(el[i]) + "}";
        // The split array belongs to this function and is freed here.
        sys_strlist_split_free(n, el);
        s[name] = v;
      } else {
        s[name] = value;
      }
    }
    // Entries are filed under their readable names, so the IDs in a tree must be distinct; two
    // objects of the same name would end up as one entry.
    out[nameOf(key)] = s;
  }
  return out;
}

// S is used below both A1 and A2, which gives two relation objects but a single item. The whole
// result is then compared, after the generated keys have been made readable.
TEST_F(V5Transfer, AWholeProductTransferOfASmallTreeObjectByObject) {
  ObjectPtr a1 = item("A1", "PN-A1");
  ObjectPtr a2 = item("A2", "PN-A2");
  ObjectPtr s = item("S", "PN-S");
  link(root_, a1, "D1");
  link(root_, a2, "D2");
  // Two stored matrices, as the relations' cells keep them.
  const std::string m1 = "1 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1", m2 = "1 0 0 0 0 1 0 0 0 0 1 0 20 0 0 1";
  // The two uses of S differ in instance name and in the matrix, with 10 or 20 in the same place,
  // so a mix-up between them would show.
  link(a1, s, "D1S", "R1S", "AssmStrc", {{"", m1, ""}}, {{"g0InstanceName", "s.1"}, {"Quantity", "1"}});
  link(a2, s, "D2S", "R2S", "AssmStrc", {{"", m2, ""}}, {{"g0InstanceName", "s.2"}, {"Quantity", "1"}});
  models(a1, {file("x0CatPrt", "MA1")});
  models(a2, {file("x0CatPrt", "MA2")});
  models(s, {file("x0CatPrt", "MS")});
  // MA1.1 and MS.1 are matched by models that are sent and s.1 by the relation to S. That leaves
  // Lost.1 for A1, LostS.1 for S and gone.1 among A1's sub-assemblies.
  product("A1", "PA1", {}, stored({{"PN-A1", "MA1.1", "MA1"}, {"PN-A1", "Lost.1", "ML"}, {"PN-S", "MS.1", "MS"},
                                   {"PN-S", "LostS.1", "MLS"}},
                                  {"s.1", "gone.1"}));
  product("A2", "PA2");
  held("S", {{file("x0CatPrt", "MS"), nullptr}});
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  const auto got = readable(all());
  // The slots of a model file as expected; only the ID and what is built from it vary.
  auto model = [](const std::string& id) {
    return Slots{{"ACTIVE", "0"}, {"CHANGEABLE", "1"}, {"CLASSNAME", "x0CatPrt"}, {"CREATING_SYSTEM", "CATIA 4.1.5"},
                 {"DB_NAME", "db1"}, {"DESCRIPTION", id}, {"DRAW", "0"},
                 {"EXTERNAL_LOCATION", "/maps/s1/" + id + ".CATPart"}, {"FILENAME", "/maps/s1/" + id + ".CATPart"},
                 {"ID", id}, {"MODIFICATION_DATE_GMT", "2026-12-01"}, {"STANDARD_ATTRS", "{CATIARevision}"},
                 {"STANDARD_VALS", "{" + id + "}"}, {"SWAP", "0"}, {"SYNTACTICAL_FORMAT", "CATIA"}};
  };
  auto productFile = [](const std::string& id) {  // stored, so dated by the store
    return Slots{{"CHANGEABLE", "1"}, {"CLASSNAME", "x0CatPrd"}, {"CREATING_SYSTEM", "CATIA V5"}, {"DB_NAME", "db1"},
                 {"EXTERNAL_LOCATION", "/maps/s1/" + id + ".CATProduct"},
                 {"FILENAME", "/maps/s1/" + id + ".CATProduct"}, {"ID", id},
                 {"MODIFICATION_DATE_GMT", storedDate(id)}, {"TEMPL_PRODUCT", "0"}};
  };
  // Holds what the three parts have in common; the slots in more are added, and would replace a
  // common one of the same name.
  auto part = [](const std::string& key, Slots more) {
    Slots s{{"CHANGEABLE", "1"}, {"CLASSNAME", "Part"}, {"CREATE_PRD_REL", "1"}, {"CTITEM_ID", key},
            {"DB_NAME", "db1"}, {"DESCRIPTION", "PN-" + key}, {"DOCCOMS", "{M" + key + "}"},
            {"EDESC_ID", "P-" + key}, {"IS_STD_PART", "0"}, {"STANDARD_ATTRS", "{CATIARevision}"},
            {"STANDARD_VALS", "{" + key + "}"}, {"USE_EMBEDDED_PRODUCT", "0"}};
    for (const auto& [n, v] : more) s[n] = v;
    return s;
  };
  // Relations below the root come from display relations alone, so quantity and database are empty
  // there; the others take both from their structure relation.
  auto relation = [](const std::string& node, const std::string& disp, const std::string& name,
                     const std::string& matrix, const std::string& child) {
    const bool top = node == "ROOT";
    return Slots{{"ASS_ITEM_ID", disp}, {"ASS_NODE_ID", node}, {"INSTANCE_NAME", name}, {"MATRIX", matrix},
                 {"NHA_ID", disp}, {"QUANTITY", top ? "" : "1"}, {"REL_DB_NAME", top ? "" : "db1"},
                 {"SUBASSRELATIONS", "{" + child + "}"}};
  };
  const std::string unit = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
  // Thirteen objects: four items, three models, two products and four relation objects. Only A1,
  // the first top-level item, has WORKPLANE.
  const std::map<std::string, Slots> expected = {
      {"ROOT", {{"CHANGEABLE", "1"}, {"CLASSNAME", "x0CTItem"}, {"CREATE_PRD_REL", "1"}, {"CTITEM_ID", "ROOT"},
                {"EDESC_ID", "ROOT"}, {"PRDSUPPORT", "1"}, {"SUBASSRELATIONS", "{rel D1} {rel D2}"},
                {"VYDVER", "830"}}},
      // A1's product: the instance Lost.1 is neither sent nor held, gone.1 has no relation.
      {"A1", part("A1", {{"PRODUCT", "PA1"}, {"REMOVED_DOCCOMS", "{Lost.1}"}, {"REMOVED_SUBASS", "{gone.1}"},
                         {"SUBASSRELATIONS", "{rel R1S}"}, {"WORKPLANE", "1"}})},
      {"A2", part("A2", {{"PRODUCT", "PA2"}, {"SUBASSRELATIONS", "{rel R2S}"}})},
      // S follows A1 and is compared with A1's lists; it has no product of its own.
      {"S", part("S", {{"REMOVED_DOCCOMS", "{LostS.1}"}})},
      {"MA1", model("MA1")},
      {"MA2", model("MA2")},
      {"MS", model("MS")},
      {"PA1", productFile("PA1")},
      {"PA2", productFile("PA2")},
      {"rel D1", relation("ROOT", "D1", "", unit, "A1")},
      {"rel D2", relation("ROOT", "D2", "", unit, "A2")},
      {"rel R1S", relation("A1", "R1S", "s.1", m1 + " ", "S")},
      {"rel R2S", relation("A2", "R2S", "s.2", m2 + " ", "S")},
  };
  // The loop below goes through the expected objects only, so it is this count that reveals an
  // extra one.
  EXPECT_EQ(got.size(), expected.size());
  for (const auto& [name, slots] : expected) {
    auto it = got.find(name);
    ASSERT_NE(it, got.end()) << name;
    // A copy, so that LINK can be taken out before the comparison.
    Slots g = it->second;
    g.erase("LINK");
    EXPECT_EQ(g, slots) << name;
  }
  // Each file's content names its OBID, which is the file name up to the dot: PA1.CATProduct must
  // hold "content of PA1".
  for (const char* f : {"MA1.CATPart", "MA2.CATPart", "MS.CATPart", "PA1.CATProduct", "PA2.CATProduct"})
    EXPECT_EQ(mapFile(f), "content of " + std::string(f).substr(0, std::string(f).find('.'))) << f;
  EXPECT_EQ(readOk_, 1);
}

}  // namespace
