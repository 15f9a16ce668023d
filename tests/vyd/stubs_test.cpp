// The generated send stubs of vydmess, evydmess, fepmethod and fepdynmess (all carried by
// libsvyd), sent through the platform's routing to the product library and a small method
// table of this test for the messages not built yet: the missing-argument reports and
// their order, the argument vector that reaches msgSend, the method's status folded into
// mfail, values written back and the parent flag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/plthome.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"

namespace {

// What reached msgSend, recorded by a transport that then routes in process as usual.
struct Sent {
  // `cls` is empty both when the stub passed no class and when it passed an empty one, so a check
  // for "" means that no class name was given.
  std::string msg, cls;
  int getParent = 0;
  ObjectPtr obj = nullptr;
  std::vector<int> types;
};
// Shared by all tests of the program, so the fixture empties it before each one. A test that makes
// two calls has to clear it in between if it wants to find the second at index 0.
std::vector<Sent> sends;

// Takes itself out before calling msgSend again, since it would otherwise be handed the same
// message endlessly, and puts itself back once the call returns. While the method runs no
// transport is set, so messages the method sends in turn are not recorded, and one stub call gives
// one entry.
PLTstatus recordingTransport(PLTconstString msg, PLTconstString cls, int getParent, ObjectPtr obj,
                             void** args, int* types, int count, PLTstatus* mstat) {
  // A null class becomes "" because a std::string may not be built from a null pointer. The type
  // codes are copied, as the array belongs to the caller and may be gone when the test looks at
  // it.
  sends.push_back({msg, cls ? cls : "", getParent, obj, std::vector<int>(types, types + count)});
  msgSetTransport(nullptr);
  PLTstatus st = msgSend(msg, cls, nullptr, nullptr, getParent, obj, 0, 0, 0, args, types, count, mstat);
  msgSetTransport(recordingTransport);
  return st;
}

// The test's methods. Each reads its arguments from the addresses as a method entry does.
PLTstatus methodStatus = 0;  // what x3CreatePartEVYD returns
integer methodMfail = 0;     // what x3CreatePartEVYD leaves in mfail

// Reaches the caller's own value for an argument passed by address: args[i] points to the variable
// that holds the address, and the second dereference follows that address. The result is a
// reference, so assigning to it writes back to the caller. It does not fit arguments passed by
// value, which need one dereference only, nor addresses that may be null.
template <typename T>
T& at(void** args, int i) {
  return **static_cast<T**>(args[i]);
}

// Touches neither its arguments nor mfail, so a test whose message ends here finds its 4711
// unchanged.
PLTstatus acceptAny(void**) { return 0; }

// x3CreatePartEVYD: a new part, a message appended, the flag raised.
PLTstatus createPart(void** args) {
  // Index 0 is the class name, so the part number is at 1 and mfail, the last of the eight
  // arguments, at 7. The number is passed by value and is read with a single dereference, not
  // through `at`.
  PLTconstString partNumber = *static_cast<PLTconstString*>(args[1]);
  ObjectPtr* partObj = *static_cast<ObjectPtr**>(args[4]);
  SetOfStrings* messageText = *static_cast<SetOfStrings**>(args[5]);
  objNew("x0CTFile", partObj);
  low_set_add_str(*messageText, (std::string("created ") + partNumber).c_str());
  at<int>(args, 6) = 1;
  // mfail and the returned status are set independently, so that a test can make them disagree and
  // see which one the caller gets.
  at<integer>(args, 7) = methodMfail;
  return methodStatus;
}

// g3FilterModels: the caller's model set replaced, a position set made where none was.
PLTstatus filterModels(void** args) {
  // Both are references to the caller's set variables. Destroying the old set and assigning a new
  // one therefore changes what the caller holds, and no stale handle stays behind. Only the set
  // goes, not the objects in it.
  SetOfObjects& models = at<SetOfObjects>(args, 1);
  SetOfObjects& positions = at<SetOfObjects>(args, 2);
  low_set_destroy(&models);
  models = low_set_create(1);
  if (!positions) positions = low_set_create(1);
  at<integer>(args, 4) = 0;
  return 0;
}

// A key is the class name directly followed by the message name: "x0WkBnch" and "g3FilterModels"
// give "x0WkBnchg3FilterModels". A message sent to another class does not match the entry by this
// key alone.
const plttest::TestRow kMethods[] = {
    {"x0WkBnchx3CreatePartEVYD", createPart},
    {"x0WkBnchg3FilterModels", filterModels},
    {"x0WkBnchx3GetWayToRoot", acceptAny},
    {"x0CTItemg3CreateGIRelations", acceptAny},
    {"x0WkBnchg3LaunchWbnchObject", acceptAny},
    {"x0CTItemg3SupplyObject", acceptAny},
    {"x0WkBnchg3CreateRelationObj", acceptAny},
};

// Wraps the table in the plain function form that registerLookup takes.
PLTstatus testMethods(char* key, methodPtr_t* a_mrp) { return plttest::lookupIn(kMethods, key, a_mrp); }

// A fatal-error report as recorded: what it names (parameter or unit), the status, the stub.
struct Report {
  std::string text;
  int status;
  std::string function;
  // Lets whole vectors of reports be compared at once, which checks their number and order as well
  // as their content.
  bool operator==(const Report&) const = default;
};

// Used by the test framework to print the reports when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Report& r) {
  return o << "{" << r.text << ", " << r.status << ", " << r.function << "}";
}

