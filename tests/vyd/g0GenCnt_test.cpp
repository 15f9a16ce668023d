// Saving components and containers into the vault: the file the exchange object names,
// the information message, a failure after the copy that puts the former file back, the
// edit right checked first, a container without model information, and the lookups of a
// container by OBID with one hit and none (an OBID names one object of the store).
#include "save_fixture.h"

namespace {

using namespace savetest;

// Both exchange files hold different text from the vault's "former", so the vault file's content
// alone tells which source a save took, or that it took none.
class ComponentSave : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    spit(ux_ + "/vault/c.CATPart", "former");
    comp_ = stored("x0CatPrt", "c.CATPart");
    stats_ = set({});
    exchangeFile("byLocation.CATPart", "by location");
    exchangeFile("byPath.CATPart", "by path");
  }
  // The tests judge a save by the returned status and by mfail; the flag passed as ok starts at 1
  // and its answer is dropped. stats_ goes in by address, so successive saves in one test share
  // the same set.
  PLTstatus save(const char* exchangeObject, integer* mfail, const char* modInfo = nullptr) {
    int ok = 1;
    return _x3SaveComponentAtClass(nullptr, 0, comp_, exchangeObject, modInfo, &stats_, &ok, mfail);
  }
  ObjectPtr comp_ = nullptr;
  SetOfStrings stats_ = nullptr;
};

// Both objects carry the same two names and differ only in the OPCODE slot. Its value is empty in
// the first case, so it is the slot's presence that makes EXTERNAL_LOCATION win over PATH.
TEST_F(ComponentSave, TheFileIsNamedByTheOpcodesLocationOrElseByThePath) {
  struct Case {
    const char* object;
    const char* content;
  } cases[] = {
      {"{{OPCODE} {}} {{EXTERNAL_LOCATION} {/xmap/byLocation.CATPart}} {{PATH} {/xmap/byPath.CATPart}}",
       "by location"},
      {"{{EXTERNAL_LOCATION} {/xmap/byLocation.CATPart}} {{PATH} {/xmap/byPath.CATPart}}", "by path"},
  };
  // The second round starts from the file the first one placed, so "by location" must really be
  // replaced by "by path". The single name in the vault shows that no kept copy stays behind.
  for (const Case& c : cases) {
    integer mfail = -1;
    ASSERT_EQ(save(c.object, &mfail, "{{MODEL_SIZE_DATA} {3}}"), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(vaultFile("c.CATPart"), c.content);
    EXPECT_EQ(vaultFiles(), std::set<std::string>{"c.CATPart"});
    EXPECT_EQ(storedText(comp_, "x0CatiaModelData"), "3");
  }
  // The shown texts add up over both rounds: two saves, one message each.
  const auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].id, "23x0CatPrt002");
  EXPECT_EQ(shown[0].inserts, "FILENAME=c.CATPart");
  EXPECT_EQ(shown[0].kind, 1);
}

// Stands in for a class's database update. Argument 1 is the caller's mfail pointer; the failure
// travels only through it, as the status stays 0.
PLTstatus dbFails(void** a) {
  *arg<integer*>(a, 1) = 4711;
  return 0;
}

TEST_F(ComponentSave, AFailedStorePutsBackTheFormerFileAndSaysNothing) {
  site_.replace("x0CatPrtUpdateDbObject", dbFails);
  integer mfail = -1;
  EXPECT_EQ(save("{{PATH} {/xmap/byPath.CATPart}}", &mfail), 0);
  EXPECT_EQ(mfail, 4711);
  EXPECT_EQ(vaultFile("c.CATPart"), "former");
  EXPECT_EQ(vaultFiles(), std::set<std::string>{"c.CATPart"});
  EXPECT_TRUE(shownIds().empty());
}

// mfail starts at 0 here, so a nonzero value afterwards must come from the save itself. The model
// data passed along would show up in the store if the refusal came too late.
TEST_F(ComponentSave, WithoutTheEditRightNothingIsCopiedStoredOrSaid) {
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "x0CatPrt", "Edit"), 0);
  integer mfail = 0;
  EXPECT_EQ(save("{{PATH} {/xmap/byPath.CATPart}}", &mfail, "{{MODEL_SIZE_DATA} {3}}"), 0);
  EXPECT_NE(mfail, 0);
  EXPECT_EQ(vaultFile("c.CATPart"), "former");
  EXPECT_EQ(storedText(comp_, "x0CatiaModelData"), "<none>");
  EXPECT_TRUE(shownIds().empty());
}

