// The custom import file on small structures: customer keys of "ROOT" ignored, an item, a
// model and a relation resolved or marked "unknown", lists of unequal length asked
// nothing, a model that names a document replaced by the document's models (two, or
// none), keys listed without their object, depth-first order, a file whose relations lead
// back to an item, and an attribute name the schema lacks.
#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "support/sitetable.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

extern "C" {
// Declared by hand with C linkage. The two x0 functions are the defaults that the replacements
// below fall back on, and getMethodPtr is what SetUp passes to registerLookup.
PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);
PLTstatus _vydx0WkBnchx3FindCatPartByCusKey(void** args);
PLTstatus _vydx0WkBnchx3FindCatModelByCusKey(void** args);
}

namespace {

using namespace exchtest;

// Each slot of the argument array points at the variable that holds the argument, so the result is
// that variable itself. The cast is unchecked: T must be the exact type of argument i, for example
// ObjectPtr* where the argument is an output pointer.
template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// The site's lookups: parts are looked up by the default and recorded in their order; a
// model key whose value begins with "DOC" names the document `docToGive`, whose models the
// site's document expansion hands out with a position each.
std::vector<std::string> partLookups;
// Owned by the fixture through owned_. The lookup hands out copies, so this object outlives the
// structure that receives them.
ObjectPtr docToGive = nullptr;
// Paired by index: docPositions[i] is the position of docModels[i]. The pointers belong to owned_.
std::vector<ObjectPtr> docModels, docPositions;

// Records the value before delegating, so a part that is not found leaves its trace too, and the
// list shows each question asked and its order.
PLTstatus recordPart(void** a) {
  SetOfStrings values = arg<SetOfStrings>(a, 2);
  partLookups.push_back(low_set_get_str(values, 0));
  return _vydx0WkBnchx3FindCatPartByCusKey(a);
}
// rfind with start 0 can match only at the beginning, so this is a prefix test: "DOC-1" gives 0
// and is answered here, while "m0" gives npos and goes to the default.
PLTstatus modelOrDocument(void** a) {
  const std::string value = low_set_get_str(arg<SetOfStrings>(a, 2), 0);
  if (value.rfind("DOC", 0) != 0) return _vydx0WkBnchx3FindCatModelByCusKey(a);
  objCopy(docToGive, &arg<ObjectPtr*>(a, 3)[0]);
  arg<int*>(a, 4)[0] = 1;
  arg<integer*>(a, 5)[0] = 0;
  return 0;
}
// Builds two new sets of copies on each call. With docModels empty it still answers two sets, both
// empty, and status 0, which is how the test plays a document without models.
PLTstatus modelsOfDocument(void** a) {
  SetOfObjects models = low_set_create(2), positions = low_set_create(2);
  for (ObjectPtr m : docModels) {
    ObjectPtr c = nullptr;
    objCopy(m, &c);
    low_set_add(models, c);
  }
  for (ObjectPtr p : docPositions) {
    ObjectPtr c = nullptr;
    objCopy(p, &c);
    low_set_add(positions, c);
  }
  arg<SetOfObjects*>(a, 3)[0] = models;
  arg<SetOfObjects*>(a, 4)[0] = positions;
  arg<integer*>(a, 5)[0] = 0;
  return 0;
}

class CustomImport : public ExchTest {
 protected:
  // The base fixture and open() come first because the lookups and the stored objects below need
  // them. The three lists live at namespace scope and would otherwise carry entries over from the
  // test before.
  void SetUp() override {
    ExchTest::SetUp();
    open();
    registerLookup(getMethodPtr);
    site_.replace("x0WkBnchx3FindCatPartByCusKey", recordPart);
    site_.replace("x0WkBnchx3FindCatModelByCusKey", modelOrDocument);
    site_.replace("x0WkBnchg3GetAllModelsOfDoc", modelsOfDocument);
    partLookups.clear();
    docModels.clear();
    docPositions.clear();
    // These strings are the OBIDs read back after storing, so the tests can compare resolved keys
    // with them without knowing the values beforehand.
    p1_ = stored("Part", {{"PartNumber", "P-1"}});
    p2_ = stored("Part", {{"PartNumber", "P-2"}});
    m0_ = stored("x0CTFile", {{"x0ExMapName", "m0"}});
    rel_ = stored("g2AsmPos", {{"g0InstanceName", "I-1"}});
    docToGive = make("ProdBI", {{"OBID", "DOC-1"}});
  }
  // Structure and objects go before the base fixture is torn down. docToGive was disposed of with
  // owned_, so it is cleared to leave no dangling pointer for the next test.
  void TearDown() override {
    sys_objset_rm(&mgr_);
    for (ObjectPtr o : owned_) objDispose(o);
    docToGive = nullptr;
    ExchTest::TearDown();
  }
  // The object stays in owned_ and is disposed of in TearDown; callers must not dispose of it
  // themselves.
  ObjectPtr make(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (auto& [a, v] : attrs) objSetAttribute(o, a, v);
    owned_.push_back(o);
    return o;
  }
  // The OBID is read only after the store call, and a missing one becomes an empty string, because
  // a std::string must not be built from null.
  std::string stored(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = make(cls, attrs);
    EXPECT_EQ(dbStoreObject(o), 0);
    string obid = nullptr;
    objGetAttribute(o, "OBID", &obid);
    return obid ? obid : "";
  }
  // Each call replaces the structure of the one before, so one test can read several files. The
  // status must be 0 even when a failure is expected: that arrives in mfail and is compared with
  // want. The result is returned by value and stays valid after the next read.
  Objects read(const Objects& file, const char* start = "ROOT", integer want = 0) {
    sys_objset_rm(&mgr_);
    mgr_ = objset(file);
    integer mfail = -1;
    EXPECT_EQ(x7ReadCustomFile(mgr_, start, &mfail), 0);
    EXPECT_EQ(mfail, want);
    return objects(mgr_);
  }
  sysObjSet* mgr_ = nullptr;
  std::string p1_, p2_, m0_, rel_;
  std::vector<ObjectPtr> owned_;
  plttest::SiteTable site_;
};

// ROOT leads through r1 to A and through r2 to B; A leads through r3 to C, through r4 to nothing
// and through r5 to D. Depth first the items come as A, C, D, B, and as D is not looked up, the
// recorded questions are P-1, P-3, P-2.
TEST_F(CustomImport, KeysAreResolvedOrMarkedUnknownAndRootKeepsItsOwn) {
  const Objects out = read({
      {"ROOT",
       {{"CUSTOM_ATTRS", "{PartNumber}"}, {"CUSTOM_VALS", "{P-1}"}, {"DOCCOMS", "{m0} {gone}"},
        {"SUBASSRELATIONS", "{r1} {r2} {nowhere}"}}},
      {"m0", {{"CUSTOM_ATTRS", "{x0ExMapName}"}, {"CUSTOM_VALS", "{m0}"}}},
      {"r1", {{"CUSTOM_ATTRS", "{g0InstanceName}"}, {"CUSTOM_VALS", "{I-1}"}, {"SUBASSRELATIONS", "{A}"}}},
      {"r2", {{"SUBASSRELATIONS", "{B}"}}},
      {"A", {{"CUSTOM_ATTRS", "{PartNumber}"}, {"CUSTOM_VALS", "{P-1}"}, {"DOCCOMS", "{ma}"},
             {"SUBASSRELATIONS", "{r3} {r4} {r5}"}}},
      {"ma", {{"CUSTOM_ATTRS", "{x0ExMapName}"}, {"CUSTOM_VALS", "{nothing}"}}},
      {"r3", {{"CUSTOM_ATTRS", "{g0InstanceName}"}, {"CUSTOM_VALS", "{I-1}"}, {"SUBASSRELATIONS", "{C}"}}},
      {"r4", {{"CUSTOM_ATTRS", "{g0InstanceName}"}, {"CUSTOM_VALS", "{I-9}"}}},  // names no child
      {"r5", {{"SUBASSRELATIONS", "{D}"}}},
      {"C", {{"CUSTOM_ATTRS", "{PartNumber}"}, {"CUSTOM_VALS", "{P-3}"}}},
      {"D", {{"CUSTOM_ATTRS", "{PartNumber} {Nomenclature} {Revision}"}, {"CUSTOM_VALS", "{P-2} {x}"}}},
      {"B", {{"CUSTOM_ATTRS", "{PartNumber}"}, {"CUSTOM_VALS", "{P-2}"}}},
  });
  EXPECT_EQ(out.at("ROOT").count("EDESC_ID"), 0u) << "the root's customer key is not asked";
  // r1 carries the same customer key as r3, which is resolved below, so the missing NHA_ID comes
  // from its place under the root and not from a failed lookup.
  EXPECT_EQ(out.at("r1").count("NHA_ID"), 0u) << "nor are the relations of the root";
  EXPECT_EQ(out.at("m0").at("ID"), m0_) << "but its models are";
  EXPECT_EQ(out.at("ROOT").at("DOCCOMS"), "{m0} {gone}") << "a key without object is left as it is";
  EXPECT_EQ(out.at("A").at("EDESC_ID"), p1_);
  EXPECT_EQ(out.at("ma").at("ID"), "unknown");
  EXPECT_EQ(out.at("r3").at("NHA_ID"), rel_);
  EXPECT_EQ(out.at("r3").at("ASS_ITEM_ID"), rel_);
  EXPECT_EQ(out.at("r4").at("NHA_ID"), "unknown");
  EXPECT_EQ(out.at("C").at("EDESC_ID"), "unknown");
  // P-2 is a stored part and would be found by the first pair alone; the unequal lengths rule out
  // the whole key.
  EXPECT_EQ(out.at("D").at("EDESC_ID"), "unknown") << "three names, two values";
  EXPECT_EQ(out.at("B").at("EDESC_ID"), p2_);
  // Comparing the whole vector checks order and number together: P-1 stands once although ROOT and
  // A both carry it.
  EXPECT_EQ(partLookups, (std::vector<std::string>{"P-1", "P-3", "P-2"}))
      << "A's subtree before B, D asked nothing, the root not at all";
}

// The value of md begins with "DOC", so modelOrDocument answers with a document, and
// modelsOfDocument then supplies F-1 and F-2 with their positions R-1 and R-2.
TEST_F(CustomImport, AModelNamingADocumentBecomesTheDocumentsModels) {
  docModels = {make("x0CTFile", {{"OBID", "F-1"}}), make("x0CTFile", {{"OBID", "F-2"}})};
  docPositions = {make("AssmStrc", {{"OBID", "R-1"}}), make("AssmStrc", {{"OBID", "R-2"}})};
  Objects file = {
      {"ROOT", {{"DOCCOMS", "{m0} {md} {m1}"}}},
      {"m0", {{"CUSTOM_ATTRS", "{x0ExMapName}"}, {"CUSTOM_VALS", "{m0}"}}},
      {"md", {{"CUSTOM_ATTRS", "{x0ExMapName}"}, {"CUSTOM_VALS", "{DOC-1}"}}},
      {"m1", {}},
  };
  Objects out = read(file);
  EXPECT_EQ(out.count("md"), 0u);
  // The keys of the created objects are not known in advance, so they are taken from the rewritten
  // list: the remaining keys first, the new ones at the end.
  const std::vector<std::string> list = [&] {
    std::vector<std::string> v;
    std::string s = out.at("ROOT").at("DOCCOMS");
    for (int i = 0, n = sys_strlist_len(s.c_str()); i < n; ++i) v.push_back(sys_strlist_index(s.c_str(), i));
    return v;
  }();
  // Must stop the test on a mismatch, since the lines below index up to list[3].
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], "m0");
  EXPECT_EQ(list[1], "m1");
  EXPECT_EQ(out.at("m1").at("ID"), "unknown") << "no customer key: no lookup";
  // For i = 0 the object under list[2] must carry F-1 and R-1, for i = 1 the one under list[3] F-2
  // and R-2, so model and position stay paired.
  for (int i : {0, 1}) {
    const auto& created = out.at(list[static_cast<size_t>(2 + i)]);
    EXPECT_EQ(created.at("ID"), std::string("F-") + std::to_string(i + 1));
    EXPECT_EQ(created.at("DOCREL_ID"), std::string("R-") + std::to_string(i + 1));
  }

  // A document without models: the key and its object go, nothing comes.
  docModels.clear();
  docPositions.clear();
  out = read(file);
  EXPECT_EQ(out.count("md"), 0u);
  EXPECT_EQ(out.at("ROOT").at("DOCCOMS"), "{m0} {m1}");
  // ROOT, m0 and m1 remain.
  EXPECT_EQ(out.size(), 3u);
}

