// The plot-file class of a plot entry, by its format: the two formats CATIA writes, a
// plot-file class named directly, and a name that is no plot-file class.
#include "exits_fixture.h"

namespace {

class PlotType : public exits::ExitsTest {
 protected:
  // The class for a feature set whose FORMAT position holds `format` (none: four values).
  std::string typeFor(const char* format) {
    std::vector<std::string> f = {"D", "V", "X", "/x/p.plt"};
    if (format) f.push_back(format);
    SetOfStrings features = stringSet(f);
    string type = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3GetPlotType("x0CTMod", 0, "x0CTMod", features, &type, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    low_set_destroy(&features);
    return taken(type);
  }
};

TEST_F(PlotType, TheFormatNamesThePlotFileClass) {
  struct Case {
    const char* format;
    const char* type;
  } cases[] = {{"IBM-GL", "x0HPGL"}, {"TIFF", "x0PltTif"}, {"x0PltTif", "x0PltTif"}, {"", "x0HPGL"},
               {nullptr, "x0HPGL"},  {"tiff", ""},           {"x0CTMod", ""},        {"NoSuchClass", ""}};
  for (const Case& c : cases) EXPECT_EQ(typeFor(c.format), c.type) << (c.format ? c.format : "<missing>");
}

}  // namespace
