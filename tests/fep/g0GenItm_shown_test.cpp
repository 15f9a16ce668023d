// Writing back an item and finding a workbench item by its OBID within one outermost
// message, while the held context's display list changes between the sends: relations
// appended, removed, given in place a newer copy of their item or a new item (as a replaced
// subassembly's relation is), the list replaced, the held context stored over by another
// object. Each answer is held against a plain walk of the list as it
// stands, and the context stored when the message returns is the one the message left.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "treefix.h"

namespace {

using treetest::arg;
using treetest::store;
using treetest::text;

const int kPool = 8;  // item OBIDs "I0".."I7": most items are shown several times

ObjectPtr memberOf(ObjectPtr rel) {
  ObjectPtr m = nullptr;
  objGetObject(rel, "RightMember", &m);
  return m;
}

SetOfObjects listOf(ObjectPtr ctx) {
  SetOfObjects l = nullptr;
  objGetSetOfObjects(ctx, "g2GnItDpList", &l);
  return l;
}

ObjectPtr at(SetOfObjects l, int i) { return static_cast<ObjectPtr>(low_set_get(l, i)); }

// The walks the lookups replace: the first and the last relation showing the OBID, -1 for none.
int plainFirst(SetOfObjects l, const std::string& obid) {
  for (int i = 0; i < low_set_size(l); ++i)
    if (ObjectPtr m = memberOf(at(l, i)); m && text(m, "OBID") == obid) return i;
  return -1;
}
int plainLast(SetOfObjects l, const std::string& obid) {
  int found = -1;
  for (int i = 0; i < low_set_size(l); ++i)
    if (ObjectPtr m = memberOf(at(l, i)); m && text(m, "OBID") == obid) found = i;
  return found;
}

// The list as text: relation, item shown and the item's stamp, one entry a relation.
std::string signature(SetOfObjects l) {
  std::string s;
  for (int i = 0; i < low_set_size(l); ++i) {
    ObjectPtr m = memberOf(at(l, i));
    s += text(at(l, i), "OBID") + ">" + (m ? text(m, "OBID") + ":" + text(m, "PartNumber") : "-") + " ";
  }
  return s;
}

class Shown : public treetest::TreeTest {
 protected:
  std::string extraSchema() const override { return "class tstDrive g0GenItm dynamic\n"; }
  void SetUp() override {
    TreeTest::SetUp();
    putNamed("WbRootItem", item("ROOT", "x0CTRtIt"));
  }

  // A display relation showing the item of that OBID (none for an empty one); the caller's.
  ObjectPtr relation(const std::string& relObid, const std::string& shown) {
    ObjectPtr r = nullptr, it = nullptr;
    objNew("g2GnItDp", &r);
    objSetAttribute(r, "OBID", relObid.c_str());
    objSetAttribute(r, "Left", "ROOT");
    if (!shown.empty()) {
      objNew("g0GenItm", &it);
      objSetAttribute(it, "OBID", shown.c_str());
      objSetAttribute(r, "Right", shown.c_str());
      objSetObject(r, "RightMember", it);
      objDispose(it);
    }
    return r;
  }

  // Sends the test's own message, whose body runs inside it: one outermost message.
  void inOneMessage(std::function<void()> body) {
    store().overrides["tstDriveg3ChooseIcon"] = [body](void** a) {
      body();
      *arg<integer*>(a, 2) = 0;
      return 0;
    };
    ObjectPtr drive = item("DRIVE", "tstDrive");
    integer mfail = -1;
    ASSERT_EQ(_g3ChooseIconAtClass(nullptr, 0, drive, 0, &mfail), 0);
    EXPECT_EQ(mfail, 0);
  }

  // The context held for the message, as a nested sender gets it (one reference the caller's).
  static ObjectPtr held() {
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    return ctx;
  }

