/* Headless user interface: every text shown is recorded (identifier, inserts, type, unit,
 * function) in the store, and rendered from schema/messages.cat. */
#ifndef PLT_UI_H
#define PLT_UI_H
#include "plt/types.h"
PLT_BEGIN_C

/* Shows a fatal error and returns `status` unchanged. */
PLTstatus uiShowFatalError(PLTstatus status, PLTconstString text, PLTconstString function, int line);
/* Shows the catalogue text `id` with the inserts of `params` (may be null). An identifier
 * that messages.cat does not list gives a non-zero status. */
PLTstatus uiShowText(PLTconstString id, NVSET params, int kind, integer mfail,
                     PLTconstString unit, PLTconstString function, int line);
/* The same with one insert. */
PLTstatus uiShowText1(PLTconstString id, PLTconstString name, PLTconstString value, int kind,
                      integer mfail, PLTconstString unit, PLTconstString function, int line);
/* The rendered text of the last text shown in this session (a platform string to free). */
PLTstatus uiGetLastText(string* text);
/* Renders a catalogue text with inserts into a platform string to free. */
PLTstatus nlsGetText(PLTconstString id, NVSET params, string* text);

PLT_END_C
#endif
