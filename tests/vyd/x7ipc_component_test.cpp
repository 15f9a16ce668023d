// The component object of a V5 save: a new component made whole (its data holding the
// exchange map's file with its model information, a component document, the relations of
// part, document and data) and saved by the next call; the cases left alone or refused; a
// part holding a component already; no edit right; a creation that does not complete
// leaving nothing of it and saying so, with the reason shown. After every case no frame is
// open.
#include <filesystem>
#include <fstream>

#include "saveproducts_fixture.h"

namespace {

using namespace saveproducts;

class Component : public ProductsTest {
 protected:
  void SetUp() override {
    ProductsTest::SetUp();
    xmapFile("c1.CATPart", "component one");
  }
  Slots parent(ObjectPtr part, std::initializer_list<std::pair<const std::string, std::string>> more = {}) const {
    Slots s{{"OBID", text(part, "OBID")}, {"CLASSNAME", "Part"},  {"PARTNUMBER", text(part, "PartNumber")},
            {"CREATE_PRD_REL", "1"},      {"ISCOMPONENT", "1"},   {"PRODUCT", "CMP"}};
    for (const auto& [k, v] : more) s[k] = v;
    return s;
  }
  static Slots component(std::initializer_list<std::pair<const std::string, std::string>> more = {}) {
    Slots s{{"PATH", "/xmap/c1.CATPart"}, {"CHANGEABLE", "1"}, {"UPD_GEOMETRY", "1"}, {"MODEL_INFO", "MI"},
            {"STANDARD_ATTRS", "{CATIARevision}"}, {"STANDARD_VALS", "{B}"}};
    for (const auto& [k, v] : more) s[k] = v;
    return s;
  }
  void data3(const Slots& p, const Slots& c) { data({{"P", p}, {"CMP", c}, {"MI", {{"MODEL_SIZE_DATA", "7"}}}}); }
  PLTstatus process(integer* mfail, const std::string& where) {
    return run([&] { return x7ProcessV5CatCmp(mgr_, obj("P"), obj("CMP"), &stats_, &updateOk_, mfail); }, where);
  }
  // The component data the part holds, as the real lookup finds it.
  V componentFilesOf(ObjectPtr part) {
    ObjectPtr wb = nullptr;
    SetOfObjects files = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &wb, &mfail), 0);
    EXPECT_EQ(_x3GetAllComponentFilesAtClass(nullptr, 0, part, wb, &files, &mfail), 0);
    V out;
    for (int i = 0; i < low_set_size(files); ++i) out.push_back(text(static_cast<ObjectPtr>(low_set_get(files, i)), "OBID"));
    ulyObjDisposeAll(&files);
    objDispose(wb);
    return out;
  }
  static std::string storedText(const std::string& obid, const char* attr) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return "<gone>";
    std::string v = text(o, attr);
    objDispose(o);
    return v;
  }
};

const std::string kFile = "c1.CATPart";

