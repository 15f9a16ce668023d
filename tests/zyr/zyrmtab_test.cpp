// The add-on library's lookup: its eight keys give their entry functions, any other key
// gives 20 and leaves the caller's entry as it was; and the shared table builder keeps the
// rows added before a failing one, unhashed, without building again.
#include <gtest/gtest.h>

#include <string>

#include "fep/svr/methodtable.h"
#include "plt/types.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);
extern "C" PLTstatus zyrhelloWorld();
#define METHOD_ROW(cls, msg) extern "C" PLTstatus _zyr##cls##msg(void** args);
#include "zyr/svr/zyrrows.inc"
#undef METHOD_ROW

namespace {

PLTstatus sentinel(void**) { return 0; }

TEST(ZyrMethodTable, EveryKeyOfTheClassGivesItsEntryAndAgainOnTheSecondLookup) {
  const struct {
    const char* key;
    methodPtr_t entry;
  } rows[] = {{"x0WkBZYRg3SetPortAndHost", &_zyrx0WkBZYRg3SetPortAndHost},
              {"x0WkBZYRx3AnswerToListener", &_zyrx0WkBZYRx3AnswerToListener},
              {"x0WkBZYRx3AssCmdSendObjMgr", &_zyrx0WkBZYRx3AssCmdSendObjMgr},
              {"x0WkBZYRx3AssImpSendObjMgr", &_zyrx0WkBZYRx3AssImpSendObjMgr},
              {"x0WkBZYRx3AssReadSendObjMgr", &_zyrx0WkBZYRx3AssReadSendObjMgr},
              {"x0WkBZYRx3CopyCatiaFileSet", &_zyrx0WkBZYRx3CopyCatiaFileSet},
              {"x0WkBZYRx3CopyWorklocDir", &_zyrx0WkBZYRx3CopyWorklocDir},
              {"x0WkBZYRx3CreateLink", &_zyrx0WkBZYRx3CreateLink}};
  for (int round = 0; round < 2; ++round)
    for (const auto& r : rows) {
      std::string key = r.key;
      methodPtr_t entry = &sentinel;
      EXPECT_EQ(getMethodPtr(key.data(), &entry), 0) << r.key;
      EXPECT_EQ(entry, r.entry) << r.key;
    }
}

TEST(ZyrMethodTable, KeysOfOtherClassesAndMessagesAreNotBoundHere) {
  for (const char* k : {"x0WkBnchx3ToCatia", "x0WkBnchx3AnswerToListener", "g0GenWBg3GlobVarGet",
                        "x0WkBZYRx3NoSuchMessage", "x0WkBZYR", ""}) {
    std::string key = k;
    methodPtr_t entry = &sentinel;
    EXPECT_EQ(getMethodPtr(key.data(), &entry), 20) << k;
    EXPECT_EQ(entry, &sentinel) << k;
  }
  EXPECT_EQ(zyrhelloWorld(), 0);
}

// No row of a real table can fail to go in; a row without a key stands for the failing put.
PLTstatus first(void**) { return 1; }
PLTstatus third(void**) { return 3; }

TEST(ZyrMethodTable, AFailedBuildKeepsTheRowsBeforeItAndIsNotBuiltAgain) {
  static NVSET methods = nullptr;
  const MethodRow rows[] = {{"x0WkBZYRfirst", first}, {nullptr, third}, {"x0WkBZYRthird", third}};
  PLTstatus built = methodTableInit(&methods, rows, 3, 54);
  EXPECT_NE(built, 0);
  methodPtr_t entry = &sentinel;
  EXPECT_EQ(methodTableLookup(built, methods, "x0WkBZYRfirst", &entry), 20) << "the failed build's own lookup";
  EXPECT_EQ(methodTableInit(&methods, rows, 3, 54), 0) << "the set exists: not built again";
  EXPECT_EQ(methodTableLookup(0, methods, "x0WkBZYRfirst", &entry), 0);
  EXPECT_EQ(entry, &first);
  entry = &sentinel;
  EXPECT_EQ(methodTableLookup(0, methods, "x0WkBZYRthird", &entry), 20);
  EXPECT_EQ(entry, &sentinel);
}

}  // namespace
