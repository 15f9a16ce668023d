// The V5 product class through its stubs: a CATProduct of the exchange map copied into the
// product work location and registered (the two refusals, and registrations failing by
// status or by code that leave no copy), the bounding box of the model information, no
// opening from the desktop, and the e-variant's creation and save with their texts.
#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/sitetable.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"

// Drives the product class's stubs against real files under ux_ and checks each outcome from
// several sides: the returned object and mfail, the files on disk, the stored objects and the
// texts. SetUp opens the home, registers the method table and points the product preference at
// /work, so a test only names a source path. Failures are injected by replacing one row of the
// method table through site_ for a single case. The helpers fold a result into one string such as
// "/work/p.CATProduct 0", which lets the tables compare object and code together.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;

// Each a[i] holds the address of the sender's argument variable, so one dereference yields the
// argument itself. An output argument is itself a pointer, so its target takes a second one:
// *out<integer*>(a, 3) = 1001 sets the sender's mfail. Nothing checks T against the real argument
// type.
template <typename T>
T out(void** a, int i) {
  return static_cast<T>(*static_cast<void**>(a[i]));
}

// Registration failures the platform gives only on faults a test home cannot cause: by
// code, and by a failing status (which the platform hands on as the code).
PLTstatus refusedRegistration(void** a) {
  // An object is handed out together with the failing code, so the expected "<null> 1001" also
  // proves that the caller does not pass the half-made object on.
  ObjectPtr half = nullptr;
  objNew("x0CatPrd", &half);
  *out<ObjectPtr*>(a, 2) = half;
  *out<integer*>(a, 3) = 1001;
  return 0;
}
// Writes no output argument, so the status is the only sign of failure. 17 here and 18 below
// differ so that the resulting mfail tells which step failed.
PLTstatus brokenRegistration(void**) { return 17; }
PLTstatus brokenFit(void**) { return 18; }
// Object and code lie one argument further on than in the registration rows. The status is 0, and
// 4712 must come back as it is rather than as the general 1001.
PLTstatus refusedArguments(void** a) {
  *out<ObjectPtr*>(a, 3) = nullptr;
  *out<integer*>(a, 4) = 4712;
  return 0;
}

// A site's replacement of the e-variant's save post exit (the default adds nothing and
// never fails): it fails as the test asks, with or without a text of its own.
struct PostWish {
  integer mfail = 0;
  bool ownText = false;
};
// A method table row is a plain function and carries no state, so the wish is passed through this
// global. SetUp resets it, so that no test inherits the wish of an earlier one.
PostWish postWish;
PLTstatus savePost(void** a) {
  SetOfStrings* texts = out<SetOfStrings*>(a, 1);
  if (postWish.ownText) {
    low_set_add_str(*texts, "post text");
    *out<int*>(a, 2) = 1;
  }
  *out<integer*>(a, 3) = postWish.mfail;
  return 0;
}

