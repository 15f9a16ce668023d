// A process that ends with its home still open (a test child ending with exit(), a tool
// that never closes) releases the store and the schema on the way out; the sanitizer
// tree's leak check is what sees the difference.
#include <gtest/gtest.h>

#include "support/fresh_process.h"
#include "support/plthome.h"

namespace {

class HomeAtExit : public plttest::PltHomeTest {};

TEST_F(HomeAtExit, AHomeStillOpenAtExitIsReleased) {
  EXPECT_IN_FRESH_PROCESS({
    MetaPtr meta = nullptr;
    EXPECT_EQ(oiMetaGetDefaultMeta(&meta), 0);
    EXPECT_NE(pltHomeDir(), nullptr);
  });
}

}  // namespace
