// The e-variant processing's CATIA file registered where it lies, through the stub: a new
// file object, names and paths registered already, the sender's flag, and failures of the
// registration that hand back no object and leave the file alone.
#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "support/sitetable.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;

// Each a[i] holds the address of argument i, so one dereference yields the argument. For an
// out-parameter that is a pointer to the caller's variable, and the star in front of the call
// writes there: *out<integer*>(a, 3) = 4711 sets the caller's integer.
template <typename T>
T out(void** a, int i) {
  return static_cast<T>(*static_cast<void**>(a[i]));
}

// A registration the platform refuses; the object it made meanwhile comes back with it.
PLTstatus refusedRegistration(void** a) {
  // Object and failure code are handed back together, so that the create call has to drop the
  // object itself; the tests expect "<null> 4711" and not the half-made file.
  ObjectPtr half = nullptr;
  objNew("x0CTFile", &half);
  *out<ObjectPtr*>(a, 2) = half;
  *out<integer*>(a, 3) = 4711;
  return 0;
}

// A code of its own, 4712, tells a failure of this step from one of the registration itself, 4711.
PLTstatus refusedArguments(void** a) {
  *out<ObjectPtr*>(a, 3) = nullptr;
  *out<integer*>(a, 4) = 4712;
  return 0;
}

// Only the failure code is written; the caller's result set stays as it was, so nothing may be
// concluded from it.
PLTstatus refusedQuery(void** a) {
  *out<integer*>(a, 6) = 4713;
  return 0;
}

class EvydCreate : public ExchTest {
 protected:
  // Paths handed to the stub start at "/evyd", while the same files lie on disk below ux_. The
  // exchange map variable therefore gets the short form, and every direct file access in these
  // tests has to put ux_ in front.
  void SetUp() override {
    ExchTest::SetUp();
    fs::create_directories(ux_ + "/evyd");
    spit(ux_ + "/evyd/a.CATPart", "part");
    open();
    registerLookup(getMethodPtr);
    putExchVar("g0Exmap", "/evyd");
  }
  void TearDown() override {
    low_set_destroy(&texts_);
    ExchTest::TearDown();
  }
  // Returns void because the ASSERT macros can only be used in functions that return nothing. Just
  // RelativePath is set, so such an object can be met as a duplicate but is not counted by
  // registeredAt, which asks for FullPath.
  static void storeFile(const char* relPath) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("x0CTFile", &o), 0);
    objSetAttribute(o, "RelativePath", relPath);
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // The new object's full path ("<null>" for none) and the mfail.
  std::string create(const char* name, const char* path = "/evyd/a.CATPart") {
    // A pointer that is neither null nor valid: the stub has to overwrite it on every way out,
    // failures included. Were it left alone, the read of FullPath below would go through it.
    ObjectPtr obj = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    // The status is 0 for refusals too; how the call ended is told by mfail and the object alone.
    EXPECT_EQ(_x3CreateFileForEVYD("x0CTFile", 0, "x0CTFile", name, "UNIX", path, &obj, &texts_, &added_, &mfail),
              0);
    string v = nullptr;
    if (obj) objGetAttribute(obj, "FullPath", &v);
    // A registered file reads "/evyd/a.CATPart 0", a refused duplicate "<null> 1001". An object
    // without a path would give " 0", which differs from "<null> 0".
    std::string res = (obj ? std::string(v ? v : "") : "<null>") + " " + std::to_string(mfail);
    objDispose(obj);
    return res;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (int i = 0; i < low_set_size(texts_); ++i) t.push_back(static_cast<const char*>(low_set_get(texts_, i)));
    return t;
  }
  // How many file objects of the class lie at the path.
  static int registeredAt(const char* path) {
    SetOfObjects found = nullptr;
    EXPECT_EQ(dbQueryAttr("x0CTFile", "FullPath", 0, path, &found), 0);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  SetOfStrings texts_ = low_set_create_str(2);
  int added_ = 0;
  plttest::SiteTable site_;
};

