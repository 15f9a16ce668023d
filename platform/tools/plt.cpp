// The plt tool: makes a platform home, sends a message to the home's server as a client
// would, and shows or fills the home's store, recorded texts and dialog answers.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "plt/plt.h"
#include "tools/stubgen/msgdecl.h"

namespace {

namespace fs = std::filesystem;

// main writes this text whole with fputs, so a percent sign in it needs no escaping. It is also
// the contract for users: the argument kinds match kKinds, the forms with @home and @pref match
// namedObject, and the data set syntax matches lineWords, setOne and cmdLoad, so a change in one
// of those belongs here too.
const char kHelp[] =
    "usage: plt [--home DIR] COMMAND ...\n"
    "The home is --home DIR, else $PLT_HOME.\n"
    "\n"
    "  plt init DIR [HOST]       make a new home in the new or empty directory DIR: store,\n"
    "                            plt.cfg declaring the local host HOST (a plain name, default\n"
    "                            this machine's), its root hosts/HOST, vault/, and the\n"
    "                            database its sessions work in (PLT_DB_NAME, db1); all of it\n"
    "                            readable by its owner alone\n"
    "  plt send CLASS MESSAGE [ARG...]\n"
    "                            send a class message through the home's server (needs a\n"
    "                            running server); prints status, mfail and the out values.\n"
    "                            CLASS @OBID sends the instance message to that stored object.\n"
    "                            A message declared in the schema's *.msgdecl takes one ARG per\n"
    "                            in and inout argument, in order: a text, a number, a list\n"
    "                            a,b,c (set of strings), n=v;n=v (name-value set), an OBID\n"
    "                            (object) or OBIDs a,b (set of objects); @null is a null.\n"
    "                            The session's own objects stand where an object goes, as an\n"
    "                            ARG, a member of a set or CLASS (the receiver):\n"
    "                              @home:KEY  what the session's home store keeps under KEY\n"
    "                                         (e.g. the workbench object that a launch stored)\n"
    "                              @home:KEY/OBID  the object OBID that it holds, at any depth\n"
    "                                         (e.g. a model of the workbench tree in g0DwbMob)\n"
    "                              @pref:PCLASS[:ATTR=VALUE...]  the session's preference\n"
    "                                         object of PCLASS (a new one when it has none),\n"
    "                                         the attributes set on this copy; send it with\n"
    "                                         PCLASS SetPrefInSesObj WINDOW @pref:... to keep it.\n"
    "                            Without PLT_SESSION a send is a session of its own, whose\n"
    "                            home store and preferences are empty.\n"
    "                            An undeclared message (or -x before CLASS) takes typed ARGs:\n"
    "                            KIND:VALUE (in), KIND:out, KIND:inout:VALUE, KIND:in:VALUE;\n"
    "                            KIND s string, i integer, b boolean, ss set of strings,\n"
    "                            nv name-value set, o object, os set of objects.\n"
    "  plt dump [CLASS]          the stored objects of CLASS and below (default all)\n"
    "  plt ui [SESSION]          the recorded texts and window events, by session (browser\n"
    "                            contents are not recorded by this platform yet)\n"
    "  plt answer DIALOG TEXT    queue an answer for the next dialog DIALOG\n"
    "  plt load FILE             store a data set (format below)\n"
    "\n"
    "Statuses that send prints (a method may answer others of its own):\n"
    "   0 success              40 the store failed\n"
    "  10 a missing or invalid argument, or a request the server refused\n"
    "  20 no method answered: no class on the receiver's chain implements the message\n"
    "  30 unknown class, attribute, key or object\n"
    "  50 a file or socket failed   60 a text the message catalogue does not list\n"
    "  70 no server: none serves the home, or it did not answer; also the answer to a\n"
    "     message whose answer cannot travel back (the method left a set where an object\n"
    "     is declared, or an answer past 64 MiB): the server's log says which\n"
    "mfail is the method's own failure (0 none). The tool exits 0 when the message was\n"
    "delivered and its status is 0, 2 when no command is given, else 1.\n"
    "\n"
    "dump, ui, answer and load open the home directly; they may run beside the server.\n"
    "Each send is a session of its own; PLT_SESSION=NAME keeps one session (and what the\n"
    "server holds for it) across sends.\n"
    "\n"
    "Data set of plt load: one declaration a line, '#' starts a comment line, words are\n"
    "separated by blanks, \"...\" quotes a word (\\\" and \\\\ inside):\n"
    "  object LABEL CLASS [ATTR=VALUE ...]\n"
    "  relation CLASS LEFT RIGHT [ATTR=VALUE ...]\n"
    "  rule USER CLASS MESSAGE\n"
    "ATTR+=VALUE appends VALUE to the list ATTR; ATTR[ROW].COLUMN=VALUE sets a cell of the\n"
    "table ATTR (rows from 0, in order: ROW the number of rows so far appends one).\n"
    "LABEL names the object inside the file; LEFT and RIGHT are labels, or @OBID of an object\n"
    "already stored. A relation's class is Relation or below it; Left, Right, LeftClass and\n"
    "RightClass are filled in. A file object may name its owner (a vault directory or work\n"
    "location) with owner=LABEL or owner=@OBID: its OwnerDirName and OwnerName are the owner's.\n"
    "A rule refuses USER (* for every user) the MESSAGE on objects of CLASS and below.\n"
    "The whole file is stored or nothing.\n";

// A host's root is hosts/NAME in the home: a name that is a path could put it anywhere.
bool validHostName(const std::string& name) {
  // The two dot names pass the character test below but would make hosts/NAME point at hosts
  // itself or at the home, so they are refused by name. A slash fails the character test. The cast
  // to unsigned char is needed because isalnum is undefined for negative char values, which bytes
  // above 127 can be.
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
  return true;
}

// Answers 1, the tool's failure exit code, so that a command can report and leave in one step with
// return failLine(...). The reason goes to stderr and leaves stdout to the results.
int failLine(const std::string& why) {
  std::fprintf(stderr, "plt: %s\n", why.c_str());
  return 1;
}

// Set by main, first from PLT_HOME and then by --home, before a command runs. openHome,
// findDeclaration and cmdSend read it and rely on main having refused an empty one.
std::string homeDir;

bool openHome() {
  if (homeDir.empty()) return false;
  return pltHomeOpen(homeDir.c_str(), nullptr) == 0;
}

// ---- values as text

std::string quoteLines(const std::string& s, const std::string& indent) {
  // Indents the continuation lines but not the first, since the caller has already printed what
  // stands before it: "a\nb" with an indent of two blanks becomes "a\n  b".
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

void printObject(ObjectPtr o, const std::string& indent);

// A null set and an empty one look different: "(null)" against "[]". Two entries a and b give "[a,
// b]". The set stays the caller's.
std::string stringsText(SetPtr set) {
  if (!set) return "(null)";
  std::string out = "[";
  for (int i = 0; i < low_set_size(set); ++i) out += (i ? ", " : "") + std::string(low_set_get_str(set, i));
  return out + "]";
}

// A table attribute: its size, then a line a row of COLUMN=VALUE cells (unset ones left out).
void printTable(ObjectPtr o, const char* name, int rows, const std::string& indent) {
  // The column names come from the schema, once for all rows, since the object is asked for a cell
  // by row and column name. A row whose cells are all unset still prints its number, so the
  // numbers shown match the ATTR[ROW] form that plt load takes.
  std::printf("%s  %s = %d rows\n", indent.c_str(), name, rows);
  MetaPtr meta = nullptr;
  string cls = nullptr;
  SetOfStrings columns = nullptr;
  objGetClass(o, &cls);
  if (oiMetaGetDefaultMeta(&meta) == 0) metaGetTableColumns(meta, cls, name, &columns);
  for (int r = 0; r < rows; ++r) {
    std::printf("%s    [%d]", indent.c_str(), r);
    for (int c = 0; c < low_set_size(columns); ++c) {
      string v = nullptr;
      if (objGetTableAttribute(o, name, r, low_set_get_str(columns, c), &v) == 0 && v)
        std::printf(" %s=%s", low_set_get_str(columns, c), v);
    }
    std::printf("\n");
  }
  // The set of column names belongs to this function and is freed here, while the class name and
  // the cell values are borrowed and left alone.
  low_set_destroy(&columns);
}

// Prints the head of the object on the current line, because the caller may already have written
// "name = " or an indent there. The attributes follow on lines of their own, two blanks deeper
// than `indent`, and held objects are printed by recursion with four more blanks a level.
void printObject(ObjectPtr o, const std::string& indent) {
  if (!o) {
    std::printf("(null)\n");
    return;
  }
  string cls = nullptr, obid = nullptr;
  objGetClass(o, &cls);
  objGetAttribute(o, "OBID", &obid);
  std::printf("%s %s\n", cls, obid ? obid : "(not stored)");
  for (int i = 0; i < objAttributeCount(o); ++i) {
    string name = nullptr;
    int isNull = 1;
    objGetAttributeName_byi(o, i, &name, &isNull);
    // Unset attributes are left out, and OBID and Class already stand in the head line.
    if (isNull || !std::strcmp(name, "OBID") || !std::strcmp(name, "Class")) continue;
    string text = nullptr;
    ObjectPtr sub = nullptr;
    SetOfObjects subs = nullptr;
    int n = 0;
    // The kind of an attribute is found by trying one getter after another: the first that answers
    // 0 decides how the value is shown. A new kind needs its own branch before the final else,
    // which merely says that the value is not shown.
    if (objGetAttribute(o, name, &text) == 0) {
      std::printf("%s  %s = %s\n", indent.c_str(), name, quoteLines(text ? text : "", indent + "    ").c_str());
    } else if (objGetObject(o, name, &sub) == 0) {
      std::printf("%s  %s = ", indent.c_str(), name);
      printObject(sub, indent + "    ");
    } else if (objGetSetOfObjects(o, name, &subs) == 0) {
      std::printf("%s  %s = %d objects\n", indent.c_str(), name, low_set_size(subs));
      for (int k = 0; k < low_set_size(subs); ++k) {
        std::printf("%s    ", indent.c_str());
        printObject(static_cast<ObjectPtr>(low_set_get(subs, k)), indent + "    ");
      }
    } else if (objNameValueSize(o, name, &n) == 0) {
      std::printf("%s  %s = {", indent.c_str(), name);
      for (int k = 0; k < n; ++k) {
        string nn = nullptr, vv = nullptr;
        objNameValueGet_byi(o, name, k, &nn, &vv);
        std::printf("%s%s=%s", k ? ", " : "", nn, vv ? vv : "");
      }
      std::printf("}\n");
    } else if (objListGetList(o, name, &subs) == 0) {
      // `subs` serves here as a set of texts, not of objects, which is why it goes to stringsText
      // and not through printObject.
      std::printf("%s  %s = %s\n", indent.c_str(), name, stringsText(subs).c_str());
    } else if (objGetTableSize(o, name, &n) == 0) {
      printTable(o, name, n, indent);
    } else {
      std::printf("%s  %s = (a value of a kind this tool does not show)\n", indent.c_str(), name);
    }
  }
}

// ---- send

struct SendArg {
  // One argument of plt send. `code` combines a kind, a direction flag and, for some, PLT_BYADDR;
  // fieldOf picks the one storage field that the kind uses. Copying a SendArg copies its pointers
  // and not what they point at, so just one of the copies may go to freeArg.
  std::string name;
  int code = 0;
  // storage of the value; the vector entry points at the one the code needs
  int i = 0;
  // Whatever parseValue or the method puts into these pointers belongs to the SendArg and is
  // released by freeArg. They start as null, which is also how @null and an out argument are sent.
  string s = nullptr;
  SetPtr set = nullptr;
  NVSET nvs = nullptr;
  ObjectPtr o = nullptr;
  // The extra level of a by-address argument: it points at the storage field, and the vector entry
  // points at it. cmdSend sets it just before the send, once the SendArg has its final place in
  // the vector; set earlier, it would point into the copy that was pushed.
  void* address = nullptr;
};

// Integer and boolean share `i` through the default case. Both kinds of set share `set`, so
// whoever frees it has to look at the kind, as freeArg does.
void* fieldOf(SendArg& a) {
  switch (a.code & PLT_T_MASK) {
    case PLT_T_STRING: return &a.s;
    case PLT_T_NVSET: return &a.nvs;
    case PLT_T_SETOFOBJECTS: case PLT_T_SETOFSTRINGS: return &a.set;
    case PLT_T_OBJECTPTR: return &a.o;
    default: return &a.i;
  }
}

std::vector<std::string> splitOn(const std::string& s, char sep) {
  std::vector<std::string> out;
  // Without this an empty text would give one empty part. As it is, an empty argument becomes an
  // empty set. Empty parts elsewhere are kept: "a,,b" gives three parts and "a," gives two.
  if (s.empty()) return out;
  size_t at = 0;
  for (;;) {
    size_t e = s.find(sep, at);
    out.push_back(s.substr(at, e == std::string::npos ? std::string::npos : e - at));
    if (e == std::string::npos) break;
    at = e + 1;
  }
  return out;
}

bool setOne(ObjectPtr o, std::string a, const std::string& value, std::string* why);

// The words of @pref:CLASS:ATTR=VALUE:ATTR=VALUE after the class: a ':' starts a new one
// only before NAME=, so that a value may hold a ':' (a path, a time).
std::vector<std::string> prefSettings(const std::string& text) {
  // Splits at every ':' and then joins back the parts that do not begin with NAME=. For
  // "Cls:Path=C:/x:Size=3" the parts are Cls, Path=C, /x and Size=3; /x has no '=' and goes back
  // onto the one before, which leaves Cls, Path=C:/x and Size=3. A value that itself holds
  // ":NAME=" is therefore cut there.
  std::vector<std::string> out;
  for (const std::string& seg : splitOn(text, ':')) {
    const size_t eq = seg.find('=');
    // The word before '=' has to be letters, digits and underscores alone: then the first
    // character outside that list is the '=' itself. The first part is taken in any form, as it is
    // the class.
    const bool named = eq != std::string::npos && eq > 0 &&
                       seg.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") == eq;
    if (named || out.empty()) out.push_back(seg);
    else out.back() += ":" + seg;
  }
  return out;
}

// The session's preference object of `cls` as the platform's GetPrefFromSesObj answers
// it, a new object of the class when the session has none yet.
bool sessionPref(const std::string& cls, ObjectPtr* out, std::string* why) {
  // On success the caller owns *out and disposes it. The class is checked first, so that a
  // misspelt name is reported as such and not as a failed send.
  int known = 0;
  if (ulyIsSubClass("PltRoot", cls.c_str(), &known) || !known) {
    *why = "the schema has no class " + cls;
    return false;
  }
  string clsArg = const_cast<char*>(cls.c_str());
  ObjectPtr pref = nullptr;
  // A by-address argument takes one more pointer than one by value: the entry points at prefp,
  // which points at pref. The class name travels by value, so its entry points straight at clsArg.
  // args and types must stay in step, and the count passed to msgSend is their length.
  ObjectPtr* prefp = &pref;
  integer mfail = 0;
  integer* mfailp = &mfail;
  void* args[] = {&clsArg, &prefp, &mfailp};
  int types[] = {PLT_T_STRING | PLT_IN, PLT_T_OBJECTPTR | PLT_BYADDR | PLT_OUT, PLT_T_INTEGER | PLT_BYADDR | PLT_OUT};
  PLTstatus mstat = 0;
  PLTstatus st = msgSend("GetPrefFromSesObj", cls.c_str(), nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 3, &mstat);
  // The send can succeed while the method fails, either by its return status or by mfail. Each of
  // them counts as a failure here, the return status first.
  if (st == 0 && (mstat || mfail)) st = mstat ? mstat : mfail;
  // A clean answer without an object means that the session keeps no preference of this class yet.
  // The new object lives in this process; nothing here stores it in the session.
  if (st == 0 && !pref) st = objNew(cls.c_str(), &pref);
  if (st) {
    objDispose(pref);
    *why = "the session's preference object of " + cls + " cannot be read (status " + std::to_string(st) + ")";
    return false;
  }
  *out = pref;
  return true;
}

// The object with the OBID `obid` that `o` holds in its object and object-set attributes,
// at any depth; borrowed from `o`.
ObjectPtr heldObject(ObjectPtr o, const std::string& obid) {
  // Searches depth first and compares the objects held, not `o` itself. A null `o` ends the loop
  // at once and gives null.
  for (int i = 0; o && i < objAttributeCount(o); ++i) {
    string name = nullptr;
    int isNull = 1;
    objGetAttributeName_byi(o, i, &name, &isNull);
    if (isNull) continue;
    ObjectPtr sub = nullptr;
    SetOfObjects subs = nullptr;
    // A single held object and the members of a set are gathered into one list, so that the match
    // and the descent below are written once.
    std::vector<ObjectPtr> held;
    if (objGetObject(o, name, &sub) == 0 && sub) held.push_back(sub);
    else if (objGetSetOfObjects(o, name, &subs) == 0)
      for (int k = 0; k < low_set_size(subs); ++k) held.push_back(static_cast<ObjectPtr>(low_set_get(subs, k)));
    for (ObjectPtr h : held) {
      string id = nullptr;
      // An object is compared before its own contents are searched. One without an OBID cannot
      // match, but what it holds is still looked through.
      if (objGetAttribute(h, "OBID", &id) == 0 && id && obid == id) return h;
      if (ObjectPtr found = heldObject(h, obid)) return found;
    }
  }
  return nullptr;
}

// An object the session names: @home:KEY what the session's home store keeps under KEY,
// @home:KEY/OBID the object of that OBID it holds (the desktop's selection of an object of
// the workbench tree, which is held in the tree and not stored), @pref:CLASS[:ATTR=VALUE...]
// the session's preference object of CLASS with the attributes set on it. Anything else is
// the OBID of a stored object.
bool namedObject(const std::string& word, ObjectPtr* out, std::string* why) {
  *out = nullptr;
  // rfind with position 0 tests for a prefix without searching the rest of the word. On success
  // *out is a separate object that the caller disposes, whichever of the three forms named it.
  if (word.rfind("@home:", 0) == 0) {
    // Cuts the word after the six characters of "@home:". In "@home:g0DwbMob/X1" the slash is at
    // 14, so the key is the 8 characters g0DwbMob and the OBID is X1. Without a slash the rest is
    // the key.
    const size_t slash = word.find('/', 6);
    const std::string key = word.substr(6, slash == std::string::npos ? std::string::npos : slash - 6);
    if (key.empty() || uiGetMethodObjectFromHome(key.c_str(), out) || !*out) {
      *why = "the session's home store keeps nothing under '" + key + "'" +
             (std::getenv("PLT_SESSION") ? "" : " (set PLT_SESSION to the session that stored it)");
      return false;
    }
    if (slash == std::string::npos) return true;
    ObjectPtr holder = *out;
    const std::string obid = word.substr(slash + 1);
    ObjectPtr found = heldObject(holder, obid);
    *out = nullptr;
    // heldObject answers a pointer into `holder`, so the object has to be copied before the holder
    // is disposed on the next line. After that `found` must not be used.
    if (found) objCopy(found, out);
    objDispose(holder);
    // *out was cleared above, so this catches both an OBID that was not found and a copy that
    // failed.
    if (!*out) {
      *why = "what the session's home store keeps under '" + key + "' holds no object " + obid;
      return false;
    }
    return true;
  }
  if (word.rfind("@pref:", 0) == 0) {
    const std::vector<std::string> parts = prefSettings(word.substr(6));
    if (parts.empty() || parts[0].empty()) {
      *why = "@pref: needs a preference class";
      return false;
    }
    if (!sessionPref(parts[0], out, why)) return false;
    // Part 0 is the class; the settings start at 1 and are applied in order to the object at hand,
    // with the same forms that plt load takes. If one fails, the object is disposed and *out
    // cleared, so the caller gets no half-set preference.
    for (size_t k = 1; k < parts.size(); ++k) {
      const size_t eq = parts[k].find('=');
      if (eq == std::string::npos || eq == 0 || !setOne(*out, parts[k].substr(0, eq), parts[k].substr(eq + 1), why)) {
        if (why->empty()) *why = "'" + parts[k] + "' is not ATTR=VALUE";
        *why += " in " + word;
        objDispose(*out);
        *out = nullptr;
        return false;
      }
    }
    return true;
  }
  // The word is the bare OBID here. cmdSend strips the '@' of a receiver before calling, while an
  // object argument is written without one.
  if (dbLoadObject(word.c_str(), out)) {
    *why = "no stored object " + word;
    return false;
  }
  return true;
}

// Parses `text` into the value of a's type; false with *why set when it is not one.
bool parseValue(SendArg& a, const std::string& text, std::string* why) {
  // What has been built when a later part fails stays in `a`: with "X1,bad" the object X1 is
  // already in the set. The caller therefore has to free `a` after a failure as well.
  int t = a.code & PLT_T_MASK;
  // Leaves the storage at its initial value: a null pointer for texts, sets and objects, and 0 for
  // an integer or a boolean. A string argument whose text is really "@null" cannot be given.
  if (text == "@null") return true;
  switch (t) {
    case PLT_T_BOOLEAN: case PLT_T_INTEGER: {
      char* end = nullptr;
      // strtol sets errno on overflow but does not clear it on success, so a value left by an
      // earlier call would look like a range error.
      errno = 0;
      long v = std::strtol(text.c_str(), &end, 10);
      // strtol stops at the first character it cannot use, so *end is nonzero for "12x". The empty
      // text needs its own test, because there *end is the terminating zero.
      if (text.empty() || *end) {
        *why = "'" + text + "' is not a number for " + a.name;
        return false;
      }
      // Both tests are needed. Where long has 64 bits, 3000000000 parses without error and is
      // caught by the comparison with INT32_MAX (2147483647); where it has 32, strtol reports
      // ERANGE.
      if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
        *why = text + " is out of range for " + a.name + " (" + std::to_string(INT32_MIN) + " to " +
               std::to_string(INT32_MAX) + ")";
        return false;
      }
      a.i = static_cast<int>(v);
      return true;
    }
    case PLT_T_STRING: a.s = nlsStrDup(text.c_str()); return true;
    case PLT_T_SETOFSTRINGS:
      // An empty text gives an empty set here, unlike @null, which sends no set at all.
      a.set = low_set_create_str(4);
      for (const std::string& e : splitOn(text, ',')) low_set_add_str(a.set, e.c_str());
      return true;
    case PLT_T_NVSET:
      // dlow_nvs_set takes the address of the pointer and so can make the set with the first pair.
      // An empty text has no pairs and leaves it null.
      a.nvs = nullptr;
      for (const std::string& e : splitOn(text, ';')) {
        // The first '=' separates, so a value may hold more of them: "a=1;b=x=y" gives a the value
        // 1 and b the value x=y. A ';' cannot be part of a value.
        size_t eq = e.find('=');
        if (eq == std::string::npos) {
          *why = "'" + e + "' is not name=value for " + a.name;
          return false;
        }
        dlow_nvs_set(&a.nvs, e.substr(0, eq).c_str(), e.substr(eq + 1).c_str());
      }
      return true;
    case PLT_T_OBJECTPTR:
      if (!namedObject(text, &a.o, why)) {
        *why += " for " + a.name;
        return false;
      }
      return true;
    case PLT_T_SETOFOBJECTS:
      // Each member is an object of its own, made by namedObject, so freeing the argument means
      // freeing the members too.
      a.set = low_set_create(4);
      for (const std::string& e : splitOn(text, ',')) {
        ObjectPtr o = nullptr;
        if (!namedObject(e, &o, why)) {
          *why += " for " + a.name;
          return false;
        }
        low_set_add(a.set, o);
      }
      return true;
  }
  *why = "unsupported argument type";
  return false;
}

void printValue(SendArg& a) {
  // A by-address value is read through `address`, so cmdSend must have set it; the function is for
  // use after the send. Either way `var` points at the storage field, which is why the cases cast
  // it to a pointer to the value.
  void* var = (a.code & PLT_BYADDR) ? a.address : fieldOf(a);
  std::printf("%s: ", a.name.c_str());
  switch (a.code & PLT_T_MASK) {
    case PLT_T_BOOLEAN: case PLT_T_INTEGER: std::printf("%d\n", *static_cast<int*>(var)); break;
    case PLT_T_STRING: {
      char* s = *static_cast<char**>(var);
      std::printf("%s\n", s ? quoteLines(s, "  ").c_str() : "(null)");
      break;
    }
    case PLT_T_SETOFSTRINGS: std::printf("%s\n", stringsText(*static_cast<SetPtr*>(var)).c_str()); break;
    case PLT_T_NVSET: {
      NVSET n = *static_cast<NVSET*>(var);
      if (!n) {
        std::printf("(null)\n");
        break;
      }
      std::printf("{");
      for (int k = 0; k < dlow_nvs_size(n); ++k) {
        string nn = nullptr, vv = nullptr;
        dlow_nvs_get_byi(n, k, &nn, &vv);
        std::printf("%s%s=%s", k ? ", " : "", nn, vv ? vv : "");
      }
      std::printf("}\n");
      break;
    }
    case PLT_T_OBJECTPTR: printObject(*static_cast<ObjectPtr*>(var), "  "); break;
    case PLT_T_SETOFOBJECTS: {
      SetPtr s = *static_cast<SetPtr*>(var);
      std::printf("%d objects\n", low_set_size(s));
      for (int k = 0; k < low_set_size(s); ++k) {
        std::printf("  ");
        printObject(static_cast<ObjectPtr>(low_set_get(s, k)), "  ");
      }
      break;
    }
  }
}

// Decides which arguments are shown after a send. In arguments are not. Others are shown when they
// went by address, or when their kind is a set, a name-value set or an object, whose contents a
// method can change through the pointer. A text, integer or boolean passed by value has no way
// back.
bool backToSender(int code) {
  int t = code & PLT_T_MASK;
  if (code & PLT_IN) return false;
  return (code & PLT_BYADDR) || (t != PLT_T_STRING && t != PLT_T_INTEGER && t != PLT_T_BOOLEAN);
}

// Called once for each entry of cmdSend's vector, after the last use of its values, whether or not
// the message was sent.
void freeArg(SendArg& a) {
  nlsStrFree(a.s);
  // `set` holds either texts or objects. A set of objects owns its members and needs
  // objDisposeAll; destroying just the set would leak them.
  if ((a.code & PLT_T_MASK) == PLT_T_SETOFOBJECTS) objDisposeAll(a.set);
  else low_set_destroy(&a.set);
  dlow_nvs_destroy(&a.nvs);
  objDispose(a.o);
}

// The values are the bare kinds; explicitArg adds the direction and, for out and inout,
// PLT_BYADDR.
const std::map<std::string, int> kKinds = {
    {"s", PLT_T_STRING}, {"i", PLT_T_INTEGER}, {"b", PLT_T_BOOLEAN}, {"ss", PLT_T_SETOFSTRINGS},
    {"nv", PLT_T_NVSET}, {"o", PLT_T_OBJECTPTR}, {"os", PLT_T_SETOFOBJECTS}};

// KIND:VALUE, KIND:out, KIND:inout:VALUE, KIND:in:VALUE.
bool explicitArg(const std::string& word, int n, SendArg& a, std::string* why) {
  // Without a colon the lookup is skipped and counts as an unknown kind, so a plain word such as
  // "5" gets the message that lists the kinds.
  size_t colon = word.find(':');
  auto k = colon == std::string::npos ? kKinds.end() : kKinds.find(word.substr(0, colon));
  if (k == kKinds.end()) {
    *why = "argument '" + word + "' is not KIND:VALUE (kinds s i b ss nv o os)";
    return false;
  }
  a.name = "arg" + std::to_string(n);
  std::string rest = word.substr(colon + 1);
  bool pointerKind = k->second != PLT_T_STRING && k->second != PLT_T_INTEGER && k->second != PLT_T_BOOLEAN;
  // The exact word out is the direction, not a value. To send the text "out", write s:in:out: the
  // rest is then "in:out", which is neither out nor inout, and the prefix cut below leaves the
  // value "out". A value that begins with "in:" needs the same treatment.
  if (rest == "out") {
    a.code = k->second | PLT_BYADDR | PLT_OUT;
    return true;
  }
  if (rest.rfind("inout:", 0) == 0) {
    a.code = k->second | PLT_BYADDR | PLT_INOUT;
    // Refused before the value is parsed, so nothing has been allocated for this argument yet.
    if (k->second == PLT_T_STRING) {
      *why = "a string cannot be inout";
      return false;
    }
    return parseValue(a, rest.substr(6), why);
  }
  // "in:" is optional, so i:5 and i:in:5 both become an integer in argument with the value 5.
  if (rest.rfind("in:", 0) == 0) rest = rest.substr(3);
  a.code = k->second | PLT_IN;
  (void)pointerKind;
  return parseValue(a, rest, why);
}

bool findDeclaration(const std::string& msg, stubgen::Message* found) {
  string sd = nullptr;
  std::vector<fs::path> dirs;
  fs::path own = fs::path(homeDir) / "schema";
  std::error_code ec;
  // One directory is searched: the home's own schema directory if it exists, else the built-in
  // one. The two are not merged, so a home with its own directory has to hold every declaration
  // that plt send is to know.
  dirs.push_back(fs::is_directory(own, ec) ? own : fs::path(PLT_SCHEMA_DIR));
  (void)sd;
  for (const fs::path& d : dirs)
    for (const auto& e : fs::directory_iterator(d, ec)) {
      if (e.path().extension() != ".msgdecl") continue;
      stubgen::Unit unit;
      std::string error;
      // A unit that cannot be read is skipped without a message, so its messages count as
      // undeclared and cmdSend then expects KIND:VALUE arguments for them.
      if (!stubgen::readUnit(e.path().string(), unit, error)) continue;
      // The first match ends the search. directory_iterator gives files in no fixed order, so a
      // message name should be declared in one file alone.
      for (const stubgen::Message& m : unit.messages)
        if (m.name == msg) {
          *found = m;
          return true;
        }
    }
  return false;
}

int cmdSend(std::vector<std::string> words) {
  bool explicitForm = false;
  if (!words.empty() && words[0] == "-x") {
    explicitForm = true;
    words.erase(words.begin());
  }
  if (words.size() < 2) return failLine("send needs CLASS MESSAGE [ARG...]");
  const std::string target = words[0], msg = words[1];
  std::vector<std::string> values(words.begin() + 2, words.end());

  // The home is handed to the client library the way a program would get it, as a --home= option
  // in an argument vector. `hm` and `argv` are locals of the whole function, so the pointers stay
  // valid until the client is closed.
  std::string hm = "--home=" + homeDir;
  char* argv[] = {const_cast<char*>("plt"), hm.data(), nullptr};
  char** av = argv;
  // The three steps build on each other; each runs only if those before it answered 0, so `st`
  // keeps the first failure.
  PLTstatus st = clInitMB2(2, &av, nullptr);
  if (st == 0) st = clTestNetwork();
  if (st == 0) st = clInitialize2(0);
  if (st) {
    // The message is built from clLastError before the client is taken down by the calls that
    // follow.
    int rc = failLine(std::string(clLastError()) + " (status " + std::to_string(st) + ")");
    clTerminate();
    clReleaseServers();
    return rc;
  }

  stubgen::Message decl;
  // With -x the schema is not searched, so a declared message can also be sent with typed
  // arguments. A message that is not found falls into the same form.
  bool declared = !explicitForm && findDeclaration(msg, &decl);
  std::vector<SendArg> own;
  std::string why;
  bool ok = true;
  if (declared) {
    // `next` counts the values used, not the arguments passed. With in A, out B and inout C and
    // the values x and y, A takes x, B takes none and C takes y; `next` ends at 2, and a third
    // value would be reported as too many.
    size_t next = 0;
    for (const stubgen::Arg& d : decl.args) {
      SendArg a;
      a.name = d.name;
      a.code = stubgen::typeCode(d);
      if (d.dir != stubgen::Dir::Out) {
        if (next >= values.size()) {
          why = msg + " needs a value for " + d.name;
          ok = false;
          break;
        }
        if (!parseValue(a, values[next++], &why)) {
          // The failed argument is kept as well, since parseValue may have filled part of it; the
          // freeing loop at the end then releases it.
          own.push_back(a);
          ok = false;
          break;
        }
      }
      own.push_back(a);
    }
    if (ok && next < values.size()) {
      why = msg + " takes " + std::to_string(next) + " values; " + std::to_string(values.size()) + " given";
      ok = false;
    }
  } else {
    // Stops after the first bad argument, which is still pushed so that it gets freed. The names
    // count from 1: arg1, arg2.
    for (size_t k = 0; ok && k < values.size(); ++k) {
      SendArg a;
      ok = explicitArg(values[k], static_cast<int>(k) + 1, a, &why);
      own.push_back(a);
    }
  }

  ObjectPtr receiver = nullptr;
  std::string cls = target;
  if (ok && target[0] == '@') {
    // @home: and @pref: are read by namedObject with their '@', while @OBID is passed on without
    // it. An empty target is fine here: indexing a std::string at its size gives a zero character.
    const bool session = target.rfind("@home:", 0) == 0 || target.rfind("@pref:", 0) == 0;
    ok = namedObject(session ? target : target.substr(1), &receiver, &why);
  } else if (ok && declared && !decl.isClass) {
    why = msg + " is an instance message: name the receiver as @OBID";
    ok = false;
  }

  int rc = 0;
  if (!ok) {
    rc = failLine(why);
  } else {
    // receiver, own arguments, mfail
    std::vector<void*> args;
    std::vector<int> types;
    string clsArg = cls.data();
    integer mfail = 0;
    integer* mfailp = &mfail;
    if (receiver) {
      // The first entry is the receiver, as an object for an instance message and as the class
      // name for a class message. The vector holds addresses of locals, so those must outlive the
      // send.
      args.push_back(&receiver);
      types.push_back(declared ? decl.receiverCode : (PLT_T_OBJECTPTR | PLT_INOUT));
    } else {
      args.push_back(&clsArg);
      types.push_back(PLT_T_STRING | PLT_IN);
    }
    // From here on `own` must not grow or be copied: the entries point into its elements, and a
    // reallocation would leave them dangling. Hence also the loop by reference.
    for (SendArg& a : own) {
      if (a.code & PLT_BYADDR) {
        a.address = fieldOf(a);
        args.push_back(&a.address);
      } else {
        args.push_back(fieldOf(a));
      }
      types.push_back(a.code);
    }
    args.push_back(&mfailp);
    types.push_back(declared ? decl.mfailCode : (PLT_T_INTEGER | PLT_BYADDR | PLT_OUT));
    // A declaration may count fewer entries than were built here. Taking the smaller number also
    // keeps msgSend within both vectors.
    const int count = declared ? std::min(decl.sendCount(), static_cast<int>(args.size())) : static_cast<int>(args.size());
    PLTstatus mstat = 0;
    st = msgSend(msg.c_str(), receiver ? nullptr : cls.c_str(), nullptr, nullptr, 0, receiver, 0, 0, 0, args.data(),
                 types.data(), count, &mstat);
    // A failing method status is shown as mfail and replaces the out value. A method that answers
    // 0 but sets mfail to 7 prints "status 0" and "mfail 7", and the tool still exits 0, because
    // the exit code follows the delivery.
    if (st == 0 && mstat) mfail = mstat;
    std::printf("status %d\nmfail %d\n", st, st == 0 ? mfail : 0);
    if (st == 0)
      for (SendArg& a : own)
        if (backToSender(a.code)) printValue(a);
    // The client's own text is preferred; if it is empty, the message name and the status stand in
    // for it.
    if (st) rc = failLine(*clLastError() ? std::string(clLastError()) : msg + " was not delivered (status " + std::to_string(st) + ")");
  }
  // Reached after bad arguments too, so that everything parsed so far is released and the client
  // is closed in the same order on both paths.
  for (SendArg& a : own) freeArg(a);
  objDispose(receiver);
  clLogout();
  clTerminate();
  clReleaseServers();
  return rc;
}

// ---- init, dump, ui, answer

// Every session works in a current database: the new home's sessions work in db1, named
// at the top of its configuration, before the host sections.
bool nameHomeDatabase(const std::string& cfg) {
  // Reads the whole file into memory and writes it back with one setting added before the first
  // line that starts with '['. Added at the end instead, the line would stand inside the last
  // section; that place is used when there is no section at all.
  std::ifstream in(cfg);
  std::string text, line;
  bool named = false;
  while (std::getline(in, line)) {
    if (!named && line.rfind('[', 0) == 0) {
      text += "PLT_DB_NAME=db1\n\n";
      named = true;
    }
    text += line + "\n";
  }
  if (!named) text += "PLT_DB_NAME=db1\n";
  // The same file is opened again for truncation below, so the reader has to be done with it
  // first.
  in.close();
  std::ofstream out(cfg, std::ios::trunc);
  out << text;
  // Output is buffered, so a full disk may not show until the close; the state of the stream is
  // therefore tested after it.
  out.close();
  return static_cast<bool>(out);
}

// A home goes into a new or empty directory, and its local host's root below it.
int cmdInit(const std::vector<std::string>& words) {
  if (words.empty() || words.size() > 2) return failLine("init needs DIR [HOST]");
  const std::string& dir = words[0];
  if (dir.empty()) return failLine("init needs a directory, not an empty name");
  std::error_code ec;
  // Tested before the check for an empty directory, since a home is not empty either and would
  // otherwise get the vaguer message.
  if (fs::exists(dir + "/plt.cfg", ec) || fs::exists(dir + "/home.db", ec)) return failLine(dir + " is a home already");
  // An empty directory passes, and so does one that does not exist. A plain file of that name does
  // not.
  if (fs::exists(dir, ec) && (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec)))
    return failLine(dir + " is not empty and not a home; give a new or empty directory");
  if (words.size() > 1 && !validHostName(words[1]))
    return failLine("'" + words[1] + "' is not a host name (letters, digits, '.', '-' and '_'); its root is hosts/HOST in the home");
  PLTstatus st = pltHomeCreate(dir.c_str(), words.size() > 1 ? words[1].c_str() : nullptr);
  if (st) return failLine("cannot make a home in " + dir + " (status " + std::to_string(st) + ")");
  // Has to follow pltHomeCreate, as it edits the plt.cfg that this call leaves in the directory.
  if (!nameHomeDatabase(dir + "/plt.cfg")) return failLine("cannot name the database in " + dir + "/plt.cfg");
  std::printf("made home %s\n", dir.c_str());
  return 0;
}

