// PdmSessn: the frame of the exchange messages of the session class: the argument check
// and traces of the method shape, the table of where each message answers and restores
// the earlier window, the connection prologue, and the common steps of the requests that
// name a new CATIA file.
#include <cstring>
#include <string>
#include <string_view>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "vyd/msg/vydmess.h"
#include "plt/plt.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_string.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace pdms {

namespace {

// Keeps a table with one row per exchange message and the helpers that read it, so that the moment
// a message answers, restores the window or raises the browser is looked up by its name. The other
// functions are the shared steps of the messages: check the arguments, make sure a workbench
// exists, remember the current window and switch to the workbench's, resolve the file name, fetch
// user and host, read the file. System errors travel in the returned status and application
// failures in mfail, so a caller has to test both before it goes on. Strings and objects handed
// out are owned by the caller or by a holder whose destructor frees them, but no destructor puts
// the earlier window back.
constexpr Answer A_CLEAN = Answer::AtCleanup, A_SUCCESS = Answer::OnSuccess, A_NEVER = Answer::Never;
// restoresAt answers false for both R_NEVER and R_NOWIN, so code that needs to tell them apart has
// to read the row itself.
constexpr Restore R_SUCCESS = Restore::OnSuccess, R_CLEAN = Restore::AtCleanup, R_NEVER = Restore::Never,
                  R_NOWIN = Restore::NoWindow;
// raisesBeforeRestore recognises X_BEFORE only. X_EXIT is read straight from the row by
// x3WriteVYDFile, which raises the browser after success and failure alike.
constexpr Raise X_NO = Raise::No, X_BEFORE = Raise::BeforeRestore, X_EXIT = Raise::AtExit;

// Rows with P_PLAIN or P_INLINE name a step table. P_CONN rows pass nullptr, because the order of
// that prologue is fixed in the code of x7PrepareConnection.
constexpr Prologue P_PLAIN = Prologue::Plain, P_CONN = Prologue::Connection, P_INLINE = Prologue::Inline;
// The text after the walk in a row goes with it: W_OPS rows give NEXT_OP, W_DATA rows DATA, W_KEY
// rows COMMAND, while W_CMD rows give nullptr. Change the two together.
constexpr Walk W_LIST = Walk::ItemList, W_OPS = Walk::OperationChain, W_ITEMS = Walk::ItemChain,
               W_DATA = Walk::DataChain, W_CMD = Walk::CommandItem, W_KEY = Walk::Keyword, W_SLOTS = Walk::Slots;
// The one row with S_NONE also has 0 as its flags, since there is no success value to qualify.
constexpr SuccessAt S_NONE = SuccessAt::NotWritten, S_ROOT = SuccessAt::Root, S_ITEMS = SuccessAt::Items;
// These are bit sets, so a row can allow several outcomes at once; V103 has all three flags, V10
// and V13 two each.
constexpr unsigned char V1 = kDone, V10 = kDone | kFailedDone, V13 = kDone | kWithMessages,
                        V103 = kDone | kFailedDone | kWithMessages;
constexpr Stats ST_NO = Stats::NotUsed, ST_LIMIT = Stats::Limit, ST_APPEND = Stats::Appended;
// Among the rows with a full frame, F_YES stands exactly where the answer is A_CLEAN, and the
// A_SUCCESS rows have F_NO, apart from x3ReadPartApi with F_RESET. A row that changes one column
// most likely needs the other changed too.
constexpr AfterFailure F_NO = AfterFailure::No, F_YES = AfterFailure::Yes, F_RESET = AfterFailure::AfterReset;
constexpr User U_SESS = User::Session, U_NONE = User::Unnamed;

using S = Step;
// The plain prologues, and the inline prologues in each message's order.
constexpr Step kInfoForParts[] = {S::Scope, S::FileName, S::Host, S::Read, S::End};
// Each step table closes with S::End, because the row holds only a pointer and no length. A table
// has S::User exactly when its row says U_SESS, as here; kInfoForParts has neither.
constexpr Step kValidateArchive[] = {S::FileName, S::User, S::Host, S::Read, S::End};
constexpr Step kPostProc[] = {S::FileName, S::Host, S::Read, S::End};
// Three rows share this table: x3GetOrigGeoForCgr, x3ValidateV5Nodes and x3GetBomTypes. A change
// of order for one changes all three.
constexpr Step kCgrNodesBoms[] = {S::Workbench,   S::LaunchMessage, S::SavedWindow, S::CatiaWindow,
                                  S::Scope,       S::FileName,      S::Host,        S::Read,
                                  S::End};
// Starts like kCgrNodesBoms but adds the user, and takes the host before the user, the reverse of
// the other tables that have both.
constexpr Step kDependentFiles[] = {S::Workbench, S::LaunchMessage, S::SavedWindow, S::CatiaWindow, S::Scope,
                                    S::FileName,  S::Host,          S::User,        S::Read,        S::End};
// The input set and the workbench come first in the message itself: a failed launch is
// told in the answer and the request goes on.
constexpr Step kArchiveInfo[] = {S::FileName, S::WbObject, S::SavedWindow, S::CatiaWindow, S::Scope,
                                 S::User,     S::Host,     S::Read,        S::End};
constexpr Step kReferenceInfo[] = {S::Workbench,   S::LaunchMessage, S::InputSet, S::FileName,
                                   S::WbObject,    S::SavedWindow,   S::CatiaWindow, S::Scope,
                                   S::User,        S::Host,          S::Read,     S::End};
constexpr Step kInstanceInfo[] = {S::InputSet, S::FileName, S::WbObject, S::SavedWindow, S::CatiaWindow,
                                  S::Scope,    S::User,     S::Host,     S::Read,        S::End};
// The window is saved before the workbench step here, whereas kCgrNodesBoms and kDependentFiles
// have the workbench step first.
constexpr Step kUpdCreCatalog[] = {S::InputSet, S::FileName, S::SavedWindow, S::Workbench, S::CatiaWindow,
                                   S::Scope,    S::User,     S::Host,        S::Read,      S::End};

// The entries' order; what each message does at its successful end and its clean-up point,
// and for the query messages their frame.
constexpr MessageRow kRows[] = {
    {"x3ImportVYDFile", A_NEVER, R_NOWIN, X_NO},
    {"x3ImportCustomFile", A_NEVER, R_NOWIN, X_NO},
    {"x3WriteVYDFile", A_CLEAN, R_NEVER, X_EXIT},
    {"x3UpdateFromFile", A_CLEAN, R_SUCCESS, X_NO},
    {"x3SaveAsFromFile", A_NEVER, R_NEVER, X_NO},
    {"x3CreateCATPartFrFile", A_SUCCESS, R_SUCCESS, X_NO},
    {"x3CreateCATDrawFrFile", A_NEVER, R_SUCCESS, X_NO},
    {"x3CreateCgmFrFile", A_NEVER, R_SUCCESS, X_NO},
    {"x3SaveAsCATPartFrFile", A_SUCCESS, R_SUCCESS, X_NO},
    {"x3SaveAsCATPartV4FrFl", A_SUCCESS, R_SUCCESS, X_NO},
    {"x3SaveAsCATDrawFrFile", A_SUCCESS, R_SUCCESS, X_NO},
    {"x3SaveAsCgmFrFile", A_CLEAN, R_SUCCESS, X_NO},
    {"x3CancelV5SaveAs", A_NEVER, R_SUCCESS, X_BEFORE},
    {"x3CreateCATV4FromFile", A_NEVER, R_SUCCESS, X_NO},
    {"x3CopysVYDFiles", A_NEVER, R_NOWIN, X_NO},
    {"x3UpdateForEVYD", A_NEVER, R_NOWIN, X_NO},
    {"x3HighlightInWB", A_NEVER, R_NEVER, X_NO},
    {"x3AttachBlackBoxCmd", A_CLEAN, R_NEVER, X_NO},
    {"x3GetPDMSettings", A_SUCCESS, R_NEVER, X_NO},
    {"x3GetInfoForParts", A_SUCCESS, R_NOWIN, X_NO, P_PLAIN, kInfoForParts, W_LIST, "OBJECTLIST", S_ROOT, V1, ST_NO, F_NO, U_NONE},
    {"x3CreateV5PrtDocFrFile", A_SUCCESS, R_SUCCESS, X_NO},
    {"x3CreateV5DrwDocFrFile", A_SUCCESS, R_SUCCESS, X_NO},
    {"x3CreateV5CgmDocFrFile", A_SUCCESS, R_SUCCESS, X_NO},
    {"x3CancelCreateForDoc", A_NEVER, R_SUCCESS, X_BEFORE},
    {"x3UsePdmStructure", A_SUCCESS, R_SUCCESS, X_NO},
    {"x3AddTempV5", A_SUCCESS, R_SUCCESS, X_NO},
    {"x3CancelUsePdmStruct", A_NEVER, R_SUCCESS, X_BEFORE},
    {"x3CancelV5AddTemp", A_NEVER, R_SUCCESS, X_BEFORE},
    {"x3GetOrigGeoForCgr", A_CLEAN, R_NEVER, X_NO, P_INLINE, kCgrNodesBoms, W_LIST, "ITEMLIST", S_ITEMS, V1, ST_LIMIT, F_YES, U_NONE},
    {"x3GetDependencyInfo", A_SUCCESS, R_NEVER, X_NO, P_CONN, nullptr, W_LIST, "ITEMLIST", S_ROOT, V1, ST_NO, F_NO, U_SESS},
    {"x3GetCustomAttrsV5", A_SUCCESS, R_NEVER, X_NO, P_CONN, nullptr, W_CMD, nullptr, S_NONE, 0, ST_NO, F_NO, U_SESS},
    {"x3ValidateArchive", A_SUCCESS, R_NOWIN, X_NO, P_PLAIN, kValidateArchive, W_SLOTS, "SUBASSEMBLIES", S_ROOT, V1, ST_NO, F_NO, U_SESS},
    {"x3ValidateV5Nodes", A_SUCCESS, R_NEVER, X_NO, P_INLINE, kCgrNodesBoms, W_OPS, "NEXT_OP", S_ROOT, V10, ST_NO, F_NO, U_NONE},
    {"x3UpdateWBFromFile", A_NEVER, R_SUCCESS, X_BEFORE},
    {"x3GetDependentFiles", A_SUCCESS, R_NEVER, X_NO, P_INLINE, kDependentFiles, W_LIST, "ITEMLIST", S_ROOT, V10, ST_APPEND, F_NO, U_SESS},
    {"x3GetArchiveInfo", A_CLEAN, R_CLEAN, X_NO, P_INLINE, kArchiveInfo, W_OPS, "NEXT_OP", S_ROOT, V10, ST_APPEND, F_YES, U_SESS},
    {"x3GetReferenceInfo", A_SUCCESS, R_SUCCESS, X_NO, P_INLINE, kReferenceInfo, W_OPS, "NEXT_OP", S_ROOT, V1, ST_LIMIT, F_NO, U_SESS},
    {"x3GetInstanceInfo", A_SUCCESS, R_SUCCESS, X_NO, P_INLINE, kInstanceInfo, W_OPS, "NEXT_OP", S_ROOT, V1, ST_LIMIT, F_NO, U_SESS},
    {"x3GetCatalogInfo", A_SUCCESS, R_NEVER, X_NO, P_CONN, nullptr, W_KEY, "COMMAND", S_ROOT, V1, ST_NO, F_NO, U_SESS},
    {"x3GetCatalogFile", A_CLEAN, R_NEVER, X_NO, P_CONN, nullptr, W_CMD, nullptr, S_ROOT, V10, ST_APPEND, F_YES, U_SESS},
    {"x3CopyClgDataForCatia", A_SUCCESS, R_SUCCESS, X_BEFORE, P_CONN, nullptr, W_CMD, nullptr, S_ROOT, V1, ST_NO, F_NO, U_SESS},
    {"x3GetPartAttributeApi", A_SUCCESS, R_SUCCESS, X_BEFORE, P_CONN, nullptr, W_DATA, "DATA", S_ROOT, V1, ST_NO, F_NO, U_SESS},
    {"x3PutPartAttributeApi", A_SUCCESS, R_SUCCESS, X_BEFORE, P_CONN, nullptr, W_DATA, "DATA", S_ROOT, V1, ST_NO, F_NO, U_SESS},
    {"x3StoreSupplyFile", A_CLEAN, R_CLEAN, X_BEFORE, P_CONN, nullptr, W_DATA, "DATA", S_ROOT, V10, ST_NO, F_YES, U_SESS},
    {"x3UpdCreCatalogFrFile", A_CLEAN, R_SUCCESS, X_NO, P_INLINE, kUpdCreCatalog, W_SLOTS, nullptr, S_ROOT, V1, ST_LIMIT, F_YES, U_SESS},
    {"x3GetBomTypes", A_SUCCESS, R_NEVER, X_NO, P_INLINE, kCgrNodesBoms, W_OPS, "NEXT_OP", S_ROOT, V1, ST_NO, F_NO, U_NONE},
    {"x3PostProcCreatePrds", A_CLEAN, R_NOWIN, X_NO, P_PLAIN, kPostProc, W_LIST, "OBJECTS", S_ROOT, V13, ST_LIMIT, F_YES, U_NONE},
    {"x3GetRelAttributeApi", A_SUCCESS, R_SUCCESS, X_BEFORE, P_CONN, nullptr, W_DATA, "DATA", S_ROOT, V1, ST_NO, F_NO, U_SESS},
    {"x3PutRelAttributeApi", A_SUCCESS, R_SUCCESS, X_BEFORE, P_CONN, nullptr, W_DATA, "DATA", S_ROOT, V1, ST_NO, F_NO, U_SESS},
    {"x3CtlgGetMasterIds", A_SUCCESS, R_SUCCESS, X_BEFORE, P_CONN, nullptr, W_ITEMS, "NEXT_ITEM", S_ROOT, V1, ST_NO, F_NO, U_SESS},
    {"x3ProcessMappingFile", A_CLEAN, R_NEVER, X_NO, P_CONN, nullptr, W_KEY, "COMMAND", S_ROOT, V10, ST_APPEND, F_YES, U_SESS},
    {"x3GetMappingFile", A_CLEAN, R_NEVER, X_NO, P_CONN, nullptr, W_KEY, "COMMAND", S_ROOT, V103, ST_APPEND, F_YES, U_SESS},
    {"x3GetCatalogScript", A_CLEAN, R_NEVER, X_NO, P_CONN, nullptr, W_KEY, "COMMAND", S_ROOT, V1, ST_APPEND, F_YES, U_SESS},
    {"x3CustExportNames", A_CLEAN, R_NEVER, X_NO, P_CONN, nullptr, W_KEY, "COMMAND", S_ROOT, V1, ST_APPEND, F_YES, U_SESS},
    {"x3Compare", A_CLEAN, R_NEVER, X_NO},
    {"x3ReadPartApi", A_SUCCESS, R_SUCCESS, X_BEFORE, P_CONN, nullptr, W_CMD, nullptr, S_ROOT, V103, ST_LIMIT, F_RESET, U_SESS},
};

}  // namespace

