/* The message texts of the e-variant update: catalogue texts filled with their inserts and
 * collected in a message-text set that the sender files as errors or warnings. */
#ifndef VYD_VYDUTIL_X7PCEVYD_H
#define VYD_VYDUTIL_X7PCEVYD_H
#include "plt/types.h"
#include "vyd/vydutil/vydtypes.h"

PLT_BEGIN_C

/* Appends the text of `strTextId` with `textInserts`, trimmed at the right, to
 * *messageText when it came back non-empty. Without a set yet, a new set is made that
 * holds only the administrator text. Answers the lookup's status. */
PLTstatus x7AppendMessageTextToSet(SetOfStrings* messageText, VYDConstString strTextId, NVSET textInserts,
                                   integer* mfail);

PLT_END_C
#endif