int cmdDump(const std::vector<std::string>& words) {
  if (words.size() > 1) return failLine("dump takes at most one CLASS");
  // Without a class the query starts at PltRoot, the class that sessionPref and cmdAnswer also
  // test names against.
  std::string cls = words.empty() ? "PltRoot" : words[0];
  SetOfObjects found = nullptr;
  PLTstatus st = dbQueryAttr(cls.c_str(), "Class", 1, "*", &found);
  if (st == PLT_ERR_NOTFOUND) return failLine("the schema has no class " + cls);
  if (st) return failLine("cannot read the store (status " + std::to_string(st) + ")");
  for (int i = 0; i < low_set_size(found); ++i) printObject(static_cast<ObjectPtr>(low_set_get(found, i)), "");
  std::printf("%d objects\n", low_set_size(found));
  // The query result and the objects in it belong to this command, so both are released together.
  objDisposeAll(found);
  return 0;
}

// The argument a fatal error names: its last insert, ARGUMENT.
std::string fatalArgument(const std::string& inserts) {
  // The key includes the line break before the name, so that a longer name ending in ARGUMENT does
  // not match. All that follows is taken: "FILE=x\nARGUMENT=abc" gives abc. Without a match the
  // result is empty.
  const std::string key = "\nARGUMENT=";
  const size_t at = inserts.find(key);
  return at == std::string::npos ? "" : inserts.substr(at + key.size());
}