TEST_F(EvydCreate, TheFileIsRegisteredWhereItLies) {
  EXPECT_EQ(create("a.CATPart"), "/evyd/a.CATPart 0");
  EXPECT_EQ(registeredAt("/evyd/a.CATPart"), 1);
  EXPECT_EQ(added_, 0);
  EXPECT_TRUE(texts().empty());
  // The content is compared to show that registering neither moved nor rewrote the file.
  EXPECT_EQ(slurp(ux_ + "/evyd/a.CATPart"), "part");
}

// Registered where it lies, the file has no working path; its exchange-map name is still its
// own bare name, so that two such files never share one name in the exchange map.
TEST_F(EvydCreate, AFileRegisteredWhereItLiesHasItsOwnExchangeMapName) {
  spit(ux_ + "/evyd/b.CATPart", "other");
  // Both files go through the same steps and must end with different names: a.CATPart gives "a"
  // and b.CATPart gives "b".
  for (const char* name : {"a", "b"}) {
    const std::string file = std::string(name) + ".CATPart", path = "/evyd/" + file;
    ObjectPtr obj = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3CreateFileForEVYD("x0CTFile", 0, "x0CTFile", file.c_str(), "UNIX", path.c_str(), &obj, &texts_,
                                   &added_, &mfail),
              0);
    ASSERT_EQ(mfail, 0);
    ASSERT_NE(obj, nullptr);
    ObjectPtr stored = nullptr;
    string obid = nullptr;
    objGetAttribute(obj, "OBID", &obid);
    // The name is worked out on an object loaded afresh, so it has to follow from what the
    // registration stored and not from something left on obj in memory.
    ASSERT_EQ(dbLoadObject(obid, &stored), 0);
    ASSERT_EQ(_x3InflateExMapNameAtClass(nullptr, 0, stored, &mfail), 0);
    string exmap = nullptr;
    objGetAttribute(stored, "x0ExMapName", &exmap);
    EXPECT_EQ(std::string(exmap ? exmap : ""), name);
    objDispose(stored);
    objDispose(obj);
  }
}

TEST_F(EvydCreate, ANameOrPathRegisteredAlreadyIsRefusedWithTheNameFound) {
  struct Case {
    const char* registered;
    const char* name;
    const char* text;
  } cases[] = {
      {"a.CATPart", "a.CATPart", "The file a.CATPart is registered already."},
      {"/evyd/a.CATPart", "b.CATPart", "The file /evyd/a.CATPart is registered already."},
  };
  // The first row's object is still stored in the second round. That round asks with the free name
  // b.CATPart, so only its path, the default /evyd/a.CATPart, can match, and the text names the
  // path instead of the name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registered);
    storeFile(c.registered);
    // Flag and texts are reset in each round, since the comparison below expects exactly one text.
    added_ = 0;
    low_set_destroy(&texts_);
    texts_ = low_set_create_str(2);
    EXPECT_EQ(create(c.name), "<null> 1001");
    EXPECT_EQ(added_, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{c.text}));
    // Zero although an object was stored above: that one has no FullPath, so a count of one would
    // mean that the refused call registered the file.
    EXPECT_EQ(registeredAt("/evyd/a.CATPart"), 0);
  }
}

TEST_F(EvydCreate, ARefusedRegistrationNamesTheFileAndHandsBackNoObject) {
  struct Case {
    const char* key;
    methodPtr_t row;
    const char* name;
    const char* path;
    const char* result;
    const char* text;
  } cases[] = {
      {"x0CTFileRegisterUnmanaged", refusedRegistration, "a.CATPart", "/evyd/a.CATPart", "<null> 4711",
       "The file a.CATPart could not be registered."},
      {"x0CTFileRegisterUnmanaged", refusedRegistration, "", "/evyd/a.CATPart", "<null> 4711",
       "The file /evyd/a.CATPart could not be registered."},
      {"x0CTFileConstructArgsRegUnMan", refusedArguments, "", "/evyd/a.CATPart", "<null> 4712",
       "The file /evyd/a.CATPart could not be registered."},
  };
  // The rows with an empty name show which word the text uses: the name if there is one, otherwise
  // the path.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " [" + c.name + "] [" + c.path + "]");
    site_.replace(c.key, c.row);
    added_ = 0;
    low_set_destroy(&texts_);
    texts_ = low_set_create_str(2);
    EXPECT_EQ(create(c.name, c.path), c.result);
    EXPECT_EQ(added_, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{c.text}));
    EXPECT_EQ(registeredAt("/evyd/a.CATPart"), 0);
    EXPECT_EQ(slurp(ux_ + "/evyd/a.CATPart"), "part") << "the file itself is never touched";
    // The row goes back before the next round, because two cases replace the same key and the
    // third must reach the real registration's own argument step.
    site_.restore(c.key);
  }
}