class PrdFile : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    fs::create_directories(ux_ + "/work");
    fs::create_directories(ux_ + "/xmap");
    fs::create_directories(ux_ + "/evyd");
    spit(ux_ + "/xmap/p.CATProduct", "product");
    spit(ux_ + "/evyd/e.CATProduct", "evariant");
    open();
    registerLookup(getMethodPtr);
    postWish = PostWish{};
    // Work location "wux" lies on /work, and the preference set below names it; this is why copies
    // are expected under /work.
    storeUxOwner("WorkSDir", "wux", "/work");
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0Prefs", &p), 0);
    objSetAttribute(p, "x1PrdDataWorkloc", "wux");
    objSetAttribute(p, "x1TargetCATIASystem", "V5");
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    low_set_destroy(&texts_);
    ExchTest::TearDown();
  }
  ObjectPtr make(std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew("x0CatPrd", &o), 0);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    owned_.push_back(o);
    return o;
  }
  static std::string text(ObjectPtr o, const char* a) {
    string v = nullptr;
    objGetAttribute(o, a, &v);
    return v ? v : "<none>";
  }
  // The product file object made (its full path, "<null>" for none), the status and mfail.
  std::string create(const char* xmapPath, PLTstatus want = 0) {
    // The object starts as a non-null dummy and mfail as -1, so a refusal that forgot to clear the
    // object could not pass as "<null>". The call must therefore set obj on each path, since it is
    // read and disposed of afterwards.
    ObjectPtr obj = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    EXPECT_EQ(_x3CreatePrdData("x0CatPrd", 0, "x0CatPrd", xmapPath, nullptr, &obj, &mfail), want);
    std::string res = (obj ? text(obj, "FullPath") : "<null>") + " " + std::to_string(mfail);
    objDispose(obj);
    return res;
  }
  std::string lastShown() const {
    const auto t = shownTexts();
    return t.empty() ? "" : t.back().id + " " + t.back().inserts;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (int i = 0; i < low_set_size(texts_); ++i) t.push_back(static_cast<const char*>(low_set_get(texts_, i)));
    return t;
  }
  // Starts a case with an empty set; added plays the count that earlier calls would have left
  // behind.
  void freshTexts(int added) {
    low_set_destroy(&texts_);
    texts_ = low_set_create_str(2);
    added_ = added;
  }
  static int registeredAt(const char* path) {
    // Counts stored objects only, so a file that merely lies at the path gives 0.
    SetOfObjects found = nullptr;
    EXPECT_EQ(dbQueryAttr("x0CatPrd", "FullPath", 0, path, &found), 0);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  std::vector<ObjectPtr> owned_;
  SetOfStrings texts_ = low_set_create_str(2);
  int added_ = 0;
  plttest::SiteTable site_;
};