struct WindowEvent {
  std::string event;
  std::string window;  // its id and title as shown
};

// The current session's window events, in order.
std::vector<WindowEvent> sessionEvents(int count) {
  // Works on the session chosen last with smSetSession, so cmdUi selects it first. An event that
  // cannot be read is left out, and the list may then be shorter than `count`.
  std::vector<WindowEvent> out;
  for (int i = 0; i < count; ++i) {
    string ev = nullptr, id = nullptr;
    if (uiGetEvent(i, &ev, &id)) continue;
    string title = nullptr;
    if (id) uiGetWindowTitle(id, &title);
    // The texts are copied into the list before they are freed below. A window with id W1 and
    // title Desk reads "W1 title Desk"; an event without a window reads "(no window)".
    out.push_back({ev ? ev : "", std::string(id ? id : "(no window)") + (title ? " title " : "") + (title ? title : "")});
    nlsStrFree(ev);
    nlsStrFree(id);
    nlsStrFree(title);
  }
  return out;
}

bool isFocusChange(const std::string& event) { return event == "activate" || event == "deactivate"; }

// Each send of a workbench takes its window's focus away and gives it back, hundreds of
// lines in a session: a line repeated, and a run of focus changes of one window, are shown
// as the run's first line and what followed it.
void printEvents(const std::vector<WindowEvent>& events) {
  // Each round takes one run: `end` moves past the events that belong to the first, and the next
  // round starts there. `end` is at least i + 1, so the loop moves on even when the run is a
  // single event.
  for (size_t i = 0; i < events.size();) {
    const WindowEvent& first = events[i];
    size_t end = i + 1;
    bool repeated = true;
    for (; end < events.size() && events[end].window == first.window; ++end) {
      const bool same = events[end].event == first.event;
      // A run goes on while the event is the same as its first, or while both are focus changes.
      // Another window or another kind of event ends it.
      if (!same && !(isFocusChange(first.event) && isFocusChange(events[end].event))) break;
      // Stays true while the run repeats its first line exactly, which picks the wording. The
      // events activate, deactivate, activate of one window print the first line and then "2 more
      // focus changes", the last: activate; two equal events print "once more".
      repeated = repeated && same;
    }
    std::printf("  %s %s\n", first.event.c_str(), first.window.c_str());
    const size_t more = end - i - 1;
    if (more == 1 && repeated) std::printf("  (the line above once more)\n");
    else if (more > 0 && repeated) std::printf("  (the line above %zu times more)\n", more);
    else if (more > 0)
      std::printf("  (then %zu more focus change%s of that window, the last: %s)\n", more, more == 1 ? "" : "s",
                  events[end - 1].event.c_str());
    i = end;
  }
}