// The count is worked out from the array, so a new row needs no other edit. The rows are static
// constants and the pointer stays valid for the whole run.
const MessageRow* messageRows(int* count) {
  *count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  return kRows;
}

// Searches by exact, case-sensitive name. A null or unknown name gives nullptr, which the three
// query functions below turn into false, so a misspelt message silently neither answers, restores
// nor raises.
const MessageRow* messageRow(const char* message) {
  if (!message) return nullptr;
  for (const MessageRow& r : kRows)
    if (std::strcmp(r.message, message) == 0) return &r;
  return nullptr;
}

// A message with A_NEVER gives false at both points. One with A_CLEAN gives true for At::Cleanup
// only, so asking at both points never yields two answers.
bool answersAt(const char* message, At at) {
  const MessageRow* r = messageRow(message);
  if (!r) return false;
  return at == At::Cleanup ? r->answer == Answer::AtCleanup : r->answer == Answer::OnSuccess;
}

bool restoresAt(const char* message, At at) {
  const MessageRow* r = messageRow(message);
  if (!r) return false;
  return at == At::Cleanup ? r->restore == Restore::AtCleanup : r->restore == Restore::OnSuccess;
}

bool raisesBeforeRestore(const char* message) {
  const MessageRow* r = messageRow(message);
  return r && r->raise == Raise::BeforeRestore;
}

