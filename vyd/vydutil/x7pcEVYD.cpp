// The message texts of the e-variant update: catalogue texts filled with their inserts,
// collected as warnings and errors in the ticket of the update data or in a message-text
// set for an exit's sender. A text that cannot be appended where it belongs still leaves
// a trace: the administrator text in a set of its own.
#include "vyd/vydutil/x7pcEVYD.h"

#include <cstdlib>
#include <string>

#include "plt/nls.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/sys_list.h"

namespace {
const char kAppendFailed[] = "Error while appending Error Message - please contact your system administrator";
const char kTicket[] = "TICKET_EVYD";

// Whether the text, put between braces, stays one element of any list it joins: its
// braces pair up in order, no backslash escapes a brace, and the list's own reading keeps
// it whole between two neighbours.
bool bracesHold(const std::string& text) {
  if (text.find_first_of("{}\\") == std::string::npos) return true;
  if (text.find('\\') != std::string::npos) return false;
  int depth = 0;
  for (char c : text)
    if ((depth += c == '{' ? 1 : c == '}' ? -1 : 0) < 0) return false;
  if (depth != 0) return false;
  const std::string list = "{a} {" + text + "} {b}";
  int n = 0;
  char** parts = nullptr;
  const bool whole = sys_strlist_split(list.c_str(), &n, &parts) && n == 3 && text == parts[1];
  sys_strlist_split_free(n, parts);
  return whole;
}

// A text whose braces do not pair up would break the list it joins (and an unreadable
// ERRORS would count as no error): it goes in double quotes, with the backslash, the
// quote and the braces backslashed.
void appendToList(sysObj* ticket, const char* slot, const std::string& text) {
  if (bracesHold(text)) {
    sys_obj_slot_append(ticket, slot, text.c_str());
    return;
  }
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"' || c == '{' || c == '}') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  const char* old = sys_obj_slotvalue_get(ticket, slot);
  sys_obj_slot_set(ticket, slot, old ? (std::string(old) + " " + quoted).c_str() : quoted.c_str());
}

// The texts a list of the ticket holds at most: a run that fails at every step of a
// structure that shares its parts would otherwise grow it with every step, and each text
// appended costs the length of the list. Past it one text says that the rest were left
// out; the list stays non-empty, so an error still counts.
constexpr long kMaxTexts = 1000;
const char kLeftOut[] = "x7AppendToObjMgr001";

// How many texts the list holds, kept beside it under a name the structure text cannot
// bring ("\x01" and the list's name); counted once from a list the structure brought.
long textCount(sysObj* ticket, const std::string& countSlot, const char* slot) {
  const char* kept = sys_obj_slotvalue_get(ticket, countSlot.c_str());
  if (kept) return std::strtol(kept, nullptr, 10);
  const char* list = sys_obj_slotvalue_get(ticket, slot);
  return list ? sys_strlist_len(list) : 0;
}

// The ticket comes with the structure text; a text appended without one starts it, so
// that no error of the run is lost and the answer still counts it.
void appendToTicket(sysObjSet* vObjMgr, const char* slot, string text) {
  sysObj* ticket = sys_objset_obj_get(vObjMgr, kTicket);
  if (!ticket) sys_objset_obj_create(vObjMgr, kTicket, &ticket);
  const std::string countSlot = std::string("\x01") + slot;
  const long count = textCount(ticket, countSlot, slot);
  if (count > kMaxTexts) return;
  sys_obj_slot_set(ticket, countSlot.c_str(), std::to_string(count + 1).c_str());
  if (count < kMaxTexts) {
    appendToList(ticket, slot, low_trimwr(text) ? text : "");
    return;
  }
  string leftOut = nullptr;
  nlsGetText(kLeftOut, nullptr, &leftOut);
  appendToList(ticket, slot, leftOut ? leftOut : kLeftOut);
  nlsStrFree(leftOut);
}

PLTstatus appendText(sysObjSet* vObjMgr, const char* slot, bool keepEmpty, VYDConstString strTextId,
                     NVSET textInserts, integer* mfail) {
  if (mfail) *mfail = 0;
  string text = nullptr;
  PLTstatus dstat = nlsGetText(strTextId, textInserts, &text);
  if (dstat == 0 && text && (keepEmpty || *low_trimwr(text))) appendToTicket(vObjMgr, slot, text);
  nlsStrFree(text);
  return dstat;
}

PLTstatus appendSet(sysObjSet* vObjMgr, const char* slot, SetOfStrings messageText, integer* mfail) {
  if (mfail) *mfail = 0;
  for (int i = 0, n = low_set_size(messageText); i < n; ++i) {
    string text = nlsStrDup(low_set_get_str(messageText, i));
    appendToTicket(vObjMgr, slot, text ? text : nullptr);
    nlsStrFree(text);
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus x7AppendWarningToObjMgr(sysObjSet* vObjMgr, VYDConstString strTextId, NVSET textInserts,
                                             integer* mfail) {
  return appendText(vObjMgr, "WARNINGS", false, strTextId, textInserts, mfail);
}

extern "C" PLTstatus x7AppendErrorToObjMgr(sysObjSet* vObjMgr, VYDConstString strTextId, NVSET textInserts,
                                           integer* mfail) {
  // An empty error still counts: the answer must not report success for it.
  return appendText(vObjMgr, "ERRORS", true, strTextId, textInserts, mfail);
}

extern "C" PLTstatus x7AppendStringSetWarningToObjMgr(sysObjSet* vObjMgr, SetOfStrings messageText, integer* mfail) {
  return appendSet(vObjMgr, "WARNINGS", messageText, mfail);
}

extern "C" PLTstatus x7AppendStringSetErrorToObjMgr(sysObjSet* vObjMgr, SetOfStrings messageText, integer* mfail) {
  return appendSet(vObjMgr, "ERRORS", messageText, mfail);
}

extern "C" PLTstatus x7AppendMessageTextToSet(SetOfStrings* messageText, VYDConstString strTextId,
                                              NVSET textInserts, integer* mfail) {
  if (mfail) *mfail = 0;
  string text = nullptr;
  PLTstatus dstat = nlsGetText(strTextId, textInserts, &text);
  if (!messageText || !*messageText) {
    SetOfStrings own = low_set_create_str(1);
    low_set_add_str(own, kAppendFailed);
    if (messageText) *messageText = own;
    else low_set_destroy(&own);
  } else if (dstat == 0 && text && *low_trimwr(text)) {
    low_set_add_str(*messageText, text);
  }
  nlsStrFree(text);
  return dstat;
}