// A fresh platform home with the test's methods registered and every send recorded; a
// file, an item, a string set, an object set and a name-value set to pass.
class StubTest : public plttest::PltHomeTest {
 public:
  void SetUp() override {
    PltHomeTest::SetUp();
    registerLookup(testMethods);
    loadMethodLibrary("libsvyd.so");  // the messages it builds answer as they are
    msgSetTransport(recordingTransport);
    // These globals outlive a test, so what an earlier one recorded or set must not leak into the
    // next.
    sends.clear();
    methodStatus = 0;
    methodMfail = 0;
    ASSERT_EQ(objNew("x0CTFile", &file_), 0);
    ASSERT_EQ(objNew("x0CTItem", &item_), 0);
    strings_ = low_set_create_str(1);
    objects_ = low_set_create(1);
    dlow_nvs_set(&nvs_, "a", "b");
  }
  // The objects and sets are released while the platform home still stands; the base class takes
  // it down last. The transport is process-wide and must not stay installed after the fixture.
  void TearDown() override {
    objDispose(file_);
    objDispose(item_);
    low_set_destroy(&strings_);
    low_set_destroy(&objects_);
    dlow_nvs_destroy(&nvs_);
    msgSetTransport(nullptr);
    PltHomeTest::TearDown();
  }

  // The fatal-error reports shown so far, oldest first.
  std::vector<Report> reports() const {
    // Filters the shown texts by kind, so messages of other kinds do not disturb a comparison. The
    // status of a report is the mfail the text was shown with.
    std::vector<Report> out;
    for (const plttest::ShownText& t : shownTexts())
      if (t.kind == PLT_UI_FATAL) out.push_back({t.argument(), t.mfail, t.function});
    return out;
  }

  // Public, because the lambdas of the case tables get the fixture as a StubTest& and pass these
  // members to the stubs. The fixture owns them: a test that hands one to a stub does not dispose
  // of it.
  ObjectPtr file_ = nullptr, item_ = nullptr;
  SetOfStrings strings_ = nullptr;
  SetOfObjects objects_ = nullptr;
  NVSET nvs_ = nullptr;
};

// A call of one stub with some arguments missing; `mfail` is the caller's variable or null.
struct MissingCase {
  const char* what;
  // Written with its leading underscore, as the reports name it; the test name drops that
  // character.
  const char* stub;
  // The name in the closing report, which follows the reports of the single parameters.
  const char* unit;
  std::vector<const char*> reported;  // the parameter names, in report order
  std::function<PLTstatus(StubTest&, integer* mfail)> call;
  bool withMfail = true;
};

class MissingArguments : public StubTest, public ::testing::WithParamInterface<MissingCase> {};

