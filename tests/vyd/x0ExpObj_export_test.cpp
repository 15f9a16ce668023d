// The supplier export: the launched workbench written into the transfer directory with its
// ticket, the directory cleaned of an earlier export's CATIA files first, the structure
// kept on the session object the user named; and the refusals before anything is stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "supplier_fixture.h"
#include "sysutil/sys_objset_form.h"

namespace {

using sessntest::Objects;
using suppliertest::V;
namespace fs = std::filesystem;

// Each test calls start, sets the directory through prefer where it varies, queues the dialog's
// reply with answer and then calls run. Status and mfail are judged apart, since a refusal still
// returns status 0 and reports itself in mfail alone. What a run did is read from three places:
// the files in the transfer directory, the message identifiers shown, and the sessions stored
// under the entered name.
class Export : public suppliertest::SupplierTest {};

TEST_F(Export, TheStructureAndItsTicketGoToTheTransferDirectoryAndTheSession) {
  start("/data/xfer");
  for (const char* dir : {"/data/xfer", "/data/xfer/"}) {
    SCOPED_TRACE(dir);
    prefer(dir);
    // The suffix counts inside a name too: .model in old.model.bak is followed by a dot, so the
    // file goes, while in a.modeling an i follows and the file stays.
    touch("old.model.bak");
    touch("x.CATPart");
    touch("a.modeling");
    touch("notes.txt");
    fs::create_directories(ux_ + "/data/xfer/sub.CATProduct");
    // Seeded with an object the workbench does not have, so that its absence later proves a
    // replacement and not a merge.
    writeFile("ux", "/data/xfer/sVYDstructure", {{"OLD", {{"A", "b"}}}});
    // Each pass enters its own name, S-/data/xfer and then S-/data/xfer/, because a second session
    // of the same name would make the export fail.
    const std::string name = std::string("S-") + dir;
    answer(name.c_str());
    Run r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    EXPECT_FALSE(there("old.model.bak"));
    EXPECT_FALSE(there("x.CATPart"));
    EXPECT_TRUE(there("a.modeling")) << "a letter follows the suffix";
    EXPECT_TRUE(there("notes.txt"));
    EXPECT_TRUE(there("sub.CATProduct")) << "only regular files go";

    Objects file = readFile("ux", "/data/xfer/sVYDstructure");
    EXPECT_EQ(file.count("OLD"), 0u) << "the previous file is replaced";
    ASSERT_EQ(file.count("ROOT"), 1u);
    auto found = sessions(name.c_str());
    ASSERT_EQ(found.size(), 1u);
    ObjectPtr s = found[0];
    const auto& t = file["TICKET"];
    EXPECT_EQ(t.at("EXPSESSION_OBID"), text(s, "OBID"));
    // On the second pass the expected value is /data/xfer//, as a separator already there is not
    // taken into account.
    EXPECT_EQ(t.at("TRANSMAP"), std::string(dir) + "/") << "one separator always appended";
    EXPECT_EQ(t.at("CREATOR"), text(s, "Creator"));
    EXPECT_EQ(t.at("CREATIONDATE"), text(s, "CreationDate"));
    EXPECT_EQ(t.at("HOST"), "ux");
    EXPECT_EQ(text(s, "x1TargetCATIASystem"), "V4") << "the dialog came preset";
    EXPECT_EQ(text(s, "x1CatV5Support"), "-");
    EXPECT_FALSE(text(s, "x0ExportDate").empty());
    SetOfStrings kept = nullptr;
    ASSERT_EQ(objListGetList(s, "x0ObjMgrSet", &kept), 0);
    // The session holds the structure as a list of strings, so it is turned back into objects
    // before the comparison, which covers the ticket as well.
    sysObjSet* back = vydut_conv_strlist_to_objmgr(kept);
    EXPECT_EQ(exchtest::objects(back), file) << "the session keeps what the file holds";
    sys_objset_rm(&back);  // the list stays the object's
    for (ObjectPtr o : found) objDispose(o);
    EXPECT_EQ(plttest::windowEvents().back(), "activate");
  }
}

TEST_F(Export, RefusalsEndBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    const char* dir;
    const char* cache;
    const char* shown;  // nullptr: nothing shown
    bool dialog;        // the session was created
  } cases[] = {
      {"release cache", "/data/xfer", "x1RelCaBoth", "91x0ExpObj010", false},
      {"no directory", "", nullptr, "23x0ExpObj004", false},
      {"relative directory", "data/xfer", nullptr, nullptr, false},
      {"dotted directory", "/data/../xfer", nullptr, nullptr, false},
      {"missing directory", "/data/none", nullptr, "23x0ExpObj005", false},
  };
  start("/data/xfer");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefer(c.dir, c.cache);
    answer("S-2");
    // The shown identifiers pile up over the cases, so each case compares only those added after
    // this count.
    const size_t before = shownIds().size();
    Run r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 1001);
    EXPECT_EQ(shownSince(before), c.shown ? V{c.shown} : V{});
    EXPECT_FALSE(there("sVYDstructure"));
    // A stored session would mean the dialog had run, so the zero places the refusal before it.
    EXPECT_EQ(sessionCount("S-2"), 0u);
    EXPECT_EQ(plttest::windowEvents().back(), "activate");
    // Left in the queue, this answer would be taken by the next dialog of that class.
    string unused = nullptr;  // a refusal before the dialog leaves its answer queued
    uiTakeAnswer("x1EOCre", &unused);
    nlsStrFree(unused);
  }
}