TEST_F(PrdFile, TheProductIsCopiedAndRegisteredInTheProductWorkLocation) {
  EXPECT_EQ(create("/xmap/p.CATProduct"), "/work/p.CATProduct 0");
  EXPECT_EQ(slurp(ux_ + "/work/p.CATProduct"), "product");
  EXPECT_EQ(registeredAt("/work/p.CATProduct"), 1);
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(PrdFile, AProductThereAlreadyOrAnUnreadableSourceIsRefusedAndNothingCopied) {
  // The different content shows whether the refused call overwrote the file that was there.
  spit(ux_ + "/work/p.CATProduct", "former");
  EXPECT_EQ(create("/xmap/p.CATProduct"), "<null> 1001");
  EXPECT_EQ(lastShown(), "23x0CatPrd005 PRODUCTFILE=/work/p.CATProduct");
  EXPECT_EQ(slurp(ux_ + "/work/p.CATProduct"), "former");
  EXPECT_EQ(create("/xmap/none.CATProduct"), "<null> 1001");
  EXPECT_EQ(lastShown(), "23x0CatPrd002 PRODUCTFILE=/xmap/none.CATProduct");
  EXPECT_FALSE(fs::exists(ux_ + "/work/none.CATProduct"));
  EXPECT_EQ(registeredAt("/work/p.CATProduct"), 0);
}

TEST_F(PrdFile, AFailingRegistrationRemovesTheCopyByStatusOrByCode) {
  // The stub's own status is 0 in each row, even where the replaced step returns 17 or 18: that
  // status comes back as mfail.
  struct Case {
    const char* key;
    methodPtr_t row;
    PLTstatus status;
    const char* result;
  } cases[] = {{"x0CatPrdRegisterAs", refusedRegistration, 0, "<null> 1001"},
               {"x0CatPrdRegisterAs", brokenRegistration, 0, "<null> 17"},
               {"x0CatPrdExtFindFitToRegister", brokenFit, 0, "<null> 18"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    site_.replace(c.key, c.row);
    EXPECT_EQ(create("/xmap/p.CATProduct", c.status), c.result);
    // The code alone would not do here: a copy left in /work would make the next create answer
    // 1001 as well, because the target exists.
    EXPECT_TRUE(fs::is_empty(ux_ + "/work")) << "no copy without its object";
    site_.restore(c.key);
  }
  EXPECT_EQ(create("/xmap/p.CATProduct"), "/work/p.CATProduct 0") << "nothing left in the way";
}

TEST_F(PrdFile, TheBoundingBoxTakesWhatCatiaSentAndClearsTheRest) {
  ObjectPtr prd = make({});
  for (const char* a : {"x0CatiaBndBoxMinX", "x0CatiaBndBoxMinY", "x0CatiaBndBoxMinZ", "x0CatiaBndBoxMaxX",
                        "x0CatiaBndBoxMaxY", "x0CatiaBndBoxMaxZ"})
    objSetAttribute(prd, a, "old");
  NVSET infos = nullptr;
  // Index 1 feeds the minimum and index 2 the maximum. BEY1 is sent empty and three others are not
  // sent at all; both ways must clear the old value.
  dlow_nvs_set(&infos, "D3D_BEX1", "12.5");
  dlow_nvs_set(&infos, "D3D_BEY1", "");
  dlow_nvs_set(&infos, "D3D_BEX2", "-3");
  integer mfail = -1;
  ASSERT_EQ(_x3SetVydAttrModInfAtClass(nullptr, 0, prd, infos, &mfail), 0);
  dlow_nvs_destroy(&infos);
  EXPECT_EQ(mfail, 0);
  const std::vector<std::pair<const char*, const char*>> want = {
      {"x0CatiaBndBoxMinX", "12.5"},   {"x0CatiaBndBoxMinY", "<none>"}, {"x0CatiaBndBoxMinZ", "<none>"},
      {"x0CatiaBndBoxMaxX", "-3"},     {"x0CatiaBndBoxMaxY", "<none>"}, {"x0CatiaBndBoxMaxZ", "<none>"}};
  for (const auto& [a, v] : want) EXPECT_EQ(text(prd, a), v) << a;
  EXPECT_EQ(text(prd, "OBID"), "<none>") << "the sender saves the file";
}

TEST_F(PrdFile, AProductIsNotOpenedFromTheDesktop) {
  ObjectPtr prd = make({{"RelativePath", "p.CATProduct"}});
  integer mfail = -1;
  ASSERT_EQ(_OpenAtClass(nullptr, 0, prd, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The refusal is only a message to the user: status and mfail both stay 0.
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"82x0CatPrd001"}));
}

TEST_F(PrdFile, TheEVariantsProductIsRegisteredWhereItLiesOrNamedInItsText) {
  // Makes /evyd the exchange map for this test, so /xmap/p.CATProduct is refused as outside it
  // although that file exists.
  putExchVar("g0Exmap", "/evyd");
  // A null key runs the real methods. A missing file is no error: it gives no object, mfail 0 and
  // no text. A file outside the map gives 1001 and a text.
  struct Case {
    const char* key;
    methodPtr_t row;
    const char* path;
    int addedBefore;
    const char* result;
    std::vector<std::string> texts;
  } cases[] = {
      {"x0CatPrdRegisterUnmanaged", refusedRegistration, "/evyd/e.CATProduct", 1, "<null> 1001",
       {"The product file /evyd/e.CATProduct could not be registered."}},
      {nullptr, nullptr, "/evyd/e.CATProduct", 0, "/evyd/e.CATProduct 0", {}},
      {nullptr, nullptr, "/evyd/none.CATProduct", 0, "<null> 0", {}},
      {nullptr, nullptr, "/xmap/p.CATProduct", 0, "<null> 1001",
       {"The product file /xmap/p.CATProduct is not a file of the exchange map; it is not registered."}},
      {"x0CatPrdConstructArgsRegUnMan", refusedArguments, "/evyd/e.CATProduct", 0, "<null> 4712",
       {"The product file /evyd/e.CATProduct could not be registered."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key ? c.key : "real") + " [" + c.path + "]");
    if (c.key) site_.replace(c.key, c.row);
    freshTexts(c.addedBefore);
    ObjectPtr obj = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    ASSERT_EQ(_x3CreateCatPrdForEVYD("x0CatPrd", 0, "x0CatPrd", "UNIX", c.path, &obj, &texts_, &added_, &mfail), 0);
    EXPECT_EQ((obj ? text(obj, "FullPath") : "<null>") + " " + std::to_string(mfail), c.result);
    objDispose(obj);
    EXPECT_EQ(texts(), c.texts);
    // The count is set to 1, not raised: the first row starts at 1, gains a text and still ends at
    // 1. Without a text the starting value stays.
    EXPECT_EQ(added_, c.texts.empty() ? c.addedBefore : 1);
    if (c.key) site_.restore(c.key);
  }
  // Only the row with the real methods registered the file; the refused rows added no second
  // object.
  EXPECT_EQ(registeredAt("/evyd/e.CATProduct"), 1);
}

TEST_F(PrdFile, TheEVariantsSaveAddsItsTextOnlyWhenNoneWasAdded) {
  // The save's own text is a fallback: it appears for code 1001 without a text, but gives way to
  // "post text" when the post exit supplied one. An empty path is replaced by "File Name missing"
  // in the text.
  struct Case {
    const char* relPath;
    PostWish post;
    integer mfail;
    std::vector<std::string> texts;
  } cases[] = {
      {"e.CATProduct", {0, false}, 0, {}},
      {"e.CATProduct", {1001, false}, 1001, {"The product file e.CATProduct could not be saved."}},
      {"e.CATProduct", {1001, true}, 1001, {"post text"}},
      {"", {1002, false}, 1002, {"The product file File Name missing could not be saved."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relPath) + " " + std::to_string(c.post.mfail) + (c.post.ownText ? " own" : ""));
    ObjectPtr prd = make({{"RelativePath", c.relPath}});
    // The object is stored first and changed afterwards, so the save meets a stored object with an
    // unsaved change.
    ASSERT_EQ(dbStoreObject(prd), 0);
    objSetAttribute(prd, "DataItemDesc", "changed");
    postWish = c.post;
    if (c.post.mfail || c.post.ownText) site_.replace("x0CatPrdx3SaveProductEVYDPost", savePost);
    else site_.restore("x0CatPrdx3SaveProductEVYDPost");
    freshTexts(0);
    integer mfail = -1;
    ASSERT_EQ(_x3SaveProductEVYDAtClass(nullptr, 0, prd, &texts_, &added_, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail);
    EXPECT_EQ(texts(), c.texts);
    EXPECT_EQ(added_, c.texts.empty() ? 0 : 1);
  }
}

TEST_F(PrdFile, MissingRequiredArgumentsAreFatal) {
  ObjectPtr prd = make({});
  ObjectPtr obj = nullptr;
  integer mfail = -1;
  // Only the path is missing here: the null after it is also passed by create(), where the call
  // succeeds.
  EXPECT_EQ(_x3CreatePrdData("x0CatPrd", 0, "x0CatPrd", nullptr, nullptr, &obj, &mfail), 10);
  EXPECT_EQ(_x3SetVydAttrModInfAtClass(nullptr, 0, prd, nullptr, &mfail), 10);
  EXPECT_EQ(_OpenAtClass(nullptr, 0, prd, nullptr), 10);
  SetOfStrings none = nullptr;
  // The address is valid but the set behind it is null, so the set itself is required, not just
  // the pointer to it.
  EXPECT_EQ(_x3SaveProductEVYDAtClass(nullptr, 0, prd, &none, &added_, &mfail), 10);
  EXPECT_EQ(_x3CreateCatPrdForEVYD("x0CatPrd", 0, "x0CatPrd", "UNIX", "/p", &obj, &none, &added_, &mfail), 10);
}

}  // namespace
