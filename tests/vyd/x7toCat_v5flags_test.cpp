// The transfer to CATIA tells CATIA V5 what it may do with each part (change it, create
// product relations under it, use its embedded product) and, with V5 product support,
// which product file stands for a part; the root carries its workbench session. The parts'
// product files are stored in their product documents, found by the workbench's lookup.
#include <gtest/gtest.h>

#include "productfiles.h"
#include "transfer_fixture.h"

namespace {

using namespace transfertest;

// What the save validations answer and how often they were asked.
struct Answers {
  bool refuseSave = false, refusePrdRel = false;
  int saveAsked = 0;
};

// One shared instance: the validations are plain functions that receive nothing but their
// arguments, so what a test sets has to reach them through static storage. It outlives a test,
// hence the reset in SetUp.
Answers& answers() {
  static Answers a;
  return a;
}

// A refusal travels in the mfail behind argument 1 (1001), while the returned status stays 0. The
// call is counted before it answers, so refusals count too.
PLTstatus validateSave(void** args) {
  ++answers().saveAsked;
  *arg<integer*>(args, 1) = answers().refuseSave ? 1001 : 0;
  return 0;
}

PLTstatus validatePrdRel(void** args) {
  *arg<integer*>(args, 1) = answers().refusePrdRel ? 1001 : 0;
  return 0;
}

// The configuration text is a template argument, so two configurations are two fixture types. The
// argument must be an array with static storage such as kPlain; a string literal is not allowed
// there.
template <const char* Config>
class V5Flags : public Transfer<Config> {
 protected:
  // The base set-up runs first, and the replacements go into its site_ afterwards.
  void SetUp() override {
    Transfer<Config>::SetUp();
    answers() = Answers{};
    this->site_.replace("Partx3ValidateSavePart", validateSave);
    this->site_.replace("Partx3ValidatePrdRelCreate", validatePrdRel);
  }
  // Runs one transfer and may be called repeatedly in a test: it starts with new, empty model and
  // product sets and stores the tree as the test has built or changed it by then. The returned
  // value is the status; a refusal arrives in mfail.
  PLTstatus v5(const char* request, const char* system, int prdSupport, integer* mfail) {
    low_set_destroy(&this->tModels_);
    low_set_destroy(&this->tProducts_);
    this->tModels_ = low_set_create_str(4);
    this->tProducts_ = low_set_create_str(4);
    this->storeTree();
    return x7PartToCatia(this->root_, this->wb_, this->mgr_, "ROOT", "ROOT", "/maps/s1", "ux", this->osUser().c_str(),
                         request, this->tModels_, this->tProducts_, 0, 0, "-", 0, system, prdSupport, nullptr,
                         this->infos_, &this->readOk_, &this->stats_, mfail);
  }
  int shownCount(const std::string& id) {
    int n = 0;
    for (const auto& t : this->shownTexts()) n += t.id == id;
    return n;
  }
  // An absent slot gets a marker of its own, which keeps it apart from a slot that holds 0 or an
  // empty value.
  static std::string slotOf(const Slots& s, const char* name) {
    auto it = s.find(name);
    return it == s.end() ? "<none>" : it->second;
  }
};

constexpr char kPlain[] = "";
// Part number EMB-A starts with this prefix, PN-A does not.
constexpr char kEmbedded[] = "VYD_EMBEDDED_PREFIX=EMB\n";
using V5PartFlags = V5Flags<kPlain>;
using V5Embedded = V5Flags<kEmbedded>;

// In the temporary reads CHANGEABLE is 0 although refuseSave is false: the zero comes from the
// request, as the count of 0 shows. For V4 both validations would refuse, yet the part gets no
// flags at all and the save validation is not asked.
TEST_F(V5PartFlags, RefusalsBecomeZeroAndATemporaryReadAsksNothing) {
  struct Case {
    const char* request;
    const char* system;
    bool refuseSave, refusePrdRel;
    const char *changeable, *prdRel, *embedded;
    int saveAsked;
  } cases[] = {
      {"ASSEMBLY_READ", "V5", false, false, "1", "1", "<none>", 1},
      {"ASSEMBLY_READ", "V5", true, false, "0", "1", "<none>", 1},
      {"ASSEMBLY_READ", "V5", false, true, "1", "0", "<none>", 1},
      {"ASSEMBLY_TMP_READ_V5", "V5", false, false, "0", "1", "1", 0},
      {"ASSEMBLY_TMP_READ", "V5", false, true, "0", "0", "1", 0},
      {"ASSEMBLY_READ", "V4", true, true, "<none>", "<none>", "<none>", 0},
  };
  ObjectPtr a = item("A", "PN-A");
  models(a, {});
  link(root_, a, "DA");
  for (const Case& k : cases) {
    // Slots left by the previous case must not satisfy this one.
    sys_objset_clear(mgr_);
    answers().refuseSave = k.refuseSave, answers().refusePrdRel = k.refusePrdRel, answers().saveAsked = 0;
    integer mfail = -1;
    ASSERT_EQ(v5(k.request, k.system, 0, &mfail), 0) << k.request;
    EXPECT_EQ(mfail, 0) << k.request;
    const Slots s = slots("A");
    const std::string what = std::string(k.request) + " " + k.system;
    EXPECT_EQ(slotOf(s, "CHANGEABLE"), k.changeable) << what;
    EXPECT_EQ(slotOf(s, "CREATE_PRD_REL"), k.prdRel) << what;
    EXPECT_EQ(slotOf(s, "USE_EMBEDDED_PRODUCT"), k.embedded) << what;
    EXPECT_EQ(answers().saveAsked, k.saveAsked) << what;
    // Without product support the root gets no flags.
    EXPECT_EQ(slotOf(slots("ROOT"), "CHANGEABLE"), "<none>") << what;
  }
}

// PA1 alone identifies A's product. PB1 and PB2 leave B undecided: PRODUCT stays unset and a
// message appears, but status and mfail remain 0.
TEST_F(V5PartFlags, OneProductIsSelectedTwoAreReportedOnceAndATemporaryReadUsesTheEmbeddedProduct) {
  ObjectPtr a = item("A", "PN-A");
  models(a, {});
  ObjectPtr b = item("B", "PN-B");
  models(b, {});
  link(root_, a, "DA");
  link(root_, b, "DB");
  productfiles::attach("P-A", {file("x0CatPrd", "PA1")}, "DOC-A");
  productfiles::attach("P-B", {file("x0CatPrd", "PB1"), file("x0CatPrd", "PB2")}, "DOC-B");
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", "V5", 1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf(slots("A"), "USE_EMBEDDED_PRODUCT"), "0");
  EXPECT_EQ(slotOf(slots("B"), "USE_EMBEDDED_PRODUCT"), "0");
  EXPECT_NE(slotOf(slots("A"), "PRODUCT"), "<none>") << "A's one product file is selected";
  EXPECT_EQ(slotOf(slots("B"), "PRODUCT"), "<none>") << "B's two are reported, neither selected";
  EXPECT_EQ(shownCount("91Part001"), 1);
  EXPECT_EQ(readOk_, 0);

  sys_objset_clear(mgr_);
  ASSERT_EQ(v5("ASSEMBLY_TMP_READ_V5", "V5", 1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf(slots("B"), "USE_EMBEDDED_PRODUCT"), "1");
  EXPECT_EQ(slotOf(slots("A"), "PRODUCT"), "<none>") << "a temporary read selects no product file";
  // Nothing here resets the shown texts after the first transfer, so 1 is still that transfer's
  // message and the temporary read added none.
  EXPECT_EQ(shownCount("91Part001"), 1);
}

// A has two product files, the case that is reported for B above; with the prefix of EMB-A neither
// a PRODUCT slot nor a message results.
TEST_F(V5Embedded, AnEmbeddedProductSelectsNoProductFile) {
  ObjectPtr a = item("A", "EMB-A");
  models(a, {});
  link(root_, a, "DA");
  productfiles::attach("P-A", {file("x0CatPrd", "PA1"), file("x0CatPrd", "PA2")}, "DOC-A");
  integer mfail = -1;
  ASSERT_EQ(v5("ASSEMBLY_READ", "V5", 1, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slotOf(slots("A"), "USE_EMBEDDED_PRODUCT"), "1");
  EXPECT_EQ(slotOf(slots("A"), "REPLACE_EMBEDDED_PRODUCT"), "<none>");
  EXPECT_EQ(slotOf(slots("A"), "PRODUCT"), "<none>");
  EXPECT_EQ(shownCount("91Part001"), 0);
}

// PRD-9 is never stored, yet its id is passed on and the transfer ends without failure. In the
// third case each attribute is a single character, and then none of the three session slots is
// set.
TEST_F(V5PartFlags, TheRootCarriesItsSessionAndGoesOnWithoutItsProduct) {
  struct Case {
    const char *sessObid, *sessName, *sessPrd;
    bool stored;
    const char *wantObid, *wantName, *wantPrd;
  } cases[] = {
      {"S-1", "Session one", "PRD-1", true, "S-1", "Session one", "PRD-1"},
      {"S-1", "Session one", "PRD-9", false, "S-1", "Session one", "PRD-9"},
      {"S", "X", "P", false, "<none>", "<none>", "<none>"},
  };
  ObjectPtr prd = make("x0CatPrd", {{"OBID", "PRD-1"}, {"CurDbName", "db1"}});
  ASSERT_EQ(dbStoreObject(prd), 0);
  models(root_, {});
  for (const Case& k : cases) {
    sys_objset_clear(mgr_);
    objSetAttribute(root_, "x0WBSessOBID", k.sessObid);
    objSetAttribute(root_, "x0SessionName", k.sessName);
    objSetAttribute(root_, "x0WBSessPrd", k.sessPrd);
    integer mfail = -1;
    ASSERT_EQ(v5("ASSEMBLY_READ", "V5", 1, &mfail), 0) << k.sessPrd;
    EXPECT_EQ(mfail, 0) << k.sessPrd;
    const Slots s = slots("ROOT");
    EXPECT_EQ(slotOf(s, "CHANGEABLE"), "1");
    EXPECT_EQ(slotOf(s, "CREATE_PRD_REL"), "1");
    EXPECT_EQ(slotOf(s, "WBSESSOBID"), k.wantObid) << k.sessObid;
    EXPECT_EQ(slotOf(s, "DESCRIPTION"), k.wantName) << k.sessName;
    EXPECT_EQ(slotOf(s, "WBPRDOBID"), k.wantPrd) << k.sessPrd;
  }
}

}  // namespace