TEST_F(Export, TheReleaseCacheOffOrEmptyLetsTheExportRun) {
  start("/data/xfer");
  for (const char* cache : {"No", ""}) {
    prefer("/data/xfer", cache);
    // The file of the former pass would satisfy the check below even if this run wrote nothing.
    fs::remove(ux_ + "/data/xfer/sVYDstructure");
    answer((std::string("S-3") + cache).c_str());
    EXPECT_EQ(run().mfail, 0) << cache;
    EXPECT_TRUE(there("sVYDstructure")) << cache;
  }
}

TEST_F(Export, TwoSessionsOfTheEnteredNameFailAfterTheDialog) {
  start("/data/xfer");
  answer("S-4");
  ASSERT_EQ(run().mfail, 0);
  fs::remove(ux_ + "/data/xfer/sVYDstructure");
  // This run's dialog stores another S-4 beside the first, so the name no longer picks out a
  // single session.
  answer("S-4");
  Run r = run();
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(sessionCount("S-4"), 2u) << "the session the dialog stored stays";
  EXPECT_FALSE(there("sVYDstructure"));
}

TEST_F(Export, ACancelledDialogEndsWithItsCode) {
  start("/data/xfer");
  Run r = run();  // no answer queued: the user closes the dialog
  EXPECT_EQ(r.status, 0);
  // The dialog's own code comes through in mfail, distinct from the 1001 of the refusals.
  EXPECT_EQ(r.mfail, 1176);
  EXPECT_FALSE(there("sVYDstructure"));
  EXPECT_EQ(plttest::windowEvents().back(), "activate");
}

TEST_F(Export, WithoutWorkbenchObjectNothingIsWritten) {
  start("/data/xfer");
  integer mfail = -1;
  // Deleted only after start, so the dialog still runs and the failure comes after its session is
  // stored.
  ASSERT_EQ(_g3GlobPtrDel("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &mfail), 0);
  answer("S-6");
  Run r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_FALSE(there("sVYDstructure"));
  EXPECT_EQ(sessionCount("S-6"), 1u) << "the session the dialog stored stays, without structure";
}

TEST_F(Export, AnExchangeHostOfNoKnownTypeStoresNothing) {
  // The directory exists on this host, so the message, the same one a missing directory gives,
  // must come from the host's type.
  fs::create_directories(dir_ + "/hosts/bare/data/xfer");
  start("/data/xfer", nullptr, "VYD_EXCHG_HOST=bare\n");
  answer("S-7");
  const size_t before = shownIds().size();
  Run r = run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001) << "no separator, no relative location: not a success";
  EXPECT_EQ(shownSince(before), V{"23x0ExpObj005"});
  EXPECT_FALSE(fs::exists(dir_ + "/hosts/bare/data/xfer/sVYDstructure"));
  auto found = sessions("S-7");
  // Unlike the missing directory, which is refused before the dialog, this failure leaves the
  // dialog's session behind.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(text(found[0], "x0ExportDate"), "") << "the session has no structure";
  for (ObjectPtr o : found) objDispose(o);
}

}  // namespace
