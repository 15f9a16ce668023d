// What the routing remembers of lookups that found nothing: a failure is answered again
// without asking the lookups while few are kept, but what senders may name without end (a
// huge name, ever new names) is not kept for the life of the home, and a route found
// stays found whatever failed around it. Seen through how often the lookup is asked a key.
#include <cstring>
#include <map>
#include <string>

#include "support/plthome.h"

namespace {

std::map<std::string, int> asked;  // each key the lookup was asked, with how often

PLTstatus found(void**) { return 0; }

PLTstatus countingLookup(char* key, methodPtr_t* entry) {
  ++asked[key];
  if (std::strcmp(key, "PltRoottstFound") != 0) return PLT_ERR_NOMETHOD;
  *entry = found;
  return 0;
}

class RouteFailures : public plttest::PltHomeTest {
 protected:
  void SetUp() override {
    PltHomeTest::SetUp();
    asked.clear();
    registerLookup(countingLookup);
  }
  // PltRoot is the top of the schema: one walk asks the lookup once, for PltRoot's key.
  static int answers(const std::string& msg) { return msgClassAnswers(msg.c_str(), "PltRoot"); }
  static int askedFor(const std::string& msg) { return asked["PltRoot" + msg]; }
};

TEST_F(RouteFailures, AShortFailureIsKeptAndAHugeOneIsNot) {
  EXPECT_EQ(answers("tstNone"), 0);
  EXPECT_EQ(answers("tstNone"), 0);
  EXPECT_EQ(askedFor("tstNone"), 1) << "a failure met again is answered from what was kept";

  const std::string huge = "tstHuge" + std::string(1 << 20, 'x');
  for (int i = 0; i < 3; ++i) EXPECT_EQ(answers(huge), 0);
  EXPECT_EQ(askedFor(huge), 3) << "a name of a MiB is walked each time, not kept";
  // A send between two of another route does not take the huge one for the last route.
  EXPECT_EQ(answers("tstFound"), 1);
  EXPECT_EQ(answers(huge), 0);
  EXPECT_EQ(answers("tstFound"), 1);
  EXPECT_EQ(askedFor("tstFound"), 1);
}

TEST_F(RouteFailures, EverNewFailuresDoNotStayAndFoundRoutesDo) {
  EXPECT_EQ(answers("tstFound"), 1);
  EXPECT_EQ(answers("tstFirstMiss"), 0);
  EXPECT_EQ(askedFor("tstFirstMiss"), 1);
  for (int i = 0; i < 20000; ++i) {
    const std::string msg = "tstMiss" + std::to_string(i);
    ASSERT_EQ(answers(msg), 0);
    // The failure just kept is the last route until the next one, wherever the kept go.
    ASSERT_EQ(answers(msg), 0);
    ASSERT_EQ(askedFor(msg), 1) << msg;
  }
  EXPECT_EQ(answers("tstFirstMiss"), 0);
  EXPECT_EQ(askedFor("tstFirstMiss"), 2) << "the early failure went, and is walked again";
  EXPECT_EQ(answers("tstFound"), 1);
  EXPECT_EQ(askedFor("tstFound"), 1) << "the found route stayed";
  // A send that finds its method still runs it after all of that.
  PLTstatus mstat = -1;
  EXPECT_EQ(msgSend("tstFound", "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat), 0);
  EXPECT_EQ(mstat, 0);
}

}  // namespace
