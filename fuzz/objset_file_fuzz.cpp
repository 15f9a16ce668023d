/* Fuzz target: the object manager's file reader. The input is the file; it is read into a
 * fresh set, read a second time into the same set (which, keys reopening their objects
 * and later slots overwriting earlier ones, must change nothing), and written back out. */
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "sysutil/sys_objset_form.h"

namespace {
fuzz::ScratchFile g_input;
fuzz::ScratchFile g_output;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_input.write(data, size);
  sysObjSet* once = sys_objset_create();
  fuzz::check(sys_objset_file_read1(once, g_input.path()) == 1, "file read to its end");
  sysObjSet* twice = sys_objset_copy(once, 1);
  fuzz::check(sys_objset_file_read1(twice, g_input.path()) == 1, "second read");
  fuzz::check(fuzz::objsets_equal(once, twice), "a second read of the same file changes nothing");
  fuzz::check(sys_objset_file_write1(once, g_output.path()) == 1, "file written");
  sysObjSet* back = sys_objset_create();
  fuzz::check(sys_objset_file_read1(back, g_output.path()) == 1, "written file read");
  sys_objset_rm(&back);
  sys_objset_rm(&twice);
  sys_objset_rm(&once);
  return 0;
}