// The walk goes ROOT, r1, A, r2, B, then r3 points back to A and r4 to ROOT. Neither is entered a
// second time, so P-1 and P-2 are each asked once and the read ends.
TEST_F(CustomImport, AFileWhoseRelationsLeadBackEnds) {
  const Objects out = read({
      {"ROOT", {{"SUBASSRELATIONS", "{r1}"}}},
      {"r1", {{"SUBASSRELATIONS", "{A}"}}},
      {"A", {{"CUSTOM_ATTRS", "{PartNumber}"}, {"CUSTOM_VALS", "{P-1}"}, {"SUBASSRELATIONS", "{r2}"}}},
      {"r2", {{"CUSTOM_ATTRS", "{g0InstanceName}"}, {"CUSTOM_VALS", "{I-1}"}, {"SUBASSRELATIONS", "{B}"}}},
      {"B", {{"CUSTOM_ATTRS", "{PartNumber}"}, {"CUSTOM_VALS", "{P-2}"}, {"SUBASSRELATIONS", "{r3} {r4}"}}},
      {"r3", {{"SUBASSRELATIONS", "{A}"}}},     // back to A, which is still being walked
      {"r4", {{"SUBASSRELATIONS", "{ROOT}"}}},  // and to the top
  });
  EXPECT_EQ(partLookups, (std::vector<std::string>{"P-1", "P-2"}));
  EXPECT_EQ(out.at("r2").at("NHA_ID"), rel_);
  EXPECT_EQ(out.at("r3").at("NHA_ID"), "unknown") << "the relation itself is still resolved";
}

