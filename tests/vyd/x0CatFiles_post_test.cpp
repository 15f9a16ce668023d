// The creation post-step of the CATIA V5 file classes, run by the creation of a dialog:
// the file of the CAD session's exchange map taken into a free place only, the save post
// hook told of it, and every refusal taking the creation back with the place unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "ctfile_fixture.h"
#include "vyd/msg/vydmess.h"

namespace {

using namespace cttest;
using plttest::spit;

// What the save post hooks (a site's to replace) were handed: the object's class and the
// two sets' elements.
std::vector<V> hookCalls;
// Flattens a call into one list with each set's size ahead of its elements, so the border between
// the two sets stays visible. For a part it reads: x0CatPrt, 1, its OBID, 1, /exmap/f_x0CatPrt.x.
PLTstatus recordHook(void** a) {
  V call;
  string cls = nullptr;
  objGetClass(arg<ObjectPtr>(a, 0), &cls);
  call.push_back(cls ? cls : "");
  for (int s = 1; s <= 2; ++s) {
    SetOfStrings set = arg<SetOfStrings>(a, s);
    call.push_back(std::to_string(low_set_size(set)));
    for (int i = 0; i < low_set_size(set); ++i) call.push_back(low_set_get_str(set, i));
  }
  hookCalls.push_back(call);
  *arg<integer*>(a, 3) = 0;
  return 0;
}

struct Kind {
  const char* cls;
  const char* dialog;
  const char* hook;  // nullptr: none
};
// Class and hook joined give the key under which a hook is replaced, for example "x0CatPrt" +
// "x3SaveCatPrtPost". A row without a hook expects that nothing is recorded.
const Kind kKinds[] = {{"x0CatPrt", "x1CPtCre", "x3SaveCatPrtPost"}, {"x0CatDrw", "x1CDrCre", "x3SaveCatDrwPost"},
                       {"x0CatArc", "x1CArCre", "x3SaveCatArcPost"}, {"x0CatCgr", "x1CgrCre", "x3SaveCatCgrPost"},
                       {"x0CatRep", "x1RepCre", "x3SaveCatRepPost"}, {"x0CatAna", "x1CAnCre", nullptr}};

class PostStep : public CtFileTest {
 protected:
  void SetUp() override {
    CtFileTest::SetUp();
    // The record is a global that outlives a test, so calls of an earlier one would be counted
    // here.
    hookCalls.clear();
    for (const Kind& k : kKinds)
      if (k.hook) site_.replace(std::string(k.cls) + k.hook, &recordHook);
    // Two places that cannot be used: one below a directory that a test can lock, and one on a
    // host named "nohost".
    fs::create_directories(ux_ + "/locked");
    storeOwner("WorkSDir", "locked", "/locked/in");
    store("WorkSDir", {{"OwnerDirName", "far"},
                       {"OwnerName", user_.c_str()},
                       {"HostName", "nohost"},
                       {"FullPath", "/far"},
                       {"UsrName", user_.c_str()}});
  }
  void TearDown() override {
    // An ordinary user cannot enter a directory of mode 0, so its rights come back before the base
    // class cleans up.
    chmod((ux_ + "/locked").c_str(), 0755);
    CtFileTest::TearDown();
  }
  struct Made {
    PLTstatus st = -1;
    integer mfail = -1;
    std::string obid;
    V shown;
  };
  // The wanted name goes into the dialog and the exchange map file into the object; the work
  // location goes into both. The OBID is read after the call, when a creation taken back has left
  // none.
  Made create(const Kind& k, const char* workloc, const char* name, const char* source) {
    ObjectPtr dlg = make(k.dialog, {{"RelDirPath", name}, {"OwnerDirName", workloc}});
    ObjectPtr obj = make(k.cls, {{"OwnerDirName", workloc}, {"x0ExMapFileName", source}});
    SetOfStrings es = nullptr;
    SetOfObjects eo = nullptr;
    Made m;
    const size_t before = shown().size();
    m.st = _ProcessDialogAtClass(nullptr, 0, dlg, k.cls, obj, &es, &eo, &m.mfail);
    m.obid = text(obj, "OBID");
    V all = shown();
    m.shown = V(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    return m;
  }
};

TEST_F(PostStep, AFreePlaceTakesTheExchangeMapFileAndTheHookHearsOfIt) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.cls);
    hookCalls.clear();
    const std::string name = std::string("f_") + k.cls + ".x";
    // The length is passed because the text has a zero byte inside: 5 + 1 + 3 = 9. Without it the
    // string would end after "bytes", and a copy that stops at a zero byte would go unnoticed.
    spit(ux_ + "/exmap/" + name, std::string("bytes\0of ", 9) + k.cls);
    const Made m = create(k, "wl", name.c_str(), ("/exmap/" + name).c_str());
    EXPECT_EQ(m.st, 0);
    ASSERT_EQ(m.mfail, 0) << (m.shown.empty() ? "" : m.shown.front());
    EXPECT_EQ(plttest::slurp(ux_ + "/wl/" + name), std::string("bytes\0of ", 9) + k.cls);
    EXPECT_TRUE(fs::exists(ux_ + "/exmap/" + name)) << "the exchange map keeps its file";
    if (k.hook)
      EXPECT_EQ(hookCalls, (std::vector<V>{{k.cls, "1", m.obid, "1", "/exmap/" + name}}));
    else
      EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(storedText(m.obid, "x0CatiaModelSize"), "<none>") << "the transfer does not size the object";
  }
}

