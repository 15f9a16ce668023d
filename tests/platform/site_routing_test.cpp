// Site replacement in routing: a site's lookup is asked before the deliverables' at each
// class, so the nearest class still wins; the parent flag from a site row climbs past the
// default it replaced; a site subclass answers for itself only; and the routing cache
// hears every registration.
#include <string>

#include "support/plthome.h"
#include "support/sitetable.h"

namespace {

using plttest::TestRow;

// The small methods below write their label here when they run, and send resets it, dispatches a
// message and returns it, so a test learns which class's row the routing chose. origin asks the
// resolver the same question without running anything. Deliverable rows are registered once per
// test, while site rows live in a local SiteTable.
std::string who;  // the entry that ran last

PLTstatus record(const char* name) {
  who = name;
  return 0;
}
PLTstatus binDefault(void**) { return record("g0GenBin default"); }
PLTstatus modDefault(void**) { return record("g0GenMod default"); }
PLTstatus fileDefault(void**) { return record("x0CTFile default"); }
PLTstatus siteMod(void**) { return record("g0GenMod site"); }
PLTstatus siteSub(void**) { return record("siteFile site"); }
// A site row that passes on with the parent flag, naming its own class.
PLTstatus siteModToParent(void** args) {
  PLTstatus mstat = -1;
  // The 1 is the parent flag. With its own class named, the search starts above g0GenMod; without
  // the flag it would find this same row again.
  PLTstatus st = msgSend("x3Probe", "g0GenMod", nullptr, nullptr, 1, nullptr, 0, 0, 0, args, nullptr, 1, &mstat);
  // A routing failure comes first; otherwise the status of the method reached is passed on.
  return st ? st : mstat;
}

// Each key is a class name followed directly by a message name. x0CTFile has a row for x3Own but
// none for x3Probe, so the same class can show both a direct hit and a climb.
const TestRow kDeliverable[] = {{"g0GenBinx3Probe", binDefault},
                                {"g0GenModx3Probe", modDefault},
                                {"x0CTFilex3Own", fileDefault},
                                {"g0GenModx3Own", modDefault}};
PLTstatus deliverable(char* k, methodPtr_t* e) { return plttest::lookupIn(kDeliverable, k, e); }

class SiteRouting : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema("class siteFile x0CTFile persistent\n");
    openHome();
    // Registered after the home is open and before any message is sent.
    registerLookup(deliverable);
    who.clear();
  }
  // Runs a class message (receiver only) and answers who ran.
  std::string send(const char* msg, const char* cls, ObjectPtr obj = nullptr) {
    // Cleared to a known word so that a label from an earlier send cannot pass for this one.
    who = "nothing";
    PLTstatus mstat = -1;
    const char* receiver = cls;
    // The single argument is the object or the class name, and the type code below must switch
    // with it. With an object, msgSend gets no class name and routes by the object.
    void* args[] = {obj ? static_cast<void*>(&obj) : static_cast<void*>(&receiver)};
    int types[] = {obj ? 0x10B : 0x105};
    PLTstatus st = msgSend(msg, obj ? nullptr : cls, nullptr, nullptr, 0, obj, 0, 0, 0, args, types, 1, &mstat);
    return st ? "status " + std::to_string(st) : who;
  }
  // Answers -1 when nothing resolves.
  static int origin(const char* msg, const char* cls) {
    methodPtr_t e = nullptr;
    int o = -1;
    return msgResolveOrigin(msg, cls, 0, nullptr, &e, nullptr, &o) == 0 ? o : -1;
  }
};