// The second attribute name of B carries quotes and a condition and is no attribute of the class.
// A comes before B in the walk, so its answer is already written when the read stops with
// PLT_ERR_NOTFOUND in mfail.
TEST_F(CustomImport, AnAttributeTheSchemaLacksStopsTheReadAndKeepsWhatWasWritten) {
  const Objects out = read(
      {
          {"ROOT", {{"SUBASSRELATIONS", "{r1} {r2}"}}},
          {"r1", {{"SUBASSRELATIONS", "{A}"}}},
          {"r2", {{"SUBASSRELATIONS", "{B}"}}},
          {"A", {{"CUSTOM_ATTRS", "{PartNumber}"}, {"CUSTOM_VALS", "{P-1}"}}},
          {"B", {{"CUSTOM_ATTRS", "{PartNumber} {PartNumber'='x' OR 1}"}, {"CUSTOM_VALS", "{P-2} {1}"}}},
      },
      "ROOT", PLT_ERR_NOTFOUND);
  EXPECT_EQ(out.at("A").at("EDESC_ID"), p1_);
  // The key is absent, not "unknown": the valid first pair, PartNumber with P-2, is not answered
  // on its own.
  EXPECT_EQ(out.at("B").count("EDESC_ID"), 0u);
}

TEST_F(CustomImport, AStartThatIsNoObjectChangesNothing) {
  const Objects file = {{"ROOT", {{"SUBASSRELATIONS", "{r1}"}}}, {"r1", {{"SUBASSRELATIONS", "{A}"}}}};
  EXPECT_EQ(read(file, "A"), file);
  // Here the walk does start, but r1 is a relation of the root and gets no mark, and A has no
  // object to write to, so the structure comes out equal to the file.
  const Objects out = read(file);
  EXPECT_EQ(out, file) << "a child named without its object is skipped";
}

}  // namespace