// Has to run before a Shape is built, because the Shape constructor writes through mfail and
// outputSet without testing them.
PLTstatus checkArgs(const char* impl, int line, const void* className, const void* inputSet, const void* outputSet,
                    const void* mfail, const char* inputName, const char* outputName) {
  PLTstatus dstat = 0;
  const std::pair<const void*, const char*> args[] = {
      {className, "className"}, {inputSet, inputName}, {outputSet, outputName}, {mfail, "mfail"}};
  // The loop does not stop at the first null, so the user sees each missing argument. With
  // className and mfail both null, two errors are shown and the status of the second is returned.
  for (const auto& [value, name] : args)
    if (!value) dstat = uiShowFatalError(PLT_ERR_ARG, name, impl, line);
  if (dstat != 0) dlow_return_trace("PdmSessn", dstat);
  return dstat;
}

Shape::Shape(const char* impl, const char* label, SetOfStrings* outputSet, integer* mfail)
    : impl_(impl), label_(label), mfail_(mfail) {
  feput_trace_start(label_);
  *mfail_ = 0;
  *outputSet = nullptr;
}

// Reads mfail at the moment of the call, so it belongs after the last step that may set it. The
// status passes through unchanged, which lets a method return the result of this call directly.
PLTstatus Shape::end(PLTstatus dstat) const {
  feput_trace_end(label_, dstat, *mfail_);
  if (dstat != 0) dlow_return_trace(impl_, dstat);
  return dstat;
}

