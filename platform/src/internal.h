// Process state shared by the platform's areas: the open home, its store connections, the
// loaded schema, the configuration and the current session. Never installed or exported.
#ifndef PLT_SRC_INTERNAL_H
#define PLT_SRC_INTERNAL_H

#include <sqlite3.h>

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plt/types.h"

// Send stubs of the platform's display messages (generated from schema/platform.msgdecl
// into libplt), for the platform's own code that asks an item for its face.
PLT_BEGIN_C
PLTstatus _InflateDisplayedNameAtClass(PLTconstString, int, ObjectPtr, integer*);
PLTstatus _InflateDisplayedIconsAtClass(PLTconstString, int, ObjectPtr, integer*);
PLT_END_C

namespace plt {

// The platform's clock: the real time, or the moment a test pinned (sysPinClock).
bool clockNow(timespec* ts);
bool clockPinned();
// The moment an item is created or updated, as the store keeps it in CreationDate and
// LastUpdate: GMT "YYYY/MM/DD-HH:MM:SS:mmm" (sysGetGMTDateTime's form), so that a text
// comparison orders moments. Each stamp of the process is later than the one before (a
// millisecond on where the clock has not moved on), so that every update of a file shows
// in a changed LastUpdate; a pinned clock gives its one moment (sys.cpp).
std::string storeStamp();

enum class Kind { String, Integer, Object, Objects, Strings, List, Nvs, Table };

struct AttrDef {
  std::string name;
  Kind kind = Kind::String;
  int maxLength = 0;  // 0: no limit declared
  bool hasDefault = false;
  std::string defaultValue;
  std::vector<std::string> columns;  // table attributes only
};

struct ClassDef {
  std::string name;
  std::string parent;  // empty at the top
  bool persistent = false, dynamic = false, abstract = false;
  bool reparented = false;  // moved below another parent by a later layer's file
  std::map<std::string, AttrDef> attrs;
  std::map<std::string, std::string> constants;
  // Fields whose choices come from a message of the dialog class: attribute -> message.
  std::map<std::string, std::string> valueSetMessages;
  // Made when the schema has loaded: the attributes of the class and its ancestors, the
  // nearest declaration of a name winning, in the order allAttrs gives them, and by name.
  std::vector<const AttrDef*> allAttrs;
  std::map<std::string, const AttrDef*> attrsByName;
  // Also made then: the class and every class below it, by name, for the queries that
  // cover a class and its subclasses.
  std::vector<std::string> andSubclasses;
};

// Schema lookups used by objects, the store and routing.
const ClassDef* findClass(MetaPtr meta, const std::string& cls);
const AttrDef* findAttr(MetaPtr meta, const std::string& cls, const std::string& attr);
std::vector<std::string> classAndSubclasses(MetaPtr meta, const std::string& cls);
std::vector<const AttrDef*> allAttrs(MetaPtr meta, const std::string& cls);  // nearest wins
PLTstatus loadSchemaDir(const std::string& dir, MetaPtr* meta, std::string* error);
void disposeSchema(MetaPtr meta);

// One level shown in the browser: objects below a parent through a relationship.
struct Expansion {
  std::string parent, relationship;
  std::string objects, relations;  // OBIDs in set order, one a line
};

struct Session {
  std::string name, user, workHost;
  std::string origin;  // the work host the session was opened from
  // The database scope: with dbScoped, queries that name no database see only the
  // databases of dbScope (none when it is empty); without it, every database of the home.
  bool dbScoped = false;
  std::vector<std::string> dbScope;
  // The database the session works in when its scope names none: the home's (PLT_DB_NAME
  // of plt.cfg), taken when the session is made.
  std::string database;
  std::string lastText;
  bool hasLastText = false;
  int shownTexts = 0;  // texts shown in the session by this process; it only grows
  std::vector<Expansion> expansions;
  bool guiMode = true;  // a session starts with its user interface on
};

// A file written under a frame: `kept` holds the former content of `path` (empty when
// `path` was new); `depth` is the number of open frames that contain the write, so the
// frame at index depth - 1 is the innermost one it still belongs to.
struct FrameFile {
  std::string host, account, path, kept;
  std::string local;       // path on this machine, by which a second write is known
  std::string name;        // the last component of path, the name the kept file gets back
  bool keepAfter = false;  // the kept file is the user's backup: it stays once applied
  size_t depth = 0;
};

// The session a home opens with, for the process's own user.
constexpr char kHomeSession[] = "local";

struct Home {
  std::string dir;
  std::string schemaDir;
  sqlite3* db = nullptr;       // objects: undone by frames
  sqlite3* journal = nullptr;  // names and recorded texts: never undone by frames
  // Unique numbers are taken from the journal's counter a block at a time, so that a
  // name costs no commit; every process gets blocks of its own.
  long long uniqueNext = 0, uniqueEnd = 0;
  // The stamps a store of an object writes with it, taken the same way from a counter of
  // their own: every write of an object gives it a stamp no object had before.
  long long stampNext = 0, stampEnd = 0;
  MetaPtr meta = nullptr;
  std::map<std::string, std::string> catalogue;
  // configuration: section "" holds the keys before any [host NAME] line
  std::map<std::string, std::map<std::string, std::string>> cfg;
  std::map<std::string, Session> sessions;
  Session* session = nullptr;
  std::vector<int> frames;  // open savepoints, outermost first
  // Files replaced or placed under open frames (dbKeepFile), oldest first; empty whenever
  // no frame is open.
  std::vector<FrameFile> frameFiles;
  int nextFrame = 1;
  int msgDepth = 0;
  size_t framesAtEntry = 0;  // frames open when the outermost message began
  // Which opening of a home in this process this is: what a process caches for one
  // opening (routes through its schema) does not hold for the next.
  unsigned long opening = 0;
};

Home* home();  // null when no home is open
PLTstatus readConfig(Home& h, std::string* why = nullptr);  // why: the line that is malformed
PLTstatus readCatalogue(Home& h);
PLTstatus openStore(Home& h);
void closeStore(Home& h);
void rollbackOpenFrames();  // the outermost message has returned: its frames go
// The frame at index `pos` (and every frame inside it) has closed: cleared, the files
// written under it get their former content back, latest first; ended, they belong to
// the enclosing frame, and when there is none their kept copies go (framefiles.cpp).
void closeFrameFiles(Home& h, size_t pos, bool cleared);
PLTstatus nextUniqueNumber(long long* n);
Session* currentSession();
// Frees what the process holds for the session: its record and its cache entries. What
// the journal recorded for it stays. The home's own session ("local") never ends; the
// current session, when it is this one, becomes that one.
void endSession(const std::string& name);
// The journal with `tables` made (CREATE ... IF NOT EXISTS statements) and the current
// session; null without a home, a journal or a session, or when the tables cannot be made.
sqlite3* sessionJournal(const char* tables, Session** session);

// A statement from cachedStmt goes back to its connection's idle ones, reset; any other is
// finalized (stmtcache.cpp).
struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const;
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;
// The statement of the connection for the SQL text: an idle one prepared earlier, else a new
// one; never one handed out and not yet given back. Empty when the text does not prepare.
Stmt cachedStmt(sqlite3* db, const std::string& sql);
// Finalizes what the connection keeps prepared; before it closes (stmtcache.cpp).
void forgetStatements(sqlite3* db);
// Keeps one browser level in the session's record of levels shown (browser.cpp).
void recordExpansion(SetOfObjects objects, SetOfObjects relations, ObjectPtr parent,
                     PLTconstString relationship);
// Records a window event of the current session for its current window (window.cpp).
PLTstatus recordWindowEvent(const char* what);
// The condition that keeps a query to the current session's database scope, for objects
// aliased `o`; its values are appended to params, numbered from firstParam on. Empty when
// the session has no scope.
std::string scopeCondition(std::vector<std::string>& params, int firstParam);  // null without a home
// The database an object stored without CurDbName gets in the session: the first of its
// scope, else (unscoped) the session's own; null for none.
const std::string* storeDatabase(const Session* s);
// Gives the memory a long request freed back to the system when it goes out of scope:
// around a server's request with its arguments (memtrim.cpp).
class FreedMemoryGiveBack {
 public:
  FreedMemoryGiveBack();
  ~FreedMemoryGiveBack();
  FreedMemoryGiveBack(const FreedMemoryGiveBack&) = delete;
  FreedMemoryGiveBack& operator=(const FreedMemoryGiveBack&) = delete;