TEST_F(EvydCreate, ATextAddedBeforeKeepsTheFailureSilent) {
  site_.replace("x0CTFileRegisterUnmanaged", refusedRegistration);
  // With the flag set beforehand the failure adds no text of its own, but the code 4711 still
  // comes back and the flag stays at 1.
  added_ = 1;
  EXPECT_EQ(create("a.CATPart"), "<null> 4711");
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(added_, 1);
}

TEST_F(EvydCreate, ADuplicateIsReportedWhateverTheFlagSays) {
  storeFile("a.CATPart");
  // The flag silences the general failure text only; a duplicate is named even when it is set.
  added_ = 1;
  EXPECT_EQ(create("a.CATPart"), "<null> 1001");
  EXPECT_EQ(texts(), (std::vector<std::string>{"The file a.CATPart is registered already."}));
}

TEST_F(EvydCreate, NoFileAtThePathRegistersNothing) {
  // A path with nothing behind it is no failure: mfail is 0 and there is no text. A caller must
  // therefore test the object for null as well, not mfail alone.
  EXPECT_EQ(create("none.CATPart", "/evyd/none.CATPart"), "<null> 0");
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(registeredAt("/evyd/none.CATPart"), 0);
}

// The path is what is registered: it must lie in the exchange map, whatever the name says;
// the refusal is the sender's text alone.
TEST_F(EvydCreate, APathOutsideTheExchangeMapIsRefused) {
  fs::create_directories(ux_ + "/elsewhere");
  spit(ux_ + "/elsewhere/a.CATPart", "not of the map");
  // The second path begins with /evyd but leads to /elsewhere, so comparing the beginning of the
  // text would not do. The file exists there, which rules out absence as the reason for the
  // refusal. The empty path is refused too and named "File Name missing" in the text.
  for (const char* path : {"/elsewhere/a.CATPart", "/evyd/../elsewhere/a.CATPart", ""}) {
    SCOPED_TRACE(path);
    added_ = 0;
    low_set_destroy(&texts_);
    texts_ = low_set_create_str(2);
    // The number of texts shown to the user is taken before the call and must not grow, as the
    // refusal goes into texts_ alone.
    const size_t shown = shownTexts().size();
    EXPECT_EQ(create("a.CATPart", path), "<null> 1001");
    EXPECT_EQ(added_, 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{std::string("The file ") + (*path ? path : "File Name missing") +
                                                  " is not a file of the exchange map; it is not registered."}));
    EXPECT_EQ(shownTexts().size(), shown);
    EXPECT_EQ(registeredAt(path), 0);
  }
}

TEST_F(EvydCreate, ARefusedDuplicateCheckRegistersNothing) {
  // A query that failed must not be taken for one without hits; otherwise the file would be
  // registered with its duplicates unchecked.
  site_.replace("x0CTFileQueryDbObject", refusedQuery);
  EXPECT_EQ(create("a.CATPart"), "<null> 4713");
  EXPECT_EQ(texts(), (std::vector<std::string>{"The file a.CATPart could not be registered."}));
  // Put back before the count, so that the refusing row has no part in the result.
  site_.restore("x0CTFileQueryDbObject");
  EXPECT_EQ(registeredAt("/evyd/a.CATPart"), 0);
}

}  // namespace