// Callers mostly leave with dstat when this is true. That status can be 0 while mfail is set,
// which is why the next level up tests mfail as well.
bool failed(const char* label, const char* call, PLTstatus dstat, integer mfail) {
  return wbFailed(label, call, dstat, mfail);
}

PLTstatus show(const char* id, int kind, integer mfail, const char* func, int line) {
  return uiShowText(id, nullptr, kind, mfail, "PdmSessn", func, line);
}

PLTstatus showNoWorkbench(integer mfail, const char* func, int line) { return show("23x0CTFile005", 0, mfail, func, line); }

// Only a failed launch sets launchFailed. If the existence check itself fails, the flag stays
// false and the failure shows only in the status or mfail, so callers must test those too.
PLTstatus ensureWorkbench(const char* label, bool* launchFailed, integer* mfail) {
  *launchFailed = false;
  int exists = 0;
  PLTstatus dstat = _g3CheckIfWBExists(kWkBnch, 0, kWkBnch, &exists, mfail);
  // The value 1 means the workbench is already there; any other value leads to the launch.
  if (failed(label, "_g3CheckIfWBExists", dstat, *mfail) || exists == 1) return dstat;
  dstat = _g3LaunchWbnch(kWkBnch, 0, kWkBnch, mfail);
  *launchFailed = failed(label, "_g3LaunchWbnch", dstat, *mfail);
  return dstat;
}

