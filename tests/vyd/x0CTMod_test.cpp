// The V4 model class through its stubs: View and Edit open the model, and a new model's
// creation step copies its file from the exchange map (only onto a free place) or from the
// last of its templates in every database (replacing a file there only by a whole copy,
// the session's scope put back), then sizes, stores and hands it to the save exit.
#include <gtest/gtest.h>

#include "ctfile_fixture.h"

namespace {

using namespace cttest;

// Collects the OBIDs of the models handed to the replaced open. The vector is static and outlives
// a single test, so SetUp clears it; without that, counts such as the 3 expected after Edit would
// depend on which tests ran before.
V& opened() {
  static V o;
  return o;
}
// The real open does not run while this is in place, so the replacement has to fill the output
// argument itself and return a status as well.
PLTstatus openRecorded(void** a) {
  opened().push_back(CtFileTest::text(arg<ObjectPtr>(a, 0), "OBID"));
  *arg<integer*>(a, 1) = 0;
  return 0;
}
// 40 differs from the 20 that the same test expects for a template nobody stored, so the two
// failures can be told apart in mfail.
PLTstatus failingQuery(void**) { return 40; }

class Model : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    opened().clear();
    plttest::spit(ux_ + "/exmap/m.model", "exchange bytes");
  }
  // A new model created through the x1CMCre2 dialog, confirmed by the user.
  PLTstatus createThroughDialog(ObjectPtr model, const char* source, integer* mfail, const char* owner = "wl") {
    // Runs construct, fill, answer and interact in that order. A failed construction skips the
    // rest and its status is returned; a refusal by the creation itself arrives in mfail while the
    // status can still be 0.
    ObjectPtr dlg = nullptr;
    SetOfStrings es = nullptr;
    SetOfObjects eo = nullptr;
    PLTstatus st = _ConstructDialog("x1CMCre2", 0, "x1CMCre2", "x0CTMod", model, &es, &eo, &dlg, mfail);
    if (st == 0) {
      owned_.push_back(dlg);
      // Only the first entry spells out std::pair: the braced entries after it cannot be deduced
      // on their own and take its type, a pair of two const char*.
      for (auto [a, v] : {std::pair{"OwnerDirName", owner}, {"RelDirPath", "m"}, {"DataItemDesc", "D"},
                          {"x0CatiaTemplate", source}, {"x0UseDoCreatePostWith", "x1CMCre2"}})
        objSetAttribute(dlg, a, v);
      // The answer must be queued before the interaction starts, because nobody is there to press
      // the button.
      uiQueueAnswer("x1CMCre2", "OKButton");
      st = _InteractWithUserAtClass(nullptr, 0, dlg, "x0CTMod", model, &es, &eo, mfail);
    }
    low_set_destroy(&es);
    ulyObjDisposeAll(&eo);
    return st;
  }
  // Enters the creation step directly for a model that is already stored, without the dialog round
  // of createThroughDialog.
  PLTstatus doCreatePost(ObjectPtr model, integer* mfail) {
    ObjectPtr dlg = make("x1CMCre");
    SetOfStrings es = nullptr;
    SetOfObjects eo = nullptr;
    return _DoCreatePostAtClass(nullptr, 0, model, dlg, &es, &eo, mfail);
  }
  std::string wl(const char* name) const {
    return fs::exists(ux_ + "/wl/" + name) ? plttest::slurp(ux_ + "/wl/" + name) : "<none>";
  }
};

