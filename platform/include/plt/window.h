/* Browser windows of the headless desktop and the session state around them: the current
 * window, quiet mode, the session object and its origin host. Windows have ids, a title,
 * an active flag and a background object; activations, deactivations and titles are
 * recorded per session so that a test reads what the user would have seen. */
#ifndef PLT_WINDOW_H
#define PLT_WINDOW_H
#include "plt/types.h"
PLT_BEGIN_C

/* Opens a new browser window with a copy of `bg` as its background object and makes it
 * the session's current window; *windowId a new platform string (may be null). */
PLTstatus uiOpenBrowserWindow(ObjectPtr bg, string* windowId);
/* The user closes a window: it no longer exists. */
PLTstatus uiCloseWindow(PLTconstString windowId);
PLTstatus uiDoesWindowExist(PLTconstString windowId, int* exists);
/* A copy of the window's background object owned by the caller; null for an unknown
 * window or one without background. */
PLTstatus uiGetBgObject(PLTconstString windowId, ObjectPtr* bg);
/* The current window gives up the input focus; without a current window nothing changes. */
PLTstatus uiDeactivateWindow(void);
/* The browser window (the session's current window) takes the focus again. */
PLTstatus uiActivateBrowserWindow(void);
/* Title of the current window; no current window gives 30. */
PLTstatus uiSetWindowTitle(PLTconstString title);
/* *title a new platform string, null when the window has none or is unknown. */
PLTstatus uiGetWindowTitle(PLTconstString windowId, string* title);

/* The recorded window events of the current session, oldest first: *event is
 * "deactivate", "activate", "open", "close" or "title" and *windowId the window (both
 * new platform strings, the id null when no window was current). */
int uiEventCount(void);
PLTstatus uiGetEvent(int i, string* event, string* windowId);

/* The objects a window opened by BrowseItemSetD shows, one line each in set order: the
 * class named in the message, a blank and the object's OBID (a new platform string, ""
 * for a window that shows no set). */
PLTstatus uiWindowObjects(PLTconstString windowId, string* text);
/* The information windows shown in the session by the platform's GetItemInfo, one line
 * each, oldest first: the object's class, a blank and its OBID (a new platform string). */
PLTstatus uiItemInfoShown(string* text);

/* The current window id, the platform's text (null when none). */
PLTstatus smGetSessionCurWindowId(string* windowId);
/* Makes a window current; null leaves the session without a current window. */
PLTstatus smSetSessionCurWindowId(PLTconstString windowId);
PLTstatus smSetSessionQuietMode(int quiet);
PLTstatus smGetSessionQuietMode(int* quiet);
/* The session object (class PdmSessn), the platform's: the caller does not dispose of it. */
PLTstatus smGetSessionObject(ObjectPtr* session);

/* The objects selected in the current window: a new set of copies, the caller's (empty
 * when nothing is selected). uiSetSelectedObjects stands for the user's selection (copies
 * are kept). */
PLTstatus uiGetSelectedObjects(SetOfObjects* objects);
PLTstatus uiSetSelectedObjects(SetOfObjects objects);
/* The current window as a new object of class PltWindow, the caller's: WindowId, and
 * BrwId, the kind of browser the window is ("BrwHome" for the home collection's), as the
 * desktop declared it with uiSetWindowBrwId (null clears it). */
PLTstatus uiGetWindowObject(ObjectPtr* window);
PLTstatus uiSetWindowBrwId(PLTconstString windowId, PLTconstString brwId);
/* Adds the objects of the set to the user's home collection (the set stays the caller's);
 * uiHomeObjectsAdded: their OBIDs, one line each, oldest first (a new platform string). */
PLTstatus uiAddObjectsToHome(SetOfObjects objects, ObjectPtr background);
PLTstatus uiHomeObjectsAdded(string* text);

PLT_END_C
#endif
