// x0WbSess: a saved session opened into the CATIA workbench (x3Open drops it there, the
// drop answers with x3ProcessDroppedItem, which restores it below the item the pending
// request names), its displayed names, and a file imported as a new session
// (x3ImportFile asks for the file, x3ImportFileToWB reads, stores and opens it).
#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/objlist.h"
#include "plt/os.h"
#include "plt/window.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/PdmSessn.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WbSess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7ReadBound.h"
#include "vyd/vydutil/x7ipc.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x0WbSess";
const char kGenWB[] = "g0GenWB";
const char kWkBnch[] = "x0WkBnch";
// The mfail value for refusals decided in this file. Refusals travel in mfail with a return of 0,
// apart from the PLTstatus, so a caller has to look at both.
constexpr integer kFailed = 1001;
constexpr integer kCancelled = 1176;

// Sets one flag to "+" in x0WBInfo, the same group drop reads g0CatWBId from.
PLTstatus infoFlag(const char* name, integer* mfail) {
  return _g3GlobVarPut(kGenWB, 0, kGenWB, "x0WBInfo", name, "+", mfail);
}

// The drop of the session on the workbench, from the workbench's window; the window
// current before comes back only after a drop that went well.
PLTstatus drop(const char* label, ObjectPtr session, integer* mfail) {
  Obj wb, copy;
  Shell dropped;
  Str winId;
  G0_STEP(label, "g3GlobPtrGet x0WkBnch", _g3GlobPtrGet(kGenWB, 0, kGenWB, kWkBnch, wb.out(), mfail));
  // The message gets a copy, so the caller's own session object never enters the dropped set.
  G0_CALL(label, "objCopy", objCopy(session, copy.out()));
  G0_CALL(label, "low_set_create", single(copy.p, dropped));
  G0_STEP(label, "g3GlobVarGet g0CatWBId",
          _g3GlobVarGet(kGenWB, 0, kGenWB, "x0WBInfo", "g0CatWBId", winId.out(), mfail));
  string current = nullptr;
  G0_CALL(label, "smGetSessionCurWindowId", smGetSessionCurWindowId(&current));
  // No current window is kept apart from an empty id, so the last call can put back null where
  // null was found.
  const bool hadWindow = current != nullptr;
  // Copied before the switch, so that putting the id back does not depend on the pointer outliving
  // the change of current window.
  const std::string earlier = current ? current : "";
  G0_CALL(label, "smSetSessionCurWindowId", smSetSessionCurWindowId(winId.c()));
  // The status is kept instead of being checked at once: a failing G0_STEP returns, and the set
  // has to be emptied before that.
  PLTstatus st = _g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb.p, "CTWkBnchContainsItems", winId.c() ? winId.c() : "",
                                dropped.p, mfail);
  emptySet(dropped.p);  // the copy goes with its own handle
  G0_STEP(label, "g3DropOnGenWB", st);
  G0_CALL(label, "smSetSessionCurWindowId", smSetSessionCurWindowId(hadWindow ? earlier.c_str() : nullptr));
  return 0;
}

}  // namespace

// Checks the right to view, starts a workbench if none exists, then drops the session on it. The
// restoring itself happens in x3ProcessDroppedItem, when the drop is answered.
extern "C" PLTstatus vydx0WbSessx3Open(ObjectPtr self, integer* mfail) {
  static const char label[] = "x0WbSess:x3Open";
  PLTstatus args = Args("vydx0WbSessx3Open", kUnit).need(self, "this").need(mfail, "mfail").result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    PLTstatus st = _ValidateMsgAccessAtClass(nullptr, 0, self, "View", mfail);
    // A refusal is a status of 0 with mfail set. It ends here with a message, before any workbench
    // is started, and mfail stays set for the caller.
    if (st == 0 && *mfail) {
      show("23x0CTFile013", 0, *mfail, kUnit, label);
      return st;
    }
    // A lambda, so that an early return from a G0 macro still comes back to the code that
    // activates the browser window.
    auto body = [&]() -> PLTstatus {
      if (st) return st;
      int exists = 0;
      G0_STEP(label, "g3CheckIfWBExists", _g3CheckIfWBExists(kWkBnch, 0, kWkBnch, &exists, mfail));
      if (!exists) {
        PLTstatus launched = _g3LaunchWbnch(kWkBnch, 0, kWkBnch, mfail);
        // The launch can fail by status or by mfail. The message is shown for both, and with a
        // status of 0 the caller learns of it from mfail alone.
        if (launched || *mfail) {
          show("23x0CTFile005", 0, *mfail, kUnit, label);
          return launched;
        }
      }
      return drop(label, self, mfail);
    };
    PLTstatus dstat = body();
    // Only an access check that failed by status skips the activation; after a failed launch or
    // drop the browser window is still brought up.
    if (st) return dstat;
    uiActivateBrowserWindow();
    return dstat;
  });
}
METHOD_ENTRY(vydx0WbSessx3Open)

