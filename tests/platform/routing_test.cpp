// Message routing: which implementation a class or instance message reaches through the
// schema's parent chain, the parent flag, split lookups, the platform's own table and the
// frames left open by a message.
#include <string>
#include <vector>

#include "support/plthome.h"

namespace {

using plttest::TestRow;

std::vector<std::string> ran;  // keys of the entries that ran, in order

// A probe message with one out string and mfail: (receiver, string* out, integer* mfail).
PLTstatus answer(void** args, const char* who, PLTstatus status) {
  ran.push_back(who);
  string* out = *static_cast<string**>(args[1]);
  *out = nlsStrDup(who);
  **static_cast<integer**>(args[2]) = 0;
  return status;
}
PLTstatus binProbe(void** a) { return answer(a, "g0GenBin", 0); }
PLTstatus modProbe(void** a) { return answer(a, "g0GenMod", 0); }
PLTstatus fileA(void** a) { return answer(a, "x0CTFileA", 0); }
PLTstatus fileB(void** a) { return answer(a, "x0CTFileB", 7); }
PLTstatus shadow(void** a) { return answer(a, "shadow", 0); }
PLTstatus fileDoCreatePost(void** a) {
  ran.push_back("x0CTFileDoCreatePost");
  **static_cast<integer**>(a[1]) = 1001;
  return 0;
}

const TestRow kGeneric[] = {{"g0GenBinx3Probe", binProbe}, {"g0GenModx3Probe", modProbe},
                            {"x0CTFilex3A", fileA}};
const TestRow kProduct[] = {{"x0CTFilex3B", fileB}, {"x0CTFilex3A", shadow},
                            {"x0CTFileDoCreatePost", fileDoCreatePost}};
PLTstatus genericLookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kGeneric, k, e); }
PLTstatus productLookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kProduct, k, e); }

class RoutingTest : public plttest::PltHomeTest {
 protected:
  void SetUp() override {
    PltHomeTest::SetUp();
    ran.clear();
    registerLookup(genericLookup);
    registerLookup(productLookup);
  }
  void TearDown() override {
    nlsStrFree(out_);
    PltHomeTest::TearDown();
  }

  // Sends the probe shape: receiver, string out, mfail.
  PLTstatus send(const char* msg, const char* cls, int getParent, ObjectPtr obj, PLTstatus* mstat) {
    nlsStrFree(out_);
    out_ = nullptr;
    mfail_ = -1;
    const char* receiver = cls;
    string* outp = &out_;
    integer* mfailp = &mfail_;
    void* args[] = {obj ? static_cast<void*>(&obj) : static_cast<void*>(&receiver), &outp, &mfailp};
    int types[] = {obj ? 0x10B : 0x105, 0x485, 0x483};
    return msgSend(msg, cls, nullptr, nullptr, getParent, obj, 0, 0, 0, args, types, 3, mstat);
  }

  string out_ = nullptr;
  integer mfail_ = -1;
};

TEST_F(RoutingTest, ClassMessagesClimbToTheNearestImplementation) {
  struct Case {
    const char* cls;
    int getParent;
    const char* reached;
  } cases[] = {
      {"g0GenBin", 0, "g0GenBin"},
      {"g0GenMod", 0, "g0GenMod"},
      {"x0CTFile", 0, "g0GenMod"},  // implemented only on an ancestor
      {"x0CTMod", 0, "g0GenMod"},
      {"g0GenMod", 1, "g0GenBin"},  // the parent flag starts above the named class
      {"x0CTFile", 1, "g0GenMod"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + (c.getParent ? " parent" : ""));
    PLTstatus mstat = -1;
    ASSERT_EQ(send("x3Probe", c.cls, c.getParent, nullptr, &mstat), 0);
    EXPECT_EQ(mstat, 0);
    EXPECT_STREQ(out_, c.reached);
    EXPECT_EQ(mfail_, 0);
  }
}

