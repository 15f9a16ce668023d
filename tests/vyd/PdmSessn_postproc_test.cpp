// The post-processing of created products through its stub: the real exit's report or a
// site's refusal per part, the part without product, and the limit of "STATS".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exits_fixture.h"
#include "sessn_fixture.h"
#include "support/sitetable.h"

namespace {

using exits::arg;
using sessntest::Objects;
using sessntest::Result;
using sessntest::SessnTest;
using sessntest::split;

std::vector<std::string>& handed() {
  static std::vector<std::string> h;
  return h;
}

// (className, partNumber, partClass, partObid, partDb, prdClass, prdObid, prdDb, vStats,
// mfail): refuses the part "P1"; the part "long" adds a line of its own past the limit.
PLTstatus siteExit(void** a) {
  const std::string pn = arg<PLTconstString>(a, 1);
  handed().push_back(pn + "/" + arg<PLTconstString>(a, 6) + "/" + (arg<PLTconstString>(a, 7) ? arg<PLTconstString>(a, 7) : "-"));
  if (pn == "long") low_set_add_str(*arg<SetOfStrings*>(a, 8), std::string(70000, 'x').c_str());
  *arg<integer*>(a, 9) = pn == "P1" ? 1001 : 0;
  if (pn != "P1") return uiShowText1("95x0WkBnch005", "PARTNUMBER", pn.c_str(), 6, 0, "site", "siteExit", __LINE__);
  return 0;
}

std::string text(const char* id, const char* pn) {
  NVSET p = nullptr;
  dlow_nvs_set(&p, "PARTNUMBER", pn);
  string t = nullptr;
  EXPECT_EQ(nlsGetText(id, p, &t), 0);
  std::string out = t ? t : "";
  nlsStrFree(t);
  dlow_nvs_destroy(&p);
  return out;
}

class PostProc : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
    handed().clear();
  }
  Objects run(const Objects& req, Result* r) {
    writeFile("ux", "/x/p.vyd", req);
    *r = send(_x3PostProcCreatePrds, {"/x/p.vyd"});
    return readFile("ux", "/x/p.vyd");
  }
  static Objects request(const char* objects, std::initializer_list<const char*> parts) {
    Objects req = {{"ROOT", {{"OBJECTS", objects}}}};
    for (const char* p : parts) {
      req[p] = {{"PARTNUMBER", p}, {"CLASSNAME", "Part"}, {"OBID", std::string("o-") + p}, {"PRODUCT", std::string("prd-") + p}};
      req[std::string("prd-") + p] = {{"CLASSNAME", "x0CatPrd"}, {"OBID", std::string("po-") + p}, {"DB_NAME", "db"}};
    }
    return req;
  }
  plttest::SiteTable site_;
};

TEST_F(PostProc, EveryPartGetsTheExitsReportOrTheRefusalLine) {
  Result r;
  Objects out = run(request("{P1} {P2}", {"P1", "P2"}), &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  std::vector<std::string> stats = split(out["ROOT"]["STATS"]);
  ASSERT_GE(stats.size(), 2u);
  EXPECT_EQ(stats[0], text("95x0WkBnch005", "P1")) << "the real exit's report";
  EXPECT_EQ(stats[1], text("95x0WkBnch005", "P2"));

  site_.replace("x0WkBnchx3PostProcCreatePrd", siteExit);
  out = run(request("{P1} {P2}", {"P1", "P2"}), &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "3");
  stats = split(out["ROOT"]["STATS"]);
  ASSERT_GE(stats.size(), 2u);
  EXPECT_EQ(stats[0], text("95x0WkBnch010", "P1"));
  EXPECT_EQ(stats[1], text("95x0WkBnch005", "P2"));
  EXPECT_EQ(handed(), (std::vector<std::string>{"P1/po-P1/db", "P2/po-P2/db"})) << "the refusal does not stop the walk";

  out = run({{"ROOT", {{"OBJECTS", ""}}}}, &r);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
}

TEST_F(PostProc, APartWithoutProductEndsTheWalkButTheLinesSoFarAreWritten) {
  site_.replace("x0WkBnchx3PostProcCreatePrd", siteExit);
  Objects req = request("{P2} {P3} {P4}", {"P2", "P3", "P4"});
  req["P3"].erase("PRODUCT");
  Result r;
  Objects out = run(req, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u);
  EXPECT_EQ(split(out["ROOT"]["STATS"]).front(), text("95x0WkBnch005", "P2"));
  EXPECT_EQ(handed(), std::vector<std::string>{"P2/po-P2/db"}) << "P4 is not handed on";

  // A part without its OBID cannot be sent (10, the sender's mfail): nothing is written.
  req = request("{P2}", {"P2"});
  req["P2"].erase("OBID");
  writeFile("ux", "/x/p.vyd", req);
  const std::string before = bytes(ux_, "/x/p.vyd");
  r = send(_x3PostProcCreatePrds, {"/x/p.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 10);
  EXPECT_EQ(bytes(ux_, "/x/p.vyd"), before);
}

TEST_F(PostProc, LinesPastTheLimitEndWithTheCutText) {
  site_.replace("x0WkBnchx3PostProcCreatePrd", siteExit);
  Result r;
  Objects out = run(request("{long} {P2}", {"long", "P2"}), &r);
  EXPECT_EQ(r.mfail, 0);
  const std::vector<std::string> stats = split(out["ROOT"]["STATS"]);
  ASSERT_FALSE(stats.empty());
  EXPECT_EQ(stats.back(), text("23PdmSessn001", ""));
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
}

}  // namespace
