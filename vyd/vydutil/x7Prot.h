/* Protocol lines of the DMU export: each entry is the GMT time stamp, one blank and the
 * text; and the name parts a DMU file name may hold. */
#ifndef VYD_VYDUTIL_X7PROT_H
#define VYD_VYDUTIL_X7PROT_H
#include "plt/plt.h"
PLT_BEGIN_C

/* Appends the entry made of the current GMT date and time, a blank and `text` to the set
 * (a copy of its own); always 0. */
PLTstatus x7AddProtFileEntry(SetOfStrings protSet, string text);

/* 1 when a part number, revision or context can be part of a DMU file name: it holds
 * neither the separator (none: not tested) nor "/", "\" or a control character and is not
 * "." or "..". An empty part is not refused here. */
int x7IsDmuNamePart(const char* part, const char* sep);

/* The catalogue text that refuses such a part, null when it may be one: "Neighbour030"
 * (it holds the separator), "Neighbour032" ("/", "\" or a control character) or
 * "Neighbour033" (it is "." or ".."). */
const char* x7DmuNameRefusal(const char* part, const char* sep);

/* Shows such a refusal for the part named `what` ("part number", "revision", "context"):
 * "Neighbour030" with SEP, the others with NAME. */
PLTstatus x7ShowDmuNameRefusal(const char* id, const char* what, const char* sep, int kind, integer mfail,
                               const char* unit, const char* function, int line);

PLT_END_C

#ifdef __cplusplus
namespace x7 {

/* While one is open, the protocol entries of this thread read the clock's seconds and
 * milliseconds alone and take the date and time up to the second from the last entry
 * that read them in full, so long as that was the same second: an export stamps thousands
 * of entries a second, and each still carries the moment it was added. The clock may not
 * be pinned anew to another day at the same time of day while one is open. Scopes nest. */
class ProtStampScope {
 public:
  ProtStampScope();
  ~ProtStampScope();
  ProtStampScope(const ProtStampScope&) = delete;
  ProtStampScope& operator=(const ProtStampScope&) = delete;
};

}  // namespace x7
#endif
#endif
