// The handler of a CATIA file of a V5 save, through its requests: a creation with and
// without a part, a component, an archive named after its file, a prepared and a linked
// existing file, no document, a position update, a geometry update, the refusals, a
// cancelled document and a creation failing inside its frame. After every case no frame
// is open.
#include "v5save_fixture.h"

#include <algorithm>
#include <functional>

namespace {

using namespace v5save;

const char kMatrix[] = "{1} {0} {0} {0} {0} {1} {0} {0} {0} {0} {1} {0} {5} {6} {7} {1}";

struct Case {
  const char* name;
  const char* base;
  Slots parent, child;
  std::function<void(Creation&)> creation;
  integer mfail;
  Slots childHas;           // slots the child must hold afterwards ("*" any value)
  V childLacks;             // slots the child must not hold
  Slots parentHas;
  int models = 0;           // entries of the three output sets
  V shown;                  // catalogue identifiers shown, in order (null: not checked)
};

class V5File : public V5SaveTest {
 protected:
  // A new file's document is made silently, named after the file's exchange-map name.
  V5File() { config_ = "VYD_SINGLE_PART_DOCUMENT=SINGLE_FILE\n"; }
  void SetUp() override {
    V5SaveTest::SetUp();
    productWorkLocation({{"/xmap/F-1.CATPart", "component"}});
  }
  // Placeholders "$PART", "$FILE", "$POS" stand for stored objects of the fixture.
  std::string fill(std::string v) {
    for (const auto& [ph, obid] : ids_) {
      for (size_t at; (at = v.find(ph)) != std::string::npos;) v.replace(at, ph.size(), obid);
    }
    return v;
  }
  Slots filled(const Slots& in) {
    Slots out;
    for (const auto& [k, v] : in) out[k] = fill(v);
    return out;
  }
  void prepare() {
    ids_["$PART"] = text(stored("Part", {{"PartNumber", "P-1"}}), "OBID");
    ObjectPtr file = stored("x0CTMod", {{"x0ExMapName", "m1"}, {"x0DescInCatia", "m1 model"}});
    ids_["$FILE"] = text(file, "OBID");
    ObjectPtr doc = stored("ProdBI", {{"DocumentName", "D-1"}});
    ids_["$POS"] = text(stored("Attach", {{"Left", text(doc, "OBID")}, {"Right", text(file, "OBID")}}), "OBID");
  }
  // The handler inside a message, as the save runs it; open_ the frames it left open.
  PLTstatus handle(const char* base, integer* mfail) {
    return framecheck::runInMessage(
        [&] {
          return x7ProcessV5CTFile(mgr_, obj("PARENT"), obj("CHILD"), base, &models_, &infos_, &locs_, &updateOk_,
                                   &stats_, mfail);
        },
        &open_);
  }
  PLTstatus run(const Case& c, integer* mfail) {
    data({{"PARENT", filled(c.parent)}, {"CHILD", filled(c.child)}});
    return handle(c.base, mfail);
  }
  int open_ = 0;
  void reset() {
    ulyObjDisposeAll(&models_);
    ulyObjDisposeAll(&infos_);
    low_set_destroy(&locs_);
    low_set_destroy(&stats_);
    creation() = Creation{};
    updateOk_ = 1;
  }
  void TearDown() override {
    reset();
    V5SaveTest::TearDown();
  }
  std::map<std::string, std::string> ids_;
  SetOfObjects models_ = nullptr, infos_ = nullptr;
  SetOfStrings locs_ = nullptr, stats_ = nullptr;
  int updateOk_ = 1;
};

Slots root() { return {{"OBID", "ROOT"}, {"PARTNUMBER", "P-NEW"}, {"NOMENCLATURE", "N-NEW"}}; }
Slots underPart() { return {{"ASSEMBLYOBID", "$PART"}, {"PARTNUMBER", "P-1"}}; }
Slots createPart(std::initializer_list<std::pair<const std::string, std::string>> more = {}) {
  Slots s{{"CREATE_PART_IN_MP", "1"}, {"PATH", "/xmap/F-1.CATPart"}, {"PARTNUMBER", "F-1"}, {"CLASSNAME", "x0CatPrt"}};
  for (const auto& [k, v] : more) s[k] = v;
  return s;
}

TEST_F(V5File, EachRequestStoresItsObjectsAndAnswersInItsSlots) {
  const Case cases[] = {
      {"a new part with the file: the link follows", "x0CatPrt", root(), createPart(),
       [](Creation& c) { c.newPart = true; }, 0,
       {{"OBID", "*"}, {"CLASSNAME", "x0CatPrt"}, {"EXTERNAL_LOCATION", "F-1.CATPart"}, {"RELATIVE_PATH", "F-1"},
        {"CHANGEABLE", "1"}, {"ORIG_PARTNUMBER", "F-1"}, {"CREATE_PART_SUCCESS", "1"}, {"DOC_OBID", "*"},
        {"DOC_CLASSNAME", "ProdBI"}, {"LINK_SUCCESS", "1"}},
       {"PREPARE_SUCCESS"},
       {{"ASSEMBLYOBID", "*"}, {"ASSEMBLYCLASSNAME", "Part"}, {"PARTNUMBER", "F-1"}, {"CREATE_PROD_SUCCESS", "1"},
        {"ASSEMBLYCHANGEABLE", "1"}},
       0, {"85x0WkBnch034"}},
      {"under an existing part, no link asked", "x0CatPrt", underPart(), createPart(), nullptr, 0,
       {{"OBID", "*"}, {"CREATE_PART_SUCCESS", "1"}, {"DOC_OBID", "*"}},
       {"LINK_SUCCESS"}, {}, 0, {"85x0WkBnch034"}},
      {"under an existing part with a link", "x0CatPrt", underPart(), createPart({{"LINK_IN_MP", "1"}}), nullptr, 0,
       {{"LINK_SUCCESS", "1"}, {"CREATE_PART_SUCCESS", "1"}}, {}, {}, 0, {"85x0WkBnch034"}},
      {"no document", "x0CatPrt", underPart(), createPart({{"DO_NOT_PREPARE_DOC", "1"}}), nullptr, 0,
       {{"OBID", "*"}, {"CREATE_PART_SUCCESS", "1"}}, {"DOC_OBID", "LINK_SUCCESS"}, {}, 0, {}},
      {"a component", "x0CatPrt", underPart(), createPart({{"CREATE_COMPONENT", "1"}}), nullptr, 0,
       {{"COMPONENT_SUCCESS", "1"}, {"CREATE_PART_SUCCESS", "1"}, {"CMPONENTOBID", "*"}, {"ISCOMPONENT", "1"},
        {"CLASSNAME", "x0CatPrt"}, {"EXTERNAL_LOCATION", "F-1.CATPart"}},
       {"DOC_OBID"}, {}, 0, {"23Part010", "23x0PrdDoc001"}},
      {"an archive named after its file", "x0CatArc", root(),
       {{"CREATE_ARCHIVE_IN_MP", "1"}, {"PATH", "/xmap/arc17.zip"}, {"CONTENT_FILE_NAME", "c.txt"},
        {"DO_NOT_PREPARE_DOC", "1"}},
       nullptr, 0, {{"ORIG_PARTNUMBER", "arc17"}, {"CLASSNAME", "x0CatArc"}, {"EXTERNAL_LOCATION", "arc17.VYDArchive"}},
       {"CREATE_PART_SUCCESS"}, {}, 0, {}},
      {"an existing file prepared", "x0CTMod", underPart(), {{"OBID", "$FILE"}, {"PREPARE_IN_MP", "1"}}, nullptr, 0,
       {{"DOC_OBID", "*"}, {"DOC_CLASSNAME", "ProdBI"}, {"PREPARE_SUCCESS", "1"}}, {"LINK_SUCCESS"}, {}, 0,
       {"85x0WkBnch035"}},
      {"an existing file linked", "x0CTMod", underPart(), {{"OBID", "$FILE"}, {"LINK_IN_MP", "1"}}, nullptr, 0,
       {{"LINK_SUCCESS", "1"}}, {"PREPARE_SUCCESS"}, {}, 0, {"85x0WkBnch035"}},
      {"a position", "x0CTMod", underPart(),
       {{"REL_OBID", "$POS"}, {"UPD_MATRIX", "1"}, {"MATRIX", kMatrix}, {"PARTNUMBER", "M-1"}}, nullptr, 0,
       {{"UPD_MATRIX_SUCCESS", "1"}}, {}, {}, 0, {"23x0WkBnch038"}},
      {"a position with no matrix is ignored", "x0CTMod", underPart(),
       {{"REL_OBID", "$POS"}, {"UPD_MATRIX", "1"}, {"MATRIX", ""}}, nullptr, 0, {}, {"UPD_MATRIX_SUCCESS"}, {}, 0, {}},
      {"a geometry", "x0CTMod", underPart(),
       {{"OBID", "$FILE"}, {"UPD_GEOMETRY", "1"}, {"PATH", "/xmap/m1.model"}, {"VYD_PRIVATE_UPDATE_ID", "U7"}},
       nullptr, 0, {}, {}, {}, 1, {}},
      {"a file without part number", "x0CatPrt", underPart(), createPart({{"PARTNUMBER", ""}}), nullptr, 1001, {},
       {"OBID", "CREATE_PART_SUCCESS"}, {}, 0, {"91x0WkBnch010"}},
      {"a drawing has no creation class", "x0CatDrw", underPart(), createPart(), nullptr, 1001, {}, {"OBID"}, {}, 0,
       {}},
      // The part lookup answers 1001 itself, which ends the handler.
      {"a parent part that is gone", "x0CatPrt", {{"ASSEMBLYOBID", "NOSUCH"}}, createPart(), nullptr, 1001, {},
       {"OBID"}, {}, 0, {}},
      {"a file to prepare that is gone", "x0CTMod", underPart(), {{"OBID", "NOSUCH"}, {"PREPARE_IN_MP", "1"}}, nullptr,
       1001, {}, {"DOC_OBID"}, {}, 0, {"23x0WkBnch017"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    prepare();
    if (c.creation) c.creation(creation());
    const size_t before = shownIds().size();
    integer mfail = -1;
    ASSERT_EQ(run(c, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    const Slots child = slots("CHILD"), parent = slots("PARENT");
    for (const auto& [k, v] : c.childHas) {
      ASSERT_TRUE(child.count(k)) << k;
      if (v != "*") {
        EXPECT_EQ(child.at(k), v) << k;
      }
    }
    for (const std::string& k : c.childLacks) EXPECT_FALSE(child.count(k)) << k;
    for (const auto& [k, v] : c.parentHas) {
      ASSERT_TRUE(parent.count(k)) << k;
      if (v != "*") {
        EXPECT_EQ(parent.at(k), v) << k;
      }
    }
    if (child.count("OBID") && c.mfail == 0) {
      EXPECT_TRUE(isStored(child.at("OBID")));
    }
    if (child.count("DOC_OBID")) {
      EXPECT_TRUE(isStored(child.at("DOC_OBID")));
    }
    EXPECT_EQ(low_set_size(models_), c.models);
    EXPECT_EQ(low_set_size(infos_), c.models);
    EXPECT_EQ(low_set_size(locs_), c.models);
    V ids = shownIds();
    ids.erase(ids.begin(), ids.begin() + static_cast<long>(before));
    ids.erase(std::remove(ids.begin(), ids.end(), ""), ids.end());
    EXPECT_EQ(ids, c.shown);
    framecheck::expectNoOpenFrame(open_, c.name);
  }
}

TEST_F(V5File, ANewPartGetsTheParentsDataAndTheFileTheModelInformation) {
  prepare();
  creation().newPart = true;
  data({{"PARENT", root()},
        {"CHILD", createPart({{"MODEL_INFO", "{MI} {x}"}, {"STANDARD_ATTRS", "{A}"}, {"STANDARD_VALS", "{1}"}})},
        {"MI", {{"CATIA_DOC", "d1"}}}});
  integer mfail = -1;
  ASSERT_EQ(handle("x0CatPrt", &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(creation().partAttrs, "PartNumber=P-NEW,Nomenclature=N-NEW");
  EXPECT_EQ(creation().infos, "CATIA_DOC=d1,STANDARD_ATTRS={A},STANDARD_VALS={1}");
  framecheck::expectNoOpenFrame(open_, "new part");
}

TEST_F(V5File, AGeometryUpdateHandsTheModelWithItsInformationToTheSave) {
  prepare();
  data({{"PARENT", filled(underPart())},
        {"CHILD",
         {{"OBID", ids_["$FILE"]}, {"UPD_GEOMETRY", "1"}, {"PATH", "/xmap/m1.model"}, {"MODEL_INFO", "MI"},
          {"VYD_PRIVATE_UPDATE_ID", "U7"}, {"STANDARD_ATTRS", "{A}"}}},
        {"MI", {{"CATIA_DOC", "d1"}}}});
  integer mfail = -1;
  ASSERT_EQ(handle("x0CTMod", &mfail),
            0);
  ASSERT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(models_), 1);
  ObjectPtr model = static_cast<ObjectPtr>(low_set_get(models_, 0));
  EXPECT_EQ(text(model, "OBID"), ids_["$FILE"]);
  EXPECT_EQ(text(model, "x0PrivUpdId"), "U7");
  EXPECT_EQ(strings(locs_).size(), 1u);
  NVSET values = nullptr;
  ASSERT_EQ(objGetNameValueSet(static_cast<ObjectPtr>(low_set_get(infos_, 0)), "x0ModelInfos", &values), 0);
  EXPECT_EQ(names(values), "CATIA_DOC=d1,STANDARD_ATTRS={A}");
  dlow_nvs_destroy(&values);
  EXPECT_EQ(updateOk_, 1);
}

// The document exit as a site answers when the user cancels its dialog.
PLTstatus cancelledDocument(void** a) {
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<ObjectPtr*>(a, 4) = nullptr;
  *arg<integer*>(a, 5) = 1176;
  return uiShowText("23x0WkBnch017", nullptr, 0, 1176, "site", "doc", 0);
}

TEST_F(V5File, ACancelledDocumentKeepsTheFileAndEndsWith1176) {
  prepare();
  site_.replace("g0GenModx3CreateDocForModelExt", &cancelledDocument);
  data({{"PARENT", filled(underPart())}, {"CHILD", createPart({{"LINK_IN_MP", "1"}})}});
  integer mfail = -1;
  ASSERT_EQ(handle("x0CatPrt", &mfail),
            0);
  EXPECT_EQ(mfail, 1176);
  const Slots child = slots("CHILD");
  ASSERT_TRUE(child.count("OBID"));
  EXPECT_TRUE(isStored(child.at("OBID")));  // the file committed before the document
  EXPECT_FALSE(child.count("DOC_OBID"));
  EXPECT_FALSE(child.count("LINK_SUCCESS"));
  EXPECT_EQ(strings(stats_).size(), 1u);
  framecheck::expectNoOpenFrame(open_, "cancelled document");
}

TEST_F(V5File, ACreationFailingInsideItsFrameLeavesNothingOfTheNode) {
  prepare();
  creation().failure = 1001;
  creation().newPart = true;
  const int files = count("x0CatPrt"), parts = count("Part");
  data({{"PARENT", root()}, {"CHILD", createPart()}});
  integer mfail = -1;
  ASSERT_EQ(handle("x0CatPrt", &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(count("x0CatPrt"), files);
  EXPECT_EQ(count("Part"), parts);
  const Slots child = slots("CHILD"), parent = slots("PARENT");
  for (const char* k : {"OBID", "DB_NAME", "EXTERNAL_LOCATION", "CREATE_PART_SUCCESS"}) EXPECT_FALSE(child.count(k)) << k;
  EXPECT_FALSE(parent.count("ASSEMBLYOBID"));
  framecheck::expectNoOpenFrame(open_, "failed creation");
}

}  // namespace
