/* Message texts loaded from a catalogue file and the path aliases of message
 * identifiers. The alias table is process-wide, so its cases run in fresh processes. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/fresh_process.h"
#include "sysutil/sysutil.h"

namespace {

std::string path_get(const char* path, int* done) {
  char* out = sys_err_path_get(path, done);
  return out ? out : "<null>";
}

TEST(SysErrFile, CatalogueDefinesKeyAndSlotTogether) {
  std::string file = testing::TempDir() + "sys_err_catalogue.txt";
  std::ofstream(file) << "@/system/005\n{020} formats mixed\n{040} no conversion {%c}\n\n"
                         "@/test/cat/\n{1} one\n\n";
  ASSERT_EQ(sys_err_message_read_from_file(file.c_str()), 1);
  unlink(file.c_str());
  EXPECT_STREQ(sys_err_message_get("/system/005020"), "formats mixed");
  EXPECT_STREQ(sys_err_message_get("/system/005040"), "no conversion {%c}");
  EXPECT_STREQ(sys_err_message_get("/test/cat/1"), "one");

  // The library's own messages now show the catalogue's texts, with their arguments.
  char a[] = "a";
  char* argv[] = {a};
  char* text = nullptr;
  EXPECT_EQ(sys_form_args("%1$s %s", 1, argv), nullptr);
  sys_err_message_storage(0, nullptr, nullptr, nullptr, nullptr, &text);
  EXPECT_STREQ(text, "formats mixed");
  EXPECT_EQ(sys_form_args("%q", 1, argv), nullptr);
  sys_err_message_storage(0, nullptr, nullptr, nullptr, nullptr, &text);
  EXPECT_STREQ(text, "no conversion {q}");
  // Other tests of this process read the identifiers themselves.
  sys_err_message_define("/system/005020", "/system/005020");
  sys_err_message_define("/system/005040", "/system/005040");
}

TEST(SysErrFile, UnreadableCatalogueDefinesNothing) {
  EXPECT_EQ(sys_err_message_read_from_file("/no/such/catalogue"), 0);
  EXPECT_EQ(sys_err_message_read_from_file(nullptr), 0);
}

TEST(SysErrFile, WithoutAliasesThePathIsCopied) {
  EXPECT_IN_FRESH_PROCESS({
    int done = -1;
    EXPECT_EQ(path_get("/system/005020", &done), "/system/005020");
    EXPECT_EQ(done, 0);
  });
}

TEST(SysErrFile, LongestAliasedPrefixIsReplaced) {
  EXPECT_IN_FRESH_PROCESS({
    sys_err_path_define("/system", "/opt/msgs");
    int done = -1;
    EXPECT_EQ(path_get("/system/005020", &done), "/opt/msgs/005020");
    EXPECT_EQ(done, 1);
    sys_err_path_define("/system/sub", "/deeper");
    EXPECT_EQ(path_get("/system/sub/x/1", &done), "/deeper/x/1");
    EXPECT_EQ(path_get("/system/subway/1", &done), "/opt/msgs/subway/1") << "whole directories only";
    EXPECT_EQ(path_get("/system", &done), "/opt/msgs");
    sys_err_path_define("/system", "/replaced");
    EXPECT_EQ(path_get("/system/1", &done), "/replaced/1");

    // Nothing aliased along the path: kept, and counted as done.
    done = -1;
    EXPECT_EQ(path_get("/other/005", &done), "/other/005");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(path_get("plain", &done), "plain");
    EXPECT_EQ(path_get("", &done), "");
    EXPECT_EQ(done, 0);
    sys_err_path_define("/", "root:");
    EXPECT_EQ(path_get("/other/005", &done), "root:other/005");
  });
}

}  // namespace