TEST_F(SiteRouting, ASiteRowReplacesTheDefaultOfItsClassAndTheNearestClassStillWins) {
  plttest::SiteTable site;
  site.replace("g0GenModx3Probe", siteMod);
  site.replace("g0GenModx3Own", siteMod);
  struct Case {
    const char* msg;
    const char* cls;
    const char* reached;
    int origin;
  } cases[] = {
      {"x3Probe", "g0GenMod", "g0GenMod site", PLT_ROUTE_SITE},
      {"x3Probe", "x0CTMod", "g0GenMod site", PLT_ROUTE_SITE},  // below, without a row of its own
      {"x3Probe", "g0GenBin", "g0GenBin default", PLT_ROUTE_LIBRARY},
      {"x3Own", "x0CTFile", "x0CTFile default", PLT_ROUTE_LIBRARY},  // a nearer default stays
      {"x3Own", "g0GenMod", "g0GenMod site", PLT_ROUTE_SITE},
      {"DoCreatePost", "x0CTFile", "nothing", PLT_ROUTE_PLATFORM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.msg) + " to " + c.cls);
    EXPECT_EQ(origin(c.msg, c.cls), c.origin);
    // The platform's own method would not write to who, so for that row only the origin is
    // compared.
    if (c.origin != PLT_ROUTE_PLATFORM) {
      EXPECT_EQ(send(c.msg, c.cls), c.reached);
    }
  }
  methodPtr_t e = nullptr;
  string at = nullptr;
  ASSERT_EQ(msgResolve("x3Probe", "x0CTMod", 0, nullptr, &e, &at), 0);
  EXPECT_EQ(e, &siteMod);
  // The class reported is the one that owns the row, not x0CTMod where the search began.
  EXPECT_STREQ(at, "g0GenMod");
}

TEST_F(SiteRouting, TheParentFlagFromASiteRowReachesTheParentClassNotTheReplacedDefault) {
  plttest::SiteTable site;
  site.replace("g0GenModx3Probe", siteModToParent);
  // x0CTMod climbs to the site row at g0GenMod, which passes on to g0GenBin. Reaching "g0GenMod
  // default" would mean the replaced row was still in the chain.
  EXPECT_EQ(send("x3Probe", "x0CTMod"), "g0GenBin default");
}

TEST_F(SiteRouting, RegisteringAndUnregisteringReachTheCachedWalks) {
  EXPECT_EQ(send("x3Probe", "x0CTMod"), "g0GenMod default");
  EXPECT_EQ(send("x3Probe", "x0CTMod"), "g0GenMod default");  // now from the cache
  {
    plttest::SiteTable site;
    site.replace("g0GenModx3Probe", siteMod);
    EXPECT_EQ(send("x3Probe", "x0CTMod"), "g0GenMod site");
    site.restore("g0GenModx3Probe");
    EXPECT_EQ(send("x3Probe", "x0CTMod"), "g0GenMod default");
    // Put back so that the table still holds a row when the block ends; otherwise the check after
    // it would prove nothing about the table's removal.
    site.replace("g0GenModx3Probe", siteMod);
    EXPECT_EQ(send("x3Probe", "x0CTMod"), "g0GenMod site");
  }
  EXPECT_EQ(send("x3Probe", "x0CTMod"), "g0GenMod default") << "the table is gone with its rows";
  // No class on the way up has a row for x3None, which gives status 20.
  EXPECT_EQ(send("x3None", "x0CTMod"), "status 20");
  msgUnregisterGetMethodPtr(deliverable);
  EXPECT_EQ(send("x3Probe", "x0CTMod"), "status 20") << "a cached answer outlived its lookup";
  // The failed search just before must not stick either: once the lookup is back, the same message
  // is answered again.
  msgRegisterGetMethodPtr(deliverable);
  EXPECT_EQ(send("x3Probe", "x0CTMod"), "g0GenMod default");
}

TEST_F(SiteRouting, ASiteSubclassAnswersForItselfOnly) {
  plttest::SiteTable site;
  site.replace("siteFilex3Probe", siteSub);
  ObjectPtr mine = nullptr, other = nullptr;
  ASSERT_EQ(objNew("siteFile", &mine), 0);
  ASSERT_EQ(objNew("x0CTFile", &other), 0);
  EXPECT_EQ(send("x3Probe", nullptr, mine), "siteFile site");
  EXPECT_EQ(send("x3Probe", "siteFile"), "siteFile site");
  // The search only climbs, so an x0CTFile object never sees the row of its subclass siteFile and
  // goes up to g0GenMod.
  EXPECT_EQ(send("x3Probe", nullptr, other), "g0GenMod default");
  // siteFile has no x3Own row, so its parent's default answers.
  EXPECT_EQ(send("x3Own", nullptr, mine), "x0CTFile default");
  objDispose(mine);
  objDispose(other);
}

}  // namespace