// The result of failed is dropped because the trace is all that is wanted here; the caller judges
// status and mfail. The string becomes the caller's to free.
PLTstatus workbenchWindow(const char* label, string* wbWindow, integer* mfail) {
  *wbWindow = nullptr;
  PLTstatus dstat = _g3GlobVarGet(kGenWB, 0, kGenWB, "x0WBInfo", "g0CatWBId", wbWindow, mfail);
  failed(label, "_g3GlobVarGet", dstat, *mfail);
  return dstat;
}

// Hands out a copy, since callers free the result with nlsStrFree. Without a current window the
// result is null and the status still 0.
PLTstatus currentWindow(string* windowId) {
  *windowId = nullptr;
  string current = nullptr;
  PLTstatus dstat = smGetSessionCurWindowId(&current);
  if (dstat == 0 && current) *windowId = nlsStrDup(current);
  return dstat;
}

// The object can be null although status and mfail report success, so callers test it separately.
// They also dispose of it.
PLTstatus workbenchObject(const char* label, const char* cls, ObjectPtr* wbObj, integer* mfail) {
  *wbObj = nullptr;
  PLTstatus dstat = _g3GlobPtrGet(cls, 0, cls, "x0WkBnch", wbObj, mfail);
  failed(label, "_g3GlobPtrGet", dstat, *mfail);
  return dstat;
}

Account::~Account() {
  nlsStrFree(user);
  nlsStrFree(host);
}

// The user is stored before the host is looked up, so after a host failure the account already
// holds the user. A null name or host from the session is not an error and stays null.
PLTstatus Account::fetch(const char* label, integer* mfail) {
  string u = nullptr;
  PLTstatus dstat = smGetSessionUsrName(&u);
  if (dstat != 0) {
    feput_trace_failed(label, "smGetSessionUsrName");
    return dstat;
  }
  user = u ? nlsStrDup(u) : nullptr;
  string h = nullptr;
  dstat = x7GetExmapHost(&h, mfail);
  if (failed(label, "x7GetExmapHost", dstat, *mfail)) return dstat;
  host = h ? nlsStrDup(h) : nullptr;
  return 0;
}

