// Which class a message is sent at: the receiver's own when it answers the message, else
// the class that keeps the default (see g7route.h).
#include "fep/feputil/g7route.h"

#include "plt/msg.h"
#include "plt/obj.h"

namespace g7route {

namespace {
const char kRelationDefaults[] = "g2Relatn";
}  // namespace

const char* answering(const char* msg, const char* cls, const char* fallback) {
  return msg && cls && msgClassAnswers(msg, cls) ? cls : fallback;
}

const char* answeringFor(const char* msg, ObjectPtr obj, const char* fallback) {
  string cls = nullptr;
  if (!obj || objGetClass(obj, &cls) != 0) return fallback;
  return answering(msg, cls, fallback);
}

const char* forRelation(const char* msg, ObjectPtr rel) { return answeringFor(msg, rel, kRelationDefaults); }

const char* forRelationClass(const char* msg, const char* relClass) {
  return answering(msg, relClass, kRelationDefaults);
}

}  // namespace g7route
