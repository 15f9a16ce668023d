// The supplier import: a structure exported to the transfer directory comes back with the
// supplier's change flags; the import finds its export session by the ticket, hands the
// structure to CATIA by the road the pending request opened, and records the import date
// and the change lists. The workbench is emptied first, whatever the import comes to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "intake_fixture.h"
#include "supplier_fixture.h"

namespace {

using sessntest::Objects;
using suppliertest::V;
namespace fs = std::filesystem;

const std::string kSender = VYD_BIN_DIR "/VYDSender";

class SupplierImport : public suppliertest::SupplierTest {
 protected:
  void SetUp() override {
    SupplierTest::SetUp();
    orders_ = dir_ + "/orders.txt";
    setenv("VYD_ORDER_RECORD", orders_.c_str(), 1);
    setenv("VYD_CAT_ENV_SCRIPT", kSender.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VYD_ORDER_RECORD");
    unsetenv("VYD_CAT_ENV_SCRIPT");
    SupplierTest::TearDown();
  }
  // An export made for `target`, its file given back as `change` leaves it, and the
  // workbench waiting with `pending`. The session's OBID.
  template <typename Change>
  std::string exported(const char* name, const char* target, const char* pending, Change change) {
    if (!started_) start("/data/xfer");
    started_ = true;
    prefer("/data/xfer", nullptr, target);
    answer(name);
    EXPECT_EQ(run().mfail, 0);
    name_ = name;
    auto found = sessions(name);
    EXPECT_EQ(found.size(), 1u);
    const std::string obid = found.empty() ? "" : text(found[0], "OBID");
    for (ObjectPtr o : found) objDispose(o);
    Objects file = readFile("ux", "/data/xfer/sVYDstructure");
    change(file);
    writeFile("ux", "/data/xfer/sVYDstructure", file);
    putVar("x0WBInfo", "g0AcceptToCatia", "+");
    putVar("g0Comm", "g0CommStatus", pending);
    return obid;
  }
  // The supplier's flags on a product and a position of the database.
  void flagChanges(Objects& file) {
    product_ = stored("x0CatPrd", {{"Name", "changed product"}});
    rel_ = stored("AssmStrc", {{"g0InstanceName", "inst.1"}});
    file["ROOT"]["PRODUCT"] = "{P1}";
    file["ROOT"]["SUBASSRELATIONS"] = "{O1}";
    file["P1"] = {{"ID", product_}, {"CLASSNAME", "x0CatPrd"}, {"S_VYD_CHANGED_PRD", "1"}};
    file["O1"] = {{"SUBASSRELATIONS", "{C1}"}, {"NHA_ID", rel_}, {"S_VYD_CHANGED_POS", "1"}};
    file["C1"] = {};
  }
  std::string stored(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    const std::string obid = text(o, "OBID");
    objDispose(o);
    return obid;
  }
  static Run import() {
    Run r;
    r.status = _x3sVydImport("x0ExpObj", 0, "x0ExpObj", &r.mfail);
    return r;
  }
  ObjectPtr session() const {
    auto found = sessions(name_.c_str());
    EXPECT_EQ(found.size(), 1u);
    for (size_t i = 1; i < found.size(); ++i) objDispose(found[i]);
    return found.empty() ? nullptr : found[0];
  }
  static V list(ObjectPtr o, const char* a) {
    SetOfStrings l = nullptr;
    objListGetList(o, a, &l);
    V out;
    for (int i = 0; i < low_set_size(l); ++i) out.push_back(low_set_get_str(l, i));
    return out;
  }
  static int rows(ObjectPtr o) {
    int n = -1;
    objGetTableSize(o, "x0ChangedPosTable", &n);
    return n;
  }
  std::string orders() const { return exchtest::slurp(orders_); }
  static bool rootShown() {
    ObjectPtr root = nullptr;
    integer mfail = -1;
    _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "WbRootItem", &root, &mfail);
    objDispose(root);
    return root != nullptr;
  }
  std::string orders_, product_, rel_, name_;
  bool started_ = false;
};

TEST_F(SupplierImport, TheReturnedStructureIsRecordedAndHandedOnByTarget) {
  struct Case {
    const char* target;
    const char* orders;  // what the V5 order program received
  } cases[] = {{"V5", "order 1\n[SVYD_Import_CMD]\n"}, {"V3", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    exported(c.target, c.target, "UNDEFINED_STATUS", [&](Objects& f) { flagChanges(f); });
    fs::remove(orders_);
    const size_t before = shownIds().size();
    Run r = import();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_EQ(orders(), c.orders);
    ObjectPtr s = session();
    EXPECT_FALSE(text(s, "x0ImportDate").empty());
    EXPECT_EQ(list(s, "x0ChangedPrdList").size(), 1u);
    EXPECT_EQ(rows(s), 1) << "a position without workbench item is listed all the same";
    string inst = nullptr;
    objGetTableAttribute(s, "x0ChangedPosTable", 0, "g0InstanceName", &inst);
    EXPECT_STREQ(inst, "inst.1");
    objDispose(s);
    const V shown = shownSince(before);
    EXPECT_EQ(shown.front(), "23x0WkBnch039");
    EXPECT_EQ(shown.back(), "23x0WkBnch040");
    EXPECT_EQ(pending(), "UNDEFINED");
    EXPECT_EQ(plttest::windowEvents().back(), "activate");
  }
}

// CATIA V4 asked to re-read its assembly: the files are copied into its exchange map and
// the structure answers the listener's request.
TEST_F(SupplierImport, AReReadOfCatiaV4IsAnsweredToTheListener) {
  intaketest::AnswerListener listener;
  exported("S-1", "V4", "ASSEMBLY_REREAD", [&](Objects& f) { flagChanges(f); });
  putVar("g0Comm", "g0LstnrHostIpAdr", "127.0.0.1");
  putVar("g0Comm", "g0LstnrPort", std::to_string(listener.port).c_str());
  sysObjSet* cmd = exchtest::objset({{"COMMAND", {{"EXMAP", "/x"}}}});
  integer mfail = -1;
  ASSERT_EQ(x7StoreExchngMapInCom(cmd, &mfail), 0);
  sys_objset_rm(&cmd);
  Run r = import();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(listener.answers(), V{"100 VYD_SELECT_OK"});
  EXPECT_EQ(orders(), "");
  ObjectPtr s = session();
  EXPECT_FALSE(text(s, "x0ImportDate").empty());
  EXPECT_EQ(rows(s), 1);
  objDispose(s);
  EXPECT_EQ(pending(), "UNDEFINED");
}

// Without a pending request CATIA V4 is called by the request handshake; a CATIA host that
// cannot be reached ends the import with the handshake's failure, nothing recorded.
TEST_F(SupplierImport, WithoutRequestCatiaV4IsCalledByTheHandshake) {
  exported("S-1", "V4", "UNDEFINED", [](Objects&) {});
  const size_t before = shownIds().size();
  Run r = import();
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.mfail, 0);
  const V shown = shownSince(before);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "23x0WkBnch033"), shown.end()) << ::testing::PrintToString(shown);
  ObjectPtr s = session();
  EXPECT_EQ(text(s, "x0ImportDate"), "");
  objDispose(s);
  EXPECT_EQ(pending(), "UNDEFINED");
}

