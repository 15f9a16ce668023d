/* A stamp of the home store's content, for a caller that keeps what it read from the store
 * for a while: the same stamp means no row was written, no frame opened or undone and no
 * other connection committed since, so what was read then is still what the store holds. */
#ifndef PLT_STORESTAMP_H
#define PLT_STORESTAMP_H
#include "plt/types.h"
PLT_BEGIN_C

typedef struct {
  const void* home;          /* the open home: another home is another store */
  long long changes;         /* rows this process wrote */
  unsigned int version;      /* commits of any connection */
  int nextFrame, openFrames; /* frames opened, and open now */
} PLTstoreStamp;

/* The store's stamp now; no home gives 30 and a zero stamp. */
PLTstatus dbStoreStamp(PLTstoreStamp* stamp);
/* 1 when both stamps are of the same store content, else 0. */
int dbSameStoreStamp(const PLTstoreStamp* a, const PLTstoreStamp* b);

PLT_END_C
#endif
