// Copying like-named attributes between objects of different classes, an attribute as
// the browser shows it, the release of a dialog's bad-argument list, and the date and time
// text of the platform.
#include "plt/objutil.h"

#include <ctime>

#include "internal.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"

extern "C" {

// The target's class drives the loop, so an attribute that only the source's class has is passed
// over. The first failure returns at once: attributes copied before it stay changed, and the OBID
// is not reached.
PLTstatus objCopyLikeAttributesWithUsage(ObjectPtr to, ObjectPtr from, int usage) {
  (void)usage;
  if (!to || !from) return PLT_ERR_ARG;
  plt::Home* h = plt::home();
  if (!h || !h->meta) return PLT_ERR_NOTFOUND;
  string toClass = nullptr, fromClass = nullptr;
  objGetClass(to, &toClass);
  objGetClass(from, &fromClass);
  PLTstatus st = 0;
  for (const plt::AttrDef* a : plt::allAttrs(h->meta, toClass)) {
    // Both sides must be String or Integer, but not the same one: values travel as text, so an
    // Integer 42 reaches a String attribute as "42".
    if (a->kind != plt::Kind::String && a->kind != plt::Kind::Integer) continue;
    const plt::AttrDef* b = plt::findAttr(h->meta, fromClass, a->name);
    if (!b || (b->kind != plt::Kind::String && b->kind != plt::Kind::Integer)) continue;
    string v = nullptr;
    if ((st = objGetAttribute(from, a->name.c_str(), &v)) == 0) st = plt::copyText(to, a->name.c_str(), v);
    if (st) return st;
  }
  string obid = nullptr;
  // The status is ignored: with no OBID read, null is what the target is given.
  objGetAttribute(from, "OBID", &obid);
  return objSetAttribute(to, "OBID", obid);
}

PLTstatus objCopyLikeAttributes(ObjectPtr to, ObjectPtr from) { return objCopyLikeAttributesWithUsage(to, from, 0); }

PLTstatus objGetBrowserAttribute(ObjectPtr obj, PLTconstString attr, string* value) {
  return objGetAttribute(obj, attr, value);
}

PLTstatus ulyFreeBadArgs(SetOfStrings* badArgs) {
  if (badArgs) low_set_destroy(badArgs);
  return 0;
}

PLTstatus sysGetDateTime(string* dateTime) {
  if (!dateTime) return PLT_ERR_ARG;
  *dateTime = nullptr;
  timespec now{};
  std::tm tm{};
  if (!plt::clockNow(&now) || !localtime_r(&now.tv_sec, &tm)) return PLT_ERR_IO;
  // A four-digit year makes 19 characters plus the terminator, well within 32. Zero padding lets
  // these texts compare in time order.
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &tm);
  *dateTime = nlsStrDup(text);
  return 0;
}

}  // extern "C"
