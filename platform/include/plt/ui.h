/* Headless user interface: every text shown is recorded (identifier, inserts, type, unit,
 * function) in the store, and rendered from schema/messages.cat. */
#ifndef PLT_UI_H
#define PLT_UI_H
#include "plt/types.h"
PLT_BEGIN_C

/* Shows a fatal error and returns `status` unchanged. It is recorded as the catalogue text
 * "00PLTfatal", a sentence naming status, function and `text` (the argument or unit at
 * fault), with the inserts STATUS, FUNCTION and ARGUMENT; so the last shown text is that
 * sentence. */
PLTstatus uiShowFatalError(PLTstatus status, PLTconstString text, PLTconstString function, int line);
/* Shows the catalogue text `id` with the inserts of `params` (may be null). An identifier
 * that messages.cat does not list gives a non-zero status. */
PLTstatus uiShowText(PLTconstString id, NVSET params, int kind, integer mfail,
                     PLTconstString unit, PLTconstString function, int line);
/* The same with one insert. */
PLTstatus uiShowText1(PLTconstString id, PLTconstString name, PLTconstString value, int kind,
                      integer mfail, PLTconstString unit, PLTconstString function, int line);
/* The same with three inserts (a null name leaves its insert out). */
PLTstatus uiShowText3(PLTconstString id, PLTconstString name1, PLTconstString value1, PLTconstString name2,
                      PLTconstString value2, PLTconstString name3, PLTconstString value3, int kind,
                      integer mfail, PLTconstString unit, PLTconstString function, int line);
/* Asks the catalogue text `id` with the inserts of `params` as a yes/no question: it is
 * recorded as a text of type `kind` from the function "uiShowConfirm", and the answer is
 * the next one queued for the dialog "uiShowConfirm" (uiQueueAnswer): *answer 1 for
 * "yes", 0 for anything else and when none is queued. */
PLTstatus uiShowConfirm(PLTconstString id, NVSET params, int kind, int* answer);
/* Shows a text that comes from elsewhere as it stands (no catalogue identifier): recorded
 * with a null identifier and the caller's type, and the session's last text is it. */
PLTstatus uiShowExternalString(PLTconstString text, int kind, PLTconstString unit, PLTconstString function, int line);
/* The rendered text of the last text shown in this session (a platform string to free). */
PLTstatus uiGetLastText(string* text);
/* The number of texts (fatal errors included) shown so far in this session by this
 * process; it only grows. Taken before a step and compared after it, it tells whether the
 * step showed a text, and so whether the last text is the step's own. */
int uiShownTextCount(void);
/* Renders a catalogue text with inserts into a platform string to free. */
PLTstatus nlsGetText(PLTconstString id, NVSET params, string* text);
/* The help text of a catalogue identifier (its line "ID.help = TEXT"), a platform string
 * to free: empty when the catalogue has no help line for it; an identifier the catalogue
 * does not list gives 60. */
PLTstatus nlsGetHelpText(PLTconstString id, string* text);

/* Text types the recorded texts carry besides the callers' own (0, 1, 2, 6, 8, ...). */
enum { PLT_UI_FATAL = -1 };

/* One recorded text: the texts are platform strings freed by uiFreeRecord. */
typedef struct PLTuiRecord {
  string id;        /* null for a fatal error */
  string inserts;   /* "name=value" lines joined by newlines, in insert order; a fatal
                       error's STATUS, FUNCTION and ARGUMENT */
  int kind;         /* the caller's text type, PLT_UI_FATAL for uiShowFatalError */
  integer mfail;    /* the status the caller passed */
  string unit;
  string function;
  int line;
  string text;      /* the rendered text */
} PLTuiRecord;

/* Number of texts recorded for the current session, and the i-th of them (from 0). */
int uiRecordCount(void);
PLTstatus uiGetRecord(int i, PLTuiRecord* rec);
void uiFreeRecord(PLTuiRecord* rec);

/* Shows `objects` below `parent` in the browser, each reached through the relation at the
 * same position of `relations`, under the relationship name. Both sets must be given and
 * of equal size (else 10); the level is recorded for the current session. */
PLTstatus uiExpandObject(SetOfObjects objects, SetOfObjects relations, ObjectPtr parent,
                         PLTconstString relationship);

/* One recorded browser level; the texts are platform strings freed by uiFreeExpansion.
 * Objects and relations are named by OBID ("" without one), one per line in set order. */
typedef struct PLTuiExpansion {
  string parent;
  string relationship;
  string objects;
  string relations;
} PLTuiExpansion;

/* Number of browser levels recorded for the current session, and the i-th (from 0). */
int uiExpansionCount(void);
PLTstatus uiGetExpansion(int i, PLTuiExpansion* rec);
void uiFreeExpansion(PLTuiExpansion* rec);

/* The names of the sessions that have recorded texts or window events: those with texts
 * in the order of their first text, then the others (a new set of strings, null when no
 * session has any). */
PLTstatus uiRecordedSessions(SetOfStrings* names);

/* Dialog answers queued ahead of the dialog that will ask for them, oldest first; they
 * are kept in the home's journal. uiTakeAnswer answers a platform string to free and
 * removes it from the queue, or null with status 30 when none is queued for `dialog`. */
PLTstatus uiQueueAnswer(PLTconstString dialog, PLTconstString answer);
PLTstatus uiTakeAnswer(PLTconstString dialog, string* answer);

/* Shows a dialog object that a method built: the next answer queued for its class is the
 * user's. An answer is the pressed button's name, then one line NAME=VALUE per value the
 * user entered (for a list attribute, one line per entry). *button a new string to free
 * with nlsStrFree; with no answer queued the user closed it: "CloseButton". A value line
 * for an attribute the dialog lacks gives 30 and the button stays null. */
PLTstatus uiShowUserDialog(ObjectPtr dialog, string* button);
/* Takes a dialog shown by uiShowUserDialog off the screen; the object stays the caller's. */
PLTstatus uiDismissDialog(ObjectPtr dialog);

/* The dialogs shown in the session for reading only (the platform message
 * InteractWithDialog, which takes no answer and carries nothing out), oldest first: per
 * dialog its class on a line, then one line NAME=VALUE per string or integer field that
 * holds a value, by name, then an empty line (a new platform string). */
PLTstatus uiDialogsShown(string* text);

/* What the value-set messages bound to dialog fields offered in the session, oldest
 * first, one line each: "CLASS FIELD: V1|V2|..." (" -" when no set was given); a new
 * platform string. The record lives as long as the process. */
PLTstatus uiValuesOffered(string* text);

/* Opens the session's preference of the class for editing in the dialog class, as the
 * desktop does: SetPreferencesPre to the preference class (the dialog as the browser
 * object), the preference's values into the dialog, SetDialogDefaults, InteractWithUser;
 * the confirmed values become the session's preference. A closed dialog: mfail 1176, the
 * preference unchanged. A session without one starts from a new object of the class. */
PLTstatus uiEditPreference(PLTconstString prefClass, PLTconstString dialogClass, integer* mfail);

PLT_END_C
#endif
