/* The headless browser tree: what the methods show below a parent, through which
 * relationship, and what they take away again, kept per session so that a test reads the
 * tree the user would see. Objects are known by OBID. */
#ifndef PLT_BROWSER_H
#define PLT_BROWSER_H
#include "plt/types.h"
PLT_BEGIN_C

/* Shows `objects` below `parent`, each reached through the relation at the same position
 * of `relations`, under the relationship name; an object already shown below the parent
 * keeps its place. Both sets given and of equal size, else 10. */
PLTstatus uiExpandObject(SetOfObjects objects, SetOfObjects relations, ObjectPtr parent,
                         PLTconstString relationship);
/* Redraws the objects where they are shown (counted per OBID), with the name, icons and
 * mark they hold now (uiBrowserDrawn). */
PLTstatus uiReplaceObjects(SetOfObjects objects);
/* Takes the objects out of the browser, wherever they are shown, with what is shown below
 * them. */
PLTstatus uiRemoveObjects(SetOfObjects objects);

/* Takes every object out of the current window's browser display; recorded as the window
 * event "removeall". */
PLTstatus uiRemoveAllObjects(void);

/* The shown tree of the current session as a new platform string: one line per shown
 * object, "  " per level, "OBID (relationship)"; roots are parents that are shown below
 * nothing, in the order they were first expanded. */
PLTstatus uiBrowserTree(string* text);
/* The objects shown directly below `parent` (OBIDs, one per line, in display order), as a
 * new platform string; "" when nothing is shown below it. */
PLTstatus uiBrowserChildren(PLTconstString parent, string* text);
/* How often the object was redrawn by uiReplaceObjects or a refresh message. */
int uiBrowserRedraws(PLTconstString obid);
/* What the object was last drawn with, shown (uiExpandObject) or redrawn
 * (uiReplaceObjects and the refresh messages, which recompute the name and icons first):
 * its DisplayedName, its DisplayedIcons entries as NAME=VALUE lines in entry order, and
 * its mark, the value of the attribute that its class's constant BrowserMarkAttrC names
 * ("" when it names none or the value is unset). New platform strings; an object never
 * drawn in the session gives 30 and nulls. */
PLTstatus uiBrowserDrawn(PLTconstString obid, string* name, string* icons, string* mark);
/* Forgets the current session's browser tree. */
PLTstatus uiBrowserClear(void);

/* The user drops `dropped` on the icon of `target` (coming from the window named): the
 * browser sends DropOnIcon1 to the target with them; its status and mfail come back. */
PLTstatus uiDropOnIcon(ObjectPtr target, PLTconstString sourceWindowId, SetOfObjects dropped, integer* mfail);

PLT_END_C
#endif
