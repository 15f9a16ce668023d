// What the e-variant handlers share on one node of the update data: its slots read as
// texts, the class tests of a receiver named by the structure, the ticket texts with
// their inserts, and the message-text set handed to an e-variant message.
#ifndef VYD_VYDUTIL_X7PCEVYD_NODE_H
#define VYD_VYDUTIL_X7PCEVYD_NODE_H

#include <initializer_list>
#include <string>
#include <utility>

#include "plt/types.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7SaveFrame.h"

namespace evyd {

constexpr integer kFailed = 1001;
extern const char kNoFileName[];
extern const char kNoPartNumber[];

// The slot's value, "" when the node or the slot is missing.
std::string slot(sysObj* node, const char* name);
bool hasSlot(sysObj* node, const char* name);
// The slot's value, or `fallback` when it is missing or empty.
std::string slotOr(sysObj* node, const char* name, const char* fallback);

// Whether the slot's value is "1".
inline bool is1(sysObj* node, const char* name) { return slot(node, name) == "1"; }

// Whether the class the structure names is `parent` or lies below it in the schema.
bool classIsUnder(const std::string& cls, const char* parent);

using Inserts = std::initializer_list<std::pair<const char*, std::string>>;
// One catalogue text with its inserts to the ticket's ERRORS or WARNINGS.
PLTstatus error(sysObjSet* vObjMgr, const char* id, Inserts inserts, integer* mfail);
PLTstatus warning(sysObjSet* vObjMgr, const char* id, Inserts inserts, integer* mfail);

// The message-text set of one e-variant message: new and empty for each send, released
// with the next one or at the end.
class Texts {
 public:
  Texts() = default;
  Texts(const Texts&) = delete;
  Texts& operator=(const Texts&) = delete;
  ~Texts();
  SetOfStrings* fresh();
  // Its texts to ERRORS (mfail set to 1001 after) or to WARNINGS.
  PLTstatus toErrors(sysObjSet* vObjMgr, integer* mfail);
  PLTstatus toWarnings(sysObjSet* vObjMgr);

 private:
  SetOfStrings set_ = nullptr;
};

// One run of a step on a node: whether an e-variant message has put a text of its own,
// the message-text set of the latest one, and the database frame the run holds open
// (ended or cleared once, on the class it was begun on).
struct Run {
  Run(sysObj* n, sysObjSet* o, integer* f) : node(n), objs(o), mfail(f) {}
  sysObj* node;
  sysObjSet* objs;
  integer* mfail;
  int messageAdded = 0;
  Texts texts;
  x7::SaveFrame frame;

  // After an e-variant message: a failure (its status too) puts its texts among the
  // errors and fails the run with 1001; a success files them as warnings when asked.
  PLTstatus afterMessage(PLTstatus sent, bool warnOnSuccess);
  // The end check: an open frame is cleared on a failure, and a failure that no message
  // reported gets the generic error with FILENAME, the node's EXTERNAL_LOCATION.
  PLTstatus finish(PLTstatus dstat, const char* generic);
};

// The relation Attach from a document to its CATIA file object, made through the class's
// create dialog, not shown.
PLTstatus attach(ObjectPtr document, ObjectPtr file, integer* mfail);

// A file node's CATIA file object registered with its document and attached to it; the
// caller owns both handles. No document (*doc none, no failure): the file stays unattached.
PLTstatus fileWithDocument(sysObjSet* objs, sysObj* node, ObjectPtr* file, ObjectPtr* doc, integer* mfail);

// Writes `value` into `slotName` of every node whose CLASSNAME is `cls` and whose
// `keySlot` is `key` (both non-empty), the nodes of several occurrences of one object.
void spread(sysObjSet* vObjMgr, const char* keySlot, const std::string& key, const std::string& cls,
            const char* slotName, const std::string& value);

}  // namespace evyd

#endif