// There are three ways to end with status 0: a filled path, an empty path with quiet set, or an
// empty path with mfail set to kFailed. A caller must look at quiet and mfail before using the
// path.
PLTstatus requestPath(const char* label, const char* fileName, const Account& account, std::string* path,
                      bool* quiet, integer* mfail, const OsTraces& traces) {
  *quiet = false;
  path->clear();
  string head = x7GetPathHead(account.host, account.user, fileName);
  if (!head || !*head) {
    // Without a directory the request file would be looked for wherever the transfer
    // starts, not beside the CATIA file.
    nlsStrFree(head);
    feput_trace(label, "!sExMap");
    *mfail = kFailed;
    return 0;
  }
  // The system type decides the separator. A head of /tmp/w on UNIX gives /tmp/w/rfile.vyd, and
  // C:\w on WINDOWS gives C:\w\rfile.vyd.
  string os = nullptr;
  PLTstatus dstat = osGetOsType2(account.host, account.user, &os);
  if (dstat != 0) {
    nlsStrFree(head);
    feput_trace_failed(label, "osGetOsType2");
    return dstat;
  }
  // With no type there is no known separator, so no path is built. This counts as quiet and leaves
  // mfail alone, unlike the missing directory above.
  if (!os || !*os) {
    feput_trace(label, "%s", traces.none);
    *quiet = true;
  } else if (std::strcmp(os, "UNIX") != 0 && std::strcmp(os, "WINDOWS") != 0) {
    // The text in traces.unknown is itself the format and must contain exactly one string
    // conversion for os. The text in traces.none is printed as plain data.
    feput_trace(label, traces.unknown, os);
    *quiet = true;
  } else {
    *path = std::string(head) + (std::strcmp(os, "UNIX") == 0 ? "/" : "\\") + "rfile.vyd";
  }
  nlsStrFree(head);
  return 0;
}

// Frees the window names but does not switch back to the earlier window; the message has to do
// that while this object is still alive.
ExchangeFile::~ExchangeFile() {
  for (string s : {wbWindow, earlier, fileName}) nlsStrFree(s);
  sys_objset_rm(&objMgr);
}

// When noName is set, the status is 0 and the workbench window is already the current one, so the
// caller must test the flag and still consider the earlier window. Nothing has been read into
// objMgr at that point.
PLTstatus workbenchPrologue(const char* label, SetOfStrings inputSet, bool setScope, ExchangeFile* f, bool* noName,
                            integer* mfail) {
  *noName = false;
  bool launchFailed = false;
  PLTstatus dstat = ensureWorkbench(label, &launchFailed, mfail);
  if (launchFailed) {
    PLTstatus shown = showNoWorkbench(*mfail, label, __LINE__);
    // A system error from the launch wins over one from showing the text. If neither occurred, the
    // result is 0 and mfail tells of the failed launch.
    return dstat != 0 ? dstat : shown;
  }
  if (dstat != 0 || *mfail != 0) return dstat;
  if ((dstat = workbenchWindow(label, &f->wbWindow, mfail)) != 0 || *mfail != 0) return dstat;
  // The current window is read before the switch; the other way round, earlier would name the
  // workbench window. If the read fails, no switch takes place.
  if ((dstat = currentWindow(&f->earlier)) != 0 || (dstat = smSetSessionCurWindowId(f->wbWindow)) != 0) return dstat;
  if (setScope) {
    dstat = x7SetDbScopeFrmPref(mfail);
    if (failed(label, "x7SetDbScopeFrmPref", dstat, *mfail)) return dstat;
  }
  dstat = x7GetSvrExchgFileName(low_set_get_str(inputSet, 0), &f->fileName, mfail);
  if (failed(label, "x7GetSvrExchgFileName", dstat, *mfail)) return dstat;
  if (sys_string_len(f->fileName) < 1) {
    feput_trace(label, "No Full Path entered");
    *noName = true;
    return 0;
  }
  if ((dstat = f->account.fetch(label, mfail)) != 0 || *mfail != 0) return dstat;
  dstat = x7ReadFileToObjMgr(f->account.host, f->account.user, f->fileName, &f->objMgr, mfail);
  failed(label, "x7ReadFileToObjMgr", dstat, *mfail);
  return dstat;
}

// Only traces a mismatch and returns false; what that means for status and mfail is left to the
// caller. A missing CATCLASSNAME reads as an empty text and a missing SUBASSEMBLIES as 0 items.
bool namesOneDocument(const char* label, sysObj* root, const char* catClass) {
  const std::string cls = slot(root, "CATCLASSNAME");
  if (cls != catClass) {
    feput_trace(label, "Wrong object class, get '%s', exspected '%s'", cls.c_str(), catClass);
    return false;
  }
  const int items = listLength(root, "SUBASSEMBLIES");
  if (items != 1) {
    feput_trace(label, "Found %d Items, exspected only one Item", items);
    return false;
  }
  return true;
}

