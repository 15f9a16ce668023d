// The platform's own messages on its root class, bound in msg.cpp's table; not installed.
// Each entry gets the sender's argument vector with its type codes and count.
#ifndef PLT_SRC_PLTMSGS_H
#define PLT_SRC_PLTMSGS_H
#include "plt/types.h"
namespace plt {
PLTstatus msgBeginDbFrame(void** args, int* types, int count);
PLTstatus msgClearDbFrame(void** args, int* types, int count);
PLTstatus msgConstructDialog(void** args, int* types, int count);
PLTstatus msgConstructItem(void** args, int* types, int count);
PLTstatus msgCreateItem(void** args, int* types, int count);
PLTstatus msgCreateObject(void** args, int* types, int count);
PLTstatus msgDoDelete(void** args, int* types, int count);
PLTstatus msgEndDbFrame(void** args, int* types, int count);
PLTstatus msgGetPrefFromSesObj(void** args, int* types, int count);
PLTstatus msgInflateDisplayedName(void** args, int* types, int count);
PLTstatus msgQueryDbObject(void** args, int* types, int count);
PLTstatus msgQueryWhereByDbName(void** args, int* types, int count);
PLTstatus msgRefreshDbObject(void** args, int* types, int count);
PLTstatus msgRelate(void** args, int* types, int count);
PLTstatus msgSetPrefInSesObj(void** args, int* types, int count);
PLTstatus msgSetExpandOnRevPref(void** args, int* types, int count);
}  // namespace plt
#endif