// Builds the expected list from the case: one report with status 10 for each missing parameter,
// then one for the unit. For `_g3ExpandBranchAtClass` that is "thisObj" and then "fepmethod", both
// with 10 and the stub's name.
TEST_P(MissingArguments, EachIsReportedThenTheUnitAndNothingIsSent) {
  const MissingCase& c = GetParam();
  // A value that no stub sets, so finding it again shows that a refused call leaves the caller's
  // mfail alone.
  integer mfail = 4711;
  EXPECT_EQ(c.call(*this, c.withMfail ? &mfail : nullptr), 10);
  std::vector<Report> expected;
  for (const char* name : c.reported) expected.push_back({name, 10, c.stub});
  expected.push_back({c.unit, 10, c.stub});
  EXPECT_EQ(reports(), expected);
  EXPECT_TRUE(sends.empty());
  EXPECT_EQ(mfail, 4711);
}

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.stub << ": " << c.what; }

// Their addresses are valid while the sets behind them are null, which separates the check of an
// address from the check of the value it leads to.
SetOfStrings nullStrings = nullptr;
SetOfObjects nullObjects = nullptr;

const MissingCase kMissing[] = {
    {"class stub, everything missing but mfail", "_x3CreatePartEVYD", "evydmess",
     {"className", "partNumber", "dialogNames", "dialogValues", "partObj", "messageText", "messageAdded"},
     [](StubTest&, integer* mfail) {
       // The leading null class and the 0 are for the routing and are not checked. The seven nulls
       // after them give the seven reports, in argument order.
       return _x3CreatePartEVYD(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, mfail);
     }},
    {"inout set address given but its set null: reported after mfail", "_x3CreatePartEVYD", "evydmess",
     {"mfail", "messageText"},
     [](StubTest&, integer*) {
       // Compare the case above: there the address of messageText is null and is reported in its
       // place before messageAdded. Here the address is good, and the null set behind it is found
       // only after mfail has been tested.
       ObjectPtr part = nullptr;
       int added = 0;
       return _x3CreatePartEVYD("x0WkBnch", 0, "x0WkBnch", "P1", "n", "v", &part, &nullStrings, &added, nullptr);
     },
     false},
    {"instance stub with receiver 0x20B", "_x3SetVydAttrModInfAtClass", "vydmess", {"this", "ModelInfos"},
     [](StubTest&, integer* mfail) { return _x3SetVydAttrModInfAtClass(nullptr, 0, nullptr, nullptr, mfail); }},
    {"receiver passed both ways keeps its own name", "_g3ExpandBranchAtClass", "fepmethod", {"thisObj"},
     [](StubTest&, integer* mfail) { return _g3ExpandBranchAtClass(nullptr, 0, nullptr, mfail); }},
    {"value-not-checked address is tested after mfail", "_x3GetWayToRoot", "vydmess",
     {"ClassName", "CatiaItemID", "CtItDpRelObjSet", "mfail", "assmStrcList"},
     [](StubTest&, integer*) { return _x3GetWayToRoot(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr); },
     false},
    {"out address before mfail, late address after it", "_g3SupplyObjectAtClass", "fepmethod",
     {"pSupCpy", "mfail", "supplyVL"},
     [](StubTest& t, integer*) {
       // supplyVL stands before pSupCpy in the argument list but is reported last, because its
       // address is tested only after mfail.
       return _g3SupplyObjectAtClass(nullptr, 0, t.item_, 1, nullptr, nullptr, nullptr);
     },
     false},
    {"two late addresses in argument order", "_g3LaunchWbnchObject", "fepmethod",
     {"mfail", "BrowserItem", "BackgroundItem"},
     [](StubTest&, integer*) { return _g3LaunchWbnchObject(nullptr, 0, "x0WkBnch", nullptr, nullptr, nullptr); },
     false},
    {"a null address is reported once and the set behind it not read", "_g3FilterModels", "fepmethod",
     {"modelSet"},
     [](StubTest&, integer* mfail) {
       // The second set is null behind a valid address and draws no report, so only modelSet and
       // the unit are named.
       return _g3FilterModels("x0WkBnch", 0, "x0WkBnch", nullptr, &nullObjects, 0, mfail);
     }},
    {"strings that are not null passes", "_x3UpdateFileForEVYDAtClass", "evydmess",
     {"strModelSize", "strLastUpdate"},
     [](StubTest& t, integer* mfail) {
       // Four strings are null but only the first two are reported; the stub lets the other two
       // through.
       int added = 0;
       return _x3UpdateFileForEVYDAtClass(nullptr, 0, t.file_, nullptr, nullptr, nullptr, nullptr, &t.strings_,
                                          &added, mfail);
     }},
    {"a set passed by value both ways is a handle checked once", "_x3CreateCatDrwObjectAtClass", "vydmess",
     {"vStats"},
     [](StubTest& t, integer* mfail) {
       // Three arguments are null here, and vStats is the only one the stub insists on.
       return _x3CreateCatDrwObjectAtClass(nullptr, 0, t.file_, nullptr, "m", "w", "c", 0, nullptr, nullptr, mfail);
     }},
    {"an integer passed by address out", "_x3CreateLink", "vydmess", {"link_rtncode"},
     [](StubTest&, integer* mfail) {
       return _x3CreateLink("x0WkBnch", 0, "x0WkBnch", nullptr, nullptr, nullptr, nullptr, "a", "b", 0, nullptr,
                            mfail);
     }},
    {"the generic layer's second unit", "_g3CreateRelationObj", "fepdynmess", {"leftObject", "relationObject"},
     [](StubTest& t, integer* mfail) {
       // Of the four nulls, the one before the left object and the one after the relation's
       // address are accepted.
       return _g3CreateRelationObj("x0WkBnch", 0, "x0WkBnch", nullptr, nullptr, t.item_, nullptr, nullptr, mfail);
     }},
};

