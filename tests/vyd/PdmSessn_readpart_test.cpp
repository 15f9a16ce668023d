// A part loaded into CATIA by its number through the session's stub: read as a temporary
// assembly, transferred into a new answer that replaces the request, and gone again with
// the request set back; no part number, and a document where a part was expected.
#include <gtest/gtest.h>

#include <string>

#include "sessn_fixture.h"

namespace {

using sessntest::Objects;
using sessntest::Result;

class ReadPart : public sessntest::WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    part_ = store("Part", {{"PartNumber", "4711"}, {"Revision", "A"}, {"Sequence", "1"}, {"Nomenclature", "Bolt"}});
    store("PartMstr", {{"PartNumber", "M-1"}});
  }
  std::string store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    string v = nullptr;
    objGetAttribute(o, "OBID", &v);
    std::string obid = v ? v : "";
    objDispose(o);
    return obid;
  }
  Objects read(const std::map<std::string, std::string>& command, Result* r) {
    auto cmd = command;
    cmd["EXMAP"] = "/x";
    writeFile("ux", "/x/r.vyd", {{"COMMAND", cmd}, {"ROOT", {{"KEEP", "request"}}}});
    *r = send(_x3ReadPartApi, {"/x/r.vyd"});
    return readFile("ux", "/x/r.vyd");
  }
  static bool temporaryItem() {
    ObjectPtr tmp = nullptr;
    integer mfail = -1;
    _g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "TmpItem", &tmp, &mfail);
    const bool there = tmp != nullptr;
    objDispose(tmp);
    return there;
  }
  std::string part_;
};

TEST_F(ReadPart, ThePartIsTransferredIntoANewAnswerAndTheTemporaryAssemblyGoes) {
  const std::string other = otherWindow();
  Result r;
  Objects out = read({{"PART_NUMBER", "4711"}, {"PART_CLASS", "NoSuchClass"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out.count("COMMAND"), 0u) << "the answer replaces the request";
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"].count("KEEP"), 0u);
  bool partAnswered = false;
  for (const auto& [key, slots] : out)
    if (key != "ROOT" && slots.count("CLASSNAME") && slots.at("CLASSNAME") == "Part" && slots.count("DESCRIPTION") &&
        slots.at("DESCRIPTION") == "4711")
      partAnswered = true;
  EXPECT_TRUE(partAnswered) << "the transfer's objects describe the part";
  EXPECT_EQ(out["ROOT"]["CLASSNAME"], "x0CTRtIt") << "the transfer's root";
  EXPECT_EQ(pending(), "UNDEFINED");
  EXPECT_FALSE(temporaryItem());
  EXPECT_EQ(currentWindow(), other);
}

TEST_F(ReadPart, WithoutPartNumberTheAnswerIsPartNotFoundAndThePendingRequestStays) {
  Result r;
  Objects out = read({}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out, (Objects{{"ROOT", {{"ACTION_SUCCESS", "0"}, {"STATS", "{Part not found.}"}}}}));
  EXPECT_EQ(pending(), "UNDEFINED_STATUS");
}

TEST_F(ReadPart, AMasterInPlaceOfAPartIsRefusedAndNothingStaysPending) {
  Result r;
  Objects out = read({{"PART_NUMBER", "M-1"}, {"PART_CLASS", "PartMstr"}}, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(out["COMMAND"]["PART_NUMBER"], "M-1") << "the request stays as it was";
  EXPECT_EQ(pending(), "UNDEFINED");
  EXPECT_FALSE(temporaryItem());
}

}  // namespace