TEST_F(RoutingTest, InstanceMessagesStartAtTheObjectsClass) {
  ObjectPtr mod = nullptr, bin = nullptr;
  ASSERT_EQ(objNew("x0CTMod", &mod), 0);
  ASSERT_EQ(objNew("g0GenBin", &bin), 0);
  PLTstatus mstat = -1;
  ASSERT_EQ(send("x3Probe", nullptr, 0, mod, &mstat), 0);
  EXPECT_STREQ(out_, "g0GenMod");
  // The parent flag with a named class starts above that class, not the object's.
  ASSERT_EQ(send("x3Probe", "g0GenMod", 1, mod, &mstat), 0);
  EXPECT_STREQ(out_, "g0GenBin");
  // The parent flag without a class starts above the object's class.
  ASSERT_EQ(send("x3Probe", nullptr, 0, bin, &mstat), 0);
  EXPECT_STREQ(out_, "g0GenBin");
  EXPECT_EQ(send("x3Probe", nullptr, 1, bin, &mstat), PLT_ERR_NOMETHOD);
  objDispose(mod);
  objDispose(bin);
}

TEST_F(RoutingTest, NothingBoundGives20AndLeavesTheMethodStatus) {
  PLTstatus mstat = 55;
  EXPECT_EQ(send("x3Nowhere", "x0CTMod", 0, nullptr, &mstat), PLT_ERR_NOMETHOD);
  EXPECT_EQ(mstat, 55);
  EXPECT_EQ(send("x3Probe", "PdmItem", 0, nullptr, &mstat), PLT_ERR_NOMETHOD);  // only below
  EXPECT_EQ(mstat, 55);
  EXPECT_TRUE(ran.empty());
}

std::vector<std::string> unanswered;
void noteUnanswered(PLTconstString cls, PLTconstString msg, int getParent) {
  unanswered.push_back(std::string(cls) + " " + msg + (getParent ? " parent" : ""));
}

TEST_F(RoutingTest, OnlySendsThatFindNoMethodAreToldAndTheLookupAgreesWithTheRouting) {
  unanswered.clear();
  ASSERT_EQ(msgSetUnansweredHook(noteUnanswered), 0);
  ObjectPtr bin = nullptr;
  ASSERT_EQ(objNew("g0GenBin", &bin), 0);
  PLTstatus mstat = -1;
  EXPECT_EQ(send("x3Nowhere", "x0CTMod", 0, nullptr, &mstat), PLT_ERR_NOMETHOD);
  EXPECT_EQ(send("x3Probe", nullptr, 1, bin, &mstat), PLT_ERR_NOMETHOD);
  EXPECT_EQ(send("x3B", "x0CTFile", 0, nullptr, &mstat), 0);  // runs and fails: not told
  EXPECT_EQ(mstat, 7);
  EXPECT_EQ(send("x3Probe", "NoSuchClass", 0, nullptr, &mstat), PLT_ERR_NOTFOUND);
  ASSERT_EQ(msgSetUnansweredHook(nullptr), 0);
  EXPECT_EQ(send("x3Nowhere", "x0CTMod", 0, nullptr, &mstat), PLT_ERR_NOMETHOD);
  EXPECT_EQ(unanswered, (std::vector<std::string>{"x0CTMod x3Nowhere", "g0GenBin x3Probe parent"}));
  objDispose(bin);

  ran.clear();
  struct Case {
    const char* msg;
    const char* cls;
    int answers;
  } cases[] = {{"x3Probe", "x0CTMod", 1},     {"x3Probe", "PdmItem", 0},  {"x3B", "x0CTFile", 1},
               {"x3B", "g0GenMod", 0},        {"DoCreatePost", "g0GenBin", 1},  // the platform's own
               {"x3Probe", "NoSuchClass", 0}, {"x3Nowhere", "x0CTMod", 0}};
  for (const Case& c : cases) EXPECT_EQ(msgClassAnswers(c.msg, c.cls), c.answers) << c.msg << " " << c.cls;
  EXPECT_TRUE(ran.empty()) << "nothing runs";
}

TEST_F(RoutingTest, UnknownClassOrMissingReceiverFails) {
  PLTstatus mstat = 55;
  EXPECT_EQ(send("x3Probe", "NoSuchClass", 0, nullptr, &mstat), PLT_ERR_NOTFOUND);
  EXPECT_EQ(msgSend("x3Probe", nullptr, nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat),
            PLT_ERR_ARG);
  EXPECT_EQ(mstat, 55);
  EXPECT_TRUE(ran.empty());
}

