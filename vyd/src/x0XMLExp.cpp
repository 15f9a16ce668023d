// x0XMLExp: the XML structure description that a client outside the system asks for: a
// part with its product files, models and used parts level by level (x3ExpandSetBased,
// one x3ExpandExecSetBased per level, each fetching the used parts of the whole level at
// once), a document with its models (x3DocExpandFast), one CATIA file (x3XMLModelInfoFast);
// and the two numbering functions of the identifiers. Every attribute value is escaped,
// so a name holding "&", "<" or '"' still gives a well-formed description.
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0wb_support.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"

extern "C" {
// Builds the description as a list of text lines. An entry point opens the frame, gathers the
// object lines and closes the frame only when the steps before it succeeded. For parts, a Level
// holds one line list per top object: partLines creates the lists, productLines, modelLines and
// usedParts append to them, and handOn passes them to the level above, which splices them in
// before its own closing tags. Run carries the status and *mfail through these steps, and the
// first failure stops the rest. The part expansion also changes a session preference for its
// duration, and RevisionRule restores it.
PLTstatus x7intToSmalltype(integer int_ID, string* str_ID, integer* mfail);
PLTstatus x7intToRoman(integer int_ID, string* rom_ID, integer* mfail);
PLTstatus vydPartx3ExpandSetBased(ObjectPtr thisObj, integer expandLevel, PLTconstString vyd_ID,
                                  SetOfStrings* xmlFile, integer* mfail);
PLTstatus vydPartx3ExpandExecSetBased(PLTconstString classname, SetOfObjects topObjSet, SetOfObjects topRelSet,
                                      integer expandLevel, SetOfStrings vyd_ID_set, SetOfObjects* xmlFileSet,
                                      integer* mfail);
PLTstatus vydGenDocx3DocExpandFast(ObjectPtr thisObj, PLTconstString vyd_ID, SetOfStrings* xmlFile, integer* mfail);
PLTstatus vydGenDocx3DocExpandExecFast(ObjectPtr thisObj, PLTconstString vyd_ID, SetOfStrings* xmlFile,
                                       integer* mfail);
PLTstatus vydx0CTFilex3XMLModelInfoFast(ObjectPtr thisObj, PLTconstString vyd_ID, SetOfStrings* xmlFile,
                                        integer* mfail);
}