TEST_F(PostStep, APlaceThatIsTakenRefusedOrUnknownIsLeftAsItIs) {
  // Locked here and not in SetUp, so that the other test runs with the directory open.
  chmod((ux_ + "/locked").c_str(), 0);
  spit(ux_ + "/exmap/p.x", "new");
  struct Case {
    const char* name;
    const char* workloc;
    bool present;  // a file lies at the place already
    const char* source;
    const char* shownId;
  } cases[] = {{"taken (0)", "wl", true, "/exmap/p.x", "23x0CTMod006"},
               {"refused (13)", "locked", false, "/exmap/p.x", "23x0CTMod006"},
               {"unknown (-1)", "far", false, "/exmap/p.x", "23x0CTMod006"},
               {"source missing", "wl", false, "/exmap/none.x", "23x0CTMod007"},
               {"source outside the exchange map", "wl", false, "/wl/other.x", "23x0WkBnch028 FILE=/wl/other.x"}};
  // The file does exist, so its refusal is due to where it lies and not to a missing source.
  spit(ux_ + "/wl/other.x", "not the CAD side's");
  for (const Kind& k : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.cls) + " " + c.name);
      hookCalls.clear();
      const std::string name = std::string(k.cls) + ".x";
      if (c.present) spit(ux_ + "/wl/" + name, "kept");
      const Made m = create(k, c.workloc, name.c_str(), c.source);
      EXPECT_EQ(m.st, 0);
      EXPECT_EQ(m.mfail, 1001);
      EXPECT_EQ(m.shown, V{c.shownId});
      EXPECT_EQ(m.obid, "<none>") << "the creation is taken back";
      // Looks in the database as well, since an object without an OBID in memory does not prove
      // that nothing was stored.
      EXPECT_EQ(stored(k.cls, "RelativePath", name), 0);
      EXPECT_TRUE(hookCalls.empty());
      if (c.present)
        EXPECT_EQ(plttest::slurp(ux_ + "/wl/" + name), "kept");
      else
        EXPECT_FALSE(fs::exists(ux_ + "/wl/" + name));
      // Every case of a kind uses the same name, so the file kept by the "taken" case must go
      // before the later cases, which expect a free place.
      fs::remove(ux_ + "/wl/" + name);
    }
  }
}

}  // namespace