extern "C" PLTstatus vydx0WbSessx3ProcessDroppedItem(ObjectPtr self, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                    ObjectPtr BackgroundItem, integer* mfail) {
  static const char label[] = "x0WbSess:x3ProcessDroppedItem";
  (void)commObj;
  PLTstatus args = Args("vydx0WbSessx3ProcessDroppedItem", kUnit)
                       .need(self, "this")
                       .need(WkBnchObj, "WkBnchObj")
                       .need(BackgroundItem, "BackgroundItem")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    Str commName, request;
    Obj start;
    // The workbench's class selects the name under which the pending request is looked up in the
    // next step.
    G0_CALL(label, "g7fepGetConstant g0CommC", getConstant(attr(WkBnchObj, "Class"), "g0CommC", commName));
    G0_STEP(label, "g3GlobVarGet g0CommStatus",
            _g3GlobVarGet(kGenWB, 0, kGenWB, commName.c(), "g0CommStatus", request.out(), mfail));
    // The two temporary reads restore below the temp item. Any other request, an empty one
    // included, restores below the root item.
    if (request.is("ASSEMBLY_TMP_READ") || request.is("ASSEMBLY_TMP_READ_V5"))
      G0_STEP(label, "g3GetTempItem", _g3GetTempItem(kGenWB, 0, kGenWB, start.out(), mfail));
    else
      G0_STEP(label, "g3GetRootItem", _g3GetRootItem(kGenWB, 0, kGenWB, start.out(), mfail));
    // Without an item to restore below, the drop ends as a success, with neither flag set and no
    // message shown.
    if (!start.p) return 0;
    // Set before the restore, while g0AcceptToCatia follows only after it: a restore that fails
    // returns in between and leaves that second flag untouched.
    G0_STEP(label, "g0DisplayInBrowser +", infoFlag("g0DisplayInBrowser", mfail));
    G0_STEP(label, "x3RestoreWBContents",
            _x3RestoreWBContentsAtClass(nullptr, 0, self, WkBnchObj, start.p, BackgroundItem, mfail));
    G0_CALL(label, "uiShowText 23x0WbSess001", show("23x0WbSess001", 1, 0, kUnit, label));
    G0_STEP(label, "g0AcceptToCatia +", infoFlag("g0AcceptToCatia", mfail));
    return 0;
  });
}
METHOD_ENTRY(vydx0WbSessx3ProcessDroppedItem)

extern "C" PLTstatus vydx0WbSessInflateDisplayedName(ObjectPtr self, integer* mfail) {
  static const char label[] = "x0WbSess:InflateDisplayedName";
  PLTstatus args = Args("vydx0WbSessInflateDisplayedName", kUnit).need(self, "this").need(mfail, "mfail").result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    const char* found = attr(self, "x0SessionName");
    // Copied first, because the loop writes to the same object the pointer was read from.
    const std::string name = found ? found : "";
    // All four names get the same text. A session without a name gets null in each, not an empty
    // string.
    for (const char* a : {"DisplayedName", "LDisplayedName", "TDisplayedName", "IDisplayedName"})
      G0_CALL(label, a, objSetAttribute(self, a, found ? name.c_str() : nullptr));
    return 0;
  });
}
METHOD_ENTRY(vydx0WbSessInflateDisplayedName)