int cmdUi(const std::vector<std::string>& words) {
  if (words.size() > 1) return failLine("ui takes at most one SESSION");
  SetOfStrings sessions = nullptr;
  if (words.empty()) {
    if (uiRecordedSessions(&sessions)) return failLine("cannot read the recorded texts");
  } else {
    // A session given by name is wrapped in a set of one, so that the loop below and the freeing
    // at the end serve both cases.
    sessions = low_set_create_str(1);
    low_set_add_str(sessions, words[0].c_str());
  }
  for (int s = 0; s < low_set_size(sessions); ++s) {
    const char* name = low_set_get_str(sessions, s);
    // The calls below take no session of their own: records, events and the current window are
    // those of the session set here, so this has to come first in each round.
    smSetSession(nullptr, nullptr, name);
    int n = uiRecordCount();
    std::printf("session %s: %d texts\n", name, n);
    for (int i = 0; i < n; ++i) {
      PLTuiRecord rec;
      // A record that was not read is skipped before anything is printed, and uiFreeRecord is not
      // called for it.
      if (uiGetRecord(i, &rec)) continue;
      std::string ins = rec.inserts ? rec.inserts : "";
      if (rec.kind == PLT_UI_FATAL)
        std::printf("  fatal %d %s (%s:%d)\n    %s\n", rec.mfail, fatalArgument(ins).c_str(),
                    rec.function ? rec.function : "", rec.line, rec.text ? rec.text : "");
      // Puts the inserts on one line for the listing. It has to come after the fatal case, because
      // fatalArgument finds its key by the line break.
      std::replace(ins.begin(), ins.end(), '\n', ' ');
      if (rec.kind != PLT_UI_FATAL)
        std::printf("  %s kind %d mfail %d [%s] %s/%s:%d\n    %s\n", rec.id ? rec.id : "", rec.kind, rec.mfail,
                    ins.c_str(), rec.unit ? rec.unit : "", rec.function ? rec.function : "", rec.line,
                    quoteLines(rec.text ? rec.text : "", "    ").c_str());
      uiFreeRecord(&rec);
    }
    int events = uiEventCount();
    if (events) std::printf("session %s: %d window events\n", name, events);
    printEvents(sessionEvents(events));
    string cur = nullptr;
    if (smGetSessionCurWindowId(&cur) == 0 && cur) std::printf("  current window %s\n", cur);
  }
  low_set_destroy(&sessions);
  return 0;
}

