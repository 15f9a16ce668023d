// The product's version text, sent as a client of the workbench would: through the stub
// and the platform's routing into the product library's table, on a fresh home.
#include <gtest/gtest.h>

#include <string>

#include "plt/plt.h"
#include "support/plthome.h"
#include "support/fresh_process.h"
#include "vyd/msg/vydmess.h"

namespace {

// Asks for the product's version text through the platform's routing and compares it with this
// constant, for the workbench class, a subclass and the generic class above. The fixture leaves
// the home closed, so each test first adds its settings or schema and then calls open(), which
// also loads the library holding the method. Texts handed out belong to the caller, who frees them
// with nlsStrFree. The trace tests run in a process of their own.
const char kVersion[] = "VYD Version 10.19\nDate 05/20/2026";

class ProductInfo : public plttest::PltHomeTest {
 protected:
  // Keeps the base class from opening the home, since addSchema and addConfig have to come before
  // that.
  bool openInSetUp() const override { return false; }
  // The order matters: settings first, then the home, then the library whose methods are to be
  // routed to.
  void open(const std::string& config = "") {
    if (!config.empty()) addConfig(config);
    openHome();
    loadMethodLibrary("libsvyd.so");
  }
};

TEST_F(ProductInfo, AnswersTheVersionTextThroughTheRouting) {
  open();
  string info = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetProductInfo("x0WkBnch", 0, "x0WkBnch", &info, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info, kVersion);
  // The first line has 17 characters, so the break is at index 17; with the 15 of the second line
  // that makes 17 + 1 + 15 = 33.
  EXPECT_EQ(std::string(info).find('\n'), 17u);
  EXPECT_EQ(std::string(info).size(), 33u);

  string again = nullptr;
  ASSERT_EQ(_x3GetProductInfo("x0WkBnch", 0, "x0WkBnch", &again, &mfail), 0);
  EXPECT_NE(again, info) << "each call hands out its own copy";
  EXPECT_STREQ(again, kVersion);
  nlsStrFree(info);
  nlsStrFree(again);
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(ProductInfo, ASubclassOfTheWorkbenchInheritsIt) {
  // The subclass adds no method of its own, so an answer can only come from x0WkBnch.
  addSchema("class x0WkBTst x0WkBnch dynamic\n");
  open();
  string info = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetProductInfo("x0WkBTst", 0, "x0WkBTst", &info, &mfail), 0);
  EXPECT_STREQ(info, kVersion);
  nlsStrFree(info);
}

TEST_F(ProductInfo, TheGenericWorkbenchHasNoSuchMethod) {
  open();
  string info = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3GetProductInfo("g0GenWB", 0, "g0GenWB", &info, &mfail), PLT_ERR_NOMETHOD);
  // No method ran, so both outputs keep their starting values.
  EXPECT_EQ(mfail, -1);
  EXPECT_EQ(info, nullptr);
}

// The method's own checks: a null reaches it only past the stub, so send directly.
TEST_F(ProductInfo, ANullArgumentIsReportedByTheMethodAndComesBackAsMfail) {
  open();
  PLTconstString cls = "x0WkBnch";
  string* noResult = nullptr;
  integer mfail = -1;
  integer* pmfail = &mfail;
  // The arguments are passed as addresses of variables, so the null is the value of noResult, not
  // a null entry in args.
  void* args[] = {&cls, &noResult, &pmfail};
  int types[] = {0x105, 0x485, 0x483};
  PLTstatus mstat = 0;
  // The send itself succeeds with 0; the method's own status 10 arrives in mstat.
  ASSERT_EQ(msgSend("x3GetProductInfo", cls, nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 3, &mstat), 0);
  EXPECT_EQ(mstat, 10);
  EXPECT_EQ(mfail, -1) << "mfail is not touched on a failed check";
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].argument(), "vProductInfo");
  EXPECT_EQ(shown[0].function, "vydx0WkBnchx3GetProductInfo");
  EXPECT_EQ(shown[1].argument(), "x0Conf");
  EXPECT_EQ(shown[1].mfail, 10);
}

TEST_F(ProductInfo, WithTheTraceOnItWritesItsTraceLines) {
  // The setting is made and the output captured inside the fresh process. The version text
  // contains a line break, so its trace entry covers two lines.
  EXPECT_IN_FRESH_PROCESS({
    open("PLENT_SERVER_DEBUG=ON\n");
    string info = nullptr;
    integer mfail = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(_x3GetProductInfo("x0WkBnch", 0, "x0WkBnch", &info, &mfail), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "x0WkBnch:x3GetProductInfo: ====== x0WkBnch:x3GetProductInfo: start =====================\n"
              "x0WkBnch:x3GetProductInfo: *vProductInfo:VYD Version 10.19\nDate 05/20/2026\n"
              "x0WkBnch:x3GetProductInfo: vydVersion:10.19 481\n"
              "x0WkBnch:x3GetProductInfo: osVersion:LINUX64\n"
              "x0WkBnch:x3GetProductInfo: ====== x0WkBnch:x3GetProductInfo: end, dstat=0 mfail=0 ====\n");
    nlsStrFree(info);
  });
}

TEST_F(ProductInfo, WithTheTraceOffNothingIsWritten) {
  EXPECT_IN_FRESH_PROCESS({
    open();
    string info = nullptr;
    integer mfail = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(_x3GetProductInfo("x0WkBnch", 0, "x0WkBnch", &info, &mfail), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    nlsStrFree(info);
  });
}

}  // namespace
