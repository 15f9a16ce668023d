// The user's home collection found by owner, single objects shown in the browser by mode
// with every call recorded for the session, and the trace's object dump.
#include <gtest/gtest.h>

#include <string>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

// Stores and shows objects for a session user and compares the outcome with plain text: the
// browser's tree, the list of recorded calls and the dump on standard output. SetUp sets the
// session first, because homes are looked up by its user and calls are recorded under it. Objects
// get fixed OBIDs, so the expected texts can name them.
class HomeBrowser : public plttest::PltHomeTest {
 protected:
  void SetUp() override {
    PltHomeTest::SetUp();
    ASSERT_EQ(smSetSession("anna", nullptr, "s1"), 0);
  }
  // The caller owns the object and disposes of it, even after it has been stored or shown.
  ObjectPtr make(const char* cls, const char* obid) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "OBID", obid);
    return o;
  }
  void storeHome(const char* obid, const char* owner) {
    ObjectPtr o = make("Home", obid);
    objSetAttribute(o, "OwnerName", owner);
    EXPECT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // Takes the reading function as a parameter, copies its text and frees the original; null
  // becomes an empty string.
  static std::string text(PLTstatus (*reader)(string*)) {
    string t = nullptr;
    EXPECT_EQ(reader(&t), 0);
    std::string out = t ? t : "";
    nlsStrFree(t);
    return out;
  }
  static std::string tree() { return text(uiBrowserTree); }
  static std::string calls() { return text(uiShowOneInBrowserCalls); }
  // Folds two results into one: the returned status if it is not 0, otherwise mfail. As mfail
  // starts at -1, a call that leaves it unset does not pass for a success.
  PLTstatus show(integer mode, ObjectPtr obj, ObjectPtr second, ObjectPtr bg) {
    integer mfail = -1;
    PLTstatus st = _ShowOneInBrowser("PltRoot", 0, "PltRoot", mode, obj, second, bg, nullptr, &mfail);
    return st ? st : mfail;  // the stub hands a failing method status on in mfail
  }
};

TEST_F(HomeBrowser, TheHomeObjectIsTheUsersOnlyOne) {
  // The indicator is 0 for no home of the user, 2 for exactly one and 1 for several, and only 2
  // comes with an object. Homes are numbered from H0, so in ba anna's is H1.
  struct Case {
    const char* owners;  // owner of each stored home, one letter each: a anna, b bert
    integer indicator;
    const char* answer;
  } cases[] = {{"", 0, nullptr}, {"b", 0, nullptr}, {"ba", 2, "H1"}, {"aba", 1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owners);
    reopen();
    ASSERT_EQ(smSetSession("anna", nullptr, "s1"), 0);
    int n = 0;
    for (const char* o = c.owners; *o; ++o)
      storeHome(("H" + std::to_string(n++)).c_str(), *o == 'a' ? "anna" : "bert");
    ObjectPtr home = reinterpret_cast<ObjectPtr>(1);
    integer indicator = -1, mfail = -1;
    ASSERT_EQ(_FindHomeObject("Home", 0, "Home", 2, &home, &indicator, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(indicator, c.indicator);
    if (c.answer) {
      ASSERT_NE(home, nullptr);
      string id = nullptr;
      objGetAttribute(home, "OBID", &id);
      EXPECT_STREQ(id, c.answer);
    } else {
      EXPECT_EQ(home, nullptr);
    }
    objDispose(home);
  }
}

TEST_F(HomeBrowser, TheModesShowRemoveOrOnlyRecord) {
  ObjectPtr wb = make("PltRoot", "WB"), item = make("PltRoot", "IT"), rel = make("ColItm", "REL"),
            coll = make("Home", "HC"), doc = make("PltRoot", "DOC");
  EXPECT_EQ(show(1, item, nullptr, wb), 0);
  // The parentheses hold the relation, empty here as none was passed; with rel below they read
  // ItemsInCollection.
  EXPECT_EQ(tree(), "WB\n  IT ()\n");
  EXPECT_EQ(show(2, wb, nullptr, nullptr), 0);
  EXPECT_EQ(tree(), "") << "the workbench's items leave its window";
  EXPECT_EQ(show(4, doc, rel, coll), 0);
  EXPECT_EQ(tree(), "HC\n  DOC (ItemsInCollection)\n");
  EXPECT_EQ(show(4, doc, nullptr, coll), PLT_ERR_ARG) << "mode 4 needs the relation";
  EXPECT_EQ(show(3, item, nullptr, nullptr), 0);
  EXPECT_EQ(show(1, item, nullptr, nullptr), 0) << "no window: at the top, only recorded";
  EXPECT_EQ(tree(), "HC\n  DOC (ItemsInCollection)\n");
  // Six calls were made but five are listed: the refused mode 4 left no record. A dash stands for
  // a null object.
  EXPECT_EQ(calls(), "PltRoot 1 IT - WB -\nPltRoot 2 WB - - -\nPltRoot 4 DOC REL HC -\n"
                     "PltRoot 3 IT - - -\nPltRoot 1 IT - - -\n");
  ASSERT_EQ(smSetSession("bert", nullptr, "s2"), 0);
  EXPECT_EQ(calls(), "") << "recorded for the session";
  for (ObjectPtr o : {wb, item, rel, coll, doc}) objDispose(o);
}

TEST_F(HomeBrowser, TheObjectDumpNamesClassAndAttributes) {
  ObjectPtr o = make("Home", "H7");
  objSetAttribute(o, "OwnerName", "anna");
  testing::internal::CaptureStdout();
  EXPECT_EQ(objDumpAll(o), 0);
  std::string out = testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the very start, so the class line must
  // come first; the attributes may follow in any order.
  EXPECT_EQ(out.rfind("Object of class Home\n", 0), 0u) << out;
  EXPECT_NE(out.find("  OBID = H7\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  OwnerName = anna\n"), std::string::npos) << out;
  EXPECT_EQ(objDumpAll(nullptr), PLT_ERR_ARG);
  objDispose(o);
}

}  // namespace
