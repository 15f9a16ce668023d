// The archive information through its stub: the archives of the requested part numbers,
// one chosen per part number in the selection dialog (queued answers stand for the user),
// the answer objects and "RESULTS" in request order, and the ends without choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plt/context.h"
#include "sessn_fixture.h"

namespace {

using sessntest::Objects;
using sessntest::Result;
using sessntest::SessnTest;
using sessntest::split;
using V = std::vector<std::string>;

class ArchiveInfo : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
    launch();
  }
  // A stored archive of the root part number.
  std::string archive(const char* rootNumber, const char* seq = "A") {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew("x0CatArc", &o), 0);
    objSetAttribute(o, "x0ArchiveRootPartNumber", rootNumber);
    objSetAttribute(o, "Sequence", seq);
    objSetAttribute(o, "DataItemDesc", (std::string("archive of ") + rootNumber).c_str());
    EXPECT_EQ(dbStoreObject(o), 0);
    string id = nullptr;
    objGetAttribute(o, "OBID", &id);
    const std::string obid = id ? id : "";
    objDispose(o);
    return obid;
  }
  // The line the dialog shows for an archive.
  static std::string line(const std::string& obid) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(dbLoadObject(obid.c_str(), &o), 0);
    integer mfail = -1;
    EXPECT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, o, &mfail), 0);
    string n = nullptr;
    objGetAttribute(o, "DisplayedName", &n);
    const std::string name = n ? n : "";
    objDispose(o);
    return name;
  }
  // The user confirms with these lines marked "+".
  static void choose(const V& marked) {
    std::string answer = "OKButton";
    for (const std::string& l : marked) answer += "\nx0ArcSelectionList=" + l + "=+";
    ASSERT_EQ(uiQueueAnswer("x1ArcSel", answer.c_str()), 0);
  }
  static void cancel() { ASSERT_EQ(uiQueueAnswer("x1ArcSel", "CancelButton"), 0); }
  Objects ask(const char* partNumbers, Result* r) {
    Objects req = {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"NEXT_OP", "PN"}}}, {"PN", {{"PARTNUMBERS", partNumbers}}}};
    writeFile("ux", "/x/a.vyd", req);
    *r = send(_x3GetArchiveInfo, {"/x/a.vyd"});
    return readFile("ux", "/x/a.vyd");
  }
  // The OBIDs the answer's "RESULTS" lead to, "" for an empty element.
  static V chosen(const Objects& file) {
    V out;
    for (const std::string& key : split(file.at("PN").count("RESULTS") ? file.at("PN").at("RESULTS") : ""))
      out.push_back(key.empty() ? "" : file.at(key).at("OBID"));
    return out;
  }
};

