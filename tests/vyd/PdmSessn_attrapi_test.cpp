// The attribute interface through its stubs: a value read and written on an object, a
// relation occurrence and a model position through the site's exits, the value file byte
// for byte, and the requests that end without answer.
#include <gtest/gtest.h>

#include <string>

#include "exits_fixture.h"
#include "sessn_fixture.h"
#include "support/sitetable.h"

namespace {

using exits::arg;
using sessntest::Objects;
using sessntest::Result;
using sessntest::Stub;
using sessntest::WorkbenchTest;

// The site's store of one value per target, and what each exit was handed.
struct Site {
  std::string value = "a first line\nand a second";
  bool none = false;  // the get returns no value
  std::string seen;
};
Site& site() {
  static Site s;
  return s;
}

std::string list(SetOfStrings s) {
  std::string out = "[";
  for (int i = 0; i < low_set_size(s); ++i) out += std::string(i ? "," : "") + low_set_get_str(s, i);
  return out + "]";
}
const char* text(const char* s) { return s ? s : "<none>"; }

// The head of each exit (what comes before the lists) and the lists, kept as one line.
void keep(const char* exit, const std::string& head, void** a, int lists) {
  site().seen += std::string(exit) + head + ":" + list(arg<SetOfStrings>(a, lists)) + list(arg<SetOfStrings>(a, lists + 1)) +
                 list(arg<SetOfStrings>(a, lists + 2)) + ":" + arg<PLTconstString>(a, lists + 3) + "\n";
}
PLTstatus get(void** a, int lists) {
  if (!site().none) *arg<string*>(a, lists + 4) = nlsStrDup(site().value.c_str());
  *arg<string*>(a, lists + 5) = nlsStrDup("RC-get");
  *arg<integer*>(a, lists + 6) = 0;
  return 0;
}
PLTstatus put(void** a, int lists) {
  site().value = arg<PLTconstString>(a, lists + 4);
  *arg<integer*>(a, lists + 6) = 0;
  return 0;
}
PLTstatus getObject(void** a) {
  keep("object", "", a, 1);
  return get(a, 1);
}
PLTstatus putObject(void** a) {
  keep("object put", "", a, 1);
  return put(a, 1);
}
PLTstatus getRel(void** a) {
  keep("relation", std::string("(") + text(arg<PLTconstString>(a, 1)) + "," + text(arg<PLTconstString>(a, 2)) + ")", a, 3);
  return get(a, 3);
}
PLTstatus putRel(void** a) {
  keep("relation put", std::string("(") + text(arg<PLTconstString>(a, 1)) + ")", a, 3);
  return put(a, 3);
}
PLTstatus getPos(void** a) {
  keep("position", std::string("(") + text(arg<PLTconstString>(a, 1)) + ")", a, 2);
  return get(a, 2);
}
PLTstatus putPos(void** a) {
  keep("position put", "", a, 2);
  return put(a, 2);
}

class AttributeApi : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    site() = Site{};
    const std::pair<const char*, methodPtr_t> rows[] = {
        {"x0WkBnchx3GetAttValueForObject", getObject}, {"x0WkBnchx3PutAttValueForObject", putObject},
        {"x0WkBnchx3GetAttValueForRelObj", getRel},    {"x0WkBnchx3PutAttValueForRelObj", putRel},
        {"x0WkBnchx3GetAttValueForPosObj", getPos},    {"x0WkBnchx3PutAttValueForPosObj", putPos}};
    for (const auto& [key, row] : rows) site_.replace(key, row);
  }
  // A request on a chain of two objects; `first` adds slots to the first.
  Objects request(const std::map<std::string, std::string>& first, const char* datafile = "/x/value.txt") {
    Objects req = {{"COMMAND", {{"DATA", "o1"}, {"ATTRIBUTE_NAME", "Weight"}}},
                   {"o1", {{"OBID", "id1"}, {"DB_NAME", "db1"}, {"CLASSNAME", "Part"}, {"DATA", "o2"}}},
                   {"o2", {{"OBID", "id2"}, {"CLASSNAME", "Part"}, {"DOCREL_ID", "ignored"}}}};
    if (datafile) req["COMMAND"]["DATAFILE"] = datafile;
    for (const auto& [k, v] : first) req["o1"][k] = v;
    return req;
  }
  Objects run(Stub stub, const Objects& req, Result* r) {
    writeFile("ux", "/x/a.vyd", req);
    *r = send(stub, {"/x/a.vyd"});
    return readFile("ux", "/x/a.vyd");
  }
  plttest::SiteTable site_;
};