  // One random step on the held context's list, or a lookup held against the plain walk.
  void step(std::mt19937& rng, ObjectPtr& ctx, int& made, int& stamps) {
    SetOfObjects list = listOf(ctx);
    const int n = low_set_size(list);
    const unsigned pick = rng() % (kPool + 2);
    const std::string obid = pick < kPool || renewed_.empty() ? "I" + std::to_string(pick % kPool)
                                                              : renewed_[rng() % renewed_.size()];
    switch (rng() % 9) {
      case 0:
      case 1: {  // a workbench item by its OBID: the last relation showing it
        const int want = plainLast(list, obid);
        ObjectPtr found = nullptr, rel = nullptr;
        integer mfail = -1;
        ASSERT_EQ(_g3GetDynamicObject("g0GenWB", 0, "g0GenWB", obid.c_str(), &found, &rel, &mfail), 0);
        EXPECT_EQ(text(rel, "OBID"), want < 0 ? "" : text(at(list, want), "OBID")) << obid;
        EXPECT_EQ(text(found, "OBID"), want < 0 ? "" : obid);
        objDispose(found);
        objDispose(rel);
        break;
      }
      case 2:
      case 3: {  // an item written back: the first relation showing it gets it, no other
        const int want = plainFirst(list, obid);
        const std::string stamp = "v" + std::to_string(++stamps);
        ObjectPtr x = nullptr;
        objNew("g0GenItm", &x);
        objSetAttribute(x, "OBID", obid.c_str());
        objSetAttribute(x, "PartNumber", stamp.c_str());
        integer mfail = -1;
        ASSERT_EQ(_g3UpdateObjectAtClass(nullptr, 0, x, rng() % 2 ? ctx : nullptr, &mfail), 0);
        objDispose(x);
        for (int i = 0; i < low_set_size(list); ++i)
          EXPECT_EQ(text(memberOf(at(list, i)), "PartNumber") == stamp, i == want) << obid << " at " << i;
        break;
      }
      case 4:  // a relation appended, now and then one that shows no item
        low_set_add(list, relation("D" + std::to_string(++made), rng() % 6 ? "I" + std::to_string(pick % kPool) : ""));
        break;
      case 5:  // a relation taken out
        if (n > 0) objDispose(static_cast<ObjectPtr>(low_set_remove(list, static_cast<int>(rng() % n))));
        break;
      case 6:  // a relation given in place a newer copy of its item, or a new item
        if (n > 0) {
          ObjectPtr rel = at(list, static_cast<int>(rng() % n)), shown = memberOf(rel), it = nullptr;
          const std::string now = shown && rng() % 2 ? text(shown, "OBID") : "N" + std::to_string(++made);
          if (!shown || now != text(shown, "OBID")) renewed_.push_back(now);
          objNew("g0GenItm", &it);
          objSetAttribute(it, "OBID", now.c_str());
          objSetObject(rel, "RightMember", it);
          objDispose(it);
        }
        break;
      case 7: {  // the list replaced by a copy of it, one relation fewer at the end
        SetOfObjects copy = low_set_create(n);
        for (int i = 0; i + 1 < n; ++i) {
          ObjectPtr c = nullptr;
          objCopy(at(list, i), &c);
          low_set_add(copy, c);
        }
        objSetSetOfObjects(ctx, "g2GnItDpList", copy);
        objDisposeAll(copy);
        break;
      }
      case 8: {  // another object stored as the context: the next nested sender gets it
        ObjectPtr other = nullptr;
        objCopy(ctx, &other);
        integer mfail = -1;
        ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", other, &mfail), 0);
        objDispose(other);
        objDispose(ctx);
        ctx = held();
        break;
      }
    }
  }

  std::vector<std::string> renewed_;  // the new items shown in place of others, once each
};

TEST_F(Shown, WithinOneMessageEveryAnswerIsThePlainWalksWhateverChangedTheListBetween) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    renewed_.clear();
    ObjectPtr start = context();
    SetOfObjects fresh = low_set_create(40);
    int made = 0, stamps = 0;
    for (; made < 40; ++made)
      low_set_add(fresh,
                  relation("D" + std::to_string(made), made % 9 == 4 ? "" : "I" + std::to_string(rng() % kPool)));
    objSetSetOfObjects(start, "g2GnItDpList", fresh);
    objDisposeAll(fresh);
    storeContext(start);
    std::string left;
    inOneMessage([&] {
      ObjectPtr ctx = held();
      for (int k = 0; k < 300 && !testing::Test::HasFatalFailure(); ++k) step(rng, ctx, made, stamps);
      integer mfail = -1;
      EXPECT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
      left = signature(listOf(ctx));
      objDispose(ctx);
    });
    EXPECT_EQ(signature(listOf(context())), left) << "the context the message left is the one stored";
  }
}

TEST_F(Shown, ANestedMessageAndTheNextMessageSeeTheListAsItStandsNow) {
  ObjectPtr start = context();
  SetOfObjects fresh = low_set_create(4);
  const char* shown[] = {"I1", "I2", "I1"};
  for (int i = 0; i < 3; ++i) low_set_add(fresh, relation("D" + std::to_string(i), shown[i]));
  objSetSetOfObjects(start, "g2GnItDpList", fresh);
  objDisposeAll(fresh);
  storeContext(start);
  auto lastShowing = [](const char* obid) {
    ObjectPtr found = nullptr, rel = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GetDynamicObject("g0GenWB", 0, "g0GenWB", obid, &found, &rel, &mfail), 0);
    std::string r = text(rel, "OBID");
    objDispose(found);
    objDispose(rel);
    return r;
  };
  inOneMessage([&] {
    EXPECT_EQ(lastShowing("I2"), "D1");
    ObjectPtr ctx = held();
    // The relation showing I2 is pointed at I3 in place, size and ends unchanged.
    ObjectPtr i3 = nullptr;
    objNew("g0GenItm", &i3);
    objSetAttribute(i3, "OBID", "I3");
    objSetObject(at(listOf(ctx), 1), "RightMember", i3);
    objDispose(i3);
    EXPECT_EQ(lastShowing("I3"), "D1") << "found although the index was taken before";
    EXPECT_EQ(lastShowing("I2"), "");
    integer mfail = -1;
    EXPECT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
    objDispose(ctx);
  });
  // Between the messages the stored list changes without changing its size or its ends.
  ObjectPtr ctx = context();
  ObjectPtr i4 = nullptr;
  objNew("g0GenItm", &i4);
  objSetAttribute(i4, "OBID", "I4");
  objSetObject(at(listOf(ctx), 0), "RightMember", i4);
  objDispose(i4);
  storeContext(ctx);
  inOneMessage([&] {
    EXPECT_EQ(lastShowing("I1"), "D2");
    EXPECT_EQ(lastShowing("I4"), "D0");
    EXPECT_EQ(lastShowing("I3"), "D1");
  });
}

}  // namespace