TEST_F(SupplierImport, WithoutFlagsOnlyTheDateChanges) {
  exported("S-1", "V5", "UNDEFINED", [](Objects&) {});
  ObjectPtr s = session();
  objListAdd(s, "x0ChangedGeoList", "earlier");
  integer mfail = -1;
  ASSERT_EQ(_UpdateDbObjectAtClass(nullptr, 0, s, &mfail), 0);
  objDispose(s);
  Run r = import();
  EXPECT_EQ(r.mfail, 0);
  s = session();
  EXPECT_FALSE(text(s, "x0ImportDate").empty());
  EXPECT_EQ(list(s, "x0ChangedGeoList"), V{"earlier"}) << "a list without changes of its kind stays";
  objDispose(s);
}

TEST_F(SupplierImport, RefusalsLeaveTheWorkbenchCleared) {
  struct Case {
    const char* name;
    const char* pending;
    void (*change)(Objects&);
    void (*after)();  // what the user changed since the export
    const char* shown;
    integer mfail;
    const char* pendingAfter;
  } cases[] = {
      {"settings differ", "UNDEFINED", [](Objects&) {}, [] { prefer("/data/xfer", nullptr, "V4"); }, "23x0ExpObj010",
       1001, "UNDEFINED"},
      {"no ticket", "UNDEFINED", [](Objects& f) { f.erase("TICKET"); }, [] {}, "23x0ExpObj001", 0, "UNDEFINED"},
      {"unknown session", "UNDEFINED", [](Objects& f) { f["TICKET"]["EXPSESSION_OBID"] = "gone"; }, [] {},
       "23x0ExpObj002", 1001, "UNDEFINED"},
      {"location outside", "UNDEFINED", [](Objects& f) { f["X"] = {{"EXTERNAL_LOCATION", "../x"}}; }, [] {},
       "23x0WkBnch028", 1001, "UNDEFINED"},
      {"a request the import cannot answer", "ASSEMBLY_USEPDMSTRUCTURE", [](Objects&) {}, [] {}, "23x0ExpObj003", 0, "UNDEFINED"},
      {"transfers not accepted", "UNDEFINED", [](Objects&) {}, [] { putVar("x0WBInfo", "g0AcceptToCatia", "-"); },
       "23x0WkBnch003", 0, "UNDEFINED"},
      {"no transfer directory", "UNDEFINED_STATUS", [](Objects&) {}, [] { prefer("", nullptr, "V5"); },
       "23x0ExpObj004", 1001, "UNDEFINED_STATUS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (started_ && !rootShown()) launch();  // the workbench the last case emptied, open again
    exported(c.name, "V5", c.pending, c.change);
    c.after();
    ASSERT_TRUE(rootShown());
    fs::remove(orders_);
    const size_t before = shownIds().size();
    Run r = import();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, c.mfail);
    const V shown = shownSince(before);
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.shown), shown.end()) << ::testing::PrintToString(shown);
    EXPECT_EQ(pending(), c.pendingAfter);
    EXPECT_EQ(orders().find("SVYD_Import_CMD"), std::string::npos) << "nothing handed on";
    ObjectPtr s = session();
    EXPECT_EQ(text(s, "x0ImportDate"), "");
    objDispose(s);
    EXPECT_FALSE(rootShown()) << "the workbench is emptied first";
    EXPECT_EQ(plttest::windowEvents().back(), "activate");
  }
}

