// The CAD side's document requests through their stubs: the standard create (the model
// creation recorded by a site row), the customer variant chosen by a site answer of the
// exit, and the multi-document create that keeps the request for the drop.
#include <gtest/gtest.h>

#include "ipcsave_fixture.h"

namespace {

using ipcsave::Objects;
using V = std::vector<std::string>;

// Each args[i] is the address of the argument, so T must be its exact type: an integer* out
// parameter is read as arg<integer*>, and writing a value through it takes one more dereference.
template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// At namespace scope because recordCreate is a plain function without a fixture; SetUp clears it,
// so one test's lines don't reach the next.
std::vector<std::string> created;  // "class file project description infos"
// Takes the place of the model creation and reports success, so a call leaves a line here and
// makes no model.
PLTstatus recordCreate(void** args) {
  string cls = nullptr;
  objGetClass(arg<ObjectPtr>(args, 0), &cls);
  std::string line = std::string(cls ? cls : "") + " " + arg<const char*>(args, 1) + " " + arg<const char*>(args, 2) +
                     " " + arg<const char*>(args, 3);
  NVSET info = arg<NVSET>(args, 4);
  // Model information is appended as name=value pairs, so a call with the one pair K, v ends in "
  // K=v".
  for (int i = 0; i < dlow_nvs_size(info); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(info, i, &n, &v);
    line += std::string(" ") + n + "=" + v;
  }
  created.push_back(line);
  *arg<integer*>(args, 5) = 0;
  return 0;
}

// Answering 1 sends the create request down the customer path; the standard path runs when this
// row isn't installed.
PLTstatus useCustom(void** args) {
  *arg<int*>(args, 1) = 1;
  *arg<integer*>(args, 2) = 0;
  return 0;
}

class DocCreate : public ipcsave::IpcSaveTest {
 protected:
  void SetUp() override {
    IpcSaveTest::SetUp();
    open();
    win_ = openWorkbench();
    created.clear();
    site_.replace("x0CTModx3CreateModelFromCatia", recordCreate);
    // A marker no request sends, so a test can tell whether g0CommStatus was overwritten.
    putVar("g0Comm", "g0CommStatus", "BEFORE");
  }
  // Two components; only the second names model information, the first lacks a project.
  static Objects twoComponents() {
    // DOCCOMS lists the component names, and MODEL_INFO names a further object holding the pairs.
    // Nothing refers to EXTRA, so only a request kept whole still contains it.
    return {{"ROOT", {{"DOCCOMS", "c1 c2"}}},
            {"c1", {{"ID", "m1"}, {"EXTERNAL_LOCATION", "/x/1"}, {"DESCRIPTION", "first"}}},
            {"c2",
             {{"ID", "m2"}, {"EXTERNAL_LOCATION", "/x/2"}, {"PROJECT", "P2"}, {"DESCRIPTION", "second"},
              {"MODEL_INFO", "i2"}}},
            {"i2", {{"K", "v"}}},
            {"EXTRA", {{"ONLY", "for the drop"}}}};
  }
  static PLTstatus send(PLTstatus (*stub)(PLTconstString, int, PLTconstString, PLTconstString, SetOfStrings, integer*),
                        const char* mode, const Objects& req, integer* mfail) {
    // The set stays the caller's and is destroyed once the stub returns, so whatever the tests
    // read afterwards can't depend on it.
    SetOfStrings set = intaketest::request(req);
    PLTstatus st = stub("x0WkBnch", 0, "x0WkBnch", mode, set, mfail);
    low_set_destroy(&set);
    return st;
  }
  static std::string current() {
    string w = nullptr;
    smGetSessionCurWindowId(&w);
    return w ? w : "<none>";
  }
  std::string win_;
};

TEST_F(DocCreate, TheStandardCreateMakesOneModelFromTheFirstComponent) {
  integer mfail = -1;
  EXPECT_EQ(send(_x3InitiateDocCreateMsg, "DOCUMENT_CREATE", twoComponents(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The "-" stands for the project that c1 lacks.
  EXPECT_EQ(created, V{"x0CTMod /x/1 - first K=v"}) << "the first's file and texts, the last's model information";
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "BEFORE") << "the standard create stores no pending request";
  EXPECT_EQ(events().back(), "activate");
}

// The stub still returns 0; the refusal is in mfail, and the empty record shows that the site row
// was not reached.
TEST_F(DocCreate, TheStandardCreateWithoutComponentsIsRefusedByTheModelCreation) {
  integer mfail = -1;
  EXPECT_EQ(send(_x3DocCreateMsg, "DOCUMENT_CREATE", {{"ROOT", {}}}, &mfail), 0);
  EXPECT_EQ(mfail, 10) << "no file to create from: a fatal argument error";
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(events().back(), "activate");
}

TEST_F(DocCreate, TheCustomerVariantKeepsTheRequestForTheDrop) {
  site_.replace("x0WkBnchx3UseCustomDocCreate", useCustom);
  // SetUp has already opened a workbench, so only the events logged from here on are compared.
  const size_t before = events().size();
  integer mfail = -1;
  EXPECT_EQ(send(_x3InitiateDocCreateMsg, "DOCUMENT_CREATE", twoComponents(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "DOCUMENT_CREATE");
  ObjectPtr info = componentInfo();
  EXPECT_EQ(list(info, "g0DocComps"), (V{"m1", "m2"}));
  EXPECT_EQ(list(info, "g0ExtLocs"), (V{"/x/1", "/x/2"}));
  objDispose(info);
  EXPECT_TRUE(shownTexts().empty());
  V ev = events();
  EXPECT_EQ(V(ev.begin() + static_cast<long>(before), ev.end()), V{"activate"}) << "only the browser window";
}

// The status is stored before the components are checked, so g0CommStatus has changed although
// mfail is 20.
TEST_F(DocCreate, TheCustomerVariantWithoutComponentsFailsAfterStoringTheRequest) {
  integer mfail = -1;
  EXPECT_EQ(send(_x3DocCreateCustomMsg, "DOCUMENT_CREATE", {{"ROOT", {}}}, &mfail), 0);
  EXPECT_EQ(mfail, 20);
  EXPECT_EQ(shownIds(), V{"23x0WkBnch020"});
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "DOCUMENT_CREATE");
}

TEST_F(DocCreate, TheMultiDocumentCreateKeepsTheRequestExactlyAsReceived) {
  SetOfStrings set = intaketest::request(twoComponents());
  // Copied before the call, because the set is gone when the kept object is compared.
  const V received = strings(set);
  integer mfail = -1;
  EXPECT_EQ(_x3InitiateDocMulCreMsg("x0WkBnch", 0, "x0WkBnch", "DOCUMENT_MULTICREATE", set, &mfail), 0);
  low_set_destroy(&set);
  EXPECT_EQ(mfail, 0);
  ObjectPtr kept = nullptr;
  ASSERT_EQ(_g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0ObjMgr", &kept, &mfail), 0);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(list(kept, "x0ObjMgrSet"), received) << "every object, the ones the intake never reads too";
  objDispose(kept);
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "DOCUMENT_MULTICREATE");
  EXPECT_EQ(var("x0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(shownIds(), V{"74x0WkBnch004"});
  EXPECT_EQ(current(), win_);
  V ev = events();
  // Guards the index below, since size() - 2 wraps round on a shorter list.
  ASSERT_GE(ev.size(), 2u);
  EXPECT_EQ(ev[ev.size() - 2], "removeall");
  EXPECT_EQ(ev.back(), "activate");
}

}  // namespace