int cmdAnswer(const std::vector<std::string>& words) {
  if (words.size() != 2) return failLine("answer needs DIALOG TEXT");
  // The name is checked against the schema before anything is queued, so that a misspelt one is
  // reported and does not sit in the queue.
  int known = 0;
  if (ulyIsSubClass("PltRoot", words[0].c_str(), &known) || !known)
    return failLine("the schema has no dialog class " + words[0]);
  if (uiQueueAnswer(words[0].c_str(), words[1].c_str())) return failLine("cannot queue the answer");
  std::printf("queued for %s: %s\n", words[0].c_str(), words[1].c_str());
  return 0;
}

// ---- load

// The words of a line: blanks separate, "..." quotes with \" and \\ inside.
bool lineWords(const std::string& line, std::vector<std::string>* out, std::string* why) {
  // The caller reuses one vector for all lines, so the words of the last line are dropped first. A
  // blank line succeeds with no words.
  out->clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::string w;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t' && line[i] != '\r'))) {
      // Quotes may start and end inside a word, and the quote marks are dropped: Name="a \"b\" c"
      // is the single word Name=a "b" c. A backslash takes the next character as it is, but just
      // inside quotes; outside them it is an ordinary character. An empty pair of quotes gives an
      // empty word.
      char c = line[i++];
      if (c == '"') quoted = !quoted;
      else if (quoted && c == '\\' && i < line.size()) w += line[i++];
      else w += c;
    }
    if (quoted) {
      *why = "unterminated quoted word";
      return false;
    }
    out->push_back(w);
  }
  return true;
}

