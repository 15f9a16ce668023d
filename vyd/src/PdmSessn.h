// PdmSessn: what the method files of the session class's exchange messages share: the
// implementations they define, the connection prologue, the per-message answer and window
// table, and the steps that the request messages beside a CATIA file have in common.
#ifndef VYD_SRC_PDMSESSN_H
#define VYD_SRC_PDMSESSN_H

#include <string>
#include <type_traits>
#include <utility>

#include "plt/types.h"
#include "sysutil/sys_objset.h"

#define PDMS_IMPL(msg) \
  PLTstatus vydPdmSessn##msg(PLTconstString className, SetOfStrings inputSet, SetOfStrings* outputSet, integer* mfail)

// The start of an implementation: the argument check (10 returned at once) and the
// start trace with the presets; `shape.end(status)` is its exit point.
#define PDMS_BEGIN(msg)                                                                                \
  static const char impl[] = "vydPdmSessn" #msg;                                                       \
  if (PLTstatus args_ = pdms::checkArgs(impl, __LINE__, className, inputSet, outputSet, mfail)) return args_; \
  pdms::Shape shape(impl, "PdmSessn:" #msg, outputSet, mfail)

extern "C" {
// Makes sure the CATIA workbench is open and current, sets the database scope and reads
// the exchange file named by element 0 of InputSet. Every output is preset to null and
// *mfail to 0, so the caller frees them on every path; CmdObj belongs to ObjMgr.
PLTstatus x7PrepareConnection(SetOfStrings InputSet, sysObjSet** ObjMgr, sysObj** CmdObj, string* User,
                              string* Host, string* WindowId, string* ObjMgrFileName, integer* mfail);

PDMS_IMPL(x3ImportVYDFile);
PDMS_IMPL(x3ImportCustomFile);
PDMS_IMPL(x3WriteVYDFile);
PDMS_IMPL(x3SaveAsFromFile);
PDMS_IMPL(x3SaveAsCATPartFrFile);
PDMS_IMPL(x3SaveAsCATPartV4FrFl);
PDMS_IMPL(x3SaveAsCATDrawFrFile);
PDMS_IMPL(x3SaveAsCgmFrFile);
PDMS_IMPL(x3CancelV5SaveAs);
PDMS_IMPL(x3CopysVYDFiles);
PDMS_IMPL(x3UpdateForEVYD);
PDMS_IMPL(x3HighlightInWB);
PDMS_IMPL(x3AttachBlackBoxCmd);
PDMS_IMPL(x3GetPDMSettings);
PDMS_IMPL(x3CreateV5PrtDocFrFile);
PDMS_IMPL(x3CreateV5DrwDocFrFile);
PDMS_IMPL(x3CreateV5CgmDocFrFile);
PDMS_IMPL(x3CancelCreateForDoc);
PDMS_IMPL(x3UsePdmStructure);
PDMS_IMPL(x3AddTempV5);
PDMS_IMPL(x3CancelUsePdmStruct);
PDMS_IMPL(x3CancelV5AddTemp);
PDMS_IMPL(x3UpdateWBFromFile);
PDMS_IMPL(x3Compare);
PDMS_IMPL(x3GetInfoForParts);
PDMS_IMPL(x3GetDependentFiles);
PDMS_IMPL(x3GetOrigGeoForCgr);
PDMS_IMPL(x3GetDependencyInfo);
PDMS_IMPL(x3GetBomTypes);
PDMS_IMPL(x3GetReferenceInfo);
PDMS_IMPL(x3GetInstanceInfo);
PDMS_IMPL(x3GetCustomAttrsV5);
PDMS_IMPL(x3ValidateV5Nodes);
PDMS_IMPL(x3ValidateArchive);
PDMS_IMPL(x3PostProcCreatePrds);
PDMS_IMPL(x3CustExportNames);
PDMS_IMPL(x3GetPartAttributeApi);
PDMS_IMPL(x3PutPartAttributeApi);
PDMS_IMPL(x3GetRelAttributeApi);
PDMS_IMPL(x3PutRelAttributeApi);
PDMS_IMPL(x3GetArchiveInfo);
PDMS_IMPL(x3StoreSupplyFile);
// The user's choice of one archive per requested part number (dialog x1ArcSel): the
// archives not chosen are removed from the set and disposed; a cancel leaves the set
// whole with the dialog's mfail. Texts for the answer's "STATS" are added to `texts`.
PLTstatus x7FilterArchives(SetOfStrings partNumbers, SetOfObjects* archives, SetOfStrings texts, integer* mfail);
// The design tables of a reference answer (the nine parallel lists of nvsPrdDesTab, may be
// null) as new objects of vObjMgr, their keys in "TABLES" of vObj and their "DT" in its
// "DT"; a missing list or one of another length gives mfail 1001 and lays none.
PLTstatus x7AttDesTabOutput(sysObjSet* vObjMgr, sysObj* vObj, NVSET nvsPrdDesTab, integer* mfail);
}

namespace pdms {

inline constexpr integer kFailed = 1001;
inline constexpr char kWkBnch[] = "x0WkBnch";
inline constexpr char kGenWB[] = "g0GenWB";

// Where a message writes its answer into the exchange file, and where it makes the
// window current before the message current again (NoWindow: it never switches windows).
enum class Answer { AtCleanup, OnSuccess, Never };
enum class Restore { OnSuccess, AtCleanup, Never, NoWindow };
// Whether the message raises the browser window while the workbench window is current,
// before it restores the earlier window, or at its exit point after success and failure.
enum class Raise { No, BeforeRestore, AtExit };

// The query messages' frame: how a message opens (the plain prologue without workbench or
// window, the connection prologue of x7PrepareConnection, or its own steps in the row's
// order), how its request names the items, which "ACTION_SUCCESS" values it writes where,
// how it fills "STATS", whether it writes back after a refusal of its own steps, and
// which user the message names for the exchange file's read and write.
enum class Prologue : char { None, Plain, Connection, Inline };
enum class Step : char {
  End,
  InputSet,       // not empty, else mfail 1001
  Workbench,      // present, launched when missing
  LaunchMessage,  // "23x0CTFile005" for a refused launch
  FileName,       // server-side file name; empty: the message ends quietly
  WbObject,       // the workbench object, else mfail 1001
  SavedWindow,    // the current window kept
  CatiaWindow,    // the CATIA workbench window made current
  Scope,          // database scope from the preferences
  User,
  Host,
  Read,
};
enum class Walk : char { None, ItemList, OperationChain, ItemChain, DataChain, CommandItem, Keyword, Slots };
enum class SuccessAt : char { NotWritten, Root, Items };
enum SuccessValue : unsigned char { kDone = 1, kFailedDone = 2, kWithMessages = 4 };
enum class Stats : char { NotUsed, Limit, Appended };
enum class AfterFailure : char { No, Yes, AfterReset };
// Unnamed: the message names no user. No account would be the server's own, which reaches
// every file, so the frame reads and writes as the session user on the exchange host for
// these rows as well; the column keeps which messages name none.
enum class User : char { Session, Unnamed };

struct MessageRow {
  const char* message;
  Answer answer;
  Restore restore;
  Raise raise;
  Prologue prologue = Prologue::None;
  const Step* steps = nullptr;  // plain and inline prologues, ended by Step::End
  Walk walk = Walk::None;
  const char* itemSlot = nullptr;  // the list slot of ROOT, or the link slot of a chain
  SuccessAt successAt = SuccessAt::NotWritten;
  unsigned char successValues = 0;
  Stats stats = Stats::NotUsed;
  AfterFailure afterFailure = AfterFailure::No;
  User user = User::Session;
};

// Every exchange message of the class, in the order of their entries; null for a name
// that is not among them.
const MessageRow* messageRow(const char* message);
const MessageRow* messageRows(int* count);

// A point of a message's run: the end of its successful path, or its clean-up point.
enum class At { Success, Cleanup };
bool answersAt(const char* message, At at);
bool restoresAt(const char* message, At at);
bool raisesBeforeRestore(const char* message);

// The argument check of the method shape: each missing argument reported as a fatal
// argument error under the implementation's name; 10 when one was missing.
PLTstatus checkArgs(const char* impl, int line, const void* className, const void* inputSet,
                    const void* outputSet, const void* mfail, const char* inputName = "inputSet",
                    const char* outputName = "outputSet");

// The start and exit of the method shape: the start trace and the presets, then the end
// trace and, for a non-zero status, the platform's return trace.
class Shape {
 public:
  Shape(const char* impl, const char* label, SetOfStrings* outputSet, integer* mfail);
  PLTstatus end(PLTstatus dstat) const;
  const char* label() const { return label_; }

 private:
  const char* impl_;
  const char* label_;
  integer* mfail_;
};

// After a call: traces a failing status or application failure; true when the steps end.
bool failed(const char* label, const char* call, PLTstatus dstat, integer mfail);

// Shows a catalogue text without inserts; the failure is the caller's current mfail.
PLTstatus show(const char* id, int kind, integer mfail, const char* func, int line);

// The workbench check and, without a workbench, its launch (g3CheckIfWBExists and
// g3LaunchWbnch on the CATIA workbench class). *launchFailed tells a launch that failed
// by status or mfail, so that the caller shows its message.
PLTstatus ensureWorkbench(const char* label, bool* launchFailed, integer* mfail);
// "23x0CTFile005": the CATIA workbench could not be started.
PLTstatus showNoWorkbench(integer mfail, const char* func, int line);

// The CATIA workbench window id (g0CatWBId of x0WBInfo), a platform string or null.
PLTstatus workbenchWindow(const char* label, string* wbWindow, integer* mfail);
// A copy of the session's current window id, or null.
PLTstatus currentWindow(string* windowId);
// The workbench object of the CATIA workbench ("x0WkBnch" read through `cls`), or null.
PLTstatus workbenchObject(const char* label, const char* cls, ObjectPtr* wbObj, integer* mfail);

// The session user and the exchange-map host under which the CAD side's files are read
// and written (copies, freed by the owner).
struct Account {
  string user = nullptr;
  string host = nullptr;
  Account() = default;
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;
  ~Account();
  PLTstatus fetch(const char* label, integer* mfail);
};

// The exchange file of a message that starts the CATIA workbench itself: the workbench
// window and the window current before it (kept, never made current again here), the
// server-side name and the file's content.
struct ExchangeFile {
  string wbWindow = nullptr, earlier = nullptr, fileName = nullptr;
  Account account;
  sysObjSet* objMgr = nullptr;
  ExchangeFile() = default;
  ExchangeFile(const ExchangeFile&) = delete;
  ExchangeFile& operator=(const ExchangeFile&) = delete;
  ~ExchangeFile();
};
// The workbench ensured (a failing launch, by status or mfail, shows "23x0CTFile005"),
// its window made current, the database scope set when asked, the server-side name of
// element 0 (*noName when empty: nothing is read) and the file read as the account.
PLTstatus workbenchPrologue(const char* label, SetOfStrings inputSet, bool setScope, ExchangeFile* f, bool* noName,
                            integer* mfail);

// A request that names exactly one document of the expected CATIA class; the traces tell
// why another one is passed over.
bool namesOneDocument(const char* label, sysObj* root, const char* catClass);

// The path of the request file "rfile.vyd" beside the server-side file name: its
// directory part, the separator of the exchange-map host's system and the name. A name
// without a directory part cannot locate a request: mfail 1001. A host whose system is
// not told, or is neither "UNIX" nor "WINDOWS", ends quietly (*quiet, mfail 0).
struct OsTraces {
  const char* none = "Cannot examine os type!";
  const char* unknown = "Unknown os type '%s'";
};
PLTstatus requestPath(const char* label, const char* fileName, const Account& account, std::string* path,
                      bool* quiet, integer* mfail, const OsTraces& traces = OsTraces{});

// The separator of the exchange host's system for a copy's name in the CAD side's exchange
// map: a slash for "UNIX", a backslash for "WINDOWS"; empty, traced, for any other system.
PLTstatus exchangeSeparator(const char* label, const char* host, const char* user, std::string* sep);

// A new object of the exchange file under a generated key, which `slotName` of `owner` names.
sysObj* newAnswer(sysObjSet* objMgr, sysObj* owner, const char* slotName);

// The one slot value of an object, or "" when the object or slot is missing.
std::string slot(sysObj* obj, const char* name);
// The number of elements of a list slot (0 for a missing slot or a list that cannot be read).
int listLength(sysObj* obj, const char* name);

// What the messages that name a new CATIA file in their first input have in common, and
// run the same way: the file name, the workbench object (never launched), the CATIA
// workbench window made current with the earlier one kept, the database scope, then the
// message's action, the earlier window made current again after a successful action only,
// and everything obtained released.
struct FileRequest {
  const char* label;
  integer* mfail;
  string fileName = nullptr;  // server-side name of element 0
  ObjectPtr wbObj = nullptr;  // the workbench object
  string wbWindow = nullptr;  // the CATIA workbench window id
  string earlier = nullptr;   // the window current on entry
  bool restored = false;      // the action made the earlier window current itself
  FileRequest(const char* l, integer* m) : label(l), mfail(m) {}
  // Makes the earlier window current again (once).
  PLTstatus restoreEarlier();
  FileRequest(const FileRequest&) = delete;
  FileRequest& operator=(const FileRequest&) = delete;
  ~FileRequest();
};
struct FileRequestTraces {
  const char* tooFew = "To few parameters";
  const char* noWorkbench = "No WorkBenchObject";
};
// The action answers a status; *done tells that it ran to its successful end (a quiet
// end is no success: the earlier window then stays as it is).
using FileAction = PLTstatus (*)(FileRequest& req, void* data, bool* done);
PLTstatus runFileRequest(FileRequest& req, SetOfStrings inputSet, const FileRequestTraces& traces, FileAction action,
                         void* data);

// The withdrawal of a pending request by the CAD side: the workbench object (none:
// mfail 1001), the CATIA workbench window made current with the earlier one kept, the
// temporary assembly removed when asked, `textId` shown and the browser window raised as
// the message's row says, the pending request set to "UNDEFINED_STATUS" (its failure only
// traced, its mfail kept) and the earlier window made current again.
PLTstatus cancelRequest(const char* message, const char* label, const char* textId, bool deleteTempAss,
                        integer* mfail);

// What a query message's prologue obtains, in the order of its row, released at the
// message's clean-up point. `proceed` tells that the file was read and the message goes on
// with its work; a quiet end (no server-side file name) leaves it false with mfail 0.
struct Query {
  const char* message;
  const char* label;
  const MessageRow* row;
  integer* mfail;
  string fileName = nullptr;  // server-side name of element 0
  string wbWindow = nullptr;  // the CATIA workbench window id
  string saved = nullptr;     // the window current on entry
  Account account;
  sysObjSet* objMgr = nullptr;
  sysObj* cmd = nullptr;      // "COMMAND" of objMgr, or null
  ObjectPtr wbObj = nullptr;  // the workbench object (its step only)
  bool proceed = false;
  Query(const char* msg, const char* l, integer* m);
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  ~Query();
  // The row's prologue: x7PrepareConnection, or the plain or inline steps in order.
  PLTstatus open(SetOfStrings inputSet);
  // Whether a refusal of the message's own steps still runs the answer epilogue.
  bool answersAfterRefusal() const { return row->afterFailure == AfterFailure::Yes; }
  // "STATS" of `root` from the lines, in the row's form (nothing for a row without it).
  PLTstatus putStats(sysObj* root, SetOfStrings lines) const;
  // The file written back as it was read; nothing when it was not read. The write's own
  // failure goes to *writeMfail, so that a caller keeps its own.
  PLTstatus writeBack(integer* writeMfail) const;
  // The saved window made current again, the browser window raised first when asked.
  PLTstatus restoreSaved(bool raiseBrowser) const;

 private:
  PLTstatus step(Step s, SetOfStrings inputSet, bool* stop);
  bool accountFetched_ = false;
};

// Visits the objects a request names, in order. An item list or slot list: each key of
// `slot` of ROOT, the object null for a key without object (the message decides). A chain
// starts at `slot` of ROOT (COMMAND for a data chain) and follows each object's `slot`;
// it ends at a missing or empty link, a key without object, or a key already walked, so
// that a chain the CAD side wrote as a cycle ends. The walk ends at the first visit that
// answers a status or sets *mfail.
using Visit = PLTstatus (*)(void* data, const char* key, sysObj* obj);
PLTstatus walkItems(sysObjSet* objMgr, Walk kind, const char* slot, const integer* mfail, Visit visit, void* data);
template <class F>
PLTstatus walkItems(sysObjSet* objMgr, Walk kind, const char* slot, const integer* mfail, F&& f) {
  using Fn = std::remove_reference_t<F>;
  return walkItems(objMgr, kind, slot, mfail,
                   [](void* d, const char* k, sysObj* o) -> PLTstatus { return (*static_cast<Fn*>(d))(k, o); }, &f);
}
// The walk of the message's row.
template <class F>
PLTstatus walkItems(const Query& q, const integer* mfail, F&& f) {
  return walkItems(q.objMgr, q.row->walk, q.row->itemSlot, mfail, std::forward<F>(f));
}

}  // namespace pdms

#endif