// Skips the leading underscore of the stub and appends the index, because a stub may have several
// cases and test names must be unique: the first two become "x3CreatePartEVYD_0" and
// "x3CreatePartEVYD_1".
INSTANTIATE_TEST_SUITE_P(Stubs, MissingArguments, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.stub + 1) + "_" +
                                                       std::to_string(info.index); });

// A call that the stub sends: nulls where the stub lets them through; the vector that
// reaches msgSend.
struct SentCase {
  const char* what;
  // The message as it is sent, without the stub's leading underscore and without an "AtClass"
  // ending.
  const char* msg;
  // One code per argument in the order of the vector, the last one for mfail.
  std::vector<int> types;
  std::function<PLTstatus(StubTest&, integer* mfail)> call;
  integer mfail = 4711;  // what the method leaves: the test methods leave it alone
};

void PrintTo(const SentCase& c, std::ostream* os) { *os << c.msg << ": " << c.what; }

class SentCalls : public StubTest, public ::testing::WithParamInterface<SentCase> {};

// The stub must return 0 even where the method leaves an error in mfail, as in the cases with 1176
// and 1001: a refusal by the method is not a failure of the send.
TEST_P(SentCalls, SendTheVectorWithoutReports) {
  const SentCase& c = GetParam();
  integer mfail = 4711;
  EXPECT_EQ(c.call(*this, &mfail), 0);
  EXPECT_EQ(reports(), std::vector<Report>{});
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].msg, c.msg);
  EXPECT_EQ(sends[0].types, c.types);
  EXPECT_EQ(mfail, c.mfail);
}