TEST_F(RoutingTest, LookupsSplitTheKeysOfOneClassAndTheFirstRegisteredWins) {
  PLTstatus mstat = -1;
  ASSERT_EQ(send("x3A", "x0CTFile", 0, nullptr, &mstat), 0);
  EXPECT_STREQ(out_, "x0CTFileA");  // the product table's row for the same key is asked later
  ASSERT_EQ(send("x3B", "x0CTMod", 0, nullptr, &mstat), 0);
  EXPECT_STREQ(out_, "x0CTFileB");
  EXPECT_EQ(mstat, 7);  // the method's own status comes back as the method status
  EXPECT_EQ((std::vector<std::string>{"x0CTFileA", "x0CTFileB"}), ran);
}

TEST_F(RoutingTest, PlatformRootDefaultsAnswerHooksAndOverridesComeFirst) {
  ObjectPtr file = nullptr, bin = nullptr;
  ASSERT_EQ(objNew("x0CTFile", &file), 0);
  ASSERT_EQ(objNew("g0GenBin", &bin), 0);
  auto hook = [](ObjectPtr o, const char* cls, int parent, integer* mfail) {
    PLTstatus mstat = -1;
    integer* mfailp = mfail;
    void* args[] = {&o, &mfailp};
    int types[] = {0x10B, 0x483};
    PLTstatus st = msgSend("DoCreatePost", cls, nullptr, nullptr, parent, o, 0, 0, 0, args, types, 2, &mstat);
    return st ? st : mstat;
  };
  integer mfail = -1;
  EXPECT_EQ(hook(bin, nullptr, 0, &mfail), 0);
  EXPECT_EQ(mfail, 0);  // the root's default
  EXPECT_EQ(hook(file, nullptr, 0, &mfail), 0);
  EXPECT_EQ(mfail, 1001);  // the override
  mfail = -1;
  EXPECT_EQ(hook(file, "x0CTFile", 1, &mfail), 0);
  EXPECT_EQ(mfail, 0);  // the inherited default, reached with the parent flag
  objDispose(file);
  objDispose(bin);
}

PLTstatus viaTransport(PLTconstString msg, PLTconstString, int, ObjectPtr, void**, int*, int, PLTstatus* mstat) {
  ran.push_back(std::string("transport ") + msg);
  *mstat = 3;
  return 0;
}

TEST_F(RoutingTest, ATransportTakesOverEverySend) {
  ASSERT_EQ(msgSetTransport(viaTransport), 0);
  PLTstatus mstat = -1;
  EXPECT_EQ(send("x3Probe", "x0CTFile", 0, nullptr, &mstat), 0);
  EXPECT_EQ(mstat, 3);
  ASSERT_EQ(msgSetTransport(nullptr), 0);
  EXPECT_EQ(send("x3Probe", "x0CTFile", 0, nullptr, &mstat), 0);
  EXPECT_EQ((std::vector<std::string>{"transport x3Probe", "g0GenMod"}), ran);
}

// Frames around messages: a method that leaves its frame open loses its writes when the
// outermost message returns; a nested message's frame closed by its caller stays.
int leftFrame = 0;
PLTstatus storeInOpenFrame(void** args) {
  ObjectPtr o = *static_cast<ObjectPtr*>(args[0]);
  PLTstatus st = dbBeginFrame(&leftFrame);
  if (st == 0) st = dbStoreObject(o);
  return st;
}
PLTstatus storeNested(void** args) {
  ObjectPtr o = *static_cast<ObjectPtr*>(args[0]);
  PLTstatus mstat = 0;
  int types[] = {0x10B};
  PLTstatus st = msgSend("x3StoreOpen", nullptr, nullptr, nullptr, 0, o, 0, 0, 0, args, types, 1, &mstat);
  if (st == 0) st = mstat;
  if (st == 0) st = dbEndFrame(leftFrame);
  return st;
}
const TestRow kFrames[] = {{"g0GenBinx3StoreOpen", storeInOpenFrame}, {"g0GenBinx3StoreNested", storeNested}};
PLTstatus framesLookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kFrames, k, e); }

