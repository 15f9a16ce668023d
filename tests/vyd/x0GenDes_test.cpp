// The design-table file's creation step and its document through their stubs: the table
// from the exchange map copied onto a free place only, and no document of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ctfile_fixture.h"

namespace {

using namespace cttest;

// The creation step is called directly on a file object whose final place is /wl/t.xls, and its
// outcome is read from mfail, the messages shown and the content found at that place. The other
// test calls the document step and looks at the object handed back.
class DesignTable : public CtFileTest {
 protected:
  PLTstatus post(ObjectPtr file, integer* mfail) {
    SetOfStrings es = nullptr;
    SetOfObjects eo = nullptr;
    return _DoCreatePostAtClass(nullptr, 0, file, make("x1CMCre"), &es, &eo, mfail);
  }
  // The marker keeps an absent file apart from an empty one.
  std::string target() const {
    return fs::exists(ux_ + "/wl/t.xls") ? plttest::slurp(ux_ + "/wl/t.xls") : "<none>";
  }
};

TEST_F(DesignTable, TheTableIsCopiedOnlyOntoAFreePlace) {
  plttest::spit(ux_ + "/exmap/t.xls", "table");
  plttest::spit(ux_ + "/exmap/locked.xls", "locked");
  // Without read permission the source exists but cannot be copied, which is a different refusal
  // from having no source name.
  chmod((ux_ + "/exmap/locked.xls").c_str(), 0);
  struct Case {
    const char* exmap;  // nullptr: none
    const char* before; // the target's content, nullptr: none
    integer mfail;
    V shown;
    const char* after;
  } cases[] = {{nullptr, nullptr, 1001, {}, "<none>"},
               {"/exmap/locked.xls", nullptr, 1001, {"23x0CTMod007"}, "<none>"},
               {"/exmap/t.xls", "former", 1001, {"23x0CTMod006"}, "former"},
               {"/exmap/t.xls", nullptr, 0, {}, "table"}};
  size_t seen = 0;
  for (const Case& c : cases) {
    // Each row sets the place afresh; otherwise the former content of the third row would block
    // the copy in the fourth.
    if (c.before) plttest::spit(ux_ + "/wl/t.xls", c.before);
    else fs::remove(ux_ + "/wl/t.xls");
    ObjectPtr f = make("x0GenDes", {{"OwnerDirName", "wl"}, {"RelativePath", "t.xls"}});
    if (c.exmap) objSetAttribute(f, "x0ExMapFileName", c.exmap);
    integer mfail = -1;
    EXPECT_EQ(post(f, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail) << (c.exmap ? c.exmap : "none");
    const V all = shown();
    // Messages accumulate: after the second row seen is 1, so the third compares only
    // 23x0CTMod006.
    EXPECT_EQ(V(all.begin() + static_cast<long>(seen), all.end()), c.shown);
    seen = all.size();
    EXPECT_EQ(target(), c.after);
  }
}

TEST_F(DesignTable, ADesignTableGetsNoDocument) {
  // Starts as a real object, so the null afterwards shows that the call itself cleared it.
  ObjectPtr doc = make("x0GenDes");
  integer mfail = -1;
  EXPECT_EQ(_x3CreateDocForModelAtClass(nullptr, 0, make("x0GenDes"), nullptr, &doc, &mfail), 0);
  EXPECT_EQ(doc, nullptr);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
