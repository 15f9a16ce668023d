// The scene text of the 4D navigator transfer. The navigator's scene reader parses these
// elements line by line, so the blanks inside the lines are part of the format. Every
// text from the store or the exits goes through sceneText(): the scene declares UTF-8
// and the reader takes a double quote as the end of a name.
#include "vyd/vydutil/x7to4DNv.h"

#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/src/g0Tree.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"
#include "vyd/vydutil/x7toView_text.h"

using namespace g0tree;

namespace {

const char kLabel[] = "x7PartTo4DNav";
const char kUnit[] = "x7to4DNv";
const char kIdentity[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
// Goes into *mfail while the status returned stays 0; callers therefore have to look at both.
constexpr integer kFailed = 1001;

std::string str(const char* v) { return v ? v : ""; }

// Length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
size_t utf8Length(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte alone gives the length. C0 and C1 get 0, as they could only begin overlong
  // forms, and so does a stray continuation byte such as 0x85.
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  // Has to come before s[i + 1] is read: a sequence cut off by the end of the text counts as
  // malformed.
  if (n == 0 || i + n > s.size()) return 0;
  const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
  // Second bytes that have the right bit pattern but are still not UTF-8: overlong forms after E0
  // and F0, surrogates after ED, and code points above U+10FFFF after F4.
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
    return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// A name, path or title as the scene carries it inside double quotes: quote and backslash
// escaped, control characters as blanks (a line break would split the element), and a
// byte that is no UTF-8 taken as ISO-8859-1.
std::string sceneText(const char* text) {
  const std::string s = str(text);
  std::string out;
  // No step in the loop head, because the branches advance by different lengths: one byte, or a
  // whole sequence of n bytes.
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c == '"' || c == '\\') out += '\\';
      out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
      ++i;
    } else if (const size_t n = utf8Length(s, i)) {
      out.append(s, i, n);
      i += n;
    } else {
      // The byte becomes the two-byte form of the same code point: 0xE9 gives 0xC0 | 3 = 0xC3,
      // then 0x80 | 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out;
}

void append(SetOfStrings* set, const std::string& element) {
  // The set may arrive as null. It is made on the first element and stored through the pointer, so
  // later calls with the same pointer add to the same set.
  if (!*set) *set = low_set_create_str(64);
  low_set_add_str(*set, element.c_str());
}

// Both callers read "Right" from this object and hand it on as partOBID, which x7PartTo4DNav does
// no more with than compare it to "ROOT".
ObjectPtr firstOrigin(ObjectPtr item) {
  SetOfObjects orig = nullptr;
  objGetSetOfObjects(item, "g2GIOrigObjSet", &orig);
  return static_cast<ObjectPtr>(low_set_get(orig, 0));
}

// The matrix of one occurrence as the scene writes it: six decimals and a blank after
// each value, the translation multiplied by the relation's unit factor (none for "0" or
// a text that is no number). A matrix that is not 16 numbers places with the identity.
std::string placed(const char* matrix, const char* unit) {
  std::vector<std::string> values;
  if (!x7view::splitMatrix(matrix, &values)) {
    if (matrix && *matrix) feput_trace(kLabel, "Matrix [%s] is not 16 values: identity taken", matrix);
    x7view::splitMatrix(kIdentity, &values);
  }
  double factor = 0;
  // 0 stands for "do not scale", so a missing or unreadable unit leaves the translation as it is
  // instead of wiping it out.
  if (!unit || !*unit || !x7view::readNumber(unit, &factor)) factor = 0;
  std::string out;
  for (int k = 0; k < 16; ++k) {
    double v = 0;
    if (!x7view::readNumber(values[k], &v)) {
      feput_trace(kLabel, "Matrix value [%s] is no number: identity taken", values[k].c_str());
      // The values collected so far are dropped, so the result is never a mix of two matrices. The
      // recursion goes one level deep, since the 16 identity values can all be read.
      return placed(kIdentity, unit);
    }
    // Values 12 to 14 are the translation; rotation and the last value stay unscaled. With unit
    // "25.4" a value 12 of "2" is written as "50.800000 ".
    if (factor != 0 && k >= 12 && k <= 14) v *= factor;
    out += x7view::printNumber(v, std::chars_format::fixed, 6) + " ";
  }
  return out;
}

// What the walk hands down unchanged.
struct Walk {
  ObjectPtr wb;
  const char* exchange;
  const char* dhost;
  const char* duser;
  SetOfStrings copied;
  // A pointer to the handle, not the handle: a set first made deep in the recursion must reach the
  // caller of the transfer.
  SetOfStrings* set;
  // 0 takes models whatever their mark; any other value takes a model only when its item or its
  // representation carries "x4MarkOn".
  int useMarks;
};

// Closes the recursion: x7PartTo4DNav builds its own Walk from these arguments, so a field added
// to Walk also has to pass through that signature.
PLTstatus walk(const Walk& w, ObjectPtr item, const char* name, const char* partObid, const char* matrix,
               integer* mfail) {
  return x7PartTo4DNav(item, w.wb, name, partObid, w.exchange, w.dhost, w.duser, w.copied, w.set, matrix, w.useMarks,
                       mfail);
}

// A relative path that stays inside the exchange map once ".model" is added to it.
bool insideMap(const std::string& rel) {
  if (rel.empty() || rel[0] == '/' || rel[0] == '\\') return false;
  size_t from = 0;
  // The bound is <= so that a trailing separator is caught: for "sub/" the second round starts at
  // 4, the end of the text, finds an empty segment and refuses the path.
  while (from <= rel.size()) {
    size_t to = rel.find_first_of("/\\", from);
    if (to == std::string::npos) to = rel.size();
    const std::string part = rel.substr(from, to - from);
    if (part == ".." || part.empty()) return false;
    from = to + 1;
  }
  return true;
}

// The model file into the exchange map, once per transfer.
PLTstatus copyModel(const Walk& w, ObjectPtr copy, const std::string& target, const char* host, const char* owner,
                    const char* path, integer* mfail) {
  // When the exit sets this to 0 just the copy is skipped; oneModel goes on and still writes the
  // model's element into the scene.
  int allowed = 1;
  G0_STEP(kLabel, "x34DNavCopyAllowed", _x34DNavCopyAllowedAtClass(nullptr, 0, copy, &allowed, mfail));
  if (!allowed) return 0;
  int there = 0;
  G0_STEP(kLabel, "x7FileExistsInObjectSet", x7FileExistsInObjectSet(w.copied, target.c_str(), &there, mfail));
  if (there) {
    feput_trace(kLabel, "File exists -> no copy action");
    return 0;
  }
  Str system;
  G0_STEP(kLabel, "x3GetTargetCATIAPref", _x3GetTargetCATIAPref("x0WkBnch", 0, "x0WkBnch", system.out(), mfail));
  return x7CopyOrLinkCATIAFile("x0WkBnch", system.c(), 1, host, owner, path, w.dhost, w.duser, target.c_str(), mfail);
}

// The block of one x7PartTo4DNav call. oneModel may open it and x7PartTo4DNav closes it, with
// `written` telling both whether the opening text is out.
struct Part {
  std::string name, id, matrix;
  bool written = false;
};

// May be called repeatedly; the first call alone writes. The id passed as itemOBID is the inflated
// navigator name, while the name is the caller's ObjName: "AB12" and "wheel" give the scene name
// "AB12_wheel".
void writePart(const Walk& w, Part& part) {
  if (part.written) return;
  integer own = 0;
  x7WritePartToSceneFileString(part.matrix.c_str(), part.id.c_str(), part.name.c_str(), w.set, &own);
  part.written = true;
}

// For one model.
PLTstatus oneModel(const Walk& w, ObjectPtr item, ObjectPtr model, ObjectPtr rep, Part& part, integer* mfail) {
  Obj copy;
  G0_STEP(kLabel, "x7SupplyObject", x7SupplyObject(model, copy.out(), mfail));
  // Not a G0_STEP, because a refusal in *mfail is no failure here: it is cleared and the model
  // skipped, without opening the part's block. A nonzero status is still handed back.
  PLTstatus dstat = _ValidateMsgAccessAtClass(nullptr, 0, copy.p, "View", mfail);
  if (dstat) return dstat;
  if (*mfail) {
    *mfail = 0;
    feput_trace(kLabel, "Sorry, you don't have permission view the Model");
    return 0;
  }
  G0_STEP(kLabel, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, copy.p, mfail));
  G0_STEP(kLabel, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, copy.p, mfail));
  G0_STEP(kLabel, "x3InflateExMapName", _x3InflateExMapNameAtClass(nullptr, 0, copy.p, mfail));
  Str owner, rel;
  G0_STEP(kLabel, "x7GetUsrName", x7GetUsrName(copy.p, owner.out(), mfail));
  const std::string path = str(attr(copy.p, "FullPath"));
  G0_STEP(kLabel, "x3Inflate4DNavName", _x3Inflate4DNavNameAtClass(nullptr, 0, copy.p, rel.out(), mfail));
  const std::string host = str(attr(copy.p, "HostName"));
  int readable = 0;
  G0_STEP(kLabel, "x7FileExists", x7FileExists(host.c_str(), owner.c(), path.c_str(), &readable, mfail));
  // An unreadable file is shown to the user and an unmarked model is passed over silently; both
  // then reach the last writePart, so the part appears in the scene without that model.
  if (!readable) {
    G0_CALL(kLabel, "uiShowText1", uiShowText1("23x0CTMod005", "MODELFILE", path.c_str(), 8, 0, kUnit, kLabel, __LINE__));
  } else if (w.useMarks == 0 || same(attr(item, "x0MarkInWorkbench"), "x4MarkOn") ||
             same(attr(rep, "x0MarkInWorkbench"), "x4MarkOn")) {
    // Tested this late because the map matters only once a model is to be copied; a walk that
    // takes no model works without one.
    if (!w.exchange || !*w.exchange) {
      feput_trace(kLabel, "ExchangeMap is NULL");
      *mfail = kFailed;
      return 0;
    }
    const std::string r = str(rel.c());
    if (!insideMap(r)) {
      // The exit's name would place the file outside the exchange map.
      feput_trace(kLabel, "Relative path [%s] leaves the exchange map: model left out", r.c_str());
      writePart(w, part);
      return 0;
    }
    const std::string target = std::string(w.exchange) + "/" + r + ".model";
    G0_STEP(kLabel, "copy", copyModel(w, copy.p, target, host.c_str(), owner.c(), path.c_str(), mfail));
    // Must precede the model's element, which belongs inside the part's open Separator. With
    // several models, the later calls do nothing.
    writePart(w, part);
    G0_STEP(kLabel, "x3WriteModToSceneStr",
            _x3WriteModToSceneStr("x0WkBnch", 0, "x0WkBnch", str(attr(rep, "OBID")).c_str(), r.c_str(), w.exchange,
                                  w.set, mfail));
  }
  writePart(w, part);
  return 0;
}