// Cases without a closing number are answered by acceptAny and keep the default 4711. Those with a
// number run methods of the product library, so the number depends on what these do with the
// arguments.
const SentCase kSent[] = {
    {"null passes of strings", "x3UpdateFileForEVYD", {0x10B, 0x105, 0x105, 0x105, 0x105, 0x28A, 0x281, 0x483},
     [](StubTest& t, integer* mfail) {
       int added = 0;
       return _x3UpdateFileForEVYDAtClass(nullptr, 0, t.file_, "12", "today", nullptr, nullptr, &t.strings_,
                                          &added, mfail);
     },
     0},  // the built update stores the file and clears mfail
    {"value-not-checked set pointing to null", "x3GetWayToRoot", {0x105, 0x105, 0x109, 0x28A, 0x483},
     [](StubTest& t, integer* mfail) {
       // A null set behind this address goes through, whereas `_x3CreatePartEVYD` reports one
       // behind messageText; the check differs from parameter to parameter.
       SetOfStrings list = nullptr;
       return _x3GetWayToRoot("x0WkBnch", 0, "x0WkBnch", "id", t.objects_, &list, mfail);
     }},
    {"every null pass of g3CreateGIRelations, receiver 0x20B", "g3CreateGIRelations",
     {0x20B, 0x10B, 0x20B, 0x20B, 0x20B, 0x48B, 0x109, 0x109, 0x20B, 0x483},
     [](StubTest& t, integer* mfail) {
       // Six of the nine arguments before mfail are null, and none of them may be reported.
       ObjectPtr rel = nullptr;
       return _g3CreateGIRelationsAtClass(nullptr, 0, t.item_, nullptr, nullptr, nullptr, nullptr, &rel, nullptr,
                                          nullptr, t.item_, mfail);
     }},
    {"a by-value inout set that is not checked", "x3CreateCatPrtForUpdt", {0x20B, 0x105, 0x105, 0x108, 0x20A, 0x483},
     [](StubTest& t, integer* mfail) {
       ObjectPtr part = nullptr;
       objNew("x0CatPrt", &part);
       // The status is kept so that the part can be disposed of before the lambda returns.
       PLTstatus st = _x3CreateCatPrtForUpdtAtClass(nullptr, 0, part, "f", "p", t.nvs_, nullptr, mfail);
       objDispose(part);
       return st;
     },
     1176},  // the real one: nobody answers the part's create dialog
    {"out addresses whose values are null, a flag whatever it holds", "x3CreateComponent",
     {0x105, 0x108, 0x488, 0x48B, 0x48B, 0x28A, 0x281, 0x483},
     [](StubTest& t, integer* mfail) {
       NVSET out = nullptr;
       ObjectPtr cmp = nullptr, prt = nullptr;
       // An unlikely value, to show that the stub passes the flag on without looking at it.
       int updateOk = -5;
       return _x3CreateComponent("x0WkBnch", 0, "x0WkBnch", t.nvs_, &out, &cmp, &prt, &t.strings_, &updateOk, mfail);
     },
     1001},  // the real one: a component without a file is refused
    {"late addresses whose objects are null", "g3LaunchWbnchObject", {0x105, 0x28B, 0x28B, 0x483},
     [](StubTest&, integer* mfail) {
       ObjectPtr browser = nullptr, background = nullptr;
       return _g3LaunchWbnchObject("x0WkBnch", 0, "x0WkBnch", &browser, &background, mfail);
     }},
    {"an int by value is never checked", "g3SupplyObject", {0x10B, 0x101, 0x28B, 0x48B, 0x483},
     [](StubTest& t, integer* mfail) {
       // Here the addresses are good and the objects behind them null, while the number passed is
       // 0; none of this counts as missing.
       ObjectPtr vl = nullptr, copy = nullptr;
       return _g3SupplyObjectAtClass(nullptr, 0, t.item_, 0, &vl, &copy, mfail);
     }},
    {"fepdynmess null passes", "g3CreateRelationObj", {0x105, 0x20B, 0x20B, 0x10B, 0x48B, 0x105, 0x483},
     [](StubTest& t, integer* mfail) {
       // The counterpart of the `_g3CreateRelationObj` case among the missing arguments: with the
       // left object and the relation's address supplied, the two remaining nulls no longer
       // matter.
       ObjectPtr rel = nullptr;
       return _g3CreateRelationObj("x0WkBnch", 0, "x0WkBnch", nullptr, t.item_, t.item_, &rel, nullptr, mfail);
     }},
};

INSTANTIATE_TEST_SUITE_P(Stubs, SentCalls, ::testing::ValuesIn(kSent),
                         [](const auto& info) { return std::string(info.param.msg) + "_" +
                                                       std::to_string(info.index); });

