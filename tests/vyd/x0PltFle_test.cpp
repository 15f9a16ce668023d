// The features of a plot file compared with a plot entry: draft, view and detail decide,
// a value missing on either side makes them different, path and format take no part.
#include "exits_fixture.h"

namespace {

class PlotFeatures : public exits::ExitsTest {
 protected:
  integer same(ObjectPtr plot, const std::vector<std::string>& features) {
    SetOfStrings f = stringSet(features);
    integer answer = -1, mfail = -1;
    EXPECT_EQ(_x3PlotFeaturesAreSameAtClass(nullptr, 0, plot, f, &answer, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    low_set_destroy(&f);
    return answer;
  }
};

TEST_F(PlotFeatures, DraftViewAndDetailDecide) {
  ObjectPtr full = make("x0HPGL", {{"x0PlotDraft", "D"}, {"x0PlotView", "V"}, {"x0PlotDitto", "X"}});
  ObjectPtr noDetail = make("x0HPGL", {{"x0PlotDraft", "D"}, {"x0PlotView", "V"}});
  ObjectPtr emptyDetail = make("x0HPGL", {{"x0PlotDraft", "D"}, {"x0PlotView", "V"}, {"x0PlotDitto", ""}});
  struct Case {
    const char* label;
    ObjectPtr plot;
    std::vector<std::string> features;
    integer same;
  } cases[] = {
      {"all three", full, {"D", "V", "X", "/a", "IBM-GL"}, 1},
      {"another path and format", full, {"D", "V", "X", "/b", "TIFF"}, 1},
      {"another detail", full, {"D", "V", "Y", "/a", "IBM-GL"}, 0},
      {"no detail on the entry", full, {"D", "V", "", "/a", ""}, 0},
      {"no detail on either side", noDetail, {"D", "V", "", "/a", ""}, 0},
      {"empty on both sides", emptyDetail, {"D", "V", "", "/a", ""}, 0},
      {"a short entry", full, {"D", "V"}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(same(c.plot, c.features), c.same) << c.label;
}

}  // namespace
