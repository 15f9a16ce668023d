// vydDorOdaruzir: the DMU export of one part revision from the command line. A client of
// a running method server: it names the files in the DMU vault location, opens the
// protocol, prepares the session's preferences and has the server write both files.
// Its exit status tells a calling script what happened (README.md); "--home DIR" names
// the platform home and is no option of the program.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/sys_file.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Prot.h"

extern "C" {
const char* ProgName = "vydDorOdaruzir";
const char* Version = "VYD Rel. 8.4.1";
const char* ProgRev = "1.1";
}

namespace {

const char kLabel[] = "main:vydDorOdaruzir";

// Exit statuses beside a failing platform status (which is returned as it is).
enum Exit { kWritten = 0, kCommandLine = 2, kRefused = 3, kExportFailed = 4, kNoSuchPart = 5 };

std::string padded(std::string s) {
  if (s.size() < 44) s.append(44 - s.size(), ' ');
  return s;
}

void usage(const char* prog) {
  const std::string blank(44, ' '), rule(44, '-');
  std::printf("%s\n%s\n%s\n%s\n", blank.c_str(), rule.c_str(), padded("Usage:").c_str(), blank.c_str());
  for (const char* opt : {"-h", "-H", "-v", "-V"}) {
    std::printf("%s\n", padded(std::string("   ") + prog + " " + opt).c_str());
    std::printf("%s\n", padded("or").c_str());
  }
  std::printf("   %s -p <PartNumber> -r <Revision> [-c <Cfg-Context>]\n", prog);
  std::printf("%s\n%s\n%s\n", blank.c_str(), rule.c_str(), blank.c_str());
  // The usage names no home, which the platform's client start takes.
  std::fflush(stdout);
  std::fprintf(stderr,
               "%s: --home DIR, else PLT_HOME, names the platform home whose running server exports:\n"
               "   %s -p <PartNumber> -r <Revision> [-c <Cfg-Context>] --home DIR\n",
               ProgName, prog);
}

// A framed line: six blanks before, 44 after.
void framed(const std::string& line) { std::printf("      \n%s\n%s\n", line.c_str(), std::string(44, ' ').c_str()); }

// A command-line error, also on standard error for a calling script.
int commandLine(const char* text) {
  framed(text);
  std::fprintf(stderr, "%s: %s\n", ProgName, text);
  return kCommandLine;
}

std::string textOf(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "";
}

// The objects of `cls` with the attribute values given (and combined).
PLTstatus query(const char* cls, const std::vector<std::pair<const char*, std::string>>& eq, SetOfObjects* found,
                integer* mfail) {
  SqlPtr select = nullptr;
  PLTstatus st = oiSqlCreateSelect(&select);
  for (size_t i = 0; st == 0 && i < eq.size(); ++i) {
    if (i) st = oiSqlWhereAND(&select);
    if (st == 0) st = oiSqlWhereEQ(&select, eq[i].first, eq[i].second.c_str());
  }
  if (st == 0) _QueryWhere(cls, 0, cls, select, found, mfail);  // only the application failure counts
  oiSqlDispose(&select);
  return st;
}

PLTstatus show(const char* id, std::initializer_list<std::pair<const char*, std::string>> inserts = {}) {
  NVSET p = nullptr;
  for (const auto& [name, value] : inserts) dlow_nvs_set(&p, name, value.c_str());
  PLTstatus st = uiShowText(id, p, 0, 0, ProgName, "main", __LINE__);
  dlow_nvs_destroy(&p);
  return st;
}

// The texts the server showed for the export, from the session's record on: they are the
// reasons of a failed export, which the user of a command line sees nowhere else. Written
// as the program's own texts are.
void tellServerTexts(int from) {
  for (int i = from, n = uiRecordCount(); i < n; ++i) {
    PLTuiRecord rec;
    if (uiGetRecord(i, &rec)) continue;
    if (rec.kind == PLT_UI_FATAL)
      std::fprintf(stderr, "fatal %d: %s\n", rec.mfail, rec.text ? rec.text : "");
    else
      std::fprintf(stderr, "%s [%s]: %s\n", rec.id ? rec.id : "", rec.inserts ? rec.inserts : "",
                   rec.text ? rec.text : "");
    uiFreeRecord(&rec);
  }
}

// The generic layer's table, as its library binds it: each class and message.
struct GenericRow {
  const char* cls;
  const char* msg;
};
#define METHOD_ROW(cls, msg) {#cls, #msg},
const GenericRow kGenericRows[] = {
#include "fep/svr/feprows.inc"
};
#undef METHOD_ROW

// Whether the generic layer's library binds the send ("CLASS MESSAGE", " (parent)" after
// one with the parent flag): its table holds the message at the class where the server's
// walk starts or above it.
bool genericBinds(const std::string& send) {
  const std::string parent = " (parent)";
  const bool above = send.ends_with(parent);
  const std::string bare = send.substr(0, send.size() - (above ? parent.size() : 0));
  const size_t sp = bare.find(' ');
  if (sp == std::string::npos) return false;
  const std::string cls = bare.substr(0, sp), msg = bare.substr(sp + 1);
  for (const GenericRow& row : kGenericRows) {
    int below = 0;
    if (msg == row.msg && (!above || cls != row.cls) && ulyIsSubClass(row.cls, cls.c_str(), &below) == 0 && below)
      return true;
  }
  return false;
}

// The sends of the program's messages that found no method on the server: an export that
// failed for a method library the server was not given says which message it lacked, and
// where the libraries are named; for a message of the generic layer, which library that is.
void tellUnanswered() {
  SetOfStrings sends = nullptr, libraries = nullptr;
  integer more = 0;
  if (clUnansweredSends(&sends, &libraries, &more) == 0) {
    std::string loaded;
    bool generic = false;
    for (int i = 0; i < low_set_size(libraries); ++i) {
      const std::string name = low_set_get_str(libraries, i);
      loaded += (i ? ", " : "") + name;
      generic = generic || name.find("libsfep") != std::string::npos;
    }
    for (int i = 0; i < low_set_size(sends); ++i) {
      const std::string send = low_set_get_str(sends, i);
      const size_t sp = send.find(' ');
      const std::string cls = send.substr(0, sp), msg = sp == std::string::npos ? "" : send.substr(sp + 1);
      std::fprintf(stderr,
                   "%s: the server has no method for the message %s at the class %s: none of the libraries it "
                   "loaded (%s) binds it; the home's plt.cfg names the method libraries the server loads at its "
                   "start in PLT_METHOD_LIBRARIES%s\n",
                   ProgName, msg.c_str(), cls.c_str(), loaded.empty() ? "none" : loaded.c_str(),
                   generic || !genericBinds(send) ? "" : " (the export needs the generic layer's, libsfep.so)");
    }
    if (more > 0) std::fprintf(stderr, "%s: and %d further sends that found no method\n", ProgName, more);
  }
  low_set_destroy(&sends);
  low_set_destroy(&libraries);
}

struct Run {
  std::string number, revision, context;
  SetOfStrings prot = nullptr;
  ObjectPtr prefs = nullptr, owner = nullptr;
  SetOfObjects dirs = nullptr;
  int exit = kWritten;
  ~Run() {
    low_set_destroy(&prot);
    objDispose(prefs);
    objDispose(owner);
    ulyObjDisposeAll(&dirs);
  }
};

// The first name part that cannot go into a file name is shown and refuses the export.
// The names come from the command line, so an empty one is refused here too; the context
// is not tested for the separator, as the readers take all after the revision as the
// context.
PLTstatus refuseName(const Run& r, const std::string& sep, bool* refused) {
  const struct {
    const std::string& value;
    const char* what;
    const char* sep;
  } parts[] = {{r.number, "part number", sep.c_str()}, {r.revision, "revision", sep.c_str()},
               {r.context, "context", nullptr}};
  *refused = false;
  for (const auto& p : parts) {
    const char* id = p.value.empty() && p.sep ? "Neighbour031" : x7DmuNameRefusal(p.value.c_str(), p.sep);
    if (id) {
      *refused = true;
      return x7ShowDmuNameRefusal(id, p.what, sep.c_str(), 0, 0, ProgName, "main", __LINE__);
    }
  }
  return 0;
}

// A session preference object of the class, only fetched and released (dumped when tracing).
PLTstatus touchPref(const char* cls) {
  ObjectPtr p = nullptr;
  integer mfail = 0;
  PLTstatus st = _GetPrefFromSesObj(cls, 0, cls, &p, &mfail);
  objDispose(p);
  return st;
}

// The saved configuration context applied; not found or not unique: no export.
PLTstatus applyContext(Run& r, bool* found) {
  *found = true;
  if (r.context.empty()) return 0;
  SetOfObjects ctx = nullptr;
  integer mfail = 0;
  PLTstatus st = query("SavCfgP", {{"OwnerName", "super user"}, {"BrowserWindowName", r.context}}, &ctx, &mfail);
  if (st == 0 && (mfail || low_set_size(ctx) != 1)) {
    *found = false;
    st = show("Neighbour036", {{"CONTEXT", r.context}});
  }
  if (st == 0 && *found) {
    integer openFail = 0;
    st = _OpenAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(ctx, 0)), &openFail);
    if (st == 0 && openFail == 0) {
      x7AddProtFileEntry(r.prot, const_cast<char*>(("Saved Configuration Context:" + r.context + " applied").c_str()));
      st = touchPref("SavCfgP");
    }
  }
  ulyObjDisposeAll(&ctx);
  return st;
}

