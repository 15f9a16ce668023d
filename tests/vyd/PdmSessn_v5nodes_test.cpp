// The V5 node validation through its stub: which exit judges which operation text, how a
// node splits into its own and its parent's data, how the exits' verdicts and texts reach
// the nodes and ROOT, and where the chain or the request ends.
#include <gtest/gtest.h>

#include <string>

#include "exits_fixture.h"
#include "sessn_fixture.h"
#include "support/sitetable.h"

namespace {

using exits::arg;
using sessntest::Objects;
using sessntest::Result;
using sessntest::WorkbenchTest;

std::string& seen() {
  static std::string s;
  return s;
}

std::string pairs(NVSET s) { return s ? sessntest::pairs(s) : "<none>"; }

std::string value(NVSET s, const char* name) {
  string v = nullptr;
  if (s) dlow_nvs_get(s, name, &v);
  return v ? v : "";
}

// A site's verdict from the node's "ID": "no-text" refuses with a text, "no" refuses
// without one, "yes-text" accepts with a text, anything else accepts. What each exit got is
// kept as "exit:node|parent".
template <int kValid>
PLTstatus verdict(const char* exit, NVSET node, NVSET parent, void** a) {
  seen() += std::string(exit) + ":" + pairs(node) + "|" + pairs(parent) + "\n";
  const std::string id = value(node, "ID");
  if (id == "no-text" || id == "no") *arg<int*>(a, kValid) = 0;
  if (id == "no-text") *arg<string*>(a, kValid + 1) = nlsStrDup("refused by the site");
  if (id == "no") *arg<string*>(a, kValid + 1) = nlsStrDup("");
  if (id == "yes-text") *arg<string*>(a, kValid + 1) = nlsStrDup("fine");
  *arg<integer*>(a, kValid + 2) = 0;
  return 0;
}
// (strClassname, node, parent, valid, text, mfail) and (strClassname, node, valid, text, mfail)
#define WITH_PARENT(name) \
  [](void** a) -> PLTstatus { return verdict<3>(name, arg<NVSET>(a, 1), arg<NVSET>(a, 2), a); }
#define NODE_ONLY(name) [](void** a) -> PLTstatus { return verdict<2>(name, arg<NVSET>(a, 1), nullptr, a); }

class V5Nodes : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    storeWorkbenchObject();
    seen().clear();
  }
  // The site's exits in place of the defaults, which accept everything and say nothing.
  void siteExits() {
    site_.replace("x0WkBnchx3ValUseV5Obj", WITH_PARENT("use"));
    site_.replace("x0WkBnchx3ValCreateV5Obj", WITH_PARENT("create"));
    site_.replace("x0WkBnchx3ValPrepareV5Obj", NODE_ONLY("prepare"));
    site_.replace("x0WkBnchx3ValDropV5ObjInst", WITH_PARENT("drop"));
    site_.replace("x0WkBnchx3ValAttachV5ObjInst", WITH_PARENT("attach"));
    site_.replace("x0WkBnchx3ValUpdateV5Obj", NODE_ONLY("update"));
    site_.replace("x0WkBnchx3ValUpdateV5ObjInst", WITH_PARENT("update instance"));
  }
  Objects run(const Objects& req, Result* r) {
    writeFile("ux", "/x/v.vyd", req);
    *r = send(_x3ValidateV5Nodes, {"/x/v.vyd"});
    return readFile("ux", "/x/v.vyd");
  }
  plttest::SiteTable site_;
};

// A chain "n0" -> "n1" ... of one node per operation text.
Objects chain(const std::vector<const char*>& ops) {
  Objects req = {{"ROOT", {{"NEXT_OP", "n0"}}}};
  for (size_t i = 0; i < ops.size(); ++i) {
    auto& node = req["n" + std::to_string(i)];
    node["NEXT_OP"] = i + 1 < ops.size() ? "n" + std::to_string(i + 1) : "";
    node["ID"] = "i" + std::to_string(i);
    if (ops[i]) node["OPERATION"] = ops[i];
  }
  return req;
}

TEST_F(V5Nodes, EveryOperationOfTheTableIsValidWithTheDefaultExitsAndNoOtherTextIs) {
  const std::vector<const char*> valid = {"ValUseV5Obj",        "ValCreateV5Obj", "ValPrepareV5Obj",
                                          "ValDropV5ObjInst",   "ValAttachV5ObjInst", "ValUpdateV5Obj",
                                          "ValUpdateV5ObjInst"};
  Result r;
  Objects out = run(chain(valid), &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  for (size_t i = 0; i < valid.size(); ++i) EXPECT_EQ(out["n" + std::to_string(i)]["VALIDATE_SUCCESS"], "1") << valid[i];
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");

  // Texts outside the table, one differing only in case, and a node without any: each is
  // refused without an exit, and the nodes around them are still judged.
  siteExits();
  out = run(chain({"ValUseV5Obj", "valusev5obj", nullptr, "Something", "ValCreateV5Obj"}), &r);
  EXPECT_EQ(r.mfail, 0);
  const char* expected[] = {"1", "0", "0", "0", "1"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out["n" + std::to_string(i)]["VALIDATE_SUCCESS"], expected[i]);
    EXPECT_EQ(out["n" + std::to_string(i)].count("VALIDATE_MSG"), 0u);
  }
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_EQ(seen(), "use:ID=i0;|<none>\ncreate:ID=i4;|<none>\n") << "one exit per node of the table";
}