namespace {

// What an import holds, released on every way out.
struct Import {
  pdms::Account account;
  // Stays null until readFile fills it. A plain pointer, unlike the session handle, hence the
  // destructor.
  SetOfStrings lines = nullptr;
  Obj session;
  Import() = default;
  Import(const Import&) = delete;
  Import& operator=(const Import&) = delete;
  ~Import() { low_set_destroy(&lines); }
};

// The file as the session user reads it on the exchange-map host: "23x0WkBnch0.." when
// it cannot be read at all, "23x0WkBnch071" when it is larger than a file from outside may be,
// "23x0WkBnch076" when its lines would build more than a file of its size may.
PLTstatus readFile(const char* label, const char* fileName, Import& im, integer* mfail) {
  // Comes first: the access check, the size check and the read all need this host and user.
  G0_STEP(label, "account", im.account.fetch(label, mfail));
  integer code = 0;
  osAccess(im.account.host, im.account.user, fileName, PLT_OS_READ, &code);
  if (code != 0) {
    // Picks the message by access code: 13 gives 23x0WkBnch029, while a code not listed, such as
    // 5, gives 23x0WkBnch002.
    const char* id = code == -1 ? "23x0WkBnch027" : code == 2 ? "23x0WkBnch028" : code == 13 ? "23x0WkBnch029"
                                                                                               : "23x0WkBnch002";
    G0_CALL(label, "uiShowText1", uiShowText1(id, "FILE", fileName, 0, kFailed, kUnit, "x3ImportFileToWB", __LINE__));
    *mfail = kFailed;
    return 0;
  }
  bool refused = false;
  // Asked before the read, so that a file that is too large is turned away without loading its
  // lines.
  G0_STEP(label, "refuseLarge",
          x7bound::refuseLarge(im.account.host, im.account.user, fileName, "x3ImportFileToWB", &refused, mfail));
  ftStatus_t ft = 0;
  G0_STEP(label, "x7ftReadStringSet",
          x7ftReadStringSet(im.account.host, im.account.user, fileName, &im.lines, &ft, mfail));
  // The read has a bound of its own besides the file size. ft tells when it was passed, and the
  // lines are then not used.
  if (x7bound::overBound(ft))
    return x7bound::showRefusal(ft, im.account.host, im.account.user, fileName, "x3ImportFileToWB", mfail);
  return 0;
}

// The session's name: the file's last path component, refused when the attribute cannot
// hold it.
PLTstatus sessionName(const char* label, const char* host, const char* user, const char* fileName,
                      std::string* name, integer* mfail) {
  // For a path ending in "/plans/door.ses" the name is "door.ses"; if no tail is found, the whole
  // file name serves.
  const char* tail = x7GetPathTail(host, user, fileName);
  *name = tail ? tail : fileName;
  Str max;
  G0_CALL(label, "metaGetAttrMaxLength", metaGetAttrMaxLength(meta(), "x0SessionName", max.out()));
  // A missing maximum or "*" means no limit. With a maximum of "32", a name of 32 bytes passes and
  // one of 33 is refused. The size counts bytes, not characters.
  if (max.c() && !max.is("*") && std::strtol(max.c(), nullptr, 10) < static_cast<long>(name->size())) {
    G0_CALL(label, "uiShowText1 91g2AsmPos010",
            uiShowText1("91g2AsmPos010", "ATTR", "x0SessionName", 0, kFailed, kUnit, "x3ImportFileToWB", __LINE__));
    *mfail = kFailed;
  }
  // Returned for a refused name too; storeImported stops on mfail, before anything is created.
  return 0;
}

// The session and its snapshot in one frame, so that a refused store leaves nothing.
PLTstatus storeSession(const char* label, const std::string& name, SetOfStrings lines, Obj& session,
                       integer* mfail) {
  // Only the pattern for the stored object: _CreateObject hands back the one that counts in
  // session, and this one is released on return.
  Obj constructed;
  G0_STEP(label, "ConstructItem", _ConstructItem(kUnit, 0, kUnit, constructed.out(), mfail));
  G0_CALL(label, "objSetAttribute x0SessionName", objSetAttribute(constructed.p, "x0SessionName", name.c_str()));
  integer frame = 0;
  G0_STEP(label, "BeginDbFrame", _BeginDbFrame(kUnit, 0, kUnit, &frame, mfail));
  // Failures inside the frame are collected here and in st. A G0_STEP would return at once and
  // leave the frame open.
  integer own = 0;
  PLTstatus st = _CreateObject(kUnit, 0, kUnit, constructed.p, session.out(), &own);
  // The snapshot is set on the created object, so it needs the update that follows to reach the
  // database. Each step runs only if the ones before it went well.
  if (st == 0 && own == 0 && session.p) st = objSetList(session.p, "x0ObjMgrSet", lines);
  if (st == 0 && own == 0 && session.p) st = _UpdateDbObjectAtClass(nullptr, 0, session.p, &own);
  if (st || own || !session.p) {
    // Takes the mfail of the clearing itself, so the reason for the failure, still in own, is not
    // overwritten.
    integer cleared = 0;
    _ClearDbFrame(kUnit, 0, kUnit, frame, &cleared);
    // The object's record went with the frame, so the caller must not be left holding it.
    session.reset();
    *mfail = own ? own : kFailed;
    feput_trace_failed(label, "CreateObject");
    // May be 0: with st 0 and own 1200, mfail becomes 1200 and the return is 0. With st set and
    // own 0, mfail becomes 1001.
    return st;
  }
  G0_STEP(label, "EndDbFrame", _EndDbFrame(kUnit, 0, kUnit, frame, mfail));
  return 0;
}

}  // namespace

