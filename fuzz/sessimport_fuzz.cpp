/* Fuzz target: a file imported as a saved session, on its lines as the file reader hands
 * them over, without a home: the check that refuses a snapshot the restore could not
 * rebuild, and, for one it accepts, the object manager the restore reads it into, which
 * must hold the tree's root. */
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/vydutil/x7ipc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetOfStrings lines = fuzz::lines_of(data, size);
  if (x7SnapshotIsSound(lines)) {
    sysObjSet* om = vydut_conv_strlist_to_objmgr(lines);
    fuzz::check(om != nullptr && sys_objset_obj_get(om, "ROOT") != nullptr, "an accepted snapshot has its root");
    sys_objset_rm(&om);
  }
  low_set_destroy(&lines);
  return 0;
}
