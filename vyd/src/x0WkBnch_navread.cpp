// x0WkBnch: a scene the 4D navigator wrote back, brought into the workbench as marks. The
// reader counts braces line by line: each Separator block names its item in the
// definition of its CATAssembly node, and every model line of a visible block marks the
// item's model representations whose relative path it holds. It reads only the form the
// transfer to the navigator writes; every search stops at the file's last line, so an
// edited or cut-off scene ends the reading instead of running past it.
#include <cstring>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0RepIndex.h"
#include "vyd/src/x0WkBnch.h"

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

// A line of the file; one that is missing reads as "Null".
const char* lineAt(SetOfStrings lines, integer i) {
  const char* l = i >= 0 && i < low_set_size(lines) ? low_set_get_str(lines, static_cast<int>(i)) : nullptr;
  return l ? l : "Null";
}

bool has(const char* line, const char* text) { return std::strstr(line, text) != nullptr; }

// The index of the first line from `from` to `last` holding `text`, or -1.
integer findLine(SetOfStrings lines, integer from, integer last, const char* text) {
  for (integer i = from; i <= last; ++i)
    if (has(lineAt(lines, i), text)) return i;
  return -1;
}

// Of a representation, the text its model lines carry: the relative path before ".model".
std::string compareText(ObjectPtr rep) {
  const char* path = attr(rep, "RelativePath");
  std::string text = path ? path : "";
  const size_t at = text.find(".model");
  return at == std::string::npos ? text : text.substr(0, at);
}

// The item a definition line names: the value between `definition "` and the line's last
// character, up to its first "_", is the root or an item OBID.
PLTstatus definedItem(const char* line, Obj& item, integer* mfail) {
  const std::string l = line;
  const size_t from = l.find("definition") + 12;
  const std::string value = from < l.size() ? l.substr(from, l.size() - 1 - from) : "";
  const std::string name = value.substr(0, value.find('_'));
  item.reset();
  Obj rel;
  if (name.find("ROOT") != std::string::npos)
    G0_STEP(kItemLabel, "g3GlobPtrGet WbRootItem", _g3GlobPtrGet(kGenWB, 0, kGenWB, "WbRootItem", item.out(), mfail));
  else
    G0_STEP(kItemLabel, "g3GetObjectViaObid",
            _g3GetObjectViaObid(kGenWB, 0, kGenWB, "x0CTItem", name.c_str(), nullptr, nullptr, nullptr, item.out(),
                                rel.out(), mfail));
  if (!item.p) return uiShowText1("23x0WkBnch043", "DESCRIPTION", value.c_str(), 1, *mfail, kUnit, kItemLabel, __LINE__);
  return 0;
}

// The depth after a line's braces: a line holding both changes nothing.
int braces(const char* line, int depth) {
  const bool open = has(line, "{"), close = has(line, "}");
  if (open && close) return depth;
  return open ? depth + 1 : close ? depth - 1 : depth;
}

PLTstatus readBlock(SetOfStrings lines, integer& at, int fatherVisible, Obj& item, integer* mfail) {
  const integer last = low_set_size(lines) - 1;
  const integer start = findLine(lines, at, last, "Separator");
  if (start < 0) {
    feput_trace(kItemLabel, "No block found up to the last line");
    at = last;
    *mfail = kFailed;
    return show("23x0WkBnch044", 0, *mfail, kUnit, kItemLabel);
  }
  at = start + 1;
  if (!has(lineAt(lines, at), "{")) {
    feput_trace(kItemLabel, "Here a major error appeared with the Scene-file!");
    return 0;
  }
  ++at;
  int depth = 1, visible = 0;
  bool reported = false;
  while (depth > 0 && at < last) {
    const char* line = lineAt(lines, at);
    if (has(line, "visibility 1")) {
      visible = fatherVisible ? 1 : 0;
    } else if (has(line, "visibility 0")) {
      visible = 0;
    } else if (depth >= 3) {
      // Deeper than a model element: said once, and its braces still counted so the
      // block closes where the file closes it.
      if (!reported) {
        feput_trace(kItemLabel, "The Scenefile seems to be incorrect ");
        feput_trace(kItemLabel, "too many opening brackets !");
        reported = true;
      }
      depth = braces(line, depth);
    } else if (depth == 2 && has(line, "TITLE") && item.p && fatherVisible == 1 && visible == 1) {
      G0_CALL(kItemLabel, "x7Mark4DNavModel", x7Mark4DNavModel(item.p, line, mfail));
    } else if (has(line, "{") || has(line, "}")) {
      depth = braces(line, depth);
    } else if (has(line, "Separator")) {
      G0_CALL(kItemLabel, "x7Handle4DNavItem", x7Handle4DNavItem(lines, &at, visible, mfail));
      continue;
    } else if (has(line, "definition") && !has(line, "fields")) {
      G0_STEP(kItemLabel, "definition", definedItem(line, item, mfail));
    }
    ++at;
  }
  if (at > last) at = last;
  return 0;
}

}  // namespace

extern "C" PLTstatus x7Handle4DNavItem(SetOfStrings fileContents, integer* countLinesInFile, int bVisibilityOfFather,
                                       integer* mfail) {
  PLTstatus dstat = Args("x7Handle4DNavItem", kUnit)
                        .need(fileContents, "fileContents")
                        .need(countLinesInFile, "countLinesInFile")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kItemLabel);
  *mfail = 0;
  {
    Obj item;
    dstat = readBlock(fileContents, *countLinesInFile, bVisibilityOfFather, item, mfail);
  }
  feput_trace_end(kItemLabel, dstat, *mfail);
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
  const integer open = findLine(lines.p, 1, lines.size() - 1, "{");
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