// One ATTR=VALUE word: a text attribute, ATTR+=VALUE an entry appended to a list,
// ATTR[ROW].COLUMN=VALUE a table cell (ROW the table's size appends a row).
bool setOne(ObjectPtr o, std::string a, const std::string& value, std::string* why) {
  // Starts as a failure so that OBID and Class, which no branch below handles, end in the error at
  // the bottom: the two cannot be set from a data set or a preference.
  PLTstatus st = PLT_ERR_ARG;
  size_t open = a.find('['), close = a.find("].");
  // The word was split at its first '=', so ATTR+=VALUE arrives here as "ATTR+".
  if (a.size() > 1 && a.back() == '+') {
    a.pop_back();
    st = objListAdd(o, a.c_str(), value.c_str());
  } else if (open != std::string::npos && close != std::string::npos && open > 0 && close > open + 1) {
    // For "Rows[2].Name" open is 4 and close is 6, so the row is "2", the column is "Name", and
    // `a` is cut back to "Rows". The condition above has made sure that neither the table name nor
    // the row is empty.
    const std::string row = a.substr(open + 1, close - open - 1), column = a.substr(close + 2);
    a.resize(open);
    // At most nine digits are allowed, so the largest row is 999999999, which fits an int and
    // keeps std::stoi from throwing.
    if (row.size() > 9 || row.find_first_not_of("0123456789") != std::string::npos) {
      *why = "row '" + row + "' of table " + a + " is not a number";
      return false;
    }
    st = objSetTableAttribute(o, a.c_str(), std::stoi(row), column.c_str(), value.c_str());
    if (st) {
      *why = "cell " + row + "." + column + " of table " + a + " cannot be set (status " + std::to_string(st) +
             "; rows go in order from 0, on the table's columns)";
      return false;
    }
  } else if (a != "OBID" && a != "Class") {
    st = objSetAttribute(o, a.c_str(), value.c_str());
  }
  if (st) *why = "attribute " + a + " cannot be set on this class";
  return st == 0;
}