TEST_F(RoutingTest, AFrameLeftOpenByTheOutermostMessageIsRolledBack) {
  registerLookup(framesLookup);
  for (const char* msg : {"x3StoreOpen", "x3StoreNested"}) {
    SCOPED_TRACE(msg);
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("g0GenBin", &o), 0);
    ASSERT_EQ(objSetAttribute(o, "OBID", msg), 0);
    PLTstatus mstat = -1;
    void* args[] = {&o};
    int types[] = {0x10B};
    ASSERT_EQ(msgSend(msg, nullptr, nullptr, nullptr, 0, o, 0, 0, 0, args, types, 1, &mstat), 0);
    EXPECT_EQ(mstat, 0);
    EXPECT_EQ(dbOpenFrames(), 0);
    ObjectPtr back = nullptr;
    EXPECT_EQ(dbLoadObject(msg, &back), std::string(msg) == "x3StoreOpen" ? PLT_ERR_NOTFOUND : 0);
    objDispose(back);
    objDispose(o);
  }
}

TEST_F(RoutingTest, AFrameOpenedBeforeTheMessageStaysTheCallers) {
  registerLookup(framesLookup);
  int mine = 0;
  ASSERT_EQ(dbBeginFrame(&mine), 0);
  ObjectPtr o = nullptr;
  ASSERT_EQ(objNew("g0GenBin", &o), 0);
  ASSERT_EQ(objSetAttribute(o, "OBID", "kept"), 0);
  PLTstatus mstat = -1;
  void* args[] = {&o};
  int types[] = {0x10B};
  ASSERT_EQ(msgSend("x3StoreOpen", nullptr, nullptr, nullptr, 0, o, 0, 0, 0, args, types, 1, &mstat), 0);
  EXPECT_EQ(dbOpenFrames(), 1);  // the method's own frame is gone, the caller's is open
  ASSERT_EQ(dbStoreObject(o), 0);
  ASSERT_EQ(dbEndFrame(mine), 0);
  ObjectPtr back = nullptr;
  EXPECT_EQ(dbLoadObject("kept", &back), 0);
  objDispose(back);
  objDispose(o);
}

// The platform's own entries read their vector by position; one that is shorter than the
// message's (a malformed request that reached the server) is refused before it is read.
TEST_F(RoutingTest, PlatformMessagesRefuseAShortVector) {
  const char* const messages[] = {"BeginDbFrame",   "EndDbFrame",          "ClearDbFrame",    "ConstructDialog",
                                  "ConstructItem",  "CreateObject",        "DoDelete",        "RefreshDbObject",
                                  "InflateDisplayedName", "QueryDbObject", "QueryWhereByDbName", "Relate",
                                  "GetPrefFromSesObj", "SetPrefInSesObj"};
  string cls = const_cast<char*>("g0GenBin");
  void* one[] = {&cls};
  int oneType[] = {0x105};
  for (const char* msg : messages) {
    SCOPED_TRACE(msg);
    PLTstatus mstat = -1;
    EXPECT_EQ(msgSend(msg, "g0GenBin", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat), 0);
    EXPECT_EQ(mstat, PLT_ERR_ARG);
    mstat = -1;
    EXPECT_EQ(msgSend(msg, "g0GenBin", nullptr, nullptr, 0, nullptr, 0, 0, 0, one, oneType, 1, &mstat), 0);
    EXPECT_EQ(mstat, PLT_ERR_ARG);
  }
  EXPECT_EQ(dbOpenFrames(), 0);
}

}  // namespace

namespace {

TEST_F(RoutingTest, MethodLibrariesRegisterTheirLookupByName) {
  getMethodPtr_t fn = loadMethodLibrary("libsvyd.so");
  ASSERT_NE(fn, nullptr);
  methodPtr_t entry = nullptr;
  char key[] = "x0WkBnchNoSuchMessage";
  EXPECT_EQ(fn(key, &entry), PLT_ERR_NOMETHOD);
  EXPECT_EQ(entry, nullptr);
  // Registered after the test's own lookups: their keys still route as before.
  PLTstatus mstat = -1;
  ASSERT_EQ(send("x3Probe", "x0CTFile", 0, nullptr, &mstat), 0);
  EXPECT_STREQ(out_, "g0GenMod");
  string at = nullptr;
  ASSERT_EQ(msgResolve("x3Probe", "x0CTMod", 0, nullptr, &entry, &at), 0);
  EXPECT_EQ(entry, &modProbe);
  EXPECT_STREQ(at, "g0GenMod");
  ASSERT_EQ(msgResolve("DoCreatePost", "g0GenBin", 0, nullptr, &entry, &at), 0);
  EXPECT_EQ(entry, nullptr);  // the platform's own root default
  EXPECT_STREQ(at, "PltRoot");
}

}  // namespace
