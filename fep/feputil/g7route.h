/* The class a message is sent at when the receiver's own class may not answer it. The
 * relation classes of the part structure stand below the platform's Relation, beside the
 * generic relations (g2Relatn) whose messages they share; and a site answers a hook on
 * its own subclass of the class that keeps the default. A sender asks the platform whether
 * the receiver's class answers (a lookup: nothing runs, nothing counts as unanswered) and
 * sends there, else at the class that keeps the default. */
#ifndef FEP_FEPUTIL_G7ROUTE_H
#define FEP_FEPUTIL_G7ROUTE_H
#include "plt/types.h"

namespace g7route {

/* `cls` when a send of `msg` to it finds a method (the same walk and the same lookups as
 * the send, site libraries included), else `fallback`; `fallback` also for no class. */
const char* answering(const char* msg, const char* cls, const char* fallback);
/* The same for the object's class (its own text); `fallback` for no object. */
const char* answeringFor(const char* msg, ObjectPtr obj, const char* fallback);

/* The relation's class, or the relation class of the class named, when it answers `msg`;
 * else the generic relations' class, which keeps the relation messages' defaults. */
const char* forRelation(const char* msg, ObjectPtr rel);
const char* forRelationClass(const char* msg, const char* relClass);

}  // namespace g7route

#endif