bool setAttrs(ObjectPtr o, const std::vector<std::string>& words, size_t from, std::string* why) {
  // `from` skips the fixed words: 3 for an object line, 4 for a relation line. The settings are
  // applied in order and the first failure stops them with *why set; the earlier ones stay on the
  // object, which the caller then throws away.
  for (size_t k = from; k < words.size(); ++k) {
    size_t eq = words[k].find('=');
    if (eq == std::string::npos || eq == 0) {
      *why = "'" + words[k] + "' is not ATTR=VALUE";
      return false;
    }
    std::string a = words[k].substr(0, eq);
    const std::string value = words[k].substr(eq + 1);
    if (!setOne(o, a, value, why)) return false;
  }
  return true;
}

// An object of the file or of the store: its OBID and class.
struct Known {
  // What cmdLoad keeps of an object under its label. This is enough to fill in Left, Right and the
  // two class attributes of a relation without keeping the object in memory.
  std::string obid, cls;
};

// The word owner=REF of a file object (a label or @OBID of a vault directory or work
// location), taken out of the words; empty when there is none.
std::string takeOwner(std::vector<std::string>* words) {
  // Starts behind the words object, LABEL and CLASS. The word is removed because setAttrs would
  // otherwise treat owner as an attribute of the file object.
  for (size_t k = 3; k < words->size(); ++k)
    if ((*words)[k].rfind("owner=", 0) == 0) {
      std::string ref = (*words)[k].substr(6);
      words->erase(words->begin() + static_cast<long>(k));
      return ref;
    }
  return "";
}

// A file object names its owner as the owner is stored: its directory name and owner name.
template <typename EndPoint>
bool setOwner(ObjectPtr file, const std::string& ref, EndPoint& endPoint, std::string* why) {
  Known k;
  int sub = 0;
  ObjectPtr owner = nullptr;
  // The order of the chain matters: the class in `k` is filled in by endPoint, and the object is
  // loaded only once its class is known to be Owner or below it.
  bool ok = endPoint(ref, &k) && ulyIsSubClass("Owner", k.cls.c_str(), &sub) == 0 && sub &&
            dbLoadObject(k.obid.c_str(), &owner) == 0;
  string dir = nullptr, name = nullptr;
  if (ok) ok = objGetAttribute(owner, "OwnerDirName", &dir) == 0 && objGetAttribute(owner, "OwnerName", &name) == 0;
  if (!ok) *why = "owner " + ref + " is no stored owner";
  else if (objSetAttribute(file, "OwnerDirName", dir) || objSetAttribute(file, "OwnerName", name))
    *why = "class of the file has no owner attributes", ok = false;
  // Comes last because the two texts read from the owner are still used while the file object is
  // filled in.
  objDispose(owner);
  return ok;
}

