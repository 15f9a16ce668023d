// The browser tree a workbench fills: a child shown again below its parent keeps its place
// with the relationship it was last shown with, and after a child is taken out the others
// keep theirs, so that showing one again neither doubles it nor lands on another's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/browserfix.h"

namespace {

class BrowserReshow : public plttest::BrowserTest {
 protected:
  void remove(const char* obid) { takeOut({obid}); }
};

TEST_F(BrowserReshow, AChildShownAgainKeepsItsPlaceAfterAnotherIsTakenOut) {
  show("TOP", {"A", "B", "C", "D"}, "r1");
  show("C", {"X"}, "r1");
  remove("B");
  // C, now at B's former place, is replaced where it stands; E comes last.
  show("TOP", {"C", "E", "A"}, "r2");
  EXPECT_EQ(tree(),
            "TOP\n"
            "  A (r2)\n"
            "  C (r2)\n"
            "    X (r1)\n"
            "  D (r1)\n"
            "  E (r2)\n");
  // Taking out the first child and its level leaves the rest in their places.
  remove("A");
  remove("C");
  show("TOP", {"D", "C"}, "r3");
  EXPECT_EQ(tree(),
            "TOP\n"
            "  D (r3)\n"
            "  E (r2)\n"
            "  C (r3)\n");
}

TEST_F(BrowserReshow, AChildShownTwiceInOneLevelIsShownOnce) {
  show("TOP", {"A", "A", "B"}, "r1");
  show("TOP", {"B", "B"}, "r2");
  EXPECT_EQ(tree(), "TOP\n  A (r1)\n  B (r2)\n");
}

}  // namespace