 private:
  long long start_;  // the request's start on the coarse monotonic clock
};

// How dbQuerySelect finds its objects: by the size of the class (below), asking every
// attribute condition of each object in turn, or from the attribute-value index. Only the
// test that compares the answers of the plans chooses one (query.cpp).
enum class QueryPlan { byClassSize, scanning, indexed };
void useQueryPlan(QueryPlan plan);
// Whether the classes hold so few objects that a query is best driven from the class
// index, each object's attribute rows asked in turn: a class of a handful of objects
// (the work locations) whose attribute values every file repeats would otherwise have
// each query read every file. Counts at most that few (db.cpp).
bool fewObjectsOf(sqlite3* db, const std::vector<std::string>& classes);
// Whether the OBID is stored as an object of a class the schema knows (what a load would
// find), without loading it.
bool isStored(const std::string& obid);
// Holds one read transaction of the store over a lookup of many statements, when none is
// open: each statement outside a transaction takes and gives back the store's read lock
// on its own, and the lookup reads one state of the store throughout. Only for lookups
// that store nothing; a store after it ends is seen by the next one (db.cpp).
class ReadSnapshot {
 public:
  ReadSnapshot();
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

// The stored relations of `relClass` and below that leave `obj` through `relationship`
// and the objects at their other end, as two new parallel sets in creation order (null
// for none); an unknown relationship gives 30 (relation.cpp).
PLTstatus expandRelations(PLTconstString relClass, ObjectPtr obj, PLTconstString relationship, SetOfObjects* objs,
                          SetOfObjects* rels);
// The relation class whose relation line names the relationship; empty when none does
// (relation.cpp).
std::string relationClassOf(PLTconstString relationship);
// A new relation in memory validated with both ends, stored with what its post-create
// step adds in one frame, and handed out in *out; refused or failed, it is disposed of and
// nothing stays stored (relation.cpp).
PLTstatus createWithHooks(ObjectPtr rel, ObjectPtr left, ObjectPtr right, ObjectPtr dialog, ObjectPtr* out,
                          integer* mfail);

// Small helpers the areas share.
// A text attribute as a string: empty for a null object, an unset attribute or one the
// object's class does not have (obj.cpp).
std::string textOf(ObjectPtr obj, PLTconstString name);
// objSetAttribute for a copy of attributes from another object: an unset value makes no
// empty slot where the object holds none of that name (obj.cpp). Copies of every declared
// attribute would otherwise give each copy a slot for each attribute its source lacks.
PLTstatus copyText(ObjectPtr obj, PLTconstString attr, PLTconstString value);
// The object attribute holds `value` itself, one more owner of it (objRetain), where
// objSetObject would hold a copy: for two attributes of one object that name the same
// object, which no one changes in place (obj.cpp). A copy of the holder copies each apart.
PLTstatus holdShared(ObjectPtr obj, PLTconstString attr, ObjectPtr value);
// The tables of an object just loaded from the store carry the stamp it was stored with
// (objGetTableStamp), until they are written (obj.cpp).
void stampTables(ObjectPtr obj, long long stamp);
// A file created from a dialog takes the dialog's RelDirPath as its RelativePath.
PLTstatus placeCreatedFile(ObjectPtr dialog, ObjectPtr file);
// The master class and the revision-to-master relation class of a revision class, as the
// schema's "master" line of the class or its nearest ancestor names them; false when none.
bool masterOf(MetaPtr meta, const std::string& cls, std::string* master, std::string* relation);
// A new revision's master: an object of the master class with the revision's like-named
// texts, stored with the relation from the revision (Left) to it (Right). Nothing for a
// class that has no master. In the caller's frame.
PLTstatus makeMaster(ObjectPtr revision);
inline std::string obidOf(ObjectPtr obj) { return textOf(obj, "OBID"); }
inline std::string orEmpty(const char* s) { return s ? s : ""; }
// The OS user this process runs as (home.cpp).
std::string thisUser();
// Entry `i` of a message's argument vector, which points at a T.
template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}
// A client program has no windows: while its session is open, the texts it shows also go
// to its standard error (ui.cpp; set by cl.cpp).
extern bool gEchoTexts;
// Takes the entry of that name out of the set (nvs.cpp); none is no fault.
void nvsRemove(NVSET nvs, PLTconstString name);

}  // namespace plt

#endif