// PATH names the vault file itself, so source and target are one file. The save still records the
// size: "former" has 6 characters.
TEST_F(ComponentSave, AFileAlreadyInPlaceIsNotCopied) {
  integer mfail = -1;
  EXPECT_EQ(save((std::string("{{PATH} {/vault/c.CATPart}}")).c_str(), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(vaultFile("c.CATPart"), "former");
  EXPECT_EQ(storedText(comp_, "x0CatiaModelSize"), "6");
}

class ContainerSave : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    spit(ux_ + "/vault/p.CATProduct", "former");
    cnt_ = stored("g0GenCnt", "p.CATProduct");
    exchangeFile("p.CATProduct", "saved product");
  }
  ObjectPtr cnt_ = nullptr;
};

TEST_F(ContainerSave, AContainerIsSavedWithOrWithoutModelInformationAndNamedInTheMessage) {
  NVSET infos = nullptr;
  dlow_nvs_set(&infos, "CATIA_RELEASE", "19");
  dlow_nvs_set(&infos, "CATIA_HOTFIX", "1");
  dlow_nvs_set(&infos, "CATIA_SERVICE_PACK", "4");
  struct Case {
    const char* desc;
    NVSET infos;
    const char* shown;
    // The version is joined as release, hotfix, service pack: 19, 1 and 4 give R19HF1SP4. With an
    // empty description the message falls back to the file name.
    const char* version;
  } cases[] = {{"Engine", infos, "FILENAME=Engine", "R19HF1SP4"},
               {"", nullptr, "FILENAME=p.CATProduct", "<none>"}};
  for (const Case& c : cases) {
    objSetAttribute(cnt_, "DataItemDesc", c.desc);
    ASSERT_EQ(dbStoreObject(cnt_), 0);
    spit(ux_ + "/vault/p.CATProduct", "former");
    integer mfail = -1;
    ASSERT_EQ(_x3SaveContainerAtClass(nullptr, 0, cnt_, "{{PATH} {/xmap/p.CATProduct}}", c.infos, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(vaultFile("p.CATProduct"), "saved product");
    EXPECT_EQ(storedText(cnt_, "x0CatiaVersion"), c.version);
    EXPECT_EQ(storedText(cnt_, "x0LastCatiaUpdate").size(), 23u);
    const auto shown = shownTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, "23x0CatPrd006");
    EXPECT_EQ(shown.back().inserts, c.shown);
    // Unset here and stored at the top of the next round; otherwise R19HF1SP4 would remain and
    // hide what a save without model information does.
    objSetAttribute(cnt_, "x0CatiaVersion", nullptr);
  }
  // The first case only borrows this set, so it must outlive the loop.
  dlow_nvs_destroy(&infos);
}

TEST_F(ContainerSave, ARefusedEditOrAFailedStoreLeavesTheFormerFile) {
  site_.replace("g0GenCntUpdateDbObject", dbFails);
  integer mfail = -1;
  EXPECT_EQ(_x3SaveContainerAtClass(nullptr, 0, cnt_, "{{PATH} {/xmap/p.CATProduct}}", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 4711);
  EXPECT_EQ(vaultFile("p.CATProduct"), "former");
  EXPECT_EQ(vaultFiles(), std::set<std::string>{"p.CATProduct"});
  // The real update has to be back before the right is withdrawn, or the second failure could come
  // from dbFails instead of the refused edit. mfail is reset because it still holds 4711.
  site_.restore("g0GenCntUpdateDbObject");
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "g0GenCnt", "Edit"), 0);
  mfail = 0;
  EXPECT_EQ(_x3SaveContainerAtClass(nullptr, 0, cnt_, "{{PATH} {/xmap/p.CATProduct}}", nullptr, &mfail), 0);
  EXPECT_NE(mfail, 0);
  EXPECT_EQ(vaultFile("p.CATProduct"), "former");
  EXPECT_TRUE(shownIds().empty());
}

TEST_F(ContainerSave, AContainerIsFoundByObidOrNotAtAll) {
  const std::string one = text(cnt_, "OBID");
  struct Case {
    std::string obid;
    integer mfail;
  } cases[] = {{one, 0}, {"NONE", 1001}};
  for (const Case& c : cases) {
    for (const char* db : {static_cast<const char*>(nullptr), ""}) {
      // A non-null start value proves that a miss sets the answer to null itself. A miss is
      // reported as mfail 1001 with status 0, and a null and an empty database name must give the
      // same result.
      ObjectPtr found = reinterpret_cast<ObjectPtr>(1);
      integer mfail = -1;
      ASSERT_EQ(_x3GetCntViaObidAndDb("g0GenCnt", 0, "g0GenCnt", c.obid.c_str(), db, &found, &mfail), 0);
      EXPECT_EQ(mfail, c.mfail) << c.obid;
      EXPECT_EQ(found ? text(found, "OBID") : "<null>", c.mfail ? "<null>" : c.obid);
      objDispose(found);
    }
  }
}

}  // namespace