TEST_F(ArchiveInfo, EachPartNumberGetsTheArchiveTheUserChoseInRequestOrder) {
  const std::string a1 = archive("P1"), b1 = archive("P2"), b2 = archive("P2", "B");
  choose({line(b2)});  // the site's exit finds P2's archives first
  choose({line(a1)});
  Result r;
  Objects file = ask("P2 P1", &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  EXPECT_EQ(file["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(chosen(file), (V{b2, a1})) << "in the order of PARTNUMBERS";
  const std::string key = split(file["PN"]["RESULTS"])[0];
  EXPECT_EQ(file[key]["CLASSNAME"], "x0CatArc");
  EXPECT_EQ(file[key]["REVISION"], "B");
  EXPECT_EQ(file[key]["DESCRIPTION"], "archive of P2");
  EXPECT_EQ(file[key]["CHANGEABLE"], "1");
  EXPECT_EQ(file[key].count("DB_NAME"), 1u);
}

TEST_F(ArchiveInfo, TheFirstMarkedArchiveLineChoosesAndOthersChooseNothing) {
  const std::string a = archive("P1", "A"), b = archive("P1", "B");
  struct Case {
    const char* name;
    V marked;
    std::string want;
  } cases[] = {
      {"the second line", {line(b)}, b},
      {"none", {}, ""},
      {"only the no-selection line", {"No selection"}, ""},
      // The site's exit finds the later archive first: b stands above a.
      {"two lines: the higher wins", {line(b), line(a)}, b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.marked);
    Result r;
    Objects file = ask("P1", &r);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(file["ROOT"]["ACTION_SUCCESS"], "1");
    EXPECT_EQ(chosen(file), V{c.want});
  }
}

TEST_F(ArchiveInfo, ACancelInTheSecondDialogAnswersNoArchiveAtAll) {
  archive("P1");
  archive("P2");
  archive("P3");
  choose({"No selection"});
  cancel();
  choose({"No selection"});
  Result r;
  Objects file = ask("P1 P2 P3", &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.mfail, 0);
  EXPECT_EQ(file["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_EQ(file["PN"].count("RESULTS"), 0u);
  EXPECT_EQ(file.size(), 3u) << "no answer object";
  const V stats = split(file["ROOT"]["STATS"]);
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_NE(stats[0].find("P2"), std::string::npos) << stats[0];
  string left = nullptr;  // the third dialog was never shown
  EXPECT_EQ(uiTakeAnswer("x1ArcSel", &left), 0);
  EXPECT_NE(left, nullptr);
  nlsStrFree(left);
}

TEST_F(ArchiveInfo, ASupersededVersionIsNotOfferedAndANumberAskedTwiceGetsOneDialog) {
  const std::string old = archive("P1", "A"), next = archive("P1", "B");
  ObjectPtr o = nullptr;
  ASSERT_EQ(dbLoadObject(old.c_str(), &o), 0);
  objSetAttribute(o, "Superseded", "+");
  ASSERT_EQ(dbStoreObject(o), 0);
  objDispose(o);
  ASSERT_EQ(objNew("Successr", &o), 0);
  objSetAttribute(o, "Left", old.c_str());
  objSetAttribute(o, "Right", next.c_str());
  ASSERT_EQ(dbStoreObject(o), 0);
  objDispose(o);
  for (const std::string& marked : {old, next}) {
    choose({line(marked)});
    Result r;
    Objects file = ask("P1 P1", &r);
    EXPECT_EQ(r.mfail, 0) << "one answer queued: a second dialog would have been cancelled";
    const std::string want = marked == next ? next : "";
    EXPECT_EQ(chosen(file), (V{want, want})) << "the superseded line is no line of the dialog";
  }
}

TEST_F(ArchiveInfo, AnArchiveTheUserMayNotEditIsNotChangeable) {
  const std::string a = archive("P1");
  ASSERT_EQ(pltAddAccessRule(sessionUser().c_str(), "x0CatArc", "Edit"), 0);
  choose({line(a)});
  Result r;
  Objects file = ask("P1", &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(file[split(file["PN"]["RESULTS"])[0]]["CHANGEABLE"], "0");
}

TEST_F(ArchiveInfo, WithoutQueryOrArchiveNoDialogIsShown) {
  struct Case {
    const char* name;
    Objects req;
    V results;  // of "PN"; empty vector: none
  } cases[] = {
      {"no NEXT_OP", {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {}}}, {}},
      {"no archive found",
       {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"NEXT_OP", "PN"}}}, {"PN", {{"PARTNUMBERS", "Q1 Q2"}}}},
       {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("ux", "/x/a.vyd", c.req);
    Result r = send(_x3GetArchiveInfo, {"/x/a.vyd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    Objects file = readFile("ux", "/x/a.vyd");
    EXPECT_EQ(file["ROOT"]["ACTION_SUCCESS"], "1");
    if (!c.results.empty()) {
      EXPECT_EQ(split(file["PN"]["RESULTS"]), c.results);
    }
  }
}

TEST_F(ArchiveInfo, RequestsThatCannotBeAskedAreNotAnswered) {
  archive("P1");
  for (const Objects& pn : {Objects{{"PN", {{"PARTNUMBERS", ""}}}}, Objects{{"PN", {}}}}) {
    Objects req = {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"NEXT_OP", "PN"}}}};
    req.insert(pn.begin(), pn.end());
    writeFile("ux", "/x/a.vyd", req);
    Result r = send(_x3GetArchiveInfo, {"/x/a.vyd"});
    EXPECT_EQ(r.mfail, 10) << "the stub refuses the send without part numbers";
    EXPECT_EQ(readFile("ux", "/x/a.vyd"), req) << "nothing written";
  }
  Result r = send(_x3GetArchiveInfo, {});
  EXPECT_EQ(r.mfail, 1001);
  writeFile("ux", "/x/a.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}});
  r = send(_x3GetArchiveInfo, {"/x/a.vyd"});
  EXPECT_EQ(r.mfail, 1001) << "no ROOT";
  EXPECT_EQ(readFile("ux", "/x/a.vyd"), (Objects{{"COMMAND", {{"EXMAP", "/x"}}}})) << "written back as read";
}

}  // namespace