// With no workbench there is nothing to empty: the import goes on to what it finds in the
// transfer directory (the stored session launches a workbench when it opens).
TEST_F(SupplierImport, WithoutAWorkbenchTheImportGoesOn) {
  open();
  fs::create_directories(ux_ + "/data/xfer");
  struct Case {
    const char* name;
    bool closed;  // a workbench launched and deleted, else none ever
    const char* dir;
    const char* shown;
    integer mfail;
  } cases[] = {
      {"no transfer directory", false, "", "23x0ExpObj004", 1001},
      {"no ticket", false, "/data/xfer", "23x0ExpObj001", 0},
      {"no ticket, the workbench deleted", true, "/data/xfer", "23x0ExpObj001", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.closed) {
      launch();
      integer mfail = -1;
      ASSERT_EQ(_g3GlobPtrDel("g0GenWB", 0, "g0GenWB", "x0WkBnch", &mfail), 0);
    }
    prefer(c.dir, nullptr, "V5");
    writeFile("ux", "/data/xfer/sVYDstructure", {{"ROOT", {{"PRODUCT", "{P1}"}}}, {"P1", {{"ID", "x"}}}});
    const size_t before = shownIds().size();
    Run r = import();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, c.mfail);
    EXPECT_EQ(shownSince(before), V{c.shown});
    EXPECT_EQ(plttest::windowEvents().back(), "activate");
  }
}

TEST_F(SupplierImport, SettingsThatDifferNameTheSessionsValues) {
  exported("S-1", "V5", "UNDEFINED", [](Objects&) {});
  prefer("/data/xfer", nullptr, "V4");
  ASSERT_EQ(import().mfail, 1001);
  const auto texts = shownTexts();
  const auto& t = texts.back();
  EXPECT_EQ(t.id, "23x0ExpObj010");
  EXPECT_EQ(t.kind, 0);
  for (const char* want : {"TARGNAME=Target CATIA system", "TARGVAL=V5", "V5SUP=CATIA V5 support", "V5SUPVAL=-",
                           "V5PRDSUP=CATIA V5 product support", "V5PRDSUPVAL=+"})
    EXPECT_NE(t.inserts.find(want), std::string::npos) << want << " in " << t.inserts;
}

}  // namespace