sysObj* newAnswer(sysObjSet* objMgr, sysObj* owner, const char* slotName) {
  sysObj* obj = nullptr;
  // No key is given, so the one returned by the create call is the link to the new object. It is
  // stored in the owner's slot so that a reader can find the object from there.
  const char* key = sys_objset_obj_create(objMgr, nullptr, &obj);
  sys_obj_slot_set(owner, slotName, key);
  return obj;
}

// A missing slot and an empty one look the same here. Code that must tell them apart calls
// sys_obj_slotvalue_get itself, as readRequest does for XMAPCONTENT. The result is a copy.
std::string slot(sysObj* obj, const char* name) {
  const char* v = sys_obj_slotvalue_get(obj, name);
  return v ? v : "";
}

int listLength(sysObj* obj, const char* name) {
  const char* v = sys_obj_slotvalue_get(obj, name);
  return v ? sys_strlist_len(v) : 0;
}

// Does not call restoreEarlier, so a request that ends early keeps the workbench window current
// unless its owner restores it first.
FileRequest::~FileRequest() {
  nlsStrFree(fileName);
  nlsStrFree(wbWindow);
  nlsStrFree(earlier);
  objDispose(wbObj);
}

PLTstatus FileRequest::restoreEarlier() {
  if (restored) return 0;
  // Set before the switch is tried, so a failed restore is not repeated: the second call returns 0
  // without doing anything.
  restored = true;
  PLTstatus dstat = smSetSessionCurWindowId(earlier);
  if (dstat != 0) feput_trace_failed(label, "smSetSessionCurWindowId");
  return dstat;
}

// Runs the common steps, then the action, which must set done to have the earlier window restored
// here. The inputs stay in req, so the caller can still use or restore them afterwards.
PLTstatus runFileRequest(FileRequest& req, SetOfStrings inputSet, const FileRequestTraces& traces, FileAction action,
                         void* data) {
  if (low_set_size(inputSet) < 1) {
    feput_trace(req.label, "%s", traces.tooFew);
    *req.mfail = kFailed;
    return 0;
  }
  PLTstatus dstat = x7GetSvrExchgFileName(low_set_get_str(inputSet, 0), &req.fileName, req.mfail);
  if (failed(req.label, "x7GetSvrExchgFileName", dstat, *req.mfail)) return dstat;
  dstat = workbenchObject(req.label, kWkBnch, &req.wbObj, req.mfail);
  if (dstat != 0 || *req.mfail != 0) return dstat;
  // The lookup can succeed and still find no object, and that case is turned into an application
  // failure here.
  if (!req.wbObj) {
    feput_trace(req.label, "%s", traces.noWorkbench);
    *req.mfail = kFailed;
    return 0;
  }
  dstat = workbenchWindow(req.label, &req.wbWindow, req.mfail);
  if (dstat != 0 || *req.mfail != 0) return dstat;
  if ((dstat = currentWindow(&req.earlier)) != 0 || (dstat = smSetSessionCurWindowId(req.wbWindow)) != 0) {
    feput_trace_failed(req.label, "smSetSessionCurWindowId");
    return dstat;
  }
  dstat = x7SetDbScopeFrmPref(req.mfail);
  if (failed(req.label, "x7SetDbScopeFrmPref", dstat, *req.mfail)) return dstat;
  bool done = false;
  dstat = action(req, data, &done);
  // With done left false the function returns success but the workbench window stays current,
  // which lets an action keep the request open or call restoreEarlier on its own.
  if (dstat != 0 || *req.mfail != 0 || !done) return dstat;
  return req.restoreEarlier();
}