// After the command line: the session, the location, the names, the protocol, the preferences and
// the export. A failing platform status is returned; every other end sets r.exit.
PLTstatus exportPart(Run& r) {
  PLTstatus st = clTestNetwork();
  if (st == 0) st = clInitialize2(0);
  if (st) return st;
  integer mfail = 0;
  if ((st = _GetPrefFromSesObj("x0Prefs", 0, "x0Prefs", &r.prefs, &mfail))) return st;
  if (mfail) return r.exit = kExportFailed, 0;
  // A session without preferences of its own yet starts from an empty one.
  if (!r.prefs && (st = objNew("x0Prefs", &r.prefs))) return st;
  string vault = nullptr;
  if ((st = cfgGetValue("VYD_DMU_VAULT_LOC", &vault))) return st;
  if (!vault || !*vault) {
    r.exit = kRefused;
    return show("32Neighbour005");
  }
  const std::string vaultLoc = vault;
  if ((st = query("VaultDir", {{"OwnerDirName", vaultLoc}}, &r.dirs, &mfail))) return st;
  if (mfail || low_set_size(r.dirs) != 1) {
    r.exit = kRefused;
    return show("32Neighbour010", {{"VAULT_LOC", vaultLoc}});
  }
  ObjectPtr dir = static_cast<ObjectPtr>(low_set_get(r.dirs, 0));
  _InflateAllDynamicAttrsAtClass(nullptr, 0, dir, &mfail);
  if (mfail) return r.exit = kExportFailed, 0;
  integer found = 0;
  if ((st = _FindOwnerObject("Owner", 0, "Owner", nullptr, textOf(dir, "OwnerName").c_str(), &r.owner, &found,
                             &mfail)))
    return st;
  if (mfail) return r.exit = kExportFailed, 0;
  const std::string user = textOf(r.owner, "UsrName"), host = textOf(dir, "HostName");
  string sepValue = nullptr;
  if ((st = cfgGetValue("VYD_DMU_FILENAME_SEP", &sepValue))) return st;
  const std::string sep = sepValue && *sepValue ? sepValue : "_";
  // A separator splits the name wrongly; "/", "\", "." or ".." would lead out of the location.
  bool refused = false;
  st = refuseName(r, sep, &refused);
  if (refused) r.exit = kRefused;
  if (st || refused) return st;
  std::string base = r.number + sep + r.revision;
  if (!r.context.empty()) base += sep + r.context;
  const std::string full = textOf(dir, "FullPath");
  const std::string stem = full + (full.rfind('/', 0) == 0 ? "/" : "\\") + base;
  const std::string protPath = stem + ".rpt", dmuPath = stem + ".dmu";
  x7AddProtFileEntry(r.prot, const_cast<char*>("Start DMU-Export"));
  string info = nullptr;
  st = _x3GetProductInfo("x0WkBnch", 0, "x0WkBnch", &info, &mfail);
  const std::string productInfo = info ? info : "";
  nlsStrFree(info);
  if (st) return st;
  x7AddProtFileEntry(r.prot, const_cast<char*>(("VYD-Version:" + productInfo).c_str()));
  x7AddProtFileEntry(r.prot, const_cast<char*>(("Output-File:" + dmuPath).c_str()));
  string startup = nullptr;
  if ((st = cfgGetValue("VYD_DMU_STARTUP_PREF", &startup))) return st;
  if (startup && std::strcmp(startup, "ON") == 0) {
    if ((st = _OpenStartupPrefs("StuPref", 0, "StuPref", &mfail))) return st;
    if (mfail) return r.exit = kExportFailed, 0;
  }
  if ((st = touchPref("SavCfgP"))) return st;
  bool contextFound = true;
  if ((st = applyContext(r, &contextFound))) return st;
  if (!contextFound) return r.exit = kRefused, 0;
  for (auto [a, v] : {std::pair{"x1CatV5Support", "+"}, {"x1CTModSupport", "+"}, {"x1CTV5DrwSupport", "-"}})
    if ((st = objSetAttribute(r.prefs, a, v))) return st;
  if ((st = _SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesGbl", r.prefs, &mfail))) return st;
  if (mfail) return r.exit = kExportFailed, 0;
  const int shownBefore = uiRecordCount();
  st = _x3CreateDmuData("x0WkBnch", 0, "x0WkBnch", r.number.c_str(), r.revision.c_str(), dmuPath.c_str(),
                        protPath.c_str(), host.c_str(), user.c_str(), r.prot, &mfail);
  tellServerTexts(shownBefore);
  if (st) return st;
  if (mfail) {
    r.exit = kExportFailed;
    std::fprintf(stderr, "%s: the export failed (%d)\n", ProgName, mfail);
  } else {
    const std::string missing = "Part:" + r.number + "," + r.revision + " not existent";
    for (int i = 0; i < low_set_size(r.prot); ++i) {
      const char* entry = low_set_get_str(r.prot, i);
      const size_t len = std::strlen(entry);
      if (len >= missing.size() && missing == entry + len - missing.size()) r.exit = kNoSuchPart;
    }
    if (r.exit == kNoSuchPart) return show("Neighbour037", {{"PARTNUMBER", r.number}, {"REVISION", r.revision}});
  }
  return 0;
}

// The arguments as the program reads them: "--home" and its directory belong to the
// platform's client start.
std::vector<char*> optionsOf(int argc, char** argv) {
  std::vector<char*> v;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--home") == 0) {
      ++i;
      continue;
    }
    if (i > 0 && std::strncmp(argv[i], "--home=", 7) == 0) continue;
    v.push_back(argv[i]);
  }
  v.push_back(nullptr);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  PLTstatus st = clInitMB2(argc, &argv, nullptr);
  int exitStatus = 0;
  std::string lastError;  // of the failing call, whatever the program asked after it
  bool exported = false;
  {
    Run r;
    r.prot = low_set_create_str(8);
    std::vector<char*> opts = optionsOf(argc, argv);
    const int n = static_cast<int>(opts.size()) - 1;
    char** v = opts.data();
    auto value = [&](const char* opt, const char* missingOpt, const char* missingValue, const char* echo,
                     std::string* out) -> int {
      if (!sys_conf_argument_exists(n, v, opt)) return commandLine(missingOpt);
      const char* val = sys_conf_argument_get_by_option(n, v, opt);
      if (!val) return commandLine(missingValue);
      *out = val;
      framed(std::string(echo) + "#" + val + "#" + std::string(20, ' '));
      return 0;
    };
    if (st) {
      exitStatus = st;
    } else if (n <= 1) {
      usage(argv[0]);
    } else if ((exitStatus = value("-p", "-p missing", "PartNumber missing", "Part Number:", &r.number)) ||
               (exitStatus = value("-r", "-r missing", "Revision missing", "Revision:", &r.revision)) ||
               (sys_conf_argument_exists(n, v, "-c") &&
                (exitStatus = value("-c", "-c missing", "Cfg-Context missing", "Cfg-Context:", &r.context)))) {
      // the error is printed
    } else if (sys_conf_argument_exists(n, v, "-v") || sys_conf_argument_exists(n, v, "-V")) {
      std::printf("      \nVersion of %s (%s) with Revision (%s)\n      \n", ProgName, Version, ProgRev);
    } else if (sys_conf_argument_exists(n, v, "-h") || sys_conf_argument_exists(n, v, "-H")) {
      usage(argv[0]);
    } else {
      st = exportPart(r);
      lastError = clLastError();  // the question below is a client call of its own
      exported = true;
      if (st || r.exit != kWritten) tellUnanswered();
      if (st == 0) {
        exitStatus = r.exit;
        clLogout();
        clTerminate();
      } else {
        exitStatus = st;
      }
    }
  }
  clReleaseServers();
  if (st) {
    dlow_return_trace(kLabel, st);
    if (!exported) lastError = clLastError();
    std::fprintf(stderr, "%s: status %d: %s\n", ProgName, st, lastError.c_str());
  }
  clTerminate();  // the home the client opened is closed after a failing status too
  std::fflush(stdout);
  return exitStatus;
}
