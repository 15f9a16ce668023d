// What the store, the restore and the imports of a saved workbench session share.
#ifndef VYD_SRC_X0WBSESS_H
#define VYD_SRC_X0WBSESS_H

#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"

namespace x0wbsess {

// The snapshot as an object manager, released on every way out.
struct Snapshot {
  sysObjSet* p = nullptr;
  Snapshot() = default;
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  ~Snapshot() { sys_objset_rm(&p); }
  void load(SetOfStrings set) {
    sys_objset_rm(&p);
    p = vydut_conv_strlist_to_objmgr(set);
  }
  // The whole snapshot flattened into *set, in place of what it held.
  void flatten(SetOfStrings* set) const {
    vydut_strset_destroy(set);
    *set = vydut_conv_objmgr_to_strlist(p);
  }
};

// A new session named after the file's last path component (on `host` as `user`), stored
// with `lines` as its snapshot in one frame and filed in the user's home (x3CreatePost):
// the drop that opens it refreshes it from the database, which an unstored one does not
// survive. A name longer than the attribute allows: "91g2AsmPos010", mfail 1001, nothing
// stored. *session is the caller's.
PLTstatus storeImported(const char* label, const char* host, const char* user, const char* fileName,
                        SetOfStrings lines, ObjectPtr* session, integer* mfail);

}  // namespace x0wbsess

#endif