int cmdLoad(const std::vector<std::string>& words) {
  if (words.size() != 1) return failLine("load needs FILE");
  std::error_code ec;
  // Opening a directory as a stream can succeed on Linux and then read as an empty file, which
  // would look like a load of nothing.
  if (fs::is_directory(words[0], ec)) return failLine("cannot read " + words[0] + ": it is a directory");
  std::ifstream in(words[0]);
  if (!in) return failLine("cannot read " + words[0]);
  std::map<std::string, Known> labels;
  int frame = 0, objects = 0, relations = 0, lineNo = 0;
  std::string line, why;
  std::vector<std::string> w;
  // All objects and relations are stored inside this frame. Every failure in the loop below leads
  // to dbClearFrame, so a bad line late in the file also drops the objects stored before it.
  if (dbBeginFrame(&frame)) return failLine("cannot write the store");
  auto endPoint = [&](const std::string& ref, Known* k) {
    // An @OBID is loaded just to learn its class, then disposed; the class text is copied into *k
    // before that. Any other reference has to be a label from an earlier line, so objects must
    // stand before the relations and files that name them.
    if (ref.size() > 1 && ref[0] == '@') {
      ObjectPtr o = nullptr;
      if (dbLoadObject(ref.c_str() + 1, &o)) return false;
      string c = nullptr;
      objGetClass(o, &c);
      *k = {ref.substr(1), c};
      objDispose(o);
      return true;
    }
    auto it = labels.find(ref);
    if (it == labels.end()) return false;
    *k = it->second;
    return true;
  };
  struct Rule {
    std::string user, cls, message;
  };
  std::vector<Rule> rules;  // stored once the objects are
  bool ok = true;
  while (ok && std::getline(in, line)) {
    ++lineNo;
    if (!lineWords(line, &w, &why)) {
      ok = false;
      break;
    }
    // An empty line has no first word, so it is tested before the comment mark is looked for.
    if (w.empty() || w[0][0] == '#') continue;
    ObjectPtr o = nullptr;
    if (w[0] == "object" && w.size() >= 3) {
      // Taken out before setAttrs sees the words. The owner is applied first, so a later
      // ATTR=VALUE on the same line can still change what it filled in.
      std::string ownerRef = takeOwner(&w);
      if (labels.count(w[1])) why = "label " + w[1] + " is used twice";
      else if (objNew(w[2].c_str(), &o)) why = "the schema has no class " + w[2];
      else if (!ownerRef.empty() && !setOwner(o, ownerRef, endPoint, &why)) {
      } else if (setAttrs(o, w, 3, &why) && dbStoreObject(o) == 0) {
        // The OBID is read after the store succeeded. It is printed next to the label, so that the
        // user can name the object as @OBID in later commands.
        string obid = nullptr;
        objGetAttribute(o, "OBID", &obid);
        labels[w[1]] = {obid, w[2]};
        std::printf("%s %s\n", w[1].c_str(), obid);
        ++objects;
      } else if (why.empty()) {
        // setAttrs leaves its reason in `why`, so an empty `why` here means that the attributes
        // were fine and the store refused the object.
        why = "class " + w[2] + " is not stored";
      }
    } else if (w[0] == "relation" && w.size() >= 4) {
      Known l, r;
      int sub = 0;
      if (ulyIsSubClass("Relation", w[1].c_str(), &sub) || !sub) why = w[1] + " is not a relation class";
      else if (!endPoint(w[2], &l)) why = "unknown object " + w[2];
      else if (!endPoint(w[3], &r)) why = "unknown object " + w[3];
      else if (objNew(w[1].c_str(), &o) == 0 && objSetAttribute(o, "Left", l.obid.c_str()) == 0 &&
               objSetAttribute(o, "Right", r.obid.c_str()) == 0 && objSetAttribute(o, "LeftClass", l.cls.c_str()) == 0 &&
               objSetAttribute(o, "RightClass", r.cls.c_str()) == 0 && setAttrs(o, w, 4, &why) && dbStoreObject(o) == 0)
        ++relations;
      else if (why.empty())
        why = "cannot store the relation";
    } else if (w[0] == "rule" && w.size() == 4) {
      MetaPtr meta = nullptr;
      string parent = nullptr;
      // The parent is not used; asking for it is how the class is checked. The rule itself waits
      // in `rules` until the frame has ended.
      if (oiMetaGetDefaultMeta(&meta) || metaGetParent(meta, w[2].c_str(), &parent))
        why = "the schema has no class " + w[2];
      else rules.push_back({w[1], w[2], w[3]});
    } else {
      why = "expected 'object LABEL CLASS ...', 'relation CLASS LEFT RIGHT ...' or 'rule USER CLASS MESSAGE'";
    }
    // The object in memory is dropped after each line, stored or not, as `labels` keeps its OBID
    // and class.
    objDispose(o);
    // A line has failed exactly when `why` holds a text, so every branch that refuses a line has
    // to fill it in.
    ok = why.empty();
  }
  if (!ok) {
    dbClearFrame(frame);
    return failLine(words[0] + ":" + std::to_string(lineNo) + ": " + why + "; nothing loaded");
  }
  if (dbEndFrame(frame)) return failLine("cannot write the store");
  for (const Rule& r : rules)
    if (pltAddAccessRule(r.user.c_str(), r.cls.c_str(), r.message.c_str())) return failLine("cannot store a rule");
  std::printf("loaded %d objects and %d relations\n", objects, relations);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  umask(0077);  // what the tool makes in a home is its owner's alone
  std::vector<std::string> a(argv + 1, argv + argc);
  // The environment is read first, so --home overrides it; when the option is repeated, the last
  // one counts.
  if (const char* env = std::getenv("PLT_HOME")) homeDir = env;
  while (!a.empty() && a[0].rfind("--home", 0) == 0) {
    // What follows a bare --home is its value unless it is the next option.
    const bool bare = a[0] == "--home";
    if ((bare && (a.size() < 2 || a[1].rfind("--", 0) == 0)) || a[0] == "--home=")
      return failLine("--home needs a directory: --home DIR or --home=DIR, the platform home");
    if (bare) {
      homeDir = a[1];
      a.erase(a.begin(), a.begin() + 2);
    } else if (a[0].rfind("--home=", 0) == 0) {
      // Skips the seven characters of "--home=". A word such as --homes matches the loop's prefix
      // test but neither form; it ends the loop and is then refused as an unknown command.
      homeDir = a[0].substr(7);
      a.erase(a.begin());
    } else {
      break;
    }
  }
  // Help that was asked for goes to stdout with exit code 0. With no command the same text is an
  // error: stderr and exit code 2.
  if (a.empty() || a[0] == "--help" || a[0] == "-h" || a[0] == "help") {
    std::fputs(kHelp, a.empty() ? stderr : stdout);
    return a.empty() ? 2 : 0;
  }
  const std::string cmd = a[0];
  std::vector<std::string> rest(a.begin() + 1, a.end());
  // Handled before the check for a home, since init names its own directory and needs neither
  // --home nor PLT_HOME.
  if (cmd == "init") return cmdInit(rest);
  if (cmd != "send" && cmd != "dump" && cmd != "ui" && cmd != "answer" && cmd != "load")
    return failLine("unknown command " + cmd + " (plt --help lists them)");
  if (homeDir.empty()) return failLine("no platform home: give --home DIR or set PLT_HOME");
  // A send goes through the client library to the server, so the home is not opened in this
  // process. The four commands after it work on the home directly, between openHome and
  // pltHomeClose.
  if (cmd == "send") return cmdSend(rest);
  if (!openHome()) return failLine("cannot open the home " + homeDir);
  int rc = cmd == "dump" ? cmdDump(rest) : cmd == "ui" ? cmdUi(rest) : cmd == "answer" ? cmdAnswer(rest) : cmdLoad(rest);
  pltHomeClose();
  return rc;
}
