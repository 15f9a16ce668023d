// Sets among the members of a set of objects on the method server's wire: a method may
// fill a set of objects with sets (its callers in the same process read them as such), which
// cannot travel as objects. Its answer is then a failing status alone that leaves the
// sender's variables as they were, and the request frees those members as sets, each once;
// a set of objects holds its objects on the wire as before. A sender's own set holding a
// set is refused before it goes.
#include <string>
#include <vector>

#include "platform/src/wire.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "support/plthome.h"

namespace {

using plt::wire::Reader;
using plt::wire::Writer;

const char* kSets =
    "class tWireSet PltRoot dynamic\n"
    "attr tWireSet name string\n";

constexpr int kOutByAddress = PLT_T_SETOFOBJECTS | PLT_BYADDR | PLT_OUT;
constexpr int kInoutByAddress = PLT_T_SETOFOBJECTS | PLT_BYADDR | PLT_INOUT;

class WireSetsTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    addSchema(kSets);
    openHome();
  }
  static ObjectPtr named(const char* name) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew("tWireSet", &o), 0);
    EXPECT_EQ(objSetAttribute(o, "name", name), 0);
    return o;
  }
  static std::string names(SetPtr set) {
    std::string out;
    for (int i = 0; i < low_set_size(set); ++i) {
      string n = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(set, i)), "name", &n);
      out += std::string(out.empty() ? "" : " ") + (n ? n : "-");
    }
    return out;
  }
  // A set of strings as the trafos of a table row are.
  static SetPtr strings(const char* text) {
    SetPtr s = low_set_create_str(1);
    low_set_add_str(s, text);
    return s;
  }
};

TEST_F(WireSetsTest, ASetIsToldFromAnObject) {
  ObjectPtr o = named("o");
  SetPtr objects = low_set_create(0), texts = strings("t");
  EXPECT_EQ(low_set_is_set(o), 0);
  EXPECT_EQ(low_set_is_set(nullptr), 0);
  EXPECT_EQ(low_set_is_set(objects), 1);
  EXPECT_EQ(low_set_is_set(texts), 1);
  objDispose(o);
  low_set_destroy(&objects);
  low_set_destroy(&texts);
}

// The method's members, one a letter: o an object of its own, s a set of strings of its
// own, = the set of strings before it once more, k the sender's first member kept (inout).
struct SetCase {
  const char* name;
  int type;
  const char* members;
  PLTstatus status;  // of the answer
  const char* back;  // the sender's set afterwards
};

TEST_F(WireSetsTest, ASetOfObjectsHoldingSetsAnswersAFailingStatusAndFreesThemOnce) {
  const SetCase cases[] = {
      {"out, sets alone", kOutByAddress, "ss", PLT_ERR_SEND, "(none)"},
      {"out, a set among objects", kOutByAddress, "osos", PLT_ERR_SEND, "(none)"},
      {"out, one set twice", kOutByAddress, "s=o", PLT_ERR_SEND, "(none)"},
      {"inout, a set added to the sender's", kInoutByAddress, "ks", PLT_ERR_SEND, "mine"},
      {"out, objects alone", kOutByAddress, "oo", 0, "o0 o1"},
      {"inout, objects alone", kInoutByAddress, "ko", 0, "mine o1"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetPtr mine = nullptr;
    if (c.type == kInoutByAddress) {
      mine = low_set_create(1);
      low_set_add(mine, named("mine"));
    }
    SetPtr* param = &mine;  // the stub's by-address parameter
    void* args[] = {&param};
    const int types[] = {c.type};
    Writer w;
    ASSERT_EQ(plt::wire::putRequest(w, "Fill", "tWireSet", 0, nullptr, args, types, 1), 0);
    Writer answer;
    {
      plt::wire::Request req;
      Reader r(w.buf.data() + 1, w.buf.size() - 1);
      ASSERT_TRUE(plt::wire::getRequest(r, req));
      SetPtr& theirs = **static_cast<SetPtr**>(req.args[0]);
      SetPtr filled = low_set_create(0);
      SetPtr last = nullptr;
      for (int i = 0; c.members[i]; ++i) {
        const char m = c.members[i];
        if (m == 'k') {
          low_set_add(filled, low_set_get(theirs, 0));
        } else if (m == 'o') {
          low_set_add(filled, named(("o" + std::to_string(i)).c_str()));
        } else {
          if (m == 's') last = strings("t");
          low_set_add(filled, last);
        }
      }
      low_set_destroy(&theirs);  // the sender's members it kept stand in the new set
      theirs = filled;
      EXPECT_EQ(plt::wire::putAnswer(answer, 0, 0, &req), c.status ? 0 : -1);
    }  // the request goes with what the method left
    Reader back(answer.buf);
    PLTstatus status = -1, mstat = -1;
    ASSERT_TRUE(plt::wire::getAnswer(back, args, types, 1, &status, &mstat));
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(mine ? names(mine) : "(none)", c.back);
    objDisposeAll(mine);
  }
}

// The sender's own set of objects holding a set does not go to the server at all.
TEST_F(WireSetsTest, ASendersSetOfObjectsHoldingASetIsRefusedBeforeItGoes) {
  for (const int type : {PLT_T_SETOFOBJECTS | PLT_IN, kInoutByAddress}) {
    SCOPED_TRACE(type);
    SetPtr mine = low_set_create(2), texts = strings("t");
    low_set_add(mine, named("mine"));
    low_set_add(mine, texts);
    SetPtr* param = &mine;
    void* args[] = {type & PLT_BYADDR ? static_cast<void*>(&param) : static_cast<void*>(&mine)};
    const int types[] = {type};
    Writer w;
    EXPECT_EQ(plt::wire::putRequest(w, "Fill", "tWireSet", 0, nullptr, args, types, 1), PLT_ERR_ARG);
    objDispose(static_cast<ObjectPtr>(low_set_get(mine, 0)));
    low_set_destroy(&texts);
    low_set_destroy(&mine);
  }
}

}  // namespace