PLTstatus rootChildren(const Walk& w, ObjectPtr item, integer* mfail) {
  Objs kids, rels;
  G0_STEP(kLabel, "x3GetItemsOfItem", _x3GetItemsOfItemAtClass(nullptr, 0, w.wb, item, kids.out(), rels.out(), mfail));
  for (int i = 0; i < kids.size(); ++i) {
    ObjectPtr kid = kids.at(i);
    const char* id = attr(kid, "OBID");
    // Children of the root are placed with the plain identity text; their relations are fetched
    // but not read for a position.
    G0_STEP(kLabel, "x7PartTo4DNav",
            walk(w, kid, id ? id : "Null", str(attr(firstOrigin(kid), "Right")).c_str(), kIdentity, mfail));
  }
  return 0;
}

// For one child: one block per occurrence of its relation.
PLTstatus assemblyChild(const Walk& w, ObjectPtr kid, ObjectPtr disp, integer* mfail) {
  const std::string kidPart = str(attr(firstOrigin(kid), "Right"));
  string wbClass = nullptr;
  G0_CALL(kLabel, "objGetClass", objGetClass(w.wb, &wbClass));
  const std::string cls = wbClass ? wbClass : "<null>";
  Obj rel;
  G0_STEP(kLabel, "x3GetRelevRelViaObid",
          _x3GetRelevRelViaObid(cls.c_str(), 0, cls.c_str(), attr(disp, "harvoOBID"), rel.out(), mfail));
  // Without the relation there is no position to give the child, so the walk is failed instead of
  // placing it at the origin.
  if (!rel.p) {
    feput_trace(kLabel, "NO assmStrcObj");
    *mfail = kFailed;
    return 0;
  }
  const char* id = attr(kid, "OBID");
  const std::string name = id ? id : "Null";
  Strs indexes, trafos;
  Str unit;
  G0_STEP(kLabel, "x3GetTrafos", _x3GetTrafosAtClass(nullptr, 0, rel.p, &indexes.p, &trafos.p, unit.out(), mfail));
  // A relation without transformations still places the child once, with the identity. Three
  // transformations would walk the child's whole subtree three times, each under its own matrix.
  if (trafos.size() == 0)
    return walk(w, kid, name.c_str(), kidPart.c_str(), placed(nullptr, unit.c()).c_str(), mfail);
  for (int j = 0; j < trafos.size(); ++j)
    G0_STEP(kLabel, "x7PartTo4DNav",
            walk(w, kid, name.c_str(), kidPart.c_str(), placed(trafos.at(j), unit.c()).c_str(), mfail));
  return 0;
}