// The class name is passed twice: the first one routes the message, the second is the first
// argument the method receives. That is why eight types are expected, although the stub takes ten
// parameters.
TEST_F(StubTest, ClassStubSendsToTheClassWithNoObject) {
  ObjectPtr part = nullptr;
  int added = 0;
  integer mfail = 4711;
  ASSERT_EQ(_x3CreatePartEVYD("x0WkBnch", 0, "x0WkBnch", "P1", "n", "v", &part, &strings_, &added, &mfail), 0);
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].msg, "x3CreatePartEVYD");
  EXPECT_EQ(sends[0].cls, "x0WkBnch");
  EXPECT_EQ(sends[0].obj, nullptr);
  EXPECT_EQ(sends[0].types, (std::vector<int>{0x105, 0x105, 0x105, 0x105, 0x48B, 0x28A, 0x281, 0x483}));
  // Out and inout values come back into the caller's variables.
  EXPECT_NE(part, nullptr);
  // Asserted, not just expected, because the next line reads element 0. The set was empty after
  // SetUp, so a size of 1 shows that the method appended to the caller's own set.
  ASSERT_EQ(low_set_size(strings_), 1);
  EXPECT_STREQ(low_set_get_str(strings_, 0), "created P1");
  EXPECT_EQ(added, 1);
  EXPECT_EQ(mfail, 0);
  // The method made this object in the test's variable, so the fixture knows nothing of it and the
  // test has to release it.
  objDispose(part);
}

// This message is not in kMethods, so the answer does not come from a method of this test. The
// string is handed over to the caller and goes back through nlsStrFree.
TEST_F(StubTest, OutStringIsTheCallersToFree) {
  string wb = nullptr;
  integer mfail = 4711;
  ASSERT_EQ(_x3GetWorkBenchClass("PdmSessn", 0, "PdmSessn", &wb, &mfail), 0);
  EXPECT_STREQ(wb, "x0WkBnch");
  EXPECT_EQ(mfail, 0);
  // `at` throws if nothing was sent, where an index would read past the end of the vector.
  EXPECT_EQ(sends.at(0).types, (std::vector<int>{0x105, 0x485, 0x483}));
  nlsStrFree(wb);
}

// The model set starts with one element, so a size of 0 afterwards proves that the method's new
// set arrived. The file stays the fixture's, while both sets are the test's to destroy.
TEST_F(StubTest, InoutSetByAddressIsReplacedAndCreated) {
  SetOfObjects models = low_set_create(1);
  low_set_add(models, file_);
  SetOfObjects positions = nullptr;
  integer mfail = 4711;
  ASSERT_EQ(_g3FilterModels("x0WkBnch", 0, "x0WkBnch", &models, &positions, 1, &mfail), 0);
  EXPECT_EQ(low_set_size(models), 0);
  EXPECT_NE(positions, nullptr);
  EXPECT_EQ(sends.at(0).types, (std::vector<int>{0x105, 0x289, 0x289, 0x101, 0x483}));
  low_set_destroy(&models);
  low_set_destroy(&positions);
}

// The method's own status reaches the caller in mfail; the stub itself succeeds and
// reports nothing.
struct StatusCase {
  PLTstatus methodReturns;
  integer methodMfail;
  // A non-zero status replaces whatever the method left in mfail, so 10 with 1001 gives 10; with
  // status 0 the method's mfail stands, so 0 with 1001 gives 1001.
  integer expectedMfail;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << "returns " << c.methodReturns << ", mfail " << c.methodMfail;
}

class MethodStatus : public StubTest, public ::testing::WithParamInterface<StatusCase> {};

// Sets the two globals before the call, as createPart reads them when the message reaches it; the
// fixture's SetUp clears them again for the next test.
TEST_P(MethodStatus, FoldsIntoMfail) {
  methodStatus = GetParam().methodReturns;
  methodMfail = GetParam().methodMfail;
  ObjectPtr part = nullptr;
  int added = 0;
  integer mfail = 4711;
  EXPECT_EQ(_x3CreatePartEVYD("x0WkBnch", 0, "x0WkBnch", "P1", "n", "v", &part, &strings_, &added, &mfail), 0);
  EXPECT_EQ(mfail, GetParam().expectedMfail);
  EXPECT_EQ(reports(), std::vector<Report>{});
  objDispose(part);
}