PLTstatus cancelRequest(const char* message, const char* label, const char* textId, bool deleteTempAss,
                        integer* mfail) {
  // The variables stand before the first goto because C++ forbids a jump past an initialised
  // declaration in the same scope. For the same reason, changed lives in its own block further
  // down.
  ObjectPtr wbObj = nullptr;
  string wbWindow = nullptr, earlier = nullptr;
  PLTstatus dstat = workbenchObject(label, kWkBnch, &wbObj, mfail);
  if (dstat != 0 || *mfail != 0) goto cleanup;
  if (!wbObj) {
    feput_trace(label, "No WorkBenchObject");
    *mfail = kFailed;
    goto cleanup;
  }
  if ((dstat = workbenchWindow(label, &wbWindow, mfail)) != 0 || *mfail != 0) goto cleanup;
  if ((dstat = currentWindow(&earlier)) != 0 || (dstat = smSetSessionCurWindowId(wbWindow)) != 0) goto cleanup;
  if (deleteTempAss) {
    dstat = _x3DeleteTempAss(kWkBnch, 0, kWkBnch, mfail);
    if (failed(label, "_x3DeleteTempAss", dstat, *mfail)) goto cleanup;
  }
  if ((dstat = show(textId, 1, *mfail, label, __LINE__)) != 0) goto cleanup;
  // The raise comes before the restore, and a failure here skips both the state change and the
  // restore.
  if (raisesBeforeRestore(message) && (dstat = uiActivateBrowserWindow()) != 0) goto cleanup;
  {
    // The request is withdrawn whatever is pending; a failure to say so is only traced.
    PLTstatus changed = _g3ChngCommState(kWkBnch, 0, kWkBnch, "UNDEFINED_STATUS", mfail);
    if (changed != 0 || *mfail != 0) feput_trace(label, "Problem in g3ChngCommState");
  }
  // Reached only when no earlier step jumped to the cleanup, so a failed cancel leaves the
  // workbench window current.
  if (restoresAt(message, At::Success)) dstat = smSetSessionCurWindowId(earlier);

cleanup:
  nlsStrFree(wbWindow);
  nlsStrFree(earlier);
  objDispose(wbObj);
  return dstat;
}

}  // namespace pdms

using namespace pdms;

// All outputs are cleared first, so after any failure the caller can tell what was filled in. The
// strings and the object set then belong to the caller. WindowId is the window that was current
// before; the session is left on the workbench window.
extern "C" PLTstatus x7PrepareConnection(SetOfStrings InputSet, sysObjSet** ObjMgr, sysObj** CmdObj, string* User,
                                         string* Host, string* WindowId, string* ObjMgrFileName, integer* mfail) {
  static const char label[] = "x7PrepareConnection";
  *ObjMgr = nullptr;
  *CmdObj = nullptr;
  *User = *Host = *WindowId = *ObjMgrFileName = nullptr;
  *mfail = 0;
  string wbWindow = nullptr;
  bool launchFailed = false;
  Account account;
  feput_trace_start(label);

  PLTstatus dstat = ensureWorkbench(label, &launchFailed, mfail);
  // The text is shown only if the launch failed through mfail alone. A system error is returned
  // without it, unlike in workbenchPrologue, which shows the text in both cases.
  if (launchFailed && dstat == 0) {
    PLTstatus shown = showNoWorkbench(*mfail, label, __LINE__);
    if (shown != 0) dstat = shown;
  }
  if (dstat != 0 || *mfail != 0) goto cleanup;
  if ((dstat = workbenchWindow(label, &wbWindow, mfail)) != 0 || *mfail != 0) goto cleanup;
  if ((dstat = currentWindow(WindowId)) != 0) goto cleanup;
  if ((dstat = smSetSessionCurWindowId(wbWindow)) != 0) goto cleanup;
  // The scope's own application failure is not acted on; the next step presets mfail.
  if ((dstat = x7SetDbScopeFrmPref(mfail)) != 0) goto cleanup;
  dstat = x7GetSvrExchgFileName(InputSet ? low_set_get_str(InputSet, 0) : nullptr, ObjMgrFileName, mfail);
  if (failed(label, "x7GetSvrExchgFileName", dstat, *mfail)) goto cleanup;
  if (sys_string_len(*ObjMgrFileName) < 1) {
    // An empty name is freed and replaced by null. The function then ends with status 0 and no
    // object set, so callers must test the outputs as well as the status.
    nlsStrFree(*ObjMgrFileName);
    *ObjMgrFileName = nullptr;
    feput_trace(label, "No FullPath for infofile could be found.");
    goto cleanup;
  }
  // User and host are handed over before the result is tested, so a user found before the host
  // lookup failed still reaches the caller.
  dstat = account.fetch(label, mfail);
  *User = account.user;
  *Host = account.host;
  // Clearing the fields passes on the ownership; otherwise the destructor of account would free
  // the strings the caller has just received.
  account.user = account.host = nullptr;
  if (dstat != 0 || *mfail != 0) goto cleanup;
  dstat = x7ReadFileToObjMgr(*Host, *User, *ObjMgrFileName, ObjMgr, mfail);
  if (failed(label, "x7ReadFileToObjMgr", dstat, *mfail)) goto cleanup;
  *CmdObj = sys_objset_obj_get(*ObjMgr, "COMMAND");
  // A file without COMMAND is not a failure here: status and mfail stay as they are and CmdObj is
  // null, which the caller has to test.
  if (!*CmdObj) feput_trace(label, "Could not get COMMAND object.");

cleanup:
  nlsStrFree(wbWindow);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
