// The black-box pass of a transfer: the switch, the top item left out, one black-box
// object per item with its file objects (root and sub files, locations, cgr locations),
// a file shared by two items queued once, a re-read over a file in the exchange map, a
// file on an unmanaged host left out of the black box, and a transfer without an exchange
// map (the structure protocol) that succeeds.
#include <gtest/gtest.h>

#include "transfer_files_fixture.h"

namespace {

using namespace transfertest;
using transferfiles::split;

// The black-box files of each part, by the part's OBID: what the part's black-box
// document holds in this fixture.
std::map<std::string, std::vector<ObjectPtr>>& boxOf() {
  static std::map<std::string, std::vector<ObjectPtr>> b;
  return b;
}
PLTstatus blackBoxFiles(void** args) {
  const auto it = boxOf().find(obidOf(arg<ObjectPtr>(args, 0)));
  SetOfObjects files = nullptr, rels = nullptr;
  if (it != boxOf().end()) {
    files = low_set_create(4);
    rels = low_set_create(4);
    for (ObjectPtr f : it->second) {
      low_set_add(files, copyOf(f));
      ObjectPtr r = nullptr;
      objNew("Relation", &r);
      low_set_add(rels, r);
    }
  }
  *arg<SetOfObjects*>(args, 1) = files;
  *arg<SetOfObjects*>(args, 2) = rels;
  *arg<integer*>(args, 3) = 0;
  return 0;
}

class BlackBoxes : public TransferTest {
 protected:
  BlackBoxes() { config_ = "VYD_USE_BLACKBOX=ON\n"; }
  void SetUp() override {
    TransferTest::SetUp();
    registerLookup(transferfiles::fileExits);
    site_.replace("Partg3GetBlackBoxFiles", blackBoxFiles);
    boxOf().clear();
    handled_ = low_set_create_str(4);
    for (auto& l : lists_) l = low_set_create_str(4);
    low_set_add(items_, copyOf(root_));
  }
  void TearDown() override {
    low_set_destroy(&handled_);
    for (auto& l : lists_) low_set_destroy(&l);
    TransferTest::TearDown();
  }
  // An item of the transfer with its exchange object, whose part's black box holds files.
  ObjectPtr boxed(const char* id, std::vector<ObjectPtr> files) {
    ObjectPtr it = item(id, id);
    low_set_add(items_, copyOf(it));
    sysObj* o = nullptr;
    sys_objset_obj_create(mgr_, id, &o);
    boxOf()[std::string("P-") + id] = std::move(files);
    return it;
  }
  ObjectPtr member(const char* id, const char* cls = "x0CatPrt", const char* root = "-",
                   std::initializer_list<std::pair<const char*, const char*>> attrs = {}) {
    ObjectPtr f = file(cls, id, attrs);
    objSetAttribute(f, "g0ContainedByBlackBox", "BB1");
    objSetAttribute(f, "g0RootOfBlackBox", root);
    return f;
  }
  PLTstatus pass(integer* mfail, const char* request = "ASSEMBLY_READ", const char* exchange = "/maps/s1") {
    return x7ProcessBBObjsForToCatia(wb_, mgr_, request, handled_, items_, exchange, "ux", osUser().c_str(), 0, "V5",
                                     &lists_[0], &lists_[1], &lists_[2], &lists_[3], &lists_[4], &lists_[5], mfail);
  }
  Slots boxOfItem(const char* id) {
    const Slots it = slots(id);
    return it.count("ATTACHED_BLACKBOX") ? slots(it.at("ATTACHED_BLACKBOX")) : Slots{};
  }
  std::vector<Slots> filesOf(const Slots& box) {
    std::vector<Slots> out;
    if (box.count("ATTACHED_FILEOBJECTS"))
      for (const std::string& k : split(box.at("ATTACHED_FILEOBJECTS"))) out.push_back(slots(k));
    return out;
  }
  std::vector<std::string> queued() { return exits::ExitsTest::strings(lists_[5]); }
  SetOfStrings handled_ = nullptr;
  SetOfStrings lists_[6] = {};
};

TEST_F(BlackBoxes, ABoxOfThreeFilesWithOneRootFile) {
  boxed("A", {member("F1"), member("F2", "x0CatPrt", "+"), member("F3", "x0CatPrd")});
  integer mfail = -1;
  ASSERT_EQ(pass(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  const Slots box = boxOfItem("A");
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.at("FATHERPRODUCT_OBID"), "P-A");
  EXPECT_EQ(box.at("BLACKBOX_OBID"), "BB1");
  const std::vector<std::string> keys = split(box.at("ATTACHED_FILEOBJECTS"));
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(split(box.at("CURRENT_ROOT_FILES")), (std::vector<std::string>{keys[1]}));
  EXPECT_EQ(split(box.at("CURRENT_SUB_FILES")), (std::vector<std::string>{keys[0], keys[2]}));
  EXPECT_EQ(split(box.at("ATTACHED_FILEOBJECT_FILENAMES")),
            (std::vector<std::string>{"F1.CATPart", "F2.CATPart", "F3.CATProduct"}));
  const Slots f1 = slots(keys[0]);
  EXPECT_EQ(f1.at("FILENAME"), "F1.CATPart");
  EXPECT_EQ(f1.at("ID"), "F1");
  EXPECT_EQ(f1.at("DB_NAME"), "db1");
  EXPECT_EQ(f1.at("CLASSNAME"), "x0CatPrt");
  EXPECT_EQ(f1.at("CHANGEABLE"), "1");
  EXPECT_EQ(f1.at("MODIFICATION_DATE_GMT"), "2026-12-01");
  EXPECT_EQ(f1.at("EXTERNAL_LOCATION"), "/maps/s1/F1.CATPart");
  EXPECT_EQ(f1.at("CATIA_PARTNUMBER"), "F1");
  EXPECT_EQ(slots(keys[2]).count("CGR_LOCATION"), 0u);
  EXPECT_EQ(queued(), (std::vector<std::string>{"/maps/s1/F1.CATPart", "/maps/s1/F2.CATPart",
                                                "/maps/s1/F3.CATProduct"}));
}

TEST_F(BlackBoxes, TheTopItemIsLeftOut) {
  boxOf()["P-ROOT"] = {member("F0")};
  integer mfail = -1;
  ASSERT_EQ(pass(&mfail), 0);
  EXPECT_EQ(all().size(), 0u);
  EXPECT_TRUE(queued().empty());
}

// The switch with another value than exactly "ON".
class BlackBoxesOff : public BlackBoxes, public ::testing::WithParamInterface<const char*> {
 protected:
  BlackBoxesOff() { config_ = GetParam(); }
};

TEST_P(BlackBoxesOff, NothingIsWrittenOrQueued) {
  boxed("A", {member("F1")});
  integer mfail = -1;
  ASSERT_EQ(pass(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(boxOfItem("A").empty());
  EXPECT_TRUE(queued().empty());
}

INSTANTIATE_TEST_SUITE_P(Values, BlackBoxesOff,
                         ::testing::Values("", "VYD_USE_BLACKBOX=on\n", "VYD_USE_BLACKBOX=OFF\n",
                                           "VYD_USE_BLACKBOX=\n"),
                         [](const auto& info) {
                           const std::string line = info.param;
                           if (line.empty()) return std::string("Unset");
                           const std::string value = line.substr(line.find('=') + 1, line.size() - line.find('=') - 2);
                           return value.empty() ? std::string("Empty") : "Set" + value;
                         });

TEST_F(BlackBoxes, AFileSharedByTwoItemsIsQueuedOnceAndAnItemMetTwiceHasOneBox) {
  ObjectPtr shared = member("F1");
  ObjectPtr a = boxed("A", {shared});
  boxed("B", {shared});
  low_set_add(items_, copyOf(a));
  integer mfail = -1;
  ASSERT_EQ(pass(&mfail), 0);
  EXPECT_EQ(filesOf(boxOfItem("A")).at(0).at("EXTERNAL_LOCATION"), "/maps/s1/F1.CATPart");
  EXPECT_EQ(filesOf(boxOfItem("B")).at(0).at("EXTERNAL_LOCATION"), "/maps/s1/F1.CATPart");
  EXPECT_EQ(queued(), (std::vector<std::string>{"/maps/s1/F1.CATPart"}));
  EXPECT_EQ(all().size(), 2u + 2u + 2u);  // two items, two boxes, two file objects
}

TEST_F(BlackBoxes, ARereadOverAFileInTheMapQueuesNothingButWritesItsLocation) {
  boxed("A", {member("F1")});
  plttest::spit(ux_ + "/maps/s1/F1.CATPart", "in the map");
  integer mfail = -1;
  ASSERT_EQ(pass(&mfail, "ASSEMBLY_REREAD"), 0);
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(exits::ExitsTest::strings(handled_), (std::vector<std::string>{"/maps/s1/F1.CATPart"}));
  EXPECT_EQ(filesOf(boxOfItem("A")).at(0).at("EXTERNAL_LOCATION"), "/maps/s1/F1.CATPart");
}

TEST_F(BlackBoxes, AFileOnAnUnmanagedHostIsShownAndLeftOutOfTheBox) {
  boxed("A", {member("F1"), member("F2", "x0CatPrt", "+", {{"OwnerDirName", ""}, {"RelativePath", "rel/F2"}}),
              member("F3")});
  integer mfail = -1;
  ASSERT_EQ(pass(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(shown("23x0CTMod009"));
  const std::vector<Slots> files = filesOf(boxOfItem("A"));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].at("ID"), "F1");
  EXPECT_EQ(files[1].at("ID"), "F3");
  EXPECT_EQ(files[1].at("EXTERNAL_LOCATION"), "/maps/s1/F3.CATPart");
  EXPECT_EQ(boxOfItem("A").count("CURRENT_ROOT_FILES"), 0u);
}

TEST_F(BlackBoxes, WithoutAnExchangeMapTheBoxIsWrittenWithoutLocations) {
  boxed("A", {member("F1"), member("F2")});
  integer mfail = -1;
  ASSERT_EQ(pass(&mfail, "ASSEMBLY_READ", ""), 0);
  EXPECT_EQ(mfail, 0);
  const std::vector<Slots> files = filesOf(boxOfItem("A"));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].at("EXTERNAL_LOCATION"), "");
  EXPECT_EQ(files[1].count("CGR_LOCATION"), 0u);
  EXPECT_TRUE(queued().empty());
}

TEST_F(BlackBoxes, TheSeparationSplitsCopiesByMembership) {
  SetOfObjects all = low_set_create(3), plain = nullptr, boxedOnes = nullptr;
  low_set_add(all, copyOf(member("F1")));
  low_set_add(all, copyOf(file("x0CatPrt", "F2")));
  low_set_add(all, copyOf(member("F3")));
  integer mfail = -1;
  ASSERT_EQ(x7SeparateBlackBoxObjs(all, &plain, &boxedOnes, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(low_set_size(boxedOnes), 2);
  EXPECT_EQ(obidOf(static_cast<ObjectPtr>(low_set_get(boxedOnes, 0))), "F3");
  ASSERT_EQ(low_set_size(plain), 1);
  objDisposeAll(all);
  objDisposeAll(plain);
  objDisposeAll(boxedOnes);
  ASSERT_EQ(x7SeparateBlackBoxObjs(nullptr, &plain, &boxedOnes, &mfail), 0);
  EXPECT_EQ(low_set_size(plain) + low_set_size(boxedOnes), 0);
  low_set_destroy(&plain);
  low_set_destroy(&boxedOnes);
}

}  // namespace
