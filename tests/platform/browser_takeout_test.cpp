// The browser tree when one call takes several children out at once: the levels below
// them go with them unless another parent still shows them, a child goes from every
// parent that shows it, and the children left keep their order, so that showing one again
// lands on its own place and a new one comes last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/browserfix.h"

namespace {

using BrowserTakeOut = plttest::BrowserTest;

TEST_F(BrowserTakeOut, OneCallTakesTheFirstAMiddleLevelAndAChildOfTwoParents) {
  show("TOP", {"A", "B", "C", "D", "E", "F"}, "r1");
  show("C", {"X", "Y"}, "r1");
  show("X", {"Z"}, "r1");
  show("D", {"E", "G"}, "r1");
  show("F", {"Y"}, "r1");
  // Z goes before the level that holds it; Y stays below F, which still shows it.
  takeOut({"A", "Z", "C", "E"});
  EXPECT_EQ(tree(),
            "TOP\n"
            "  B (r1)\n"
            "  D (r1)\n"
            "    G (r1)\n"
            "  F (r1)\n"
            "    Y (r1)\n");
  EXPECT_EQ(children("TOP"), "B\nD\nF");
  EXPECT_EQ(children("C"), "");
  EXPECT_EQ(children("X"), "");
  EXPECT_EQ(children("D"), "G");

  show("TOP", {"E", "D", "A"}, "r2");
  show("D", {"E"}, "r3");
  show("F", {"Y", "H"}, "r2");
  EXPECT_EQ(tree(),
            "TOP\n"
            "  B (r1)\n"
            "  D (r2)\n"
            "    G (r1)\n"
            "    E (r3)\n"
            "  F (r1)\n"
            "    Y (r2)\n"
            "    H (r2)\n"
            "  E (r2)\n"
            "  A (r2)\n");
  EXPECT_EQ(children("TOP"), "B\nD\nF\nE\nA");
}

TEST_F(BrowserTakeOut, MostOfAWideLevelTakenOutLeavesTheRestInTheirPlaces) {
  std::vector<std::string> level;
  for (int k = 0; k < 12; ++k) level.push_back(k == 6 ? "" : "C" + std::to_string(k));
  show("W", level, "r1");
  // Two thirds in one call, the one without an OBID among them, then one a call.
  takeOut({"C0", "C2", "C3", "C5", "", "C7", "C9", "C11"});
  EXPECT_EQ(children("W"), "C1\nC4\nC8\nC10");
  takeOut({"C4"});
  takeOut({"C10"});
  EXPECT_EQ(children("W"), "C1\nC8");
  show("W", {"C8", "N1", "C1"}, "r2");
  EXPECT_EQ(tree(),
            "W\n"
            "  C1 (r2)\n"
            "  C8 (r2)\n"
            "  N1 (r2)\n");

  // A parent that shows nothing any more is no root of the tree until it shows again.
  takeOut({"C1", "N1", "C8"});
  EXPECT_EQ(children("W"), "");
  EXPECT_EQ(tree(), "");
  show("W", {"C4", "C0"}, "r3");
  EXPECT_EQ(tree(),
            "W\n"
            "  C4 (r3)\n"
            "  C0 (r3)\n");
}

}  // namespace