TEST_F(Component, ANewComponentIsMadeWholeAndTheNextCallSavesIt) {
  data3(parent(part_), component());
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "creation"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  Slots cmp = slots("CMP");
  EXPECT_EQ(cmp["CLASSNAME"], "x0CatPrt");
  EXPECT_EQ(cmp["COMPONENT_SUCCESS"], "1");
  EXPECT_EQ(cmp["DB_NAME"], storedText(cmp["OBID"], "CurDbName"));
  EXPECT_EQ(componentFilesOf(part_), V{cmp["OBID"]}) << "the part holds the data through its document";
  EXPECT_EQ(slurp(ux_ + "/work/" + kFile), "component one");
  EXPECT_EQ(storedText(cmp["OBID"], "x0CatiaModelData"), "7") << "the model information is stored";
  EXPECT_EQ(slots("MI")["STANDARD_ATTRS"], "{CATIARevision}");
  EXPECT_EQ(countWhere("ProdBI", "DocumentName", "P-1"), 1);
  V lines = takeLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], line("23Part010", {{"DOCNAME", "P-1"}, {"PARTNUMBER", "P-1"}}));
  EXPECT_EQ(lines.back(),
            line("23x0PrdDoc001", {{"DOCNAME", "P-1"}, {"FILENAME", storedText(cmp["OBID"], "RelativePath")}}));

  xmapFile(kFile, "component two");
  sys_obj_slot_set(obj("CMP"), "COMPONENT_SUCCESS", "");
  ASSERT_EQ(process(&mfail, "update"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  EXPECT_EQ(slots("CMP")["COMPONENT_SUCCESS"], "1");
  EXPECT_EQ(slurp(ux_ + "/work/" + kFile), "component two");
  EXPECT_EQ(count("x0CatPrt"), 1);
  EXPECT_EQ(takeLines(), V{line("23x0CatPrt002", {{"FILENAME", storedText(cmp["OBID"], "RelativePath")}})});
}

TEST_F(Component, WithoutModelInformationTheDataIsMadeWithoutIt) {
  Slots c = component();
  c.erase("MODEL_INFO");
  data3(parent(part_), c);
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "no model information"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slots("CMP")["COMPONENT_SUCCESS"], "1");
  EXPECT_EQ(storedText(slots("CMP")["OBID"], "x0CatiaModelData"), "");
  EXPECT_EQ(slots("MI").count("STANDARD_ATTRS"), 0u);
}

