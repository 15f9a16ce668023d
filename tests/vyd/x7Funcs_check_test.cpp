// Checks asked before files are handled: the exchange-map files one operation has
// already handled, repeated and new names in the order they came.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "vyd/vydutil/x7Funcs.h"

namespace {

using exits::ExitsTest;

class FileChecks : public ExitsTest {};

TEST_F(FileChecks, AFileIsHandledOnceInAnOperation) {
  SetOfStrings handled = low_set_create_str(0);
  struct Step {
    const char* name;
    int exists;
  } steps[] = {
      {"/exmap/a.CATPart", 0}, {"/exmap/a.CATPart", 1}, {"/exmap/b.CATPart", 0},
      {"/exmap/A.CATPart", 0},  // names are compared as they stand
      {"/exmap/b.CATPart", 1}, {"/exmap/a.CATPart", 1}, {"", 0}, {"", 1},
  };
  for (const Step& s : steps) {
    int exists = -1;
    integer mfail = -1;
    EXPECT_EQ(x7FileExistsInObjectSet(handled, s.name, &exists, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(exists, s.exists) << s.name;
  }
  EXPECT_EQ(strings(handled),
            (std::vector<std::string>{"/exmap/a.CATPart", "/exmap/b.CATPart", "/exmap/A.CATPart", ""}));
  low_set_destroy(&handled);
}

TEST_F(FileChecks, ALargeSetAnswersAsTheOrderStands) {
  SetOfStrings handled = low_set_create_str(0);
  int exists = -1;
  integer mfail = -1;
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(x7FileExistsInObjectSet(handled, ("/exmap/m" + std::to_string(i)).c_str(), &exists, &mfail), 0);
    ASSERT_EQ(exists, 0) << i;
  }
  for (int i : {0, 17, 499}) {
    ASSERT_EQ(x7FileExistsInObjectSet(handled, ("/exmap/m" + std::to_string(i)).c_str(), &exists, &mfail), 0);
    EXPECT_EQ(exists, 1) << i;
  }
  // The caller may take a name out again; it then counts as new.
  nlsStrFree(static_cast<string>(low_set_remove(handled, 17)));
  ASSERT_EQ(x7FileExistsInObjectSet(handled, "/exmap/m17", &exists, &mfail), 0);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(low_set_size(handled), 500);
  EXPECT_STREQ(low_set_get_str(handled, 499), "/exmap/m17");
  low_set_destroy(&handled);
}

TEST_F(FileChecks, NoSetOrNoNameIsNeverHandled) {
  SetOfStrings handled = low_set_create_str(0);
  int exists = -1;
  integer mfail = -1;
  EXPECT_EQ(x7FileExistsInObjectSet(nullptr, "/exmap/a.CATPart", &exists, &mfail), 0);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(x7FileExistsInObjectSet(handled, nullptr, &exists, &mfail), 0);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(low_set_size(handled), 0);
  low_set_destroy(&handled);
}

}  // namespace