TEST_F(Model, ViewOpensTheModelUnlessSeveralAreSelectedAndEditAlwaysOpensIt) {
  site_.replace("x0CTFileOpen", &openRecorded);
  ObjectPtr m = store("x0CTMod", {{"RelativePath", "a.model"}});
  const std::string obid = text(m, "OBID");
  integer mfail = -1;
  // With 0 or 1 selected the model opens; with 2 it is refused with 1001. The set holds copies of
  // the same model, so it is the number selected that decides, not whether the objects differ.
  for (int selected : {0, 1, 2}) {
    SetOfObjects sel = low_set_create(3);
    for (int i = 0; i < selected; ++i) ulyCopyObjectToSet(&sel, m);
    ASSERT_EQ(uiSetSelectedObjects(sel), 0);
    ulyObjDisposeAll(&sel);
    EXPECT_EQ(_ViewAtClass(nullptr, 0, m, &mfail), 0);
    EXPECT_EQ(mfail, selected == 2 ? 1001 : 0);
  }
  // Three rounds give two entries and one message: the round with two selected opened nothing.
  EXPECT_EQ(opened(), (V{obid, obid}));
  EXPECT_EQ(shown(), V{"23x0CTMod008"});
  // The selection of two from the last round is still set, so this open shows that Edit does not
  // look at it. The size 3 is two views plus this edit.
  EXPECT_EQ(_EditAtClass(nullptr, 0, m, &mfail), 0);
  EXPECT_EQ(opened().size(), 3u);
}