TEST_F(Component, CasesLeftAloneOrRefusedMakeNothing) {
  Slots unchanged = component();
  unchanged.erase("UPD_GEOMETRY");
  Slots notWritable = component();
  notWritable.erase("CHANGEABLE");
  Slots noRelation = parent(part_);
  noRelation.erase("CREATE_PRD_REL");
  const std::string notFound = line("23x0CatPrd007");
  struct Case {
    const char* name;
    Slots parent, component;
    int updateOk;
    bool checkLines;  // a failure's line is the last text shown, whatever it was
    V lines;
  } cases[] = {
      {"geometry unchanged", parent(part_), unchanged, 1, true, {}},
      {"geometry unchanged of a new one", parent(part_), component({{"UPD_GEOMETRY", "0"}}), 1, true, {}},
      {"not writable", parent(part_), notWritable, 0, true, {}},
      {"no relation said", noRelation, component(), 0, true,
       {line("23Part011", {{"FILENAME", kFile}, {"PARTNUMBER", "P-1"}})}},
      {"a part that is gone", parent(part_, {{"OBID", "GONE"}}), component(), 0, false, {}},
      {"an update without class", parent(part_), component({{"OBID", "X"}}), 0, true, {notFound}},
      {"an update of a class that is no CATIA file", parent(part_), component({{"OBID", "X"}, {"CLASSNAME", "Part"}}), 0,
       true, {notFound}},
      {"an update of a component that is gone", parent(part_), component({{"OBID", "GONE"}, {"CLASSNAME", "x0CatPrt"}}),
       0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    updateOk_ = 1;
    data3(c.parent, c.component);
    integer mfail = -1;
    ASSERT_EQ(process(&mfail, c.name), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updateOk_, c.updateOk);
    V lines = takeLines();
    if (c.checkLines) {
      EXPECT_EQ(lines, c.lines);
    }
    EXPECT_EQ(slots("CMP"), c.component) << "no answer slot";
    EXPECT_EQ(count("x0CatPrt"), 0);
    EXPECT_TRUE(workFiles().empty());
  }
}

TEST_F(Component, APartHoldingAComponentGetsNoSecondOneAndAnUpdateNeedsTheEditRight) {
  data3(parent(part_), component());
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "first"), 0);
  const std::string made = slots("CMP")["OBID"];
  takeLines();
  data3(parent(part_), component());
  ASSERT_EQ(process(&mfail, "second"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(takeLines(), V{line("23x0CatPrd007")});
  EXPECT_EQ(count("x0CatPrt"), 1);

  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "x0CatPrt", "Edit"), 0);
  xmapFile(kFile, "component two");
  updateOk_ = 1;
  data3(parent(part_), component({{"OBID", made}, {"CLASSNAME", "x0CatPrt"}}));
  ASSERT_EQ(process(&mfail, "edit refused"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(takeLines(), V{line("23x0CatPrd008", {{"FILENAME", kFile}})});
  EXPECT_EQ(slurp(ux_ + "/work/" + kFile), "component one");
  EXPECT_EQ(slots("CMP").count("COMPONENT_SUCCESS"), 0u);
}

// The steps after the component data that a case makes fail.
PLTstatus noDocument(void** a) {
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 0;
  return 0;
}
PLTstatus cancelledDocument(void** a) {
  *arg<ObjectPtr*>(a, 3) = nullptr;
  *arg<integer*>(a, 4) = 1176;
  return 0;
}
PLTstatus refusedRelation(void** a) {
  *arg<integer*>(a, 2) = 1001;
  return 0;
}
PLTstatus refusedStore(void** a) {
  *arg<integer*>(a, 1) = 4711;
  return 0;
}

// The rows fail the steps as no real cause in a test home can (a document made or related
// with nothing to refuse it); they show no text, so a line after them is a stale one.
TEST_F(Component, ACreationThatDoesNotCompleteLeavesNothingOfItAndSaysWhatWasUndone) {
  struct Case {
    const char* name;
    const char* key;
    methodPtr_t row;
    const char* count;  // objects made before the failure
  } cases[] = {{"no document made", "ProdBIx3CreateCmpDoc", &noDocument, "1"},
               {"the document cancelled", "ProdBIx3CreateCmpDoc", &cancelledDocument, "1"},
               {"the part not related to the document", "Partx3AddCmpDoc", &refusedRelation, "2"},
               {"the data not related", "ProdBIx3AddCmpData", &refusedRelation, "3"},
               {"the model information not stored", "x0CatPrtUpdateDbObject", &refusedStore, "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    updateOk_ = 1;
    site_.replace(c.key, c.row);
    data3(parent(part_), component());
    integer mfail = -1;
    ASSERT_EQ(process(&mfail, c.name), 0);
    site_.restore(c.key);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(updateOk_, 0);
    V lines = takeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), line("23Part013", {{"FILENAME", kFile}, {"COUNT", c.count}}));
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size())
        << "a step that showed nothing adds no earlier text again";
    EXPECT_EQ(slots("CMP"), component()) << "no identity of what was undone";
    EXPECT_EQ(count("x0CatPrt"), 0);
    EXPECT_EQ(countWhere("ProdBI", "DocumentName", "P-1"), 0);
    EXPECT_TRUE(workFiles().empty()) << "the vault file is removed";
    EXPECT_TRUE(componentFilesOf(part_).empty());
  }
}

// A text an earlier message showed ("The workbench action is complete.") is no
// line of this one: the part lookup that fails shows nothing, so the closing step adds none.
TEST_F(Component, AnEarlierMessagesTextIsNoLineOfAFailedStep) {
  ASSERT_EQ(uiShowText("23x0WkBnch040", nullptr, 1, 0, "x0WkBnch", "earlier message", 1), 0);
  data3(parent(part_, {{"OBID", "no-such-part"}}), component());
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "part not found"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(takeLines(), V{});
}

// A real refusal of the data's copy: the file is in the work location already. The
// reason the user was shown comes before the line that says nothing was kept.
TEST_F(Component, AnUndoneCreationCarriesTheReasonShown) {
  std::filesystem::create_directories(ux_ + "/work");
  std::ofstream(ux_ + "/work/" + kFile) << "someone else's";
  data3(parent(part_), component());
  integer mfail = -1;
  ASSERT_EQ(process(&mfail, "copy refused"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  V lines = takeLines();
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("The product file ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("exists already in the work location."), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], line("23Part013", {{"FILENAME", kFile}, {"COUNT", "0"}}));
  EXPECT_EQ(slurp(ux_ + "/work/" + kFile), "someone else's");
}

}  // namespace