TEST_F(V5Nodes, ANodeSplitsIntoItsOwnAndItsParentsDataWithTheCatiaVersionAdded) {
  siteExits();
  const std::map<std::string, std::string> slots = {
      {"PARENT_PARTNUMBER", "A"}, {"PARTNUMBER", "B"}, {"X_PARENT_ID", "x"}, {"NEXT_OP", ""}};
  auto node = [&](const char* op, const char* next) {
    auto s = slots;
    s["OPERATION"] = op;
    s["NEXT_OP"] = next;
    return s;
  };
  Objects req = {{"COMMAND", {{"CATIA_RELEASE", "R28"}, {"CATIA_HOTFIX", "5"}, {"CATIA_SERVICE_PACK", "3"}}},
                 {"ROOT", {{"NEXT_OP", "a"}}},
                 {"a", node("ValAttachV5ObjInst", "b")},
                 {"b", node("ValPrepareV5Obj", "")}};
  Result r;
  run(req, &r);
  EXPECT_EQ(r.mfail, 0);
  const std::string own = "PARTNUMBER=B;X_PARENT_ID=x;CATIA_RELEASE=R28;CATIA_HOTFIX=5;CATIA_SERVICE_PACK=3;";
  // Only a name that begins with the mark is the parent's; the prepare exit gets no parent.
  EXPECT_EQ(seen(), "attach:" + own + "|PARTNUMBER=A;\nprepare:" + own + "|<none>\n");

  // An incomplete version adds none of its entries.
  seen().clear();
  req["COMMAND"].erase("CATIA_HOTFIX");
  run(req, &r);
  EXPECT_EQ(seen(), "attach:PARTNUMBER=B;X_PARENT_ID=x;|PARTNUMBER=A;\nprepare:PARTNUMBER=B;X_PARENT_ID=x;|<none>\n");
}

TEST_F(V5Nodes, TheSitesVerdictAndItsTextReachTheNodeOnlyForARefusal) {
  siteExits();
  Objects req = chain({"ValUseV5Obj", "ValUpdateV5Obj", "ValDropV5ObjInst", "ValCreateV5Obj"});
  req["n0"]["ID"] = "no-text";
  req["n1"]["ID"] = "no";
  req["n2"]["ID"] = "yes-text";
  Result r;
  Objects out = run(req, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["n0"]["VALIDATE_SUCCESS"], "0");
  EXPECT_EQ(out["n0"]["VALIDATE_MSG"], "refused by the site");
  EXPECT_EQ(out["n1"]["VALIDATE_SUCCESS"], "0");
  EXPECT_EQ(out["n1"].count("VALIDATE_MSG"), 0u) << "an empty text is not written";
  EXPECT_EQ(out["n2"]["VALIDATE_SUCCESS"], "1");
  EXPECT_EQ(out["n2"].count("VALIDATE_MSG"), 0u) << "an accepting exit's text is dropped";
  EXPECT_EQ(out["n3"]["VALIDATE_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "0");
}

TEST_F(V5Nodes, TheChainEndsAtAMissingKeyOrAtANodeAlreadyWalked) {
  Objects req = chain({"ValUseV5Obj", "ValCreateV5Obj"});
  req["n1"]["NEXT_OP"] = "n0";
  req["late"] = {{"OPERATION", "odd"}};
  Result r;
  Objects out = run(req, &r);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["n0"]["VALIDATE_SUCCESS"], "1");
  EXPECT_EQ(out["n1"]["VALIDATE_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["late"].count("VALIDATE_SUCCESS"), 0u) << "not in the chain";

  req["n1"]["NEXT_OP"] = "gone";
  req["n0"]["OPERATION"] = "odd";
  out = run(req, &r);
  EXPECT_EQ(out["n1"]["VALIDATE_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "0") << "the nodes before the missing key decide";

  out = run({{"ROOT", {{"NEXT_OP", ""}}}}, &r);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1") << "no node";
  out = run({{"n0", {{"OPERATION", "odd"}}}}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out.count("ROOT"), 0u);
  EXPECT_EQ(out["n0"].count("VALIDATE_SUCCESS"), 0u) << "no ROOT: nothing validated";
}

TEST_F(V5Nodes, ARequestThatCannotBeJudgedGetsNoAnswer) {
  // A node of its operation alone, without a CATIA version, has no node set to send: the
  // exit's stub refuses (10), which the message's stub hands its sender as mfail.
  writeFile("ux", "/x/v.vyd", {{"ROOT", {{"NEXT_OP", "a"}}}, {"a", {{"OPERATION", "ValUseV5Obj"}, {"NEXT_OP", ""}}}});
  const std::string before = bytes(ux_, "/x/v.vyd");
  Result r = send(_x3ValidateV5Nodes, {"/x/v.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 10);
  EXPECT_EQ(bytes(ux_, "/x/v.vyd"), before);

  // An exit's failing status reaches the message as mfail: no node is answered.
  // Site row: a default exit that fails has no real cause.
  site_.replace("x0WkBnchx3ValCreateV5Obj", [](void**) -> PLTstatus { return 7; });
  writeFile("ux", "/x/v.vyd", chain({"ValUseV5Obj", "ValCreateV5Obj"}));
  const std::string chained = bytes(ux_, "/x/v.vyd");
  r = send(_x3ValidateV5Nodes, {"/x/v.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.mfail, 0);
  EXPECT_EQ(bytes(ux_, "/x/v.vyd"), chained);

  // No server-side name: nothing read or written.
  r = send(_x3ValidateV5Nodes, {""});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(currentWindow(), wbWindow_) << "the CATIA window stays current";
}

}  // namespace