PLTstatus assemblyChildren(const Walk& w, ObjectPtr item, integer* mfail) {
  G0_STEP(kLabel, "InflateAllDynamicAttrs", _InflateAllDynamicAttrsAtClass(nullptr, 0, item, mfail));
  Objs kids, rels;
  G0_STEP(kLabel, "x3GetItemsOfItem", _x3GetItemsOfItemAtClass(nullptr, 0, w.wb, item, kids.out(), rels.out(), mfail));
  // Runs to the end of the longer set, so that a child without a relation, or a relation without a
  // child, meets the test below instead of being dropped unnoticed.
  for (int i = 0; i < kids.size() || i < rels.size(); ++i) {
    ObjectPtr kid = kids.at(i), disp = static_cast<ObjectPtr>(low_set_get(rels.p, i));
    if (!kid || !disp) {
      feput_trace(kLabel, kid ? "NO thisItemRel" : "NO thisItem");
      *mfail = kFailed;
      return 0;
    }
    G0_STEP(kLabel, "child", assemblyChild(w, kid, disp, mfail));
  }
  return 0;
}

}  // namespace

extern "C" {

// The text leaves the Separator's brace open: models and children appended next fall under this
// matrix until x7PartTo4DNav adds the closing line. The matrix text goes in unchanged, so callers
// format it beforehand. A null set is no error and writes nothing.
PLTstatus x7WritePartToSceneFileString(VYDConstString matrixString, VYDConstString itemOBID, VYDConstString dPartName,
                                       SetOfStrings* set, integer* mfail) {
  *mfail = 0;
  if (!set) return 0;
  const std::string np = sceneText(dPartName) + "_" + sceneText(itemOBID);
  append(set, "Separator\n{ #--- Begin of the Part " + np + "\nMatrixTransform\n{\nmatrix " + str(matrixString) +
                  "\n}\nMaterial { transparency 0 }\nDEF \"" + np + "\" CATAssembly\n{\n" +
                  " fields [ SFString definition, SFLong colorInheritence, SFLong visibility]\n definition \"" + np +
                  "\"\n colorInheritence 0\n visibility 1\n}\n");
  return 0;
}

// Unlike the part's text this element is complete in itself and needs no closing line. OBID "X1"
// with path "a/b" is defined as "X1_a/b_WWW".
PLTstatus x7WriteModelToSceneFileString(VYDConstString modOBID, VYDConstString RelativePath, VYDConstString dpath,
                                        SetOfStrings* set, integer* mfail) {
  *mfail = 0;
  if (!set) return 0;
  const std::string r = sceneText(RelativePath);
  append(set, "DEF \"" + sceneText(modOBID) + "_" + r + "_WWW\" WWWInline\n" + "{ #--- Begin of Model \n" +
                  " name  \"CATMODEL&FILE=" + sceneText(dpath) + "   &TITLE=" + r + "   .n4d\"\n" +
                  "} #--- End of Model \n");
  return 0;
}

// Writes one item depth first: its models, then its children through walk(), then the closing
// line. The order matters, since nesting in the scene comes solely from the order in which
// elements are appended.
PLTstatus x7PartTo4DNav(ObjectPtr itemObj, ObjectPtr WkBnchObj, VYDConstString ObjName, VYDConstString partOBID,
                        VYDConstString exchange, VYDConstString dhost, VYDConstString duser,
                        SetOfStrings pSetOfTModels, SetOfStrings* set, VYDConstString matrixString,
                        int usex0MarkInWorkbench, integer* mfail) {
  *mfail = 0;
  const Walk w{WkBnchObj, exchange, dhost, duser, pSetOfTModels, set, usex0MarkInWorkbench};
  const bool isRoot = same(partOBID, "ROOT");
  Objs models, reps;
  G0_STEP(kLabel, "g3GetModelsAndModReps",
          _g3GetModelsAndModRepsAtClass(nullptr, 0, itemObj, models.out(), reps.out(), mfail));
  Str name;
  G0_STEP(kLabel, "x3Inflate4DNavName", _x3Inflate4DNavNameAtClass(nullptr, 0, itemObj, name.out(), mfail));
  Part part{str(ObjName), str(name.c()), str(matrixString)};
  // Models and representations are paired by index, so both sets have to keep the order in which
  // they were delivered.
  for (int j = 0; j < models.size(); ++j)
    G0_STEP(kLabel, "model",
            oneModel(w, itemObj, models.at(j), static_cast<ObjectPtr>(low_set_get(reps.p, j)), part, mfail));
  // The root's block is closed by the transfer whatever the user may view.
  if (models.size() == 0 || isRoot) writePart(w, part);
  if (isRoot) return rootChildren(w, itemObj, mfail);
  G0_STEP(kLabel, "children", assemblyChildren(w, itemObj, mfail));
  // Written only when the block was opened, to keep the braces balanced. If the user may view none
  // of the item's models, neither line appears, yet its children have been walked.
  if (part.written) append(set, "} #--- End of Part " + sceneText(ObjName) + " \n");
  return 0;
}

}  // extern "C"
