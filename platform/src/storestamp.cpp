// The store's stamp: a frame undone rolls rows back without counting a change, so the
// frames opened and open stand beside the rows written and the commits seen.
#include "plt/storestamp.h"

#include "platform/src/internal.h"

extern "C" {

PLTstatus dbStoreStamp(PLTstoreStamp* stamp) {
  if (!stamp) return PLT_ERR_ARG;
  *stamp = PLTstoreStamp{};
  plt::Home* h = plt::home();
  if (!h || !h->db) return PLT_ERR_NOTFOUND;
  stamp->home = h;
  stamp->changes = sqlite3_total_changes64(h->db);
  unsigned int version = 0;
  if (sqlite3_file_control(h->db, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK) stamp->version = version;
  stamp->nextFrame = h->nextFrame;
  stamp->openFrames = static_cast<int>(h->frames.size());
  return 0;
}

int dbSameStoreStamp(const PLTstoreStamp* a, const PLTstoreStamp* b) {
  return a && b && a->home && a->home == b->home && a->changes == b->changes && a->version == b->version &&
                 a->nextFrame == b->nextFrame && a->openFrames == b->openFrames
             ? 1
             : 0;
}

}  // extern "C"
