// x0WkBnch: a scene the 4D navigator wrote back, brought into the workbench as marks. The
// reader counts braces line by line: each Separator block names its item in the
// definition of its CATAssembly node, and every model line of a visible block marks the
// item's model representations whose relative path it holds. It reads only the form the
// transfer to the navigator writes; every search stops at the file's last line, so an
// edited or cut-off scene ends the reading instead of running past it, and a scene nested
// deeper than any workbench is read as any other (the blocks open are kept on a list).
#include <cstring>
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0RepIndex.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/src/x0WkBnch_navscan.h"

#ifndef VYD_CONST_STRING_DEFINED
#define VYD_CONST_STRING_DEFINED
typedef const char* VYDConstString;
#endif

using namespace g0tree;
using x0wb::kFailed;
using x0wb::kGenWB;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" {
PLTstatus vydx0WkBnchx3Read4DNavFile(PLTconstString ClassName, integer* mfail);
PLTstatus x7Handle4DNavItem(SetOfStrings fileContents, integer* countLinesInFile, int bVisibilityOfFather,
                            integer* mfail);
PLTstatus x7Mark4DNavModel(ObjectPtr ctitemObj, VYDConstString buf, integer* mfail);
}

namespace {

const char kLabel[] = "x0WkBnch:x3Read4DNavFile";
const char kItemLabel[] = "x0WkBnch:x7Handle4DNavItem";
const char kMarkLabel[] = "x0WkBnch:x7Mark4DNavModel";

bool has(const char* line, const char* text) { return std::strstr(line, text) != nullptr; }

// Of a representation, the text its model lines carry: the relative path before ".model".
std::string compareText(ObjectPtr rep) {
  const char* path = attr(rep, "RelativePath");
  std::string text = path ? path : "";
  const size_t at = text.find(".model");
  return at == std::string::npos ? text : text.substr(0, at);
}

// What the blocks do in the workbench: each block's item, named by its definition line,
// held until the block ends, and the visible model lines marked on it.
class MarkSink : public navscene::Sink {
 public:
  ~MarkSink() override {
    for (ObjectPtr o : items_) objDispose(o);
  }
  void enter() override {
    feput_trace_start(kItemLabel);
    items_.push_back(nullptr);
  }
  void leave(PLTstatus st, integer* mfail) override {
    objDispose(items_.back());
    items_.pop_back();
    feput_trace_end(kItemLabel, st, *mfail);
  }
  PLTstatus noBlock(integer* mfail) override {
    feput_trace(kItemLabel, "No block found up to the last line");
    return show("23x0WkBnch044", 0, *mfail, kUnit, kItemLabel);
  }
  // The value up to its first "_" is the root or an item OBID.
  PLTstatus definition(const std::string& value, bool* found, integer* mfail) override {
    const std::string name = value.substr(0, value.find('_'));
    objDispose(items_.back());
    items_.back() = nullptr;
    Obj item, rel;
    PLTstatus st = 0;
    if (name.find("ROOT") != std::string::npos)
      st = _g3GlobPtrGet(kGenWB, 0, kGenWB, "WbRootItem", item.out(), mfail);
    else
      st = _g3GetObjectViaObid(kGenWB, 0, kGenWB, "x0CTItem", name.c_str(), nullptr, nullptr, nullptr, item.out(),
                               rel.out(), mfail);
    items_.back() = item.release();
    *found = items_.back() != nullptr;
    if (st) {
      feput_trace_failed(kItemLabel, "definition");
      return st;
    }
    if (*mfail) {
      feput_trace_mfailed(kItemLabel, "definition");
      return 0;
    }
    if (*found) return 0;
    // Each text is recorded for the user: a scene of thousands of unknown parts would hold
    // the server for minutes, so past the first few they are only traced.
    if (++unknown_ > kUnknownTold) {
      feput_trace(kItemLabel, "No workbench item for %s (not told)", value.c_str());
      return 0;
    }
    return uiShowText1("23x0WkBnch043", "DESCRIPTION", value.c_str(), 1, *mfail, kUnit, kItemLabel, __LINE__);
  }
  PLTstatus title(const char* line, integer* mfail) override {
    const PLTstatus st = x7Mark4DNavModel(items_.back(), line, mfail);
    if (st) feput_trace_failed(kItemLabel, "x7Mark4DNavModel");
    return st;
  }
  void tooDeep() override {
    feput_trace(kItemLabel, "The Scenefile seems to be incorrect ");
    feput_trace(kItemLabel, "too many opening brackets !");
  }
  void emptyBlock() override { feput_trace(kItemLabel, "Here a major error appeared with the Scene-file!"); }
  // After the reading: one text with the number of unknown parts passed over, so that the
  // user knows the list told is not the whole of them.
  PLTstatus tellLeftOut(integer* mfail) const {
    if (unknown_ <= kUnknownTold) return 0;
    return uiShowText1("23x0WkBnch062", "COUNT", std::to_string(unknown_ - kUnknownTold).c_str(), 1, *mfail, kUnit,
                       kItemLabel, __LINE__);
  }