INSTANTIATE_TEST_SUITE_P(Stubs, MethodStatus,
                         ::testing::Values(StatusCase{0, 0, 0}, StatusCase{0, 1001, 1001}, StatusCase{10, 0, 10},
                                           StatusCase{10, 1001, 10}),
                         [](const auto& info) {
                           // Status and mfail together are unique among the cases and make names
                           // such as "Returns10Mfail1001".
                           return "Returns" + std::to_string(info.param.methodReturns) + "Mfail" +
                                  std::to_string(info.param.methodMfail);
                         });

// Unlike a status returned by a method, a failure to deliver the message comes back as the stub's
// own return value. One report names the unit with that status, no parameter is named, and mfail
// keeps its old value.
TEST_F(StubTest, FailedSendIsReportedWithThePlatformStatusAndTheUnit) {
  integer mfail = 4711;
  // No method answers x3ImportFile.
  EXPECT_EQ(_x3ImportFile("x0WkBnch", 0, "x0WkBnch", &mfail), 20);
  EXPECT_EQ(reports(), (std::vector<Report>{{"vydmess", 20, "_x3ImportFile"}}));
  EXPECT_EQ(mfail, 4711);
}

TEST_F(StubTest, InstanceStubSendsTheObjectAndTheParentFlagPicksTheInheritedMethod) {
  // x3SetVydAttrModInf of g0GenMod writes the bounding box after its parent's CATIA
  // version; the parent's alone writes only the version.
  for (const char* n : {"D3D_BEX1", "CATIA_RELEASE", "CATIA_HOTFIX", "CATIA_SERVICE_PACK"}) dlow_nvs_set(&nvs_, n, "1");
  auto attr = [&](const char* a) {
    string v = nullptr;
    objGetAttribute(file_, a, &v);
    return std::string(v ? v : "<none>");
  };
  integer mfail = 4711;
  // No class is given, so the object alone decides which method answers, and the recorded class is
  // empty.
  ASSERT_EQ(_x3SetVydAttrModInfAtClass(nullptr, 0, file_, nvs_, &mfail), 0);
  EXPECT_EQ(attr("x0CatiaBndBoxMinX"), "1");  // x0CTFile inherits it from g0GenMod
  // Put together from the three CATIA values set above, each "1": release, hotfix and service pack
  // give "R1HF1SP1".
  EXPECT_EQ(attr("x0CatiaVersion"), "R1HF1SP1");
  ASSERT_GE(sends.size(), 1u);
  EXPECT_EQ(sends[0].obj, file_);
  EXPECT_EQ(sends[0].cls, "");
  EXPECT_EQ(sends[0].getParent, 0);
  EXPECT_EQ(sends[0].types, (std::vector<int>{0x20B, 0x108, 0x483}));

  // Both attributes are cleared so that the second call has to write them itself. Otherwise the
  // bounding box of the first call would still be there, and the version check would pass even if
  // nothing had been written.
  objSetAttribute(file_, "x0CatiaBndBoxMinX", nullptr);
  objSetAttribute(file_, "x0CatiaVersion", nullptr);
  sends.clear();
  // With the flag at 1 the class named is the one whose parent's method is wanted, so the version
  // is written again but the box is not.
  ASSERT_EQ(_x3SetVydAttrModInfAtClass("g0GenMod", 1, file_, nvs_, &mfail), 0);
  EXPECT_EQ(attr("x0CatiaBndBoxMinX"), "<none>");
  EXPECT_EQ(attr("x0CatiaVersion"), "R1HF1SP1");
  ASSERT_GE(sends.size(), 1u);
  EXPECT_EQ(sends[0].cls, "g0GenMod");
  EXPECT_EQ(sends[0].getParent, 1);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