TEST_F(Model, TheExchangeMapFileGoesOnlyToAFreePlace) {
  ObjectPtr m = make("x0CTMod");
  integer mfail = -1;
  ASSERT_EQ(createThroughDialog(m, "/exmap/m.model", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(wl("m.model"), "exchange bytes");
  const std::string obid = text(m, "OBID");
  // 14 is the length of "exchange bytes". The dialog was given only "m" as path, and the stored
  // path carries the .model ending.
  EXPECT_EQ(storedText(obid, "x0CatiaModelSize"), "14");
  EXPECT_EQ(storedText(obid, "RelativePath"), "m.model");
  EXPECT_EQ(storedText(obid, "DataItemDesc"), "D");

  // The same place again, a missing source, an owner on a host that cannot be asked.
  plttest::spit(ux_ + "/wl2.keep", "");
  storeOwner("WorkSDir", "gone", "/x");
  // This owner's host is not declared, so whether the place is free cannot be found out. The
  // expected message is the one for a taken place, 23x0CTMod006: unknown counts as not free.
  store("WorkSDir", {{"OwnerDirName", "nohost"}, {"OwnerName", user_.c_str()}, {"HostName", "undeclared"},
                     {"FullPath", "/x"}, {"UsrName", user_.c_str()}});
  struct Case {
    const char* source;
    const char* owner;
    const char* shown;
  } cases[] = {{"/exmap/m.model", "wl", "23x0CTMod006"}, {"/exmap/none.model", "gone", "23x0CTMod007"},
               {"/exmap/m.model", "nohost", "23x0CTMod006"}};
  for (const Case& c : cases) {
    // Written anew for each case, so a copy that went ahead in spite of the refusal would show as
    // changed bytes.
    plttest::spit(ux_ + "/wl/m.model", "former");
    ObjectPtr again = make("x0CTMod");
    ASSERT_EQ(createThroughDialog(again, c.source, &mfail, c.owner), 0);
    EXPECT_EQ(mfail, 1001) << c.owner;
    EXPECT_EQ(shown().back(), c.shown) << c.owner;
    EXPECT_EQ(text(again, "OBID"), "<none>") << "the creation is taken back";
    EXPECT_EQ(wl("m.model"), "former");
  }
}

TEST_F(Model, TheLastTemplateOfItsPathInAnyDatabaseGivesTheFile) {
  // The owners as the model's database sees them.
  for (const char* dir : {"wl", "tl"})
    store("WorkSDir", {{"OwnerDirName", dir}, {"OwnerName", user_.c_str()}, {"HostName", "ux"},
                       {"FullPath", dir[0] == 'w' ? "/wl" : "/tl"}, {"UsrName", user_.c_str()}, {"CurDbName", "mdb"}});
  fs::create_directories(ux_ + "/tl");
  plttest::spit(ux_ + "/tl/t1.model", "first");
  plttest::spit(ux_ + "/tl/t2.model", "second");
  // Both templates share the working path t.model and differ in their file. They lie in tdb while
  // the session is scoped to mdb alone, so they are found only if the search reaches beyond the
  // scope.
  for (const char* t : {"t1.model", "t2.model"})
    store("x0CTTemp", {{"OwnerDirName", "tl"}, {"RelativePath", t}, {"WorkingRelativePath", "t.model"},
                       {"CurDbName", "tdb"}});
  SetOfStrings scope = low_set_create_str(2);
  low_set_add_str(scope, "mdb");
  ASSERT_EQ(smSetSessionDbScope(scope), 0);
  plttest::spit(ux_ + "/wl/new.model", "old");
  ObjectPtr m = store("x0CTMod", {{"OwnerDirName", "wl"}, {"RelativePath", "new.model"},
                                  {"x0CatiaTemplate", "t.model"}, {"CurDbName", "mdb"}});
  integer mfail = -1;
  ASSERT_EQ(doCreatePost(m, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(wl("new.model"), "second") << "the last template replaces the file whole";
  // 6 is the length of "second"; a size taken from "old" would be 3 and from "first" 5.
  EXPECT_EQ(storedText(text(m, "OBID"), "x0CatiaModelSize"), "6");
  SetOfStrings after = nullptr;
  ASSERT_EQ(smGetSessionDbScope(&after), 0);
  ASSERT_EQ(low_set_size(after), 1);
  EXPECT_STREQ(low_set_get_str(after, 0), "mdb");
  low_set_destroy(&after);

  // Makes the search fail while the scope may be widened, which is the path where putting it back
  // is easiest to lose.
  site_.replace("x0CTTempQueryObject", &failingQuery);
  EXPECT_EQ(doCreatePost(m, &mfail), 0);
  EXPECT_EQ(mfail, 40) << "the stub hands the query's status on as mfail";
  ASSERT_EQ(smGetSessionDbScope(&after), 0);
  ASSERT_EQ(low_set_size(after), 1) << "the scope is put back after a failure too";
  EXPECT_STREQ(low_set_get_str(after, 0), "mdb");
  low_set_destroy(&after);
  low_set_destroy(&scope);

  // The real query has to be back before the next step, or its failure 40 would hide the 20 for a
  // template that does not exist.
  site_.restore("x0CTTempQueryObject");
  objSetAttribute(m, "x0CatiaTemplate", "none.model");
  EXPECT_EQ(doCreatePost(m, &mfail), 0);
  EXPECT_EQ(mfail, 20);
}

TEST_F(Model, AModelFromTheExchangeMapIsCreatedOrCancelled) {
  setPref("SavMvP", {{"DfltCpyOwnerDirName", "wl"}});
  ObjectPtr m = make("x0CTMod", {{"x0ExMapFileName", "/exmap/m.model"}});
  integer mfail = -1;
  // No answer is queued yet, which counts as closing the dialog: the status stays 0, mfail is 1176
  // and the model gets no OBID. The same object is then used again for the successful call.
  EXPECT_EQ(_x3CreFileInteractiveAtClass(nullptr, 0, m, "PN", "m", "", "", user_.c_str(), &mfail), 0);
  EXPECT_EQ(mfail, 1176) << "no answer: the user closed the dialog";
  EXPECT_EQ(text(m, "OBID"), "<none>");

  // The answer names the button first and then, after a line break, a field to fill in.
  ASSERT_EQ(uiQueueAnswer("x1CMCre2", "OKButton\nOwnerDirName=wl"), 0);
  EXPECT_EQ(_x3CreFileInteractiveAtClass(nullptr, 0, m, "PN", "m", "wl", "ux", user_.c_str(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(wl("m.model"), "exchange bytes");
  EXPECT_EQ(text(m, "DataItemDesc"), "PN") << "refreshed from the database";
  EXPECT_EQ(text(m, "x0CatiaTemplate"), "/exmap/m.model");
}

}  // namespace