 private:
  static constexpr int kUnknownTold = 20;
  std::vector<ObjectPtr> items_;  // the items of the open blocks, innermost last
  int unknown_ = 0;               // definitions without an item so far
};

}  // namespace

extern "C" PLTstatus x7Handle4DNavItem(SetOfStrings fileContents, integer* countLinesInFile, int bVisibilityOfFather,
                                       integer* mfail) {
  PLTstatus dstat = Args("x7Handle4DNavItem", kUnit)
                        .need(fileContents, "fileContents")
                        .need(countLinesInFile, "countLinesInFile")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  MarkSink sink;
  dstat = navscene::readBlock(fileContents, countLinesInFile, bVisibilityOfFather, sink, mfail);
  if (dstat == 0) dstat = sink.tellLeftOut(mfail);
  return dstat;
}

extern "C" PLTstatus x7Mark4DNavModel(ObjectPtr ctitemObj, VYDConstString buf, integer* mfail) {
  PLTstatus dstat =
      Args("x7Mark4DNavModel", kUnit).need(ctitemObj, "ctitemObj").need(buf, "buf").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kMarkLabel);
  *mfail = 0;
  Objs models, reps;
  ObjectPtr ctx = nullptr;
  dstat = _g3GetModelsAndModRepsAtClass(nullptr, 0, ctitemObj, models.out(), reps.out(), mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < models.size() && i < reps.size(); ++i) {
    const std::string text = compareText(reps.at(i));
    if (text.empty() || !has(buf, text.c_str()) || same(attr(reps.at(i), "x0MarkInWorkbench"), "x4MarkOn")) continue;
    dstat = _x3MarkItemNIAtClass(nullptr, 0, reps.at(i), &ctx, 1, 1, mfail);
  }
  objDispose(ctx);
  feput_trace_end(kMarkLabel, dstat, *mfail);
  return dstat;
}

namespace {

// The context held for the running message (the unmarking restored it), or null: the
// marks of the scene's models find their copies in it through an index, not each by a
// walk over every display relation.
ObjectPtr heldContext() {
  MetaPtr meta = nullptr;
  string name = nullptr;
  ObjectPtr held = nullptr;
  if (oiMetaGetDefaultMeta(&meta) == 0 && metaGetConstant(meta, kGenWB, "g4CtxNameC", &name) == 0 && name)
    msgHeldObject(name, &held);
  return held;
}

PLTstatus readScene(integer* mfail) {
  Strs lines;
  G0_STEP(kLabel, "x3GetSceneFile", _x3GetSceneFile(kWkBnch, 0, kWkBnch, &lines.p, mfail));
  if (!lines.p || lines.size() < 2) {
    feput_trace(kLabel, "Specified file is empty!");
    *mfail = kFailed;
    return show("23x0WkBnch044", 0, *mfail, kUnit, kLabel);
  }
  uiDeactivateWindow();
  // A file that is no scene leaves the marks as they were.
  if (!has(lines.at(0), "VRML")) {
    feput_trace(kLabel, "Specified file is NO valid Scene-file");
    *mfail = kFailed;
    return show("23x0WkBnch044", 0, *mfail, kUnit, kLabel);
  }
  G0_STEP(kLabel, "x3UnmarkAll", _x3UnmarkAll("g0GenItm", 0, "g0GenItm", mfail));
  const integer open = navscene::findLine(lines.p, 1, "{");
  if (open < 0) {
    feput_trace(kLabel, "No opening brace up to the last line");
    *mfail = kFailed;
    return show("23x0WkBnch044", 0, *mfail, kUnit, kLabel);
  }
  integer at = open + 1;
  x0rep::IndexScope copies(heldContext());
  G0_STEP(kLabel, "x7Handle4DNavItem", x7Handle4DNavItem(lines.p, &at, 1, mfail));
  return show("23x0WkBnch040", 1, *mfail, kUnit, kLabel);
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3Read4DNavFile(PLTconstString ClassName, integer* mfail) {
  PLTstatus dstat =
      Args("vydx0WkBnchx3Read4DNavFile", kUnit).need(ClassName, "ClassName").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  dstat = readScene(mfail);
  uiActivateBrowserWindow();
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3Read4DNavFile)
