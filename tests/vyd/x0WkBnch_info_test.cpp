// The workbench information dialog through the stubs: the tree laid out in the stored
// workbench state (root item, temporary item, the context's display relations with their
// items' models and black-box files), the dialog read as the user sees it, the window
// events around it.
#include <map>
#include <string>
#include <vector>

#include "wbtree_fixture.h"

namespace {

using exits::arg;
using Strings = std::vector<std::string>;
using wbtree::Rep;

PLTstatus sizeRefused(void** a) {
  *arg<integer*>(a, 2) = 1001;
  return 0;
}

class WBInfo : public wbtree::TreeTest {
 protected:
  // Gives each model met below the holder the size the map names for its OBID.
  static void sizeModels(ObjectPtr holder, const std::map<std::string, int>& sizes) {
    SetOfObjects reps = nullptr;
    objGetSetOfObjects(holder, "g0ModRepObjSet", &reps);
    for (int i = 0; i < low_set_size(reps); ++i) {
      ObjectPtr model = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(reps, i)), "g0ModRepOrig", &model);
      auto it = sizes.find(text(model, "OBID"));
      if (it != sizes.end()) objSetAttribute(model, "x0CatiaModelSize", std::to_string(it->second).c_str());
    }
  }
  void storeRootWith(const std::vector<Rep>& reps, const std::map<std::string, int>& sizes) {
    storeRoot(reps);
    ObjectPtr root = storedRoot();
    sizeModels(root, sizes);
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail), 0);
  }
  void storeTmpItem(const std::vector<Rep>& reps, const std::map<std::string, int>& sizes) {
    ObjectPtr tmp = make("x0CTRtIt", {{"OBID", "TMP"}, {"g0ModelsFetched", "+"}});
    setReps(tmp, reps);
    sizeModels(tmp, sizes);
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "TmpItem", tmp, &mfail), 0);
  }
  // Sizes the models of every shown item and gives the item `files` its black-box files
  // (class and size each), the item holding them as fetched.
  void finishTree(const std::map<std::string, int>& sizes, const char* files,
                  const std::vector<std::pair<const char*, int>>& bb) {
    ObjectPtr ctx = storedCtx();
    SetOfObjects list = nullptr;
    objGetSetOfObjects(ctx, "g2GnItDpList", &list);
    for (int i = 0; i < low_set_size(list); ++i) {
      ObjectPtr item = nullptr;
      objGetObject(static_cast<ObjectPtr>(low_set_get(list, i)), "RightMember", &item);
      if (!item) continue;
      sizeModels(item, sizes);
      objSetAttribute(item, "g0BlackBoxFilesFetched", "+");
      if (text(item, "OBID") != files) continue;
      SetOfObjects objs = nullptr, rels = nullptr;
      int n = 0;
      for (const auto& [cls, size] : bb) {
        const std::string obid = "bb" + std::to_string(++n);
        ulyCopyObjectToSet(&objs, make(cls, {{"OBID", obid.c_str()}, {"x0CatiaModelSize", std::to_string(size).c_str()}}));
        ulyCopyObjectToSet(&rels, make("Relation", {{"OBID", ("r" + obid).c_str()}}));
      }
      objSetSetOfObjects(item, "g0BlackBoxObjSet", objs);
      objSetSetOfObjects(item, "g0BlackBoxRelSet", rels);
      ulyObjDisposeAll(&objs);
      ulyObjDisposeAll(&rels);
    }
    integer mfail = -1;
    ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
  }
  static std::string dialogs() {
    string t = nullptr;
    uiDialogsShown(&t);
    std::string out = t ? t : "<null>";
    nlsStrFree(t);
    return out;
  }
  static std::string dialog(const char* parts, const char* models, const char* size) {
    return std::string("x1WBInfD\nx0NumOfModInWB=") + models + "\nx0NumOfPartsInWB=" + parts + "\nx0SizeOfWB=" + size +
           "\n\n";
  }
  static PLTstatus info(integer* mfail) { return _x3GetWBInfo("x0WkBnch", 0, "x0WkBnch", mfail); }
};

// B is shown twice and counts twice; the relation without a child counts for nothing; of
// A's black-box files only the CATIA file counts.
TEST_F(WBInfo, EveryOccurrenceCountsWithItsModelsAndItsCatiaBlackBoxFiles) {
  storeRootWith({{"r0", "root-m"}}, {{"root-m", 500}});
  storeTmpItem({{"t1", "tmp-m"}}, {{"tmp-m", 36}});
  storeShownTree({{"dA", "ROOT", "A", nullptr, {{"ra", "m1"}}},
                  {"dB1", "A", "B", nullptr, {{"rb", "m2"}}},
                  {"dB2", "ROOT", "B", nullptr, {{"rb", "m2"}}},
                  {"dX", "ROOT", nullptr}});
  finishTree({{"m1", 1000}, {"m2", 512}}, "A", {{"x0CT4Fle", 100}, {"g0GenMod", 5000}});
  integer mfail = -1;
  ASSERT_EQ(info(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  // 500 + 36 + 1000 + 2 * 512 + 100 bytes
  EXPECT_EQ(dialogs(), dialog("3", "6", "       2.6 kbyte"));
  const Strings events = plttest::windowEvents();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(Strings(events.end() - 2, events.end()), (Strings{"deactivate", "activate"}));
}

TEST_F(WBInfo, AnEmptyWorkbenchShowsNothingCounted) {
  integer mfail = -1;
  ASSERT_EQ(info(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(dialogs(), dialog("0", "0", "       0.0 kbyte"));
}

TEST_F(WBInfo, TheSizeShowsOneDecimalOfItsKilobytes) {
  const std::pair<int, const char*> cases[] = {{51, "       0.0 kbyte"},
                                               {52, "       0.1 kbyte"},
                                               {1536, "       1.5 kbyte"},
                                               {2000000000, " 1953125.0 kbyte"}};
  std::string all;  // the dialogs shown so far, one per case
  for (const auto& [bytes, shown] : cases) {
    storeRootWith({{"r0", "root-m"}}, {{"root-m", bytes}});
    integer mfail = -1;
    ASSERT_EQ(info(&mfail), 0);
    all += dialog("0", "1", shown);
    EXPECT_EQ(dialogs(), all) << bytes;
  }
}

TEST_F(WBInfo, AFailedStepShowsNoDialogAndKeepsItsFailure) {
  storeRootWith({{"r0", "root-m"}}, {{"root-m", 10}});
  site_.replace("x0CTFilex3GetCatiaModSize", &sizeRefused);
  integer mfail = -1;
  EXPECT_EQ(info(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(dialogs(), "");
  EXPECT_EQ(lastEvent(), "activate");
}

}  // namespace
