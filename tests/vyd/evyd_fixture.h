// Fixture of the e-variant handlers' tests: a home with a UNIX work host whose exchange
// map holds one CATPart, the product's library, an update data set built from a map of
// nodes, the steps run inside a message (a frame left open fails the test), and readers
// of the node slots, the ticket and the stored objects.
#ifndef TESTS_VYD_EVYD_FIXTURE_H
#define TESTS_VYD_EVYD_FIXTURE_H

#include <functional>

#include "exch_fixture.h"
#include "frames_check.h"
#include "plt/plt.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7pcEVYD.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace evydtest {

using namespace exchtest;

class EvydTest : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    fs::create_directories(ux_ + "/evyd");
    spit(ux_ + "/evyd/a.CATPart", "part");
    open();
    registerLookup(getMethodPtr);
    putExchVar("g0Exmap", "/evyd");
  }
  void TearDown() override {
    sys_objset_rm(&objs_);
    ExchTest::TearDown();
  }
  void data(const Objects& o) {
    sys_objset_rm(&objs_);
    objs_ = objset(o);
  }
  sysObj* node(const char* key) { return sys_objset_obj_get(objs_, key); }
  std::string slot(const char* key, const char* name) {
    const char* v = sys_obj_slotvalue_get(node(key), name);
    return v ? v : "<none>";
  }
  std::string ticket(const char* name) { return slot("TICKET_EVYD", name); }
  static std::string attr(const std::string& obid, const char* name) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return "<not stored>";
    string v = nullptr;
    objGetAttribute(o, name, &v);
    std::string out = v ? v : "<unset>";
    objDispose(o);
    return out;
  }
  static std::string store(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr o = nullptr;
    objNew(cls, &o);
    for (const auto& [n, v] : attrs) objSetAttribute(o, n, v);
    EXPECT_EQ(dbStoreObject(o), 0);
    string id = nullptr;
    objGetAttribute(o, "OBID", &id);
    std::string out = id ? id : "";
    objDispose(o);
    return out;
  }
  static int filesAt(const char* path) {
    SetOfObjects found = nullptr;
    dbQueryAttr("x0CTFile", "FullPath", 0, path, &found);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  // A step as the e-variant save runs it, inside a message; "status/mfail". A frame it
  // left open fails the test.
  std::string run(const std::function<PLTstatus(integer*)>& step) {
    integer mfail = -1;
    int open = 0;
    PLTstatus dstat = framecheck::runInMessage([&] { return step(&mfail); }, &open);
    framecheck::expectNoOpenFrame(open, "the step");
    return std::to_string(dstat) + "/" + std::to_string(mfail);
  }
  // The creation for the node, the new OBID kept.
  std::string create(const char* key) {
    ObjectPtr obj = nullptr;
    const std::string answer = run([&](integer* mfail) { return x7CreateCatPartEVYD(node(key), objs_, &obj, mfail); });
    string id = nullptr;
    if (obj) objGetAttribute(obj, "OBID", &id);
    created_ = id ? id : "";
    objDispose(obj);
    return answer;
  }
  std::string update(const std::string& obid, const char* key) {
    return run([&](integer* mfail) { return x7UpdateCatPartEVYD(obid.c_str(), node(key), objs_, mfail); });
  }
  sysObjSet* objs_ = nullptr;
  std::string created_;
};

}  // namespace evydtest

#endif