TEST_F(AttributeApi, AValueGoesOutAndComesBackUnchangedOnEachTarget) {
  storeWorkbenchObject();
  struct Case {
    const char* name;
    Stub get, put;
    std::map<std::string, std::string> first;
    const char* seen;
  } cases[] = {
      {"object", _x3GetPartAttributeApi, _x3PutPartAttributeApi, {},
       "object:[id1,id2][db1,][Part,Part]:Weight\nobject put:[id1,id2][db1,][Part,Part]:Weight\n"},
      {"relation", _x3GetRelAttributeApi, _x3PutRelAttributeApi, {{"INSTANCE_NAME", "i.1"}, {"MATRIX_INDEX", "4"}, {"DOCREL_ID", ""}},
       "relation(i.1,4):[id1,id2][db1,][Part,Part]:Weight\nrelation put(i.1):[id1,id2][db1,][Part,Part]:Weight\n"},
      {"position", _x3GetRelAttributeApi, _x3PutRelAttributeApi, {{"INSTANCE_NAME", "i.1"}, {"DOCREL_ID", "pos7"}},
       "position(i.1):[pos7,id2][db1,][Part,Part]:Weight\nposition put:[pos7,id2][db1,][Part,Part]:Weight\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site() = Site{};
    const std::string other = otherWindow();
    Result r;
    Objects out = run(c.get, request(c.first), &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_TRUE(r.outputNull);
    EXPECT_EQ(bytes(ux_, "/x/value.txt"), "a first line\nand a second\n");
    EXPECT_EQ(out["COMMAND"]["VALUE_LENGTH"], "25");
    EXPECT_EQ(out["COMMAND"]["RETURN_CODE"], "RC-get");
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
    EXPECT_EQ(currentWindow(), other) << "restored after the answer";
    site().value.clear();
    out = run(c.put, request(c.first), &r);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(site().value, "a first line\nand a second") << "the lines joined as they were written";
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
    EXPECT_EQ(out["COMMAND"].count("RETURN_CODE"), 0u);
    EXPECT_EQ(site().seen, c.seen);
  }
}

TEST_F(AttributeApi, AnEmptyValueOrNoneAndAnEmptyValueFile) {
  storeWorkbenchObject();
  site().value = "";
  Result r;
  Objects out = run(_x3GetPartAttributeApi, request({}), &r);
  EXPECT_EQ(bytes(ux_, "/x/value.txt"), "\n");
  EXPECT_EQ(out["COMMAND"]["VALUE_LENGTH"], "0");

  site().none = true;
  out = run(_x3GetPartAttributeApi, request({}, nullptr), &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1") << "no value needs no value file";
  EXPECT_EQ(out["COMMAND"].count("VALUE_LENGTH"), 0u);
  EXPECT_EQ(out["COMMAND"]["RETURN_CODE"], "RC-get");

  site().seen.clear();
  exchtest::spit(ux_ + "/x/empty.txt", "");
  out = run(_x3PutPartAttributeApi, request({}, "/x/empty.txt"), &r);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(site().seen, "") << "no line: no exit";
}

TEST_F(AttributeApi, RequestsThatEndWithoutAnswer) {
  storeWorkbenchObject();
  site().none = false;
  struct Case {
    const char* name;
    Stub stub;
    Objects req;
    PLTstatus status;
    integer mfail;
  } cases[] = {
      {"a value without value file", _x3GetPartAttributeApi, request({}, ""), 0, 0},
      {"a put without value file", _x3PutPartAttributeApi, request({}, nullptr), 0, 0},
      {"a value file that cannot be read", _x3PutPartAttributeApi, request({}, "/x/missing.txt"), 0, 0},
      {"a relation without instance name", _x3GetRelAttributeApi, request({}), 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("ux", "/x/a.vyd", c.req);
    const std::string before = bytes(ux_, "/x/a.vyd");
    Result r = send(c.stub, {"/x/a.vyd"});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.mfail, c.mfail);
    EXPECT_EQ(bytes(ux_, "/x/a.vyd"), before);
    EXPECT_EQ(currentWindow(), wbWindow_) << "not restored";
  }
}

TEST_F(AttributeApi, WithoutWorkbenchObjectOnlyTheRelationMessagesAnswer) {
  integer mfail = -1;
  _g3GlobPtrDel("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &mfail);
  Result r;
  Objects out = run(_x3GetPartAttributeApi, request({}), &r);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u);
  out = run(_x3GetRelAttributeApi, request({{"INSTANCE_NAME", "i"}}), &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
}

}  // namespace