namespace {

// The *mfail value both numbering functions set for a number they cannot express.
constexpr integer kFailed = 1001;
const char kSession[] = "PdmSessn";

// ---- escaping ----

// The length of the UTF-8 sequence at s[i] and its code point, 0 when it is none.
size_t utf8At(std::string_view s, size_t i, unsigned* cp) {
  // The cast matters where char is signed: without it a byte such as 0xC3 would turn negative and
  // fail the range tests.
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = b(i);
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
  // A sequence cut off by the end of the text is refused here, before the loop could read past it.
  if (n == 0 || i + n > s.size()) return 0;
  unsigned v = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  // Each continuation byte adds six bits. For the bytes C3 A9 the lead gives 0xC3 & 0x1F = 3, then
  // 3 << 6 | 0x29 = 233, which is U+00E9.
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are no UTF-8.
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

// Accepts the text only as a whole: one bad sequence makes escaped read every high byte as a
// single ISO-8859-1 character, so the two readings are not mixed within one value.
bool validUtf8(std::string_view s) {
  unsigned cp = 0;
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t n = utf8At(s, i, &cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// An attribute value as the declared ISO-8859-1 text may carry it: markup characters as
// entities, every character outside US-ASCII as a numeric reference (a value that is no
// UTF-8 is read as ISO-8859-1), control characters other than tab, line feed and carriage
// return as a blank (XML 1.0 allows none of them).
std::string escaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const bool utf8 = validUtf8(s);
  // The longest reference is "&#1114111;", ten characters and the terminator, so it fits.
  char ref[16];
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      unsigned cp = c;
      // utf8At cannot return 0 here, because validUtf8 has walked the same sequences from the same
      // start. That matters, since a length of 0 would keep the loop in place for ever. Both the
      // bytes C3 A9 and, in a text that is no UTF-8, the lone byte E9 come out as "&#233;".
      size_t n = utf8 ? utf8At(s, i, &cp) : 1;
      std::snprintf(ref, sizeof ref, "&#%u;", cp);
      out += ref;
      i += n;
      continue;
    }
    // Each input character is handled once, so the "&" of an entity written here is not escaped
    // again: "a<b" becomes "a&lt;b". A value that already contains "&lt;" becomes "&amp;lt;" and
    // reads back as it was stored.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': case '\n': case '\r': out += static_cast<char>(c); break;
      default: out += c < 0x20 ? ' ' : static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

// One line of the description: an element with its attributes in the order added.
class Tag {
 public:
  explicit Tag(const char* element) : text_("<") { text_ += element; }
  // Only the value is escaped. The name is written as given, so it has to be a valid XML name
  // already.
  Tag& attr(const char* name, std::string_view value) {
    text_ += ' ';
    text_ += name;
    text_ += "=\"";
    text_ += escaped(value);
    text_ += '"';
    return *this;
  }
  // Both endings return a copy and leave the tag itself unfinished. After open() the caller has to
  // add the matching end tag as a line of its own.
  std::string empty() const { return text_ + "/>"; }
  std::string open() const { return text_ + ">"; }

 private:
  std::string text_;
};

void add(SetOfStrings set, const std::string& line) { low_set_add_str(set, line.c_str()); }

// ---- one method's steps ----

// What a producer obtains, released at its one clean-up point.
struct Run {
  const char* label;
  // Points at the entry point's own output, so the calls that are given it and failed() look at
  // the same value.
  integer* mfail;
  // Holds the status of the latest step; the entry points return it as their own.
  PLTstatus dstat = 0;
  // Fetched by the first prompt() and kept for the later ones of the same run.
  MetaPtr meta = nullptr;

  // After a step: true when the producer ends here.
  bool failed(const char* call, PLTstatus st) {
    // The call is an argument of failed(), so it has finished, and *mfail holds its answer, before
    // this body reads either of them.
    dstat = st;
    return wbFailed(label, call, st, *mfail);
  }
  // A text attribute of `obj` ("" when unset); a failing read ends the producer.
  bool text(ObjectPtr obj, const char* attr, std::string* value) {
    // The value is copied into the std::string at once, so the caller does not depend on how long
    // the object keeps its own text.
    string v = nullptr;
    if (failed(attr, objGetAttribute(obj, attr, &v))) return false;
    *value = v ? v : "";
    return true;
  }
  bool prompt(const std::string& cls, std::string* value) {
    if (!meta && failed("oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&meta))) return false;
    string p = nullptr;
    if (failed("metaGetPromptFromTag", metaGetPromptFromTag(meta, cls.c_str(), &p))) return false;
    *value = p ? p : "";
    return true;
  }
  // "1" or "0" for the user's right to run `message` on `obj`; a denial is no failure.
  bool access(ObjectPtr obj, const char* message, std::string* flag) {
    // The refusal goes into a variable of its own instead of *mfail; otherwise a user without the
    // right would end the whole description rather than get a "0" in it.
    integer own = 0;
    dstat = _ValidateMsgAccessAtClass(nullptr, 0, obj, message, &own);
    if (dstat != 0) {
      feput_trace_failed(label, "ValidateMsgAccess");
      return false;
    }
    *flag = own == 0 ? "1" : "0";
    return true;
  }
  // The object line's leading attributes, common to every kind.
  bool head(ObjectPtr obj, const std::string& id, const char* descAttr, Tag* tag, bool withPartNumber) {
    // Everything is read before the tag is touched, and the chain stops at the first failing read,
    // so a failure leaves the tag unchanged. Unset attributes do not stop it; they appear as empty
    // values.
    std::string cls, prmt, obid, name, number, owner, update, desc, db;
    if (!text(obj, "Class", &cls) || !prompt(cls, &prmt) || !text(obj, "OBID", &obid) ||
        !text(obj, "DisplayedName", &name) || (withPartNumber && !text(obj, "PartNumber", &number)) ||
        !text(obj, "OwnerName", &owner) || !text(obj, "LastUpdate", &update) || !text(obj, descAttr, &desc) ||
        !text(obj, "CurDbName", &db))
      return false;
    tag->attr("name", cls).attr("DisplayedClass", prmt).attr("vyd_ID", id).attr("obid", obid).attr("DisplayedName",
                                                                                                   name);
    if (withPartNumber) tag->attr("PartNumber", number);
    tag->attr("Owner", owner).attr("LastUpdate", update).attr("Description", desc).attr("DatabaseName", db);
    return true;
  }
};

// The file name of a working path: after the last backslash, else after the last slash.
std::string fileNameOf(const std::string& path) {
  // A backslash takes precedence even when a slash follows it: "a/b\c.model" gives "c.model", but
  // "a\b/c" gives "b/c". A path with neither separator is returned whole, and one that ends in its
  // separator gives an empty name.
  size_t at = path.rfind('\\');
  if (at == std::string::npos) at = path.rfind('/');
  return at == std::string::npos ? path : path.substr(at + 1);
}

// A CATIA file's object line (after its two inflate messages) and, for a model, its
// bounding box; product files take their instance names instead.
bool fileLines(Run& r, ObjectPtr file, const std::string& id, bool boundingBox, SetOfStrings out) {
  // Both messages come before the first read, so whatever they fill in on the object is there when
  // head and the path reads below ask for it.
  if (r.failed("InflateDisplayedName", _InflateDisplayedNameAtClass(nullptr, 0, file, r.mfail))) return false;
  if (r.failed("InflateHostAndFullPath", _InflateHostAndFullPathAtClass(nullptr, 0, file, nullptr, r.mfail)))
    return false;
  Tag tag("object");
  std::string rel, working, view, edit;
  if (!r.head(file, id, "DataItemDesc", &tag, false) || !r.text(file, "RelativePath", &rel) ||
      !r.text(file, "WorkingRelativePath", &working) || !r.access(file, "View", &view) ||
      !r.access(file, "Edit", &edit))
    return false;
  // The line is added only after all reads and both access questions have succeeded. A failure
  // further down leaves the element open, and the callers then stop without closing the frame.
  add(out, tag.attr("RelativePath", rel).attr("RealFileName", fileNameOf(working)).attr("Viewable", view)
               .attr("Changeable", edit).open());
  if (boundingBox) {
    Tag box("boundingBox");
    // The attribute is read under the x0 prefix and written without it: x0CatiaBndBoxMinX becomes
    // CatiaBndBoxMinX. A bound that is not set is written as an empty value.
    for (const char* a : {"MinX", "MinY", "MinZ", "MaxX", "MaxY", "MaxZ"}) {
      std::string v;
      if (!r.text(file, (std::string("x0CatiaBndBox") + a).c_str(), &v)) return false;
      box.attr((std::string("CatiaBndBox") + a).c_str(), v);
    }
    add(out, box.empty());
  } else {
    SetOfStrings names = nullptr;
    if (r.failed("objListGetList", objListGetList(file, "x0SubAssInstNames", &names))) return false;
    for (int i = 0, n = low_set_size(names); i < n; ++i) add(out, Tag("instanceName").attr("name", low_set_get_str(names, i)).empty());
  }
  add(out, "</object>");
  return true;
}

// Frame lines 1 and 2.
SetOfStrings openFrame() {
  SetOfStrings set = low_set_create_str(16);
  // The declared encoding holds because escaped writes US-ASCII only. A line that carried a raw
  // value past Tag would break that.
  add(set, R"(<?xml version="1.0" encoding="iso-8859-1"?>)");
  add(set, "<container>");
  return set;
}

// Frame lines 4 to 6, and the description in the server log while tracing.
bool closeFrame(Run& r, SetOfStrings set) {
  // The markers go in before the end tag of the container. When either workbench question fails
  // the end tag is left out, so the list is complete only if this function returned true.
  if (g7UseCmponentDataModel() == 1) add(set, "<cmponentDataModel/>");
  string wbClass = nullptr;
  if (r.failed("x3GetWorkBenchClass", _x3GetWorkBenchClass(kSession, 0, kSession, &wbClass, r.mfail))) {
    nlsStrFree(wbClass);
    return false;
  }
  const std::string cls = wbClass ? wbClass : "";
  nlsStrFree(wbClass);
  int support = 0;
  if (r.failed("g3CatPrdV5Support", _g3CatPrdV5Support(cls.c_str(), 0, cls.c_str(), &support, r.mfail))) return false;
  if (support == 1) add(set, "<productSupport/>");
  add(set, "</container>");
  if (feput_check_debug() == 1) {
    std::printf("************** *xmlFile **************\n\n");
    low_set_dump_str(set, "output of *xmlFile");
  }
  return true;
}

// A transient object of the session's workbench class, and that class.
bool workbench(Run& r, std::string* cls, ObjectPtr* wb) {
  // The class name is copied and released whatever the call answered. On success the caller owns
  // *wb: Level disposes it in its destructor, x3DocExpandExecFast at its end.
  string wbClass = nullptr;
  bool ok = !r.failed("x3GetWorkBenchClass", _x3GetWorkBenchClass(kSession, 0, kSession, &wbClass, r.mfail));
  *cls = wbClass ? wbClass : "";
  nlsStrFree(wbClass);
  return ok && !r.failed("ConstructItem", _ConstructItem(cls->c_str(), 0, cls->c_str(), wb, r.mfail));
}

// ---- one level of parts ----

struct Level {
  // The sets passed in are borrowed and not released by the Level. What it owns is the workbench
  // object and the line lists in parts.
  Level(const char* label, integer* mfail, SetOfObjects topObjs, SetOfObjects topRels, SetOfStrings topIds,
        SetOfObjects* result, integer expandLevel)
      : r{label, mfail}, top(topObjs), rels(topRels), ids(topIds), out(result), level(expandLevel) {}
  // The destructor releases wb and the lists, so a copy would release them a second time.
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;
  Run r;
  SetOfObjects top;
  SetOfObjects rels;
  SetOfStrings ids;
  SetOfObjects* out;
  integer level;
  std::string wbClass;
  ObjectPtr wb = nullptr;
  // Set by g3CatPrdV5Support; product files are described only when it is 1.
  int v5Products = 0;
  bool cdm = g7UseCmponentDataModel() == 1;
  // Entry i belongs to top object i. After a failure in partLines there may be fewer entries than
  // top objects.
  std::vector<SetOfStrings> parts;  // each top object's lines, handed on at the end
  ~Level() {
    if (wb) objDispose(wb);
    for (SetOfStrings& set : parts) low_set_destroy(&set);
  }
  // Valid only once partLines has created entry i; the index is not checked.
  SetOfStrings lines(int i) const { return parts[static_cast<size_t>(i)]; }
  std::string id(int i) const {
    const char* s = low_set_get_str(ids, i);  // a set of identifiers shorter than the parts: none
    return s ? s : "";
  }
  ObjectPtr part(int i) const { return static_cast<ObjectPtr>(low_set_get(top, i)); }
};

// The lines of a level travel as one object of x0XMLLines per top object, their list
// x0Lines, so that the level's result crosses a message boundary like any object set.
void handOn(Level& l) {
  // Walks the lists that exist rather than the top objects, so it can also run after a failure.
  // The result keeps the order of the top objects, which the level above relies on to find a
  // child's lines by index.
  for (SetOfStrings set : l.parts) {
    ObjectPtr o = nullptr;
    PLTstatus st = objNew("x0XMLLines", &o);
    if (st == 0) st = objSetList(o, "x0Lines", set);
    // An error of an earlier step is kept; a failure here becomes the status only when there was
    // none.
    if (st != 0 && l.r.dstat == 0) l.r.dstat = st;
    if (o) low_set_add(*l.out, o);
  }
}

PLTstatus linesOf(SetOfObjects level, int i, SetOfStrings* lines) {
  // A missing entry yields null lines with status 0, so the callers do not take it for a failure.
  auto* o = static_cast<ObjectPtr>(low_set_get(level, i));
  *lines = nullptr;
  return o ? objListGetList(o, "x0Lines", lines) : 0;
}

bool isUnder(ObjectPtr obj, const char* ancestor) {
  string cls = nullptr;
  // A class that cannot be read counts as not being under the ancestor. Only the warning lines
  // depend on this answer, so it does not end the producer.
  return objGetAttribute(obj, "Class", &cls) == 0 && cls && wbIsUnder(cls, ancestor);
}

// The e-variant's answer whether the part uses an embedded product; a part class that has
// no e-variant answer uses none.
bool embeddedProduct(Run& r, ObjectPtr part, int* embedded) {
  string cls = nullptr;
  if (r.failed("Class", objGetAttribute(part, "Class", &cls))) return false;
  // The class is asked first whether it answers the message at all, so a part class without it
  // does not end in a failed call. *embedded is then left alone, and the caller's starting value
  // of 0 stands.
  if (!cls || msgClassAnswers("x3UseEmbeddedPrdEVYD", cls) != 1) {
    feput_trace(r.label, "no e-variant answer for %s: no embedded product", cls ? cls : "");
    return true;
  }
  return !r.failed("x3UseEmbeddedPrdEVYD", _x3UseEmbeddedPrdEVYDAtClass(nullptr, 0, part, embedded, r.mfail));
}

// Each part's object line and, for a used part, its relation line.
bool partLines(Level& l) {
  // Runs before the other steps of the level, since they append to the lists created here.
  Run& r = l.r;
  for (int i = 0, n = low_set_size(l.top); i < n; ++i) {
    ObjectPtr part = l.part(i);
    Tag tag("object");
    std::string edit;
    if (!r.head(part, l.id(i), "Nomenclature", &tag, true) || !r.access(part, "Edit", &edit)) return false;
    int embedded = 0;
    if (!embeddedProduct(r, part, &embedded)) return false;
    // Passed in place of *mfail: a non-zero answer turns into CreatePrdRel "0", and only a bad
    // status stops the level.
    integer refused = 0;  // the answer, not a failure
    if (r.failed("x3ValidatePrdRelCreate", _x3ValidatePrdRelCreateAtClass(nullptr, 0, part, &refused))) return false;
    feput_trace(r.label, "Product strAct_ID = %s", l.id(i).c_str());
    SetOfStrings mine = low_set_create_str(8);
    // Stored straight away, so the destructor releases the list even if one of the relation reads
    // below fails.
    l.parts.push_back(mine);
    add(mine, tag.attr("Changeable", edit).attr("UseEmbeddedProduct", embedded == 1 ? "1" : "0")
                  .attr("CreatePrdRel", refused == 0 ? "1" : "0").open());
    // A part without a record gets its object line alone. That is the case for the part the
    // expansion starts from, as x3ExpandSetBased passes no relation set.
    ObjectPtr record = static_cast<ObjectPtr>(low_set_get(l.rels, i));
    if (!record) continue;
    // The generic layer's records carry the assembly relation as g0AssocRelObj.
    ObjectPtr rel = nullptr;
    if (r.failed("objGetObject", objGetObject(record, "AssocRelationObj", &rel))) return false;
    if (!rel && r.failed("objGetObject", objGetObject(record, "g0AssocRelObj", &rel))) return false;
    if (!rel) continue;
    std::string cls, prmt, obid, unit, inst;
    if (!r.text(rel, "Class", &cls) || !r.prompt(cls, &prmt) || !r.text(rel, "OBID", &obid) ||
        !r.text(rel, "g0TUnit", &unit) || !r.text(rel, "g0InstanceName", &inst))
      return false;
    Tag relation("relation");
    // A relation without a unit is written with the factor "1.0" instead of an empty value.
    relation.attr("name", cls).attr("DisplayedClass", prmt).attr("obid", obid).attr("Unit", unit.empty() ? "1.0" : unit)
        .attr("InstanceName", inst);
    // Adds sixteen attributes row by row, TMatrix11 to TMatrix44; row 2, column 3 is read and
    // written as TMatrix23.
    for (int row = 1; row <= 4; ++row)
      for (int col = 1; col <= 4; ++col) {
        const std::string name = "TMatrix" + std::to_string(row) + std::to_string(col);
        std::string v;
        if (!r.text(rel, name.c_str(), &v)) return false;
        relation.attr(name.c_str(), v);
      }
    add(mine, relation.empty());
  }
  return true;
}

// A suffix by one of the numbering functions.
bool suffix(Run& r, bool letters, int n, std::string* out) {
  // The text is copied and freed before the status is judged, so no path leaks it. Number 3 gives
  // "c" with letters and "III" without. A number the function refuses ends the producer through
  // failed().
  string s = nullptr;
  PLTstatus st = letters ? x7intToSmalltype(n, &s, r.mfail) : x7intToRoman(n, &s, r.mfail);
  *out = s ? s : "";
  nlsStrFree(s);
  return !r.failed(letters ? "x7intToSmalltype" : "x7intToRoman", st);
}

// The product files of each part.
bool productLines(Level& l) {
  Run& r = l.r;
  for (int i = 0, n = low_set_size(l.top); i < n; ++i) {
    SetOfObjects files = nullptr;
    bool ok = !r.failed("g3GetAllProductFiles", _g3GetAllProductFilesAtClass(nullptr, 0, l.part(i), l.wb, &files,
                                                                             r.mfail));
    // The warning stands ahead of the file lines and appears once per part, however many files
    // there are.
    if (ok && low_set_size(files) > 0 && l.cdm && isUnder(l.part(i), "Cmponent"))
      add(l.lines(i), Tag("warning").attr("ID", "CDM_000_CMP_PRD").empty());
    for (int k = 0, m = low_set_size(files); ok && k < m; ++k) {
      // Numbering starts at 1 for each part, so the first product file of part "P.2" is "P.2.a"
      // and the second "P.2.b".
      std::string s;
      ok = suffix(r, true, k + 1, &s) &&
           fileLines(r, static_cast<ObjectPtr>(low_set_get(files, k)), l.id(i) + "." + s, false, l.lines(i));
    }
    // Released before ok is tested, so a failure halfway through the files does not leave the set
    // behind.
    ulyObjDisposeAll(&files);
    if (!ok) return false;
  }
  return true;
}

// The models of each part.
bool modelLines(Level& l) {
  Run& r = l.r;
  for (int i = 0, n = low_set_size(l.top); i < n; ++i) {
    SetOfObjects models = nullptr, pos = nullptr;
    bool ok = !r.failed("g3GetRelatedModels", _g3GetRelatedModelsAtClass(nullptr, 0, l.part(i), l.wb, nullptr,
                                                                         &models, &pos, 0, r.mfail));
    feput_trace(r.label, "Model strAct_ID = %s", l.id(i).c_str());
    // One model under x0CatPrt is enough: the search stops at the first, and the part gets a
    // single warning ahead of its model lines.
    if (ok && low_set_size(models) > 0 && l.cdm && isUnder(l.part(i), "Assembly")) {
      bool catPart = false;
      for (int k = 0, m = low_set_size(models); k < m && !catPart; ++k)
        catPart = isUnder(static_cast<ObjectPtr>(low_set_get(models, k)), "x0CatPrt");
      if (catPart) add(l.lines(i), Tag("warning").attr("ID", "CDM_001_ASS_PRT").empty());
    }
    for (int k = 0, m = low_set_size(models); ok && k < m; ++k) {
      auto* model = static_cast<ObjectPtr>(low_set_get(models, k));
      string cls = nullptr;
      objGetAttribute(model, "Class", &cls);
      // Letters need the component data model and exactly the class x0CatPrt; a class derived from
      // it gets Roman numerals, although it does raise the warning above. The count runs on across
      // both kinds, so an x0CatPrt, another model and an x0CatPrt are numbered "a", "II" and "c".
      const bool letters = l.cdm && cls && std::string_view(cls) == "x0CatPrt";
      std::string s;
      ok = suffix(r, letters, k + 1, &s) && fileLines(r, model, l.id(i) + "." + s, true, l.lines(i));
    }
    ulyObjDisposeAll(&models);
    ulyObjDisposeAll(&pos);
    if (!ok) return false;
  }
  return true;
}

// The used parts of the whole level in one query, described as the next level and
// appended to their parents.
bool usedParts(Level& l) {
  Run& r = l.r;
  // A part used in several places stands in the level once per use, as the same object, because
  // the child set below takes it from firstUsed. The query is given each object once.
  SetOfObjects distinct = low_set_create(low_set_size(l.top));
  std::unordered_set<ObjectPtr> seen;
  for (int i = 0, n = low_set_size(l.top); i < n; ++i)
    if (seen.insert(l.part(i)).second) low_set_add(distinct, l.part(i));
  SetOfObjects used = nullptr, records = nullptr;
  bool ok = !r.failed("g3GetPartsInAssSet", _g3GetPartsInAssSet(l.wbClass.c_str(), 0, l.wbClass.c_str(), distinct,
                                                                 &used, &records, r.mfail));
  low_set_destroy(&distinct);
  SetOfObjects childParts = low_set_create(8), childRels = low_set_create(8), childLines = nullptr;
  SetOfStrings childIds = low_set_create_str(8);
  // Runs parallel to childParts, childRels and childIds; the four grow together, one entry per
  // child.
  std::vector<int> parentOf;  // the top object each child was numbered under
  if (ok && low_set_size(used) > 0) {
    // The records by using part in the order returned, and the first used part of each
    // OBID: a level of thousands of parts is matched in one pass over each set.
    std::unordered_map<std::string, std::vector<int>> byLeft;
    // emplace keeps the first entry, so when the query returns an OBID twice the later object is
    // not used.
    std::unordered_map<std::string, int> firstUsed;
    for (int k = 0, m = low_set_size(records); ok && k < m; ++k) {
      std::string left;
      if ((ok = r.text(static_cast<ObjectPtr>(low_set_get(records, k)), "Left", &left))) byLeft[left].push_back(k);
    }
    for (int u = 0, nu = low_set_size(used); ok && u < nu; ++u) {
      std::string uobid;
      if ((ok = r.text(static_cast<ObjectPtr>(low_set_get(used, u)), "OBID", &uobid))) firstUsed.emplace(uobid, u);
    }
    for (int i = 0, n = low_set_size(l.top); ok && i < n; ++i) {
      std::string obid;
      if (!(ok = r.text(l.part(i), "OBID", &obid))) break;
      // A part that no record names as its user has no children, and its list stays as it is.
      const auto mine = byLeft.find(obid);
      if (mine == byLeft.end()) continue;
      // The count starts again under each parent. If part "P" has records for X, for a part
      // missing from the result, and for Z, then X becomes "P.1" and Z becomes "P.2".
      int counter = 1;
      for (int k : mine->second) {
        auto* rec = static_cast<ObjectPtr>(low_set_get(records, k));
        std::string right;
        if (!(ok = r.text(rec, "Right", &right))) break;
        const auto at = firstUsed.find(right);
        if (at == firstUsed.end()) continue;  // a record without its part takes no number
        const std::string id = l.id(i) + "." + std::to_string(counter++);
        feput_trace(r.label, "Part strAct_ID = %s", id.c_str());
        // The same object may be added under several parents. Each use has its own record and
        // identifier, so it is described once per use.
        low_set_add(childParts, low_set_get(used, at->second));
        low_set_add(childRels, rec);
        low_set_add_str(childIds, id.c_str());
        parentOf.push_back(i);
      }
    }
    if (ok)
      ok = !r.failed("x3ExpandExecSetBased",
                     _x3ExpandExecSetBased("Part", 0, "Part", childParts, childRels, l.level - 1, childIds,
                                           &childLines, r.mfail));
    // Each child's parent is the top object its identifier was made from, the first whose
    // identifier and "." begin the child's.
    for (int c = 0, n = low_set_size(childLines); ok && c < n && c < static_cast<int>(parentOf.size()); ++c) {
      SetOfStrings lines = nullptr;
      if (!(ok = !r.failed("objListGetList", linesOf(childLines, c, &lines)))) break;
      // The child's lines go in after the parent's own files and models and before its
      // "</object>", which x3ExpandExecSetBased adds later. That order is what nests the elements.
      low_set_cpy_str(l.lines(parentOf[static_cast<size_t>(c)]), lines);
    }
  }
  ulyObjDisposeAll(&childLines);
  // These sets are only destroyed, not emptied by disposal: their objects belong to used and
  // records, which are disposed afterwards. Disposing them here as well would release them twice,
  // and a part used twice even within one set.
  low_set_destroy(&childParts);
  low_set_destroy(&childRels);
  low_set_destroy(&childIds);
  ulyObjDisposeAll(&used);
  ulyObjDisposeAll(&records);
  return ok;
}

// x3ExpandSetBased's kept revision rule, put back on every way out.
struct RevisionRule {
  const char* label = nullptr;
  ObjectPtr pref = nullptr;
  std::string kept;
  // Becomes true only after the rule was changed successfully, so an earlier failure does not
  // write anything back.
  bool set = false;
  ~RevisionRule() {
    if (set) {
      // A variable of its own keeps the restoring call from overwriting the *mfail of the
      // expansion; a failure here is only traced. It uses pref, so pref is disposed after it.
      integer own = 0;
      // A rule that was empty or unset before is put back as null, not as an empty text.
      if (_SetExpandOnRevPrefAtClass(nullptr, 0, pref, 1, kept.empty() ? nullptr : kept.c_str(), &own) != 0 ||
          own != 0)
        feput_trace(label, "ExpandOnRevision not put back");
    }
    if (pref) objDispose(pref);
  }
};

}  // namespace

extern "C" PLTstatus x7intToSmalltype(integer int_ID, string* str_ID, integer* mfail) {
  static const char label[] = "x7intToSmalltype";
  feput_trace_start(label);
  *mfail = 0;
  // Room for two letters and the terminator. 26 single letters and 26 * 26 pairs give the upper
  // limit of 702.
  char buf[3] = {0, 0, 0};
  if (int_ID >= 1 && int_ID <= 26) {
    buf[0] = static_cast<char>('a' + int_ID - 1);
  } else if (int_ID >= 27 && int_ID <= 702) {
    // Subtracting 1 first makes the letters run without a gap after "z". For 28, 27 / 26 - 1 = 0
    // gives "a" and 27 % 26 = 1 gives "b", so "ab"; 702 gives "zz".
    buf[0] = static_cast<char>('a' + (int_ID - 1) / 26 - 1);
    buf[1] = static_cast<char>('a' + (int_ID - 1) % 26);
  } else {
    *mfail = kFailed;
  }
  // The caller frees the text with nlsStrFree, as suffix does. For a number out of range *str_ID
  // is not written, so it should be null beforehand.
  if (*mfail == 0) *str_ID = nlsStrDup(buf);
  feput_trace_end(label, 0, *mfail);
  return 0;
}

extern "C" PLTstatus x7intToRoman(integer int_ID, string* rom_ID, integer* mfail) {
  static const char label[] = "x7intToRoman";
  feput_trace_start(label);
  *mfail = 0;
  if (int_ID == 0) {
    *mfail = kFailed;
  } else {
    // The padding guarantees four characters, so 7 becomes "0007" and the view below stays inside
    // the string. The view points into digits, which therefore has to stay alive and unchanged as
    // long as it is used.
    const std::string digits = "000" + std::to_string(int_ID);
    const std::string_view last(digits.data() + digits.size() - 4, 4);
    // One row each for hundreds, tens and units, holding the letters for one, five and ten of that
    // place.
    static const char* const kLetters[3][3] = {{"C", "D", "M"}, {"X", "L", "C"}, {"I", "V", "X"}};
    // A minus sign among the last four characters counts as a zero digit.
    const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
    // The thousands are plain repetition. 1994 gives "M", then "CM" for 9, "XC" for 9 and "IV" for
    // 4, together "MCMXCIV".
    std::string out(static_cast<size_t>(digit(last[0])), 'M');
    for (int place = 0; place < 3; ++place) {
      const int d = digit(last[place + 1]);
      const char* const* l = kLetters[place];
      if (d == 9) out += std::string(l[0]) + l[2];
      else if (d == 4) out += std::string(l[0]) + l[1];
      else {
        // From 5 on the five letter leads and the remainder follows: 8 in the units place gives
        // "V" and 8 % 5 = 3 times "I", so "VIII".
        if (d >= 5) out += l[1];
        for (int k = 0; k < d % 5; ++k) out += l[0];
      }
    }
    *rom_ID = nlsStrDup(out.c_str());
  }
  feput_trace_end(label, 0, *mfail);
  return 0;
}

extern "C" PLTstatus vydPartx3ExpandSetBased(ObjectPtr thisObj, integer expandLevel, PLTconstString vyd_ID,
                                             SetOfStrings* xmlFile, integer* mfail) {
  static const char func[] = "vydPartx3ExpandSetBased";
  static const char label[] = "Part:x3ExpandSetBased";
  PLTstatus dstat = 0;
  WB_REQUIRE(thisObj);
  WB_REQUIRE(vyd_ID);
  WB_REQUIRE(xmlFile);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  // The caller gets a list even when the preference steps fail; until they have succeeded it is an
  // empty one without a frame.
  Run r{label, mfail};
  *xmlFile = low_set_create_str(16);
  RevisionRule rule;
  rule.label = label;
  SetOfObjects top = low_set_create(1), lines = nullptr;
  SetOfStrings ids = low_set_create_str(1);
  integer level = expandLevel;
  if (r.failed("GetPrefFromSesObj", _GetPrefFromSesObj("SavCfgP", 0, "SavCfgP", &rule.pref, mfail))) goto done;
  if (rule.pref) {
    string kept = nullptr;
    // The old rule has to be read before it is overwritten, because the destructor of rule puts
    // this value back.
    if (r.failed("ExpandOnRevision", objGetAttribute(rule.pref, "ExpandOnRevision", &kept))) goto done;
    rule.kept = kept ? kept : "";
    if (r.failed("SetExpandOnRevPref", _SetExpandOnRevPrefAtClass(nullptr, 0, rule.pref, 1, "PscLastRev", mfail)))
      goto done;
    rule.set = true;
  }
  // The empty list is given up first, as openFrame creates a new one.
  low_set_destroy(xmlFile);
  *xmlFile = openFrame();
  // -1 asks for the system's maximum depth. 0 describes the part with its files and models but
  // none of its used parts.
  if (expandLevel == -1) {
    if (r.failed("g3GetMaxExpLevel", _g3GetMaxExpLevel(kSession, 0, kSession, &level, mfail))) goto done;
    feput_trace(label, "maxExpandLevell= %d", level);
  } else {
    feput_trace(label, "expLevel= %d", level);
  }
  low_set_add(top, thisObj);
  low_set_add_str(ids, vyd_ID);
  if (r.failed("x3ExpandExecSetBased",
               _x3ExpandExecSetBased("Part", 0, "Part", top, nullptr, level, ids, &lines, mfail)))
    goto done;
  {
    // The inner block ends the scope of first before the label: C++ allows no jump forward past an
    // initialised variable that is still in scope there.
    SetOfStrings first = nullptr;
    if (r.failed("objListGetList", linesOf(lines, 0, &first))) goto done;
    low_set_cpy_str(*xmlFile, first);
  }
  // The result needs no test, as nothing but clean-up follows, and a failure is already held in
  // r.dstat and *mfail.
  closeFrame(r, *xmlFile);
done:
  ulyObjDisposeAll(&lines);
  // Only the set goes; thisObj belongs to the caller.
  low_set_destroy(&top);
  low_set_destroy(&ids);
  feput_trace_end(label, r.dstat, *mfail);
  return r.dstat;
}

extern "C" PLTstatus vydPartx3ExpandExecSetBased(PLTconstString classname, SetOfObjects topObjSet,
                                                 SetOfObjects topRelSet, integer expandLevel, SetOfStrings vyd_ID_set,
                                                 SetOfObjects* xmlFileSet, integer* mfail) {
  static const char func[] = "vydPartx3ExpandExecSetBased";
  static const char label[] = "Part:x3ExpandExecSetBased";
  PLTstatus dstat = 0;
  WB_REQUIRE(classname);
  WB_REQUIRE(topObjSet);
  WB_REQUIRE(vyd_ID_set);
  WB_REQUIRE(xmlFileSet);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *xmlFileSet = low_set_create(low_set_size(topObjSet));
  // From here the Level owns the lists, and its destructor releases them after the return value
  // has been taken.
  Level l(label, mfail, topObjSet, topRelSet, vyd_ID_set, xmlFileSet, expandLevel);
  // partLines comes first because the later steps index the lists it creates, and workbench comes
  // next because those steps need its object and class.
  if (partLines(l) && workbench(l.r, &l.wbClass, &l.wb)) {
    feput_trace(label, "nextExpLevel= %d", expandLevel - 1);
    bool ok = !l.r.failed("g3CatPrdV5Support",
                          _g3CatPrdV5Support(l.wbClass.c_str(), 0, l.wbClass.c_str(), &l.v5Products, mfail));
    // The order of the chain is the order of the lines within each object: product files, models,
    // then used parts. A failure in one step skips the later ones.
    ok = ok && (l.v5Products != 1 || productLines(l)) && modelLines(l) && (expandLevel <= 0 || usedParts(l));
    // The end tags wait until the used parts are in. After a failure they are left out, and the
    // status tells the level above not to use the lines.
    for (int i = 0, n = low_set_size(topObjSet); ok && i < n; ++i) add(l.lines(i), "</object>");
  }
  // Runs after a failure too, and before the return, because it may still change the status.
  handOn(l);
  feput_trace_end(label, l.r.dstat, *mfail);
  return l.r.dstat;
}

extern "C" PLTstatus vydGenDocx3DocExpandFast(ObjectPtr thisObj, PLTconstString vyd_ID, SetOfStrings* xmlFile,
                                              integer* mfail) {
  static const char func[] = "vydGenDocx3DocExpandFast";
  static const char label[] = "GenDoc:x3DocExpandFast";
  PLTstatus dstat = 0;
  WB_REQUIRE(thisObj);
  WB_REQUIRE(vyd_ID);
  WB_REQUIRE(xmlFile);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Run r{label, mfail};
  *xmlFile = openFrame();
  Tag tag("object");
  if (r.head(thisObj, vyd_ID, "DocumentDescription", &tag, false)) {
    add(*xmlFile, tag.open());
    // The models are appended to the list opened above, so the object's end tag follows only when
    // that call has succeeded.
    if (!r.failed("x3DocExpandExecFast", _x3DocExpandExecFastAtClass(nullptr, 0, thisObj, vyd_ID, xmlFile, mfail))) {
      add(*xmlFile, "</object>");
      closeFrame(r, *xmlFile);
    }
  }
  feput_trace_end(label, r.dstat, *mfail);
  return r.dstat;
}

extern "C" PLTstatus vydGenDocx3DocExpandExecFast(ObjectPtr thisObj, PLTconstString vyd_ID, SetOfStrings* xmlFile,
                                                  integer* mfail) {
  static const char func[] = "vydGenDocx3DocExpandExecFast";
  static const char label[] = "GenDoc:x3DocExpandExecFast";
  PLTstatus dstat = 0;
  WB_REQUIRE(thisObj);
  WB_REQUIRE(vyd_ID);
  WB_REQUIRE(xmlFile);
  WB_REQUIRE(mfail);
  // Testing dstat first keeps a null xmlFile from being dereferenced. Unlike the other producers
  // this one appends to a list its caller has already opened.
  if (dstat == 0 && !*xmlFile) dstat = uiShowFatalError(PLT_ERR_ARG, "*xmlFile", func, __LINE__);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Run r{label, mfail};
  std::string wbClass;
  ObjectPtr wb = nullptr;
  SetOfObjects models = nullptr, pos = nullptr;
  if (workbench(r, &wbClass, &wb) &&
      !r.failed("g3GetAllModelsOfDoc", _g3GetAllModelsOfDoc(wbClass.c_str(), 0, wbClass.c_str(), thisObj, wb, &models,
                                                            &pos, mfail))) {
    bool ok = true;
    // The filter is given models and pos together and runs before the numbering, so the numerals
    // have no gaps: if three of five models remain, they are "I", "II" and "III".
    if (low_set_size(models) > 0) {
      feput_trace(label, "[%d] models to filter ..", low_set_size(models));
      ok = !r.failed("g3FilterModels", _g3FilterModels("g0GenMod", 0, "g0GenMod", &models, &pos, 0, mfail));
    }
    for (int k = 0, m = low_set_size(models); ok && k < m; ++k) {
      std::string s;
      ok = suffix(r, false, k + 1, &s) &&
           fileLines(r, static_cast<ObjectPtr>(low_set_get(models, k)), std::string(vyd_ID) + "." + s, true,
                     *xmlFile);
    }
  }
  // Released outside the block above, so the sets are also given back when the query, the filter
  // or a model line has failed.
  ulyObjDisposeAll(&models);
  ulyObjDisposeAll(&pos);
  if (wb) objDispose(wb);
  feput_trace_end(label, r.dstat, *mfail);
  return r.dstat;
}

extern "C" PLTstatus vydx0CTFilex3XMLModelInfoFast(ObjectPtr thisObj, PLTconstString vyd_ID, SetOfStrings* xmlFile,
                                                   integer* mfail) {
  static const char func[] = "vydx0CTFilex3XMLModelInfoFast";
  static const char label[] = "x0CTFile:x3GetModelInfoFast";
  PLTstatus dstat = 0;
  WB_REQUIRE(thisObj);
  WB_REQUIRE(vyd_ID);
  WB_REQUIRE(xmlFile);
  WB_REQUIRE(mfail);
  if (dstat != 0) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Run r{label, mfail};
  *xmlFile = openFrame();
  // A single file takes the numeral its place in a list of one would give it, so "D" becomes
  // "D.I". The frame is closed only when the file's lines are complete.
  if (fileLines(r, thisObj, std::string(vyd_ID) + ".I", true, *xmlFile)) closeFrame(r, *xmlFile);
  feput_trace_end(label, r.dstat, *mfail);
  return r.dstat;
}

// The two numbering functions have no entry here; suffix calls them directly.
METHOD_ENTRY(vydPartx3ExpandSetBased)
METHOD_ENTRY(vydPartx3ExpandExecSetBased)
METHOD_ENTRY(vydGenDocx3DocExpandFast)
METHOD_ENTRY(vydGenDocx3DocExpandExecFast)
METHOD_ENTRY(vydx0CTFilex3XMLModelInfoFast)
