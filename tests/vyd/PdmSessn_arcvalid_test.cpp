// The archive validation through its stub: the root number and the sets the site's exit
// gets for the root and each sub-assembly, the marks of the objects it refuses, and the
// requests that get no answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "exits_fixture.h"
#include "sessn_fixture.h"
#include "support/sitetable.h"

namespace {

using exits::arg;
using sessntest::Objects;
using sessntest::Result;
using sessntest::SessnTest;

std::string& seen() {
  static std::string s;
  return s;
}

// (classname, parentPartnumber, vObjectSet, mfail): kept as "number:name=value;...", and
// refused for a set whose "NAME" or "PARTNUMBER" is "bad"; "odd" gets another mfail.
PLTstatus arcNames(void** a) {
  NVSET set = arg<NVSET>(a, 2);
  std::string line = std::string(arg<PLTconstString>(a, 1)) + ":";
  std::string verdict;
  for (int i = 0; i < dlow_nvs_size(set); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(set, i, &n, &v);
    line += std::string(n) + "=" + (v ? v : "<none>") + ";";
    if ((std::string(n) == "NAME" || std::string(n) == "PARTNUMBER") && v && verdict.empty()) verdict = v;
  }
  seen() += line + "\n";
  *arg<integer*>(a, 3) = verdict == "bad" ? 1001 : verdict == "odd" ? 5 : 0;
  return 0;
}

class ArchiveValidation : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
    seen().clear();
  }
  Objects run(const Objects& req, Result* r) {
    writeFile("ux", "/x/a.vyd", req);
    *r = send(_x3ValidateArchive, {"/x/a.vyd"});
    return readFile("ux", "/x/a.vyd");
  }
  plttest::SiteTable site_;
};

TEST_F(ArchiveValidation, TheRootNumberAndTheSetsFollowWhetherTheArchiveStandsAlone) {
  site_.replace("x0WkBnchx3ValArcNames", arcNames);
  struct Case {
    const char* standAlone;  // null: no slot
    bool createArchive;
    const char* createValue;
    const char* expected;
  } cases[] = {
      {"1", true, "",
       "ORIG:IS_ARCHIVE_ROOT=1;FILENAME=r.CATProduct;PARTNUMBER=P;CREATEARCHIVE=;ORIG_PART_NUMBER=ORIG;\n"
       "ORIG:NAME=s1;ORIG_PART_NUMBER=ORIG;\n"},  // the set keeps one value per name
      {"0", true, "1",
       "PAR:IS_ARCHIVE_ROOT=1;FILENAME=r.CATProduct;PARTNUMBER=P;CREATEARCHIVE=1;\n"
       "PAR:NAME=s1;ORIG_PART_NUMBER=own;\n"},
      {nullptr, false, nullptr,
       "PAR:IS_ARCHIVE_ROOT=1;FILENAME=r.CATProduct;PARTNUMBER=P;\nPAR:NAME=s1;ORIG_PART_NUMBER=own;\n"},
      {"yes", false, nullptr,
       "PAR:IS_ARCHIVE_ROOT=1;FILENAME=r.CATProduct;PARTNUMBER=P;\nPAR:NAME=s1;ORIG_PART_NUMBER=own;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standAlone ? c.standAlone : "<none>");
    seen().clear();
    Objects req = {{"ROOT",
                    {{"ORIG_PART_NUMBER", "ORIG"},
                     {"PARENT_PARTNUMBER", "PAR"},
                     {"FILENAME", "r.CATProduct"},
                     {"PARTNUMBER", "P"},
                     {"SUBASSEMBLIES", "{s1} {gone}"}}},
                   {"s1", {{"NAME", "s1"}, {"ORIG_PART_NUMBER", "own"}}}};
    if (c.standAlone) req["ROOT"]["IS_STAND_ALONE"] = c.standAlone;
    if (c.createArchive) req["ROOT"]["CREATEARCHIVE"] = c.createValue;
    Result r;
    Objects out = run(req, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_TRUE(r.outputNull);
    EXPECT_EQ(seen(), c.expected);
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
    EXPECT_EQ(out["ROOT"].count("VALIDATION_FAILED"), 0u);
  }
}

TEST_F(ArchiveValidation, EveryObjectTheSiteRefusesIsMarkedAndTheWalkGoesOn) {
  Objects req = {{"ROOT", {{"PARENT_PARTNUMBER", "PAR"}, {"PARTNUMBER", "bad"}, {"SUBASSEMBLIES", "{s1} {s2} {s3}"}}},
                 {"s1", {{"NAME", "ok"}}},
                 {"s2", {{"NAME", "bad"}}},
                 {"s3", {{"NAME", "odd"}}}};
  Result r;
  Objects out = run(req, &r);
  EXPECT_EQ(r.mfail, 0);
  for (const char* k : {"ROOT", "s1", "s2", "s3"}) EXPECT_EQ(out[k].count("VALIDATION_FAILED"), 0u) << "the default accepts";

  site_.replace("x0WkBnchx3ValArcNames", arcNames);
  out = run(req, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["VALIDATION_FAILED"], "1");
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["s1"].count("VALIDATION_FAILED"), 0u);
  EXPECT_EQ(out["s2"]["VALIDATION_FAILED"], "1");
  EXPECT_EQ(out["s3"].count("VALIDATION_FAILED"), 0u) << "another mfail marks nothing";
  EXPECT_EQ(std::count(seen().begin(), seen().end(), '\n'), 4) << "root and all three sent";
}

TEST_F(ArchiveValidation, ARequestWithoutRootNumberRootOrFileGetsNoAnswer) {
  struct Case {
    const char* name;
    Objects req;
    integer mfail;  // a refused exit argument (10) reaches the sender as mfail
  } cases[] = {
      {"stand-alone without its number", {{"ROOT", {{"IS_STAND_ALONE", "1"}, {"PARENT_PARTNUMBER", "PAR"}}}}, 10},
      {"an empty sub-assembly", {{"ROOT", {{"PARENT_PARTNUMBER", "PAR"}, {"SUBASSEMBLIES", "{s}"}}}, {"s", {}}}, 10},
      {"no ROOT", {{"s", {{"NAME", "x"}}}}, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("ux", "/x/a.vyd", c.req);
    const std::string before = bytes(ux_, "/x/a.vyd");
    Result r = send(_x3ValidateArchive, {"/x/a.vyd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, c.mfail);
    EXPECT_EQ(bytes(ux_, "/x/a.vyd"), before);
  }
  Result r = send(_x3ValidateArchive, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001) << "no file named";
  r = send(_x3ValidateArchive, {""});
  EXPECT_EQ(r.mfail, 1001);
}

}  // namespace
