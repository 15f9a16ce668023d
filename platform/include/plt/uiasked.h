/* The dialogs the user was asked to answer through InteractWithUser, as a test reads what
 * the user saw: not part of plt.h, since only the recorded user interface's readers need it. */
#ifndef PLT_UIASKED_H
#define PLT_UIASKED_H
#include "plt/types.h"
PLT_BEGIN_C

/* Per showing, oldest first: the dialog's class on a line, one line NAME=VALUE per string
 * field that holds a value and NAME=ENTRY=VALUE per entry of a name-value field (the
 * schema's order), then an empty line; a new platform
 * string. The record lives as long as the process and is kept per session. */
PLTstatus uiDialogsAsked(string* text);

PLT_END_C
#endif
