// The message texts of the e-variant update: a catalogue text trimmed into the caller's
// set, nothing for a failed lookup, the administrator text when there is no set.
#include "exits_fixture.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace {

class MessageTexts : public exits::ExitsTest {
 protected:
  void TearDown() override {
    low_set_destroy(&set_);
    dlow_nvs_destroy(&inserts_);
    exits::ExitsTest::TearDown();
  }
  SetOfStrings set_ = nullptr;
  NVSET inserts_ = nullptr;
};

TEST_F(MessageTexts, AppendsTheFilledTextAtTheEndOfTheSet) {
  set_ = stringSet({"earlier"});
  dlow_nvs_set(&inserts_, "FILENAME", "a b.CATPart");
  integer mfail = -1;
  EXPECT_EQ(x7AppendMessageTextToSet(&set_, "x3CreateFileForEVYD001", inserts_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(set_), (std::vector<std::string>{"earlier", "The file a b.CATPart is registered already."}));
}

TEST_F(MessageTexts, TrailingWhiteSpaceOfTheFilledTextIsCut) {
  set_ = stringSet({});
  dlow_nvs_set(&inserts_, "FEPINFO", "f1");
  dlow_nvs_set(&inserts_, "VYDINFO", "v2 \t  ");
  integer mfail = -1;
  EXPECT_EQ(x7AppendMessageTextToSet(&set_, "23x0WkBnch009", inserts_, &mfail), 0);
  EXPECT_EQ(strings(set_), (std::vector<std::string>{"Versions: f1 / v2"}));
}

TEST_F(MessageTexts, AnUnknownIdentifierAppendsNothingAndAnswersTheLookup) {
  set_ = stringSet({});
  integer mfail = -1;
  EXPECT_NE(x7AppendMessageTextToSet(&set_, "noSuchText001", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(low_set_size(set_), 0);
}

TEST_F(MessageTexts, WithoutASetOnlyTheAdministratorTextStands) {
  dlow_nvs_set(&inserts_, "FILENAME", "x");
  integer mfail = -1;
  EXPECT_EQ(x7AppendMessageTextToSet(&set_, "x3CreateFileForEVYD002", inserts_, &mfail), 0);
  EXPECT_EQ(strings(set_), (std::vector<std::string>{
                               "Error while appending Error Message - please contact your system administrator"}));
}

}  // namespace