PLTstatus x0wbsess::storeImported(const char* label, const char* host, const char* user, const char* fileName,
                                  SetOfStrings lines, ObjectPtr* session, integer* mfail) {
  *session = nullptr;
  std::string name;
  G0_STEP(label, "sessionName", sessionName(label, host, user, fileName, &name, mfail));
  Obj made;
  G0_STEP(label, "storeSession", storeSession(label, name, lines, made, mfail));
  // Runs once the frame has ended. The session is handed to the caller only after this went well;
  // until then made owns it and *session is null.
  G0_STEP(label, "x3CreatePost", _x3CreatePostAtClass(nullptr, 0, made.p, mfail));
  *session = made.release();
  return 0;
}

namespace {
}  // namespace

extern "C" PLTstatus vydx0WbSessx3ImportFileToWB(PLTconstString className, PLTconstString fileName, integer* mfail) {
  static const char label[] = "x0WbSess:x3ImportFileToWB";
  PLTstatus args = Args("vydx0WbSessx3ImportFileToWB", kUnit)
                       .need(className, "className")
                       .need(fileName, "fileName")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    // An empty name, unlike a null one, is no error: nothing is read and nothing is opened.
    if (!*fileName) return 0;
    Import im;
    G0_STEP(label, "readFile", readFile(label, fileName, im, mfail));
    // A damaged snapshot makes no session: the restore could not rebuild it.
    if (!x7SnapshotIsSound(im.lines)) {
      G0_CALL(label, "uiShowText1 23x0WbSess006",
              uiShowText1("23x0WbSess006", "NAME", fileName, 0, kFailed, kUnit, "x3ImportFileToWB", __LINE__));
      *mfail = kFailed;
      return 0;
    }
    G0_STEP(label, "storeImported",
            x0wbsess::storeImported(label, im.account.host, im.account.user, fileName, im.lines, im.session.out(),
                                    mfail));
    // By now the session is stored and its frame closed, so a failed open does not take it back.
    // im keeps the object alive for the length of the call.
    G0_STEP(label, "x3Open", _x3OpenAtClass(nullptr, 0, im.session.p, mfail));
    return 0;
  });
}
METHOD_ENTRY(vydx0WbSessx3ImportFileToWB)

extern "C" PLTstatus vydx0WbSessx3ImportFile(PLTconstString ClassName, integer* mfail) {
  static const char label[] = "x0WbSess:x3ImportFile";
  PLTstatus args = Args("vydx0WbSessx3ImportFile", kUnit).need(ClassName, "ClassName").need(mfail, "mfail").result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    Obj dialog;
    Objs extraObj;
    // Not held by a releasing type like its neighbours, so the steps run in a lambda and the set
    // is destroyed after it on every way out.
    SetOfStrings extraStr = nullptr;
    auto body = [&]() -> PLTstatus {
      G0_STEP(label, "ConstructDialog",
              _ConstructDialog("x1ImpFil", 0, "x1ImpFil", nullptr, nullptr, &extraStr, extraObj.out(), dialog.out(),
                               mfail));
      PLTstatus st =
          _InteractWithUserAtClass(nullptr, 0, dialog.p, nullptr, nullptr, &extraStr, extraObj.out(), mfail);
      // Has to come before the G0_STEP on st, which would treat the cancel code as a failure.
      // Cancelling counts as a normal end: mfail goes back to 0 and no file is imported.
      if (st == 0 && *mfail == kCancelled) {
        *mfail = 0;
        return 0;
      }
      G0_STEP(label, "InteractWithUser", st);
      G0_STEP(label, "x3ImportFileToWB",
              _x3ImportFileToWB(ClassName, 0, ClassName, attr(dialog.p, "x0FileSystemItem"), mfail));
      return 0;
    };
    body();
    low_set_destroy(&extraStr);
    return uiActivateBrowserWindow();
  });
}
METHOD_ENTRY(vydx0WbSessx3ImportFile)
