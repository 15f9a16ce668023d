// x0WkBnch: the DMU export of one part revision (x3CreateDmuData) and its placement
// matrices. The walk writes one line per model occurrence, placed in the root part, and a
// protocol; what a part uses and holds is asked once per message and kept for every
// occurrence of that part. Before anything is written the occurrences are counted, each
// part once, so that a structure too large for one file, or whose ways would pass what a
// line may hold, is refused at once. Both files are written only into the DMU location,
// each to a temporary file of its own beside it (made new, written through the descriptor
// that made it; under a fresh name where anything but the account's own leftover file
// holds its own), the DMU lines as the walk makes them; only when both are written are
// they renamed over the old ones, the DMU file first, so a failed or refused export keeps
// them.
#include "vyd/src/x0WkBnch_dmu.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0WkBnch.h"
#include "vyd/vydutil/x7DMUFnc.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7Prot.h"
#include "vyd/vydutil/x7ReadBound.h"
#include "vyd/vydutil/x7TempFile.h"
#include "vyd/vydutil/x7toCat.h"

using namespace g0tree;

namespace {

const char kLabel[] = "x0WkBnch:x3CreateDmuData";
constexpr integer kFailed = x0wb::kFailed;

// What the readers of a DMU file take: a part way and a relation way of at most 999
// characters, a line of at most 1999.
constexpr long long kLongestWay = 999;
constexpr size_t kLongestLine = x7bound::kDmuLongestLine - 1;
// The protocol goes back to the sender in the answer, whose frame takes 64 MiB: it is
// kept well inside, whatever the budget of lines allows.
constexpr long long kProtocolMiB = 32;
constexpr long long kProtocolLimit = kProtocolMiB << 20;
// An entry as the protocol holds it: its time stamp and a blank before the text, and the
// line end it is written with.
constexpr long long kStampedEntry = 23 + 1 + 1;
const char kClosing[] = "End DMU-Export";
// The occurrences of parts without a model the walk may visit, for each model occurrence
// the budget allows: a visit writes nothing (what a part holds and uses is asked once per
// export), so this many of them cost the walk no more time than one line written does.
constexpr long long kWalkedPerLine = 8;

std::string textOf(ObjectPtr o, const char* a) {
  const char* v = attr(o, a);
  return v ? v : "";
}

// Counts that stop growing at a quarter of their range: the structure's shape is the
// user's, and a product of its uses may pass any width.
using Count = unsigned long long;
constexpr Count kCountCap = std::numeric_limits<Count>::max() / 4;
Count addCapped(Count a, Count b) { return b >= kCountCap || a >= kCountCap - b ? kCountCap : a + b; }
Count mulCapped(Count a, Count b) { return a && b > kCountCap / a ? kCountCap : a * b; }

// A value as the matrix string gives it back: within 2e-15 of 0 it is written as 0, and
// "%23.16e" keeps every other finite value whole; infinity or NaN would read back as 0.
double asWritten(double v) { return (v > -2e-15 && v < 2e-15) || !std::isfinite(v) ? 0 : v; }

// The texts of the numbers met last, by their bits: a structure's placements are made of
// few values (0, 1, -1, the same moves again), and writing a number is the dearest part of
// a line.
struct NumberText {
  std::uint64_t bits = 0;
  char text[31];
  unsigned char length = 0;  // 0: none yet; right behind the text, so that a copy of 32 stays inside
};
static_assert(offsetof(NumberText, text) + 32 <= sizeof(NumberText));
using NumberTexts = std::array<NumberText, 1024>;

NumberTexts& numberTexts() {
  thread_local NumberTexts kept;
  return kept;
}

// "%23.16e" with "." whatever the locale; values within 2e-15 of 0 are 0.
const NumberText& numberText(double v, NumberTexts& kept) {
  if (v > -2e-15 && v < 2e-15) v = 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  NumberText& slot = kept[(bits * 0x9E3779B97F4A7C15ull) >> 54];
  if (slot.length == 0 || slot.bits != bits) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 16);
    const size_t n = static_cast<size_t>(r.ptr - buf), pad = n < 23 ? 23 - n : 0;
    std::memset(slot.text, ' ', pad);
    std::memcpy(slot.text + pad, buf, n);
    slot.length = static_cast<unsigned char>(pad + n);
    slot.bits = bits;
  }
  return slot;
}

void appendNumber(std::string& out, double v) {
  const NumberText& t = numberText(v, numberTexts());
  out.append(t.text, t.length);
}

std::string number(double v) {
  std::string s;
  appendNumber(s, v);
  return s;
}

void appendElement(std::string& list, const std::string& element) {
  if (!list.empty()) list += ' ';
  list += '{';
  list += element;
  list += '}';
}

// The matrix string of a placement appended: its 12 values column by column, each braced.
void appendMatrix(std::string& out, double m[3][4]) {
  NumberTexts& kept = numberTexts();
  char text[12 * (sizeof NumberText::text + 3) + 1];
  char* at = text;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      if (c || r) *at++ = ' ';
      *at++ = '{';
      // Every text with what follows it at once: one fixed copy is cheaper than one of its length.
      const NumberText& t = numberText(m[r][c], kept);
      std::memcpy(at, t.text, 32);
      at += t.length;
      *at++ = '}';
    }
  out.append(text, static_cast<size_t>(at - text));
}

// A name keeps its place in the line: its field separators and line breaks become blanks.
std::string lineName(std::string name) {
  for (char& c : name)
    if (c == ';' || c == '\n' || c == '\r') c = ' ';
  return name;
}

const char* const kBox[] = {"x0CatiaBndBoxMinX", "x0CatiaBndBoxMinY", "x0CatiaBndBoxMinZ",
                            "x0CatiaBndBoxMaxX", "x0CatiaBndBoxMaxY", "x0CatiaBndBoxMaxZ"};

// A box value as stored when the box readers take a number from it; else (no number, "nan",
// "1e999", or a text that would break the line or its braces) the empty text, which they
// read as a box without a value.
std::string boxValue(ObjectPtr o, const char* a) {
  std::string v = textOf(o, a);
  double ignored = 0;
  if (v.find_first_of(";{}\n\r") != std::string::npos || !x7ReadDmuNumber(v.c_str(), &ignored)) v.clear();
  return v;
}

std::string boxField(ObjectPtr o) {
  std::string box;
  for (const char* a : kBox) {
    if (!box.empty()) box += ' ';
    box += "{" + boxValue(o, a) + "}";
  }
  return box;
}

bool boxComplete(ObjectPtr o) {
  for (const char* a : kBox)
    if (boxValue(o, a).empty()) return false;
  return true;
}

std::string matrixString(double m[3][4]) {
  std::string out;
  out.reserve(12 * 26);
  appendMatrix(out, m);
  return out;
}

// ---- what a part holds and uses, asked once per export --------------------------------

struct ModelLine {
  std::string name, obid, box;
  int position = 0;  // 0 placed like its part, 1 by `placement`, 2 refused (`refused`)
  VYDPlacement placement{};
  std::string refused;
};

struct Lines {
  bool read = false;
  std::string obid, number;
  bool product = false;
  std::string productName, productBox;
  std::vector<ModelLine> models;
};

// One occurrence's own placement, reduced from its trafo once per export.
struct Occurrence {
  std::string trafo;
  bool reduced = false;
  int placed = 0;  // 0 placed like its parent, 1 by `own`, 2 refused (`refused`)
  VYDPlacement own{};
  std::string refused;
};

struct PartCache;

struct Use {
  ObjectPtr part = nullptr;
  std::string obid, number, relObid, unit;
  bool related = false;
  std::vector<Occurrence> trafos;
  PartCache* used = nullptr;  // the used part's entry, once looked up
};

// What the walk below a part writes and meets, and how much its ways grow below it (each
// step a comma and an OBID), counted once per export. `empty` counts the occurrences of
// parts without a line of their own: the walk spends its time on them without writing.
struct Tally {
  bool open = false, done = false;  // open: being counted, so on the way down
  Count lines = 0, empty = 0;
  long long partWay = 0, relationWay = 0;
};

struct PartCache {
  Lines lines;
  bool usesRead = false;
  std::vector<Use> uses;
  Tally tally;
};

// The texts a line and its protocol entry are composed in, kept for the whole export so
// that a line allocates nothing of its own beyond the copies the sets keep.
struct LineTexts {
  std::string line, entry, partPlacement, modelPlacement, tail;
};

// The ways of the parts used below one depth of the walk, reused by each of its uses.
struct Ways {
  std::string part, relation;
};

class LineSink;

struct ExportCache {
  std::map<std::string, PartCache> parts;
  LineTexts texts;
  std::deque<Ways> ways;  // by depth; an element stays where it is while the walk goes deeper
  size_t depth = 0;
  const long long budget = x7bound::dmuOccurrenceBudget();
  const long long walkBudget = budget * kWalkedPerLine;
  long long empty = 0;        // occurrences of parts without a line walked so far
  long long protocolBytes = kStampedEntry + sizeof kClosing - 1;  // the closing entry kept room for
  bool refused = false;       // the walk was refused, its text shown
  LineSink* sink = nullptr;   // the export's file; none: the lines go into the caller's set
  ~ExportCache() {
    for (auto& [obid, p] : parts)
      for (Use& u : p.uses) objDispose(u.part);
  }
};

ExportCache* gCache = nullptr;

// An entry appended unless it would take the protocol past its limit: then false.
bool protocol(SetOfStrings prot, const std::string& text) {
  if (gCache) {
    const long long bytes = kStampedEntry + static_cast<long long>(text.size());
    if (gCache->protocolBytes + bytes > kProtocolLimit) return false;
    gCache->protocolBytes += bytes;
  }
  x7AddProtFileEntry(prot, const_cast<string>(text.c_str()));
  return true;
}

// ---- refusals: the walk stops with mfail 1001 and its reason shown -------------------

PLTstatus refuse(const char* id, NVSET params, integer* mfail) {
  *mfail = kFailed;
  if (gCache) gCache->refused = true;
  const PLTstatus st = uiShowText(id, params, 0, *mfail, x0wb::kUnit, "x3CreateDmuData", __LINE__);
  dlow_nvs_destroy(&params);
  return st;
}

PLTstatus refuseCount(const char* id, Count count, long long limit, integer* mfail) {
  NVSET p = nullptr;
  dlow_nvs_set(&p, "NUM", std::to_string(count).c_str());
  dlow_nvs_set(&p, "LIMIT", std::to_string(limit).c_str());
  return refuse(id, p, mfail);
}

PLTstatus refuseModels(Count count, integer* mfail) {
  return refuseCount("32Neighbour036", count, gCache->budget, mfail);
}
PLTstatus refuseOccurrences(Count count, integer* mfail) {
  return refuseCount("32Neighbour037", count, gCache->walkBudget, mfail);
}

PLTstatus refuseLength(const char* id, long long limit, integer* mfail) {
  NVSET p = nullptr;
  dlow_nvs_set(&p, "LIMIT", std::to_string(limit).c_str());
  return refuse(id, p, mfail);
}

PLTstatus refuseWay(integer* mfail) { return refuseLength("32Neighbour038", kLongestWay, mfail); }
PLTstatus refuseLine(integer* mfail) { return refuseLength("32Neighbour039", kLongestLine, mfail); }
PLTstatus refuseProtocol(integer* mfail) { return refuseLength("32Neighbour041", kProtocolMiB, mfail); }

// ---- the files, each written by way of a temporary beside it --------------------------

struct Target {
  std::string dir, host, psep, base, sep;  // sep: what joins the parts of `base`
  // Why the location last asked does not take the files: its text, and its directory and host.
  const char* misfit = nullptr;
  std::string misfitDir, misfitHost;
};

std::string fileOf(const Target& t, const char* suffix) { return t.dir + t.psep + t.base + suffix; }
std::string temporaryOf(const Target& t, const char* suffix) {
  return t.dir + t.psep + x0wbdmu::temporaryName(t.base, suffix);
}

// The temporary's path under a fresh name: `fresh` after the hash of its own name, e.g.
// ".dmu-HASH.FRESH.dmu.part", so that it is as long whatever the part number and never
// ends in ".dmu" either.
std::string freshTemporaryOf(const Target& t, const char* suffix, const std::string& fresh) {
  std::string name = x0wbdmu::temporaryName(t.base, suffix);
  name.insert(name.size() - std::strlen(suffix) - std::strlen(".part"), "." + fresh);
  return t.dir + t.psep + name;
}

// Twelve hexadecimal digits (48 bits) from the system's random source, as the platform
// draws its own fresh names: a counter's next value could be foreseen, and taken in
// advance, by whoever may put entries into a shared location. False when the source
// fails: no name is made up without it.
bool drawFresh(std::string* fresh) {
  unsigned char bytes[6];
  ssize_t got = 0;
  do got = getrandom(bytes, sizeof bytes, 0);
  while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(sizeof bytes)) return false;
  static const char kHex[] = "0123456789abcdef";
  fresh->clear();
  for (unsigned char b : bytes) {
    *fresh += kHex[b >> 4];
    *fresh += kHex[b & 0xf];
  }
  return true;
}

// The status of a temporary that no name takes: its own is held by an entry it does not
// take over, and every fresh name drawn was found taken too.
constexpr ftStatus_t kNoTemporary = -2;
// A temporary's make that failed otherwise, as the platform answers it.
constexpr ftStatus_t kMakeFailed = 5;

PLTstatus showUnwritable(const Target& t, const char* suffix, const std::string& temporary, const char* user,
                         ftStatus_t why, integer* mfail);

constexpr size_t kLongestName = 255;  // bytes of a file name

x0wbdmu::BatchHook gBatchHook = nullptr;
void* gBatchHookData = nullptr;
x0wbdmu::FreshHook gFreshHook = nullptr;
void* gFreshHookData = nullptr;

// One file of the DMU location written by way of its temporary. The temporary is made new
// at the first line, never through a link: under its own name where nothing stands there,
// or over the account's own plain file there, which an export that stopped left behind;
// anything else under that name (another account's entry, removable or not, or any link,
// FIFO or directory, the account's own too) may be what someone keeps there, and stays:
// the temporary is made under a fresh name beside it. Every byte goes through the
// descriptor that made it, in batches, and the file is renamed into place only while the
// temporary's name still leads to it. A temporary not renamed is removed. Each line goes
// into the batch once, with the line end the temporary's string-set writer gives it, and
// each batch goes out in one write.
class TempFile {
 public:
  TempFile(const Target& t, const char* suffix, const char* user)
      : target_(t), suffix_(suffix), user_(user), path_(temporaryOf(t, suffix)) {}
  ~TempFile() { drop(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // A line appended; false when a batch could not be written (showWhy() tells why).
  bool add(std::string_view line) {
    if (!begun_) begin();
    batch_.append(line).append(lineEnd_, lineEndSize_);
    ++lines_;
    return batch_.size() < kBatch || flush();
  }

  // What is held written out.
  bool flush() {
    if (!begun_) begin();
    if (dstat_ || ftstat_) return false;
    if (!batch_.empty()) {
      if (ftTempWriteData(temp_, static_cast<long long>(batch_.size()), batch_.data(), &ftstat_) || ftstat_) {
        if (!ftstat_) ftstat_ = -1;
        return false;
      }
      batch_.clear();
    }
    if (gBatchHook) gBatchHook(path_.c_str(), gBatchHookData);
    return true;
  }

  // The file put into place: false when it could not be (showWhy() tells why).
  bool rename() {
    if (!flush()) return false;
    if (ftTempRename(temp_, (target_.base + suffix_).c_str(), &ftstat_) || ftstat_) {
      if (!ftstat_) ftstat_ = -1;
      return false;
    }
    return true;
  }

  // The temporary removed, when its name still leads to it.
  void drop() {
    ftTempFree(temp_);
    temp_ = nullptr;
  }

  // Why the file could not be written, shown: mfail 1001; a failing configuration lookup
  // on the way is the status, shown by nobody. The temporary goes first, so that what is
  // asked of the directory is asked of a name the export would make.
  PLTstatus showWhy(integer* mfail) {
    drop();
    if (dstat_) return dstat_;
    return showUnwritable(target_, suffix_, path_, user_, ftstat_, mfail);
  }

  long long lines() const { return lines_; }

 private:
  static constexpr size_t kBatch = 1 << 20;

  // The temporary made and its line end learnt. What fails here (a configuration lookup
  // among it, which is then the status) is told only when the first batch would go out, as
  // though the temporary were made then: a walk refused before keeps its own reason.
  void begin() {
    begun_ = true;
    batch_.reserve(kBatch + kLongestLine + 2);
    // A name too long for the directory would be refused only at the rename.
    if (target_.base.size() + std::strlen(suffix_) > kLongestName) {
      ftstat_ = -1;
      return;
    }
    if (!beginOwn()) beginFresh();
    if (ftstat_) return;
    dstat_ = x7ftTempLineEnd(temp_, &lineEnd_);
    lineEndSize_ = std::strlen(lineEnd_);
  }

  // The temporary's make under `path`, the entry there replaced or not: its transfer
  // status, -1 where the call failed without one.
  ftStatus_t make(const std::string& path, int replace) {
    ftStatus_t ft = 0;
    const PLTstatus st = ftTempCreate(target_.host.c_str(), user_, path.c_str(), replace, &temp_, &ft);
    return st && !ft ? -1 : ft;
  }

  // The temporary made under its own name where nothing stands there, or over the
  // account's own plain file there: false where anything else does, or came there between
  // the look and the make (the name found taken, or a directory or an entry the account
  // may not remove where its file was), for a fresh name. The make alone replaces, and
  // only what the look found the account's own. A look that fails leaves it to the make,
  // which replaces nothing, to tell why.
  bool beginOwn() {
    PLTosEntry entry{};
    const bool looked = osGetEntry(target_.host.c_str(), user_, path_.c_str(), PLT_OS_EXISTS, 0, &entry) == 0;
    if (looked && entry.type != PLT_ENTRY_MISSING && !entry.ownFile) return false;
    const int replace = looked && entry.ownFile ? 1 : 0;
    ftstat_ = make(path_, replace);
    return !(ftstat_ == FT_TEMP_TAKEN || ftstat_ == 21 || (replace && ftstat_ == 13));
  }

  // The temporary made under a fresh name beside its own. A name found taken (by an entry
  // of any kind) is drawn again; only where every name drawn was taken is the temporary
  // told as one that no name takes. A make that fails otherwise (the directory refusing
  // the account or gone, too few descriptors, the disk, no random source) is told as that
  // failure, of the temporary's own name, as the directory answers it.
  void beginFresh() {
    std::string fresh;
    ftStatus_t ft = FT_TEMP_TAKEN;
    for (int tries = 0; tries < x0wbdmu::kFreshNameTries && (ft == FT_TEMP_TAKEN || ft == 21); ++tries) {
      if (!drawFresh(&fresh)) {
        ft = kMakeFailed;
        break;
      }
      const std::string path = freshTemporaryOf(target_, suffix_, fresh);
      if (gFreshHook) gFreshHook(path.c_str(), gFreshHookData);
      ft = make(path, 0);
      if (ft == 0) path_ = path;
    }
    ftstat_ = ft == FT_TEMP_TAKEN || ft == 21 ? kNoTemporary : ft;
  }

  const Target target_;
  const char* const suffix_;
  const char* const user_;
  std::string path_;  // the temporary's own name, or the fresh one it was made under
  bool begun_ = false;
  ftTemp_t temp_ = nullptr;
  PLTstatus dstat_ = 0;
  ftStatus_t ftstat_ = 0;
  const char* lineEnd_ = "\n";  // the platform's text
  size_t lineEndSize_ = 1;
  std::string batch_;
  long long lines_ = 0;
};

// The DMU lines go into the DMU file's temporary as the walk makes them.
class LineSink {
 public:
  explicit LineSink(TempFile& file) : file_(file) {}

  PLTstatus add(const std::string& line, integer* mfail) { return file_.add(line) ? 0 : file_.showWhy(mfail); }
  long long lines() const { return file_.lines(); }

 private:
  TempFile& file_;
};

// A line into the export's file, or into the caller's set when the walk runs on its own.
PLTstatus emit(const std::string& line, SetOfStrings exportLines, integer* mfail) {
  if (line.size() > kLongestLine) return refuseLine(mfail);
  if (gCache->sink) return gCache->sink->add(line, mfail);
  low_set_add_str(exportLines, line.c_str());
  return 0;
}

// The cache of the export being served; a walk started on its own keeps one for its call.
struct CacheScope {
  ExportCache own;
  bool mine = false;
  CacheScope() {
    if (!gCache) {
      gCache = &own;
      mine = true;
    }
  }
  ~CacheScope() {
    if (mine) gCache = nullptr;
  }
};

PLTstatus readModel(const char* label, ObjectPtr model, ObjectPtr pos, bool withPosition, Lines& lines,
                    integer* mfail) {
  G0_STEP(label, "_InflateDisplayedNameAtClass", _InflateDisplayedNameAtClass(nullptr, 0, model, mfail));
  string cls = nullptr;  // the object's own text
  G0_CALL(label, "objGetClass", objGetClass(model, &cls));
  int drawing = 0;
  G0_CALL(label, "ulyIsSubClass", ulyIsSubClass("x0CatDrw", cls, &drawing));
  if (drawing) return 0;
  ModelLine m;
  m.name = lineName(textOf(model, "DisplayedName"));
  m.obid = textOf(model, "OBID");
  m.box = boxField(model);
  if (withPosition) {
    Strs values;
    G0_STEP(label, "_g3GetTrafoAtClass", _g3GetTrafoAtClass(nullptr, 0, pos, &values.p, mfail));
    Str reduced;
    G0_STEP(label, "x7GetTrafo3_4", x7GetTrafo3_4(nullptr, values.p, reduced.out(), mfail));
    // A position without a trafo places its model like its part.
    if (reduced.c() && *reduced.c()) {
      if (convert_string2matrix(reduced.c(), m.placement) == 0) {
        m.position = 1;
      } else {
        m.position = 2;
        m.refused = reduced.c();
      }
    }
  }
  lines.models.push_back(std::move(m));
  return 0;
}

PLTstatus readLines(const char* label, ObjectPtr part, Lines& lines, integer* mfail) {
  Obj wb;
  Objs models, positions;
  G0_STEP(label, "_ConstructItem", _ConstructItem("x0WkBnch", 0, "x0WkBnch", wb.out(), mfail));
  G0_STEP(label, "_g3GetRelatedModelsAtClass",
          _g3GetRelatedModelsAtClass(nullptr, 0, part, wb.p, nullptr, models.out(), positions.out(), 0, mfail));
  lines.obid = textOf(part, "OBID");
  lines.number = textOf(part, "PartNumber");
  string productBox = nullptr;  // the configuration's own text
  G0_CALL(label, "cfgGetValue", cfgGetValue("VYD_PRODUCT_BBOX", &productBox));
  if (productBox && std::strcmp(productBox, "ON") == 0) {
    Objs products;
    integer ignored = 0;
    _g3GetAllProductFilesAtClass(nullptr, 0, part, wb.p, products.out(), &ignored);
    if (products.size() == 1 && boxComplete(products.at(0))) {
      _InflateDisplayedNameAtClass(nullptr, 0, products.at(0), &ignored);
      lines.product = true;
      lines.productName = lineName(textOf(products.at(0), "DisplayedName"));
      lines.productBox = boxField(products.at(0));
    }
  }
  // Positions belong to the models only when there is one for each.
  const bool withPositions = positions.size() > 0 && positions.size() == models.size();
  for (int j = 0; j < models.size(); ++j)
    G0_STEP(label, "model", readModel(label, models.at(j), withPositions ? positions.at(j) : nullptr, withPositions,
                                      lines, mfail));
  lines.read = true;
  return 0;
}

PLTstatus readUses(const char* label, ObjectPtr part, std::vector<Use>& uses, integer* mfail) {
  Objs parts, rels;
  G0_STEP(label, "_g3GetPartsInAssembly",
          _g3GetPartsInAssembly("g0GenWB", 0, "g0GenWB", part, parts.out(), rels.out(), mfail));
  for (int i = 0; i < parts.size(); ++i) {
    ObjectPtr structure = nullptr;
    objGetObject(rels.at(i), "AssocRelationObj", &structure);
    Use u;
    u.obid = textOf(parts.at(i), "OBID");
    u.number = textOf(parts.at(i), "PartNumber");
    if (structure) {
      u.related = true;
      u.relObid = textOf(structure, "OBID");
      Strs index, trafos;
      Str unit;
      G0_STEP(label, "_x3GetTrafosAtClass",
              _x3GetTrafosAtClass(nullptr, 0, structure, &index.p, &trafos.p, unit.out(), mfail));
      u.unit = unit.c() ? unit.c() : "";
      for (int k = 0; k < trafos.size(); ++k) {
        Occurrence o;
        o.trafo = trafos.at(k) ? trafos.at(k) : "";
        u.trafos.push_back(std::move(o));
      }
      objCopy(parts.at(i), &u.part);
    }
    uses.push_back(std::move(u));
  }
  return 0;
}

bool onWay(std::string_view prtWay, const std::string& obid) {
  size_t at = 0;
  for (;;) {
    const size_t comma = prtWay.find(',', at);
    if (prtWay.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at) == obid) return true;
    if (comma == std::string_view::npos) return false;
    at = comma + 1;
  }
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// One occurrence's own placement from its trafo: none (an empty trafo) places it like its
// parent; a refused one too, with its protocol entry at every occurrence.
PLTstatus reduceTrafo(const char* label, const Use& u, Occurrence& o, integer* mfail) {
  if (blank(o.trafo)) return 0;
  Strs values;
  G0_STEP(label, "g7StringToTrafo", g7StringToTrafo(o.trafo.c_str(), &values.p, mfail));
  Str reduced;
  G0_STEP(label, "x7GetTrafo3_4", x7GetTrafo3_4(u.unit.empty() ? nullptr : u.unit.c_str(), values.p, reduced.out(),
                                                 mfail));
  if (convert_string2matrix(reduced.c(), o.own) == 0) {
    o.placed = 1;
  } else {
    o.placed = 2;
    o.refused = reduced.c() ? reduced.c() : "";
  }
  return 0;
}

PLTstatus occurrencePlacement(const char* label, const Use& u, Occurrence& o, double parent[3][4],
                              SetOfStrings prot, double out[3][4], integer* mfail) {
  if (!o.reduced) {
    G0_STEP(label, "reduceTrafo", reduceTrafo(label, u, o, mfail));
    o.reduced = true;
  }
  if (o.placed == 1) {
    mult_gis_matrix(parent, o.own, out);
  } else {
    std::memcpy(out, parent, sizeof(VYDPlacement));
    if (o.placed == 2 && !protocol(prot, "Bad matrix:" + u.number + "," + o.refused)) return refuseProtocol(mfail);
  }
  return 0;
}

Count ownLines(const Lines& lines) { return lines.models.size() + (lines.product ? 1 : 0); }

// What the walk below `here` would write and meet, counted without a line or a placement:
// each part is asked and counted once, a part on its own way down counted as the walk
// takes it (its lines, nothing below). `partAt` and `relationAt` are the lengths of the
// ways that reach it (-1: the empty relation way, whose first OBID takes no comma); a way
// that would pass its limit refuses the structure, which also keeps the count's depth
// within the limit.
PLTstatus tally(PartCache& here, ObjectPtr prtObj, long long partAt, long long relationAt, integer* mfail) {
  static const char label[] = "x7CreatePartEntry";
  if (!here.lines.read) G0_STEP(label, "readLines", readLines(label, prtObj, here.lines, mfail));
  if (!here.usesRead) {
    G0_STEP(label, "readUses", readUses(label, prtObj, here.uses, mfail));
    here.usesRead = true;
  }
  Tally& t = here.tally;
  t.open = true;
  t.lines = ownLines(here.lines);
  for (Use& u : here.uses) {
    if (!u.related || u.trafos.empty()) continue;
    if (!u.used) u.used = &gCache->parts[u.obid];
    const long long partStep = 1 + static_cast<long long>(u.obid.size());
    const long long relationStep = 1 + static_cast<long long>(u.relObid.size());
    if (partAt + partStep > kLongestWay || relationAt + relationStep > kLongestWay) return refuseWay(mfail);
    const Count n = u.trafos.size();
    const Tally& below = u.used->tally;
    if (below.open) {
      const Count own = ownLines(u.used->lines);
      t.lines = addCapped(t.lines, mulCapped(n, own));
      t.empty = addCapped(t.empty, own ? 0 : n);
      t.partWay = std::max(t.partWay, partStep);
      t.relationWay = std::max(t.relationWay, relationStep);
      continue;
    }
    if (!below.done) G0_STEP(label, "tally", tally(*u.used, u.part, partAt + partStep, relationAt + relationStep, mfail));
    if (partAt + partStep + below.partWay > kLongestWay || relationAt + relationStep + below.relationWay > kLongestWay)
      return refuseWay(mfail);
    t.lines = addCapped(t.lines, mulCapped(n, below.lines));
    t.empty = addCapped(t.empty, mulCapped(n, addCapped(ownLines(u.used->lines) ? 0 : 1, below.empty)));
    t.partWay = std::max(t.partWay, partStep + below.partWay);
    t.relationWay = std::max(t.relationWay, relationStep + below.relationWay);
  }
  t.open = false;
  t.done = true;
  return 0;
}

// The values a placement's matrix string reads back as.
void readBack(double in[3][4], double out[3][4]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = asWritten(in[r][c]);
}

// The lines of one part. With `matrixStr` the lines carry that string and `at` holds what it
// was read as (null: it was refused); without it, `at` is the part's placement, its string
// is written only when a line needs it, and the lines are placed by the values that string
// reads back as. So the placement stays in numbers on its way down, the text byte for byte
// what the string's round trip would give.
PLTstatus linesOfPart(SetOfStrings protSet, int* objCount, Lines& lines, ObjectPtr prtObj, const char* prtWay,
                      const char* matrixStr, double (*at)[4], const char* way, SetOfStrings exportLines,
                      integer* mfail) {
  static const char label[] = "x7CreateLinesForPart";
  *mfail = 0;
  if (!lines.read) G0_STEP(label, "readLines", readLines(label, prtObj, lines, mfail));
  if (!at && !protocol(protSet, "Bad matrix:" + lines.number + "," + (matrixStr ? matrixStr : "")))
    return refuseProtocol(mfail);
  if (lines.models.empty() && !lines.product) return 0;
  VYDPlacement written;
  double(*placed)[4] = at;
  LineTexts& t = gCache->texts;
  if (!matrixStr) {
    readBack(at, written);
    placed = written;
    t.partPlacement.clear();
    appendMatrix(t.partPlacement, at);
  }
  const std::string_view partString = matrixStr ? std::string_view(matrixStr) : std::string_view(t.partPlacement);
  t.tail.assign(1, ';');
  t.tail += prtWay ? prtWay : "";
  t.tail += ';';
  t.tail += way ? way : "";
  auto write = [&](std::string_view name, std::string_view partObid, std::string_view modelObid,
                   std::string_view placement, std::string_view box) -> PLTstatus {
    // A structure that holds itself may walk further than it was counted.
    if (*objCount >= gCache->budget) return refuseModels(static_cast<Count>(*objCount) + 1, mfail);
    std::string& line = t.line;
    char digits[16];
    const auto counted = std::to_chars(digits, digits + sizeof digits, *objCount);
    line.assign(1, '{');
    line.append(digits, counted.ptr);
    line += "};";
    for (std::string_view f : {name, partObid, modelObid, placement}) {
      line += f;
      line += ';';
    }
    line += box;
    line += t.tail;
    G0_STEP(label, "emit", emit(line, exportLines, mfail));
    ++*objCount;
    t.entry.assign("Record created for ");
    t.entry += lines.number;
    t.entry += ',';
    t.entry += name;
    return protocol(protSet, t.entry) ? 0 : refuseProtocol(mfail);
  };
  if (lines.product) G0_STEP(label, "product line", write(lines.productName, "", "", partString, lines.productBox));
  for (ModelLine& m : lines.models) {
    if (m.position == 2 && !protocol(protSet, "Bad posObj matrix:" + lines.number + "," + m.refused))
      return refuseProtocol(mfail);
    if (m.position == 1 && placed) {
      VYDPlacement modelAt;
      mult_gis_matrix(placed, m.placement, modelAt);
      t.modelPlacement.clear();
      appendMatrix(t.modelPlacement, modelAt);
      G0_STEP(label, "model line", write(m.name, lines.obid, m.obid, t.modelPlacement, m.box));
    } else {
      G0_STEP(label, "model line", write(m.name, lines.obid, m.obid, partString, m.box));
    }
  }
  return 0;
}

// The walk below one part, its entry in the export's cache at hand: the lines of each
// occurrence of each used part and, unless that part is on its own way, the walk below it.
PLTstatus partEntry(SetOfStrings protSet, int* objCount, int level, PartCache& here, ObjectPtr prtObj,
                    const char* prtWay, double matrix_a[3][4], const char* way, SetOfStrings exportLines,
                    integer* mfail) {
  static const char label[] = "x7CreatePartEntry";
  *mfail = 0;
  if (!here.usesRead) {
    G0_STEP(label, "readUses", readUses(label, prtObj, here.uses, mfail));
    here.usesRead = true;
  }
  if (here.uses.empty()) return 0;
  const std::string_view partWay = prtWay ? prtWay : "", relWay = way ? way : "";
  struct Deeper {
    size_t depth = gCache->depth++;
    ~Deeper() { --gCache->depth; }
  } deeper;
  if (gCache->ways.size() <= deeper.depth) gCache->ways.resize(deeper.depth + 1);
  std::string& newWay = gCache->ways[deeper.depth].part;
  std::string& newRelWay = gCache->ways[deeper.depth].relation;
  // The map grows below, but its entries stay where they are.
  for (Use& u : here.uses) {
    if (!u.related) continue;
    if (!u.used) u.used = &gCache->parts[u.obid];
    newWay.assign(partWay);
    newWay += ',';
    newWay += u.obid;
    newRelWay.assign(relWay);
    if (!relWay.empty()) newRelWay += ',';
    newRelWay += u.relObid;
    if (!u.trafos.empty() && (newWay.size() > kLongestWay || newRelWay.size() > kLongestWay))
      return refuseWay(mfail);
    const bool ownWay = onWay(partWay, u.obid);
    for (Occurrence& o : u.trafos) {
      VYDPlacement at;
      G0_STEP(label, "occurrencePlacement", occurrencePlacement(label, u, o, matrix_a, protSet, at, mfail));
      G0_STEP(label, "x7CreateLinesForPart",
              linesOfPart(protSet, objCount, u.used->lines, u.part, newWay.c_str(), nullptr, at, newRelWay.c_str(),
                          exportLines, mfail));
      // A structure that holds itself may walk further than it was counted.
      if (ownLines(u.used->lines) == 0 && ++gCache->empty > gCache->walkBudget)
        return refuseOccurrences(static_cast<Count>(gCache->empty), mfail);
      // A part already on the way down would be walked without end.
      if (ownWay) {
        feput_trace(label, "%s is on its own way: not descended again", u.number.c_str());
        continue;
      }
      G0_STEP(label, "x7CreatePartEntry",
              partEntry(protSet, objCount, level + 1, *u.used, u.part, newWay.c_str(), at, newRelWay.c_str(),
                        exportLines, mfail));
    }
  }
  return 0;
}

}  // namespace

extern "C" {

// ---- placement matrices --------------------------------------------------------------

// The list is read once, element after element; a 13th element or a syntax error anywhere
// refuses it as a list of other than 12 elements does.
int convert_string2matrix(const char* matrix_str, double matrix_array[3][4]) {
  if (!matrix_str) return -1;
  double values[12];
  std::string element;
  sysStrListElement el{};
  int pos = 0;
  for (int k = 0;; ++k) {
    if (!sys_strlist_find_element(matrix_str, pos, &el)) return -1;
    if (el.none) {
      if (k != 12) return -1;
      break;
    }
    if (k == 12) return -1;
    element.assign(matrix_str + el.start, static_cast<size_t>(el.length));
    x7ReadDmuNumber(element.c_str(), &values[k]);
    pos = el.next;
  }
  return convert_array2matrix(values, 12, matrix_array);
}

char* convert_matrix2string(double matrix_array[3][4]) {
  return sys_string_dup(matrixString(matrix_array).c_str());
}

int convert_array2matrix(const double* array, int array_cnt, double matrix[3][4]) {
  for (int k = 0; k < array_cnt && k < 12; ++k) matrix[k % 3][k / 3] = array[k];
  return array_cnt == 12 ? 0 : -1;
}

void identity_matrix(double mx[3][4]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) mx[r][c] = r == c ? 1 : 0;
}

void mult_3x3_matrix(double matrix1[3][4], double matrix2[3][4], double matrix_res[3][4]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += matrix1[r][k] * matrix2[k][c];
      matrix_res[r][c] = s;
    }
}

void mult_matrix_vector(double matrix[3][4], const double vector[3], double vector_res[3]) {
  for (int r = 0; r < 3; ++r)
    vector_res[r] = matrix[r][0] * vector[0] + matrix[r][1] * vector[1] + matrix[r][2] * vector[2] + matrix[r][3];
}

void get_matrix_translation(double matrix[3][4], double vec[3]) {
  for (int r = 0; r < 3; ++r) vec[r] = matrix[r][3];
}

void set_matrix_translation(double matrix[3][4], const double vec[3]) {
  for (int r = 0; r < 3; ++r) matrix[r][3] = vec[r];
}

double skalarproduct_vec(const double vec_a[3], const double vec_b[3]) {
  return vec_a[0] * vec_b[0] + vec_a[1] * vec_b[1] + vec_a[2] * vec_b[2];
}

void add_vector(const double vec_a[3], const double vec_b[3], double vec_res[3]) {
  for (int i = 0; i < 3; ++i) vec_res[i] = vec_a[i] + vec_b[i];
}

void mult_gis_matrix(double matrix_a[3][4], double matrix_b[3][4], double matrix_res[3][4]) {
  double t[3], moved[3];
  mult_3x3_matrix(matrix_a, matrix_b, matrix_res);
  get_matrix_translation(matrix_b, t);
  mult_matrix_vector(matrix_a, t, moved);
  set_matrix_translation(matrix_res, moved);
}

PLTstatus x7GetTrafo3_4(const char* unitStr, SetOfStrings tMatrix, string* matrixStr, integer* mfail) {
  *mfail = 0;
  const bool scaled = unitStr && *unitStr && std::strcmp(unitStr, "1.0") != 0;
  double factor = 0;
  if (scaled) x7ReadDmuNumber(unitStr, &factor);
  std::string list;
  for (int i = 0; i < low_set_size(tMatrix); ++i) {
    if (i % 4 == 3) continue;
    const char* v = low_set_get_str(tMatrix, i);
    if (i >= 12 && i <= 14 && scaled) {
      double value = 0;
      x7ReadDmuNumber(v, &value);
      appendElement(list, number(factor * value));
    } else {
      appendElement(list, v ? v : "");
    }
  }
  *matrixStr = nlsStrDup(list.c_str());
  return 0;
}

// ---- the walk --------------------------------------------------------------------------

PLTstatus x7CreateLinesForPart(SetOfStrings protSet, int* objCount, int level, ObjectPtr prtObj, const char* prtWay,
                               const char* matrixStr, const char* way, SetOfStrings exportLines, integer* mfail) {
  (void)level;
  CacheScope scope;
  VYDPlacement own;
  const bool placed = convert_string2matrix(matrixStr, own) == 0;
  return linesOfPart(protSet, objCount, gCache->parts[textOf(prtObj, "OBID")].lines, prtObj, prtWay,
                     matrixStr ? matrixStr : "", placed ? own : nullptr, way, exportLines, mfail);
}

PLTstatus x7CreatePartEntry(SetOfStrings protSet, int* objCount, int level, ObjectPtr prtObj, const char* prtWay,
                            const char* relObid, double matrix_a[3][4], const char* way, SetOfStrings exportLines,
                            integer* mfail) {
  (void)relObid;
  *mfail = 0;
  CacheScope scope;
  return partEntry(protSet, objCount, level, gCache->parts[textOf(prtObj, "OBID")], prtObj, prtWay, matrix_a, way,
                   exportLines, mfail);
}

}  // extern "C"

namespace {

// ---- where the files may go ----------------------------------------------------------

constexpr integer kDirectory = 0x4000;

// The file-type bits of what stands under `path`, a link to an entry not followed; 0 for
// nothing, and for a link to nothing.
integer entryType(const char* host, const char* user, const std::string& path) {
  integer type = 0;
  return osGetFileType(host, user, path.c_str(), &type) == 0 ? type : 0;
}

// Whether `dir` is written as an absolute path of the host, by its names alone, as the
// platform reads a path of the host for every account alike: "/..." (on a host that
// declares no OS type too), or on a "WINDOWS" host a drive letter, ":" and "\\" or "/"; no
// control character; no ".." that climbs above the host's root (a WINDOWS host's drive is
// the first name below it). An undeclared host has no path. The form is no account's
// secret: it is told to every user, whether the machine knows the user or not, and whether
// the server may act for the account or not.
bool writtenAsHostsAbsolute(const char* host, const std::string& dir) {
  string expanded = nullptr;  // only the host's format is asked for
  integer format = -1;
  const PLTstatus st = osExpandPath(host, nullptr, dir.c_str(), &expanded, &format);
  nlsStrFree(expanded);
  if (st || dir.empty()) return false;
  for (const char c : dir)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  const bool windows = format == PLT_PATH_WINDOWS;
  if (windows ? !(dir.size() >= 3 && std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':' &&
                  (dir[2] == '\\' || dir[2] == '/'))
              : dir[0] != '/')
    return false;
  int depth = 0;  // the names below the root the path has reached
  for (size_t i = 0; i <= dir.size();) {
    const size_t end = std::min(dir.find_first_of(windows ? "/\\" : "/", i), dir.size());
    const std::string_view name = std::string_view(dir).substr(i, end - i);
    i = end + 1;
    if (name == "..") {
      if (depth == 0) return false;
      --depth;
    } else if (!name.empty() && name != ".") {
      ++depth;
    }
  }
  return true;
}

// Whether the DMU location `dir` is no absolute path of the host for `user`: not written as
// one, or leaving the host's file system as the user's walk finds it (osCheckLocal), which is
// told only where that check could be made for the user. A server that may not act for the
// account, or that ran out of descriptors, answers 50; a user the machine does not know
// answers 10, as a path that leaves the host does. The host's root ("/", or on a WINDOWS host
// "D:\\..", the drive's directory and back) is left by no walk: asked for the user, it
// answers 0 only where the check of the location could be made, so that a 10 of the location
// then tells that it leaves the host. Elsewhere the form alone is told: such a user is told
// the user's own fit, or the write's own refusal.
bool notHostsAbsolute(const char* host, const char* user, const std::string& dir) {
  if (!writtenAsHostsAbsolute(host, dir)) return true;
  integer valid = 0;
  if (osCheckLocal(host, user, dir.c_str(), &valid) != PLT_ERR_ARG) return false;  // 0, or no check (50)
  const std::string root = dir[0] == '/' ? "/" : dir.substr(0, 3) + "..";
  return osCheckLocal(host, user, root.c_str(), &valid) == 0;
}

// Why the file of `t` with `suffix` could not be written (`why`, the transfer status of
// its temporary `temporary`), shown with the file: mfail 1001.
PLTstatus showUnwritable(const Target& t, const char* suffix, const std::string& temporary, const char* user,
                         ftStatus_t why, integer* mfail) {
  const std::string file = fileOf(t, suffix);
  const char* host = t.host.c_str();
  const char* id = "32Neighbour047";  // the write itself failed
  integer code = 0;
  if (notHostsAbsolute(host, user, t.dir)) {
    id = "32Neighbour042";
  } else if (t.sep.find_first_of("/\\") != std::string::npos) {
    id = "32Neighbour058";  // the separator brought it in: the other parts are refused such names
  } else if (t.base.find_first_of("/\\") != std::string::npos) {
    id = "32Neighbour053";  // no other part brings such a name in, as each is refused them
  } else if (t.base.size() + std::strlen(suffix) > kLongestName) {
    id = "32Neighbour046";
  } else if (osAccess(host, user, t.dir.c_str(), PLT_OS_EXISTS, &code), code == 2) {
    id = "32Neighbour043";  // a directory of the machine is not one of the host unless it lies below its root
  } else if (why == kNoTemporary) {
    id = "32Neighbour059";  // the directory takes files: every name drawn for the temporary was taken
  } else if (why == FT_TEMP_MOVED) {
    // The temporary is no longer the export's: someone else's entry under its name (a link
    // to nothing among them), or none (removed, or the location's directory moved away
    // with it).
    id = (osCheckCreate(host, user, temporary.c_str(), &code), code == 17) ? "32Neighbour055" : "32Neighbour056";
  } else if (why == 21 && entryType(host, user, temporary) == kDirectory) {
    // A make answers no directory under the temporary's name (it passes one by a fresh
    // name): this is for a call that still answers one there, and removes none.
    id = "32Neighbour057";
  } else if (why == 13 || (osCheckCreate(host, user, temporary.c_str(), &code), code == 13)) {
    id = "32Neighbour044";
  }
  *mfail = kFailed;
  NVSET p = nullptr;
  dlow_nvs_set(&p, "FILE", file.c_str());
  dlow_nvs_set(&p, "WHAT", std::strcmp(suffix, ".dmu") == 0 ? "DMU file" : "protocol");
  dlow_nvs_set(&p, "DIR", t.dir.c_str());
  dlow_nvs_set(&p, "USER", user);
  dlow_nvs_set(&p, "HOST", host);
  dlow_nvs_set(&p, "LIMIT", std::to_string(kLongestName).c_str());
  dlow_nvs_set(&p, "TEMP", temporary.c_str());
  if (std::strcmp(id, "32Neighbour058") == 0) dlow_nvs_set(&p, "SEP", t.sep.c_str());
  string local = nullptr;  // the directory as this machine names it
  if (osLocalPath(host, user, t.dir.c_str(), &local) == 0 && local) dlow_nvs_set(&p, "LOCAL", local);
  nlsStrFree(local);
  const PLTstatus st = uiShowText(id, p, 0, *mfail, x0wb::kUnit, "x3CreateDmuData", __LINE__);
  dlow_nvs_destroy(&p);
  return st;
}

// The accounts the location's files are written as: its own and its owner's.
void accountsOf(ObjectPtr loc, std::vector<std::string>& users) {
  integer own = 0;
  Str user;
  if (x7GetUsrName(loc, user.out(), &own) == 0 && own == 0 && user.c()) users.push_back(user.c());
  Obj owner;
  integer found = 0;
  const std::string name = textOf(loc, "OwnerName");
  if (!name.empty() &&
      _FindOwnerObject("Owner", 0, "Owner", nullptr, name.c_str(), owner.out(), &found, &own) == 0 && own == 0 &&
      owner.p)
    users.push_back(textOf(owner.p, "UsrName"));
}

// Whether both paths, host and user name the files of this part revision in `loc`.
bool fitsLocation(ObjectPtr loc, const std::string& base, const std::string& sep, const char* filePath,
                  const char* protPath, const char* host, const char* user, Target* target) {
  integer mfail = 0;
  if (_InflateAllDynamicAttrsAtClass(nullptr, 0, loc, &mfail) || mfail) return false;
  const std::string dir = textOf(loc, "FullPath"), locHost = textOf(loc, "HostName");
  const auto misfit = [&](const char* id) {
    target->misfit = id;
    target->misfitDir = dir;
    target->misfitHost = locHost;
    return false;
  };
  if (dir.empty()) return misfit("32Neighbour052");
  if (locHost != host) return misfit("32Neighbour048");
  // A relative directory would be taken from wherever the host's paths begin. A user the
  // check of the walk cannot be made for is told the user's own fit next.
  if (notHostsAbsolute(host, user, dir)) return misfit("32Neighbour042");
  std::vector<std::string> users;
  accountsOf(loc, users);
  bool userFits = false;
  for (const std::string& u : users) userFits = userFits || (!u.empty() && u == user);
  if (!userFits) return misfit("32Neighbour049");
  const std::string psep = dir.rfind('/', 0) == 0 ? "/" : "\\";
  const std::string stem = dir + psep + base;
  const std::string file = filePath, prot = protPath;
  if (file.size() < stem.size() + 4 || file.compare(0, stem.size(), stem) != 0 ||
      file.compare(file.size() - 4, 4, ".dmu") != 0)
    return misfit("32Neighbour051");
  std::string fileBase = file.substr(dir.size() + psep.size(), file.size() - 4 - dir.size() - psep.size());
  if (fileBase != base) {
    // Only a context may follow the revision, and it may not lead anywhere else.
    const std::string rest = fileBase.substr(base.size());
    if (rest.compare(0, sep.size(), sep) != 0) return misfit("32Neighbour051");
    const std::string ctx = rest.substr(sep.size());
    if (ctx.empty() || !x7IsDmuNamePart(ctx.c_str(), nullptr)) return misfit("32Neighbour051");
  }
  if (prot != dir + psep + fileBase + ".rpt") return misfit("32Neighbour051");
  *target = Target{dir, locHost, psep, fileBase, sep, nullptr, "", ""};
  return true;
}

PLTstatus findTarget(const std::string& base, const std::string& sep, const char* filePath, const char* protPath,
                     const char* host, const char* user, Target* target, bool* found) {
  *found = false;
  string useWl = nullptr, vault = nullptr;  // the configuration's own texts
  PLTstatus dstat = cfgGetValue("VYD_DMU_USE_WORKLOC", &useWl);
  if (dstat) return dstat;
  if (useWl && std::strcmp(useWl, "ON") == 0) {
    Obj loc;
    integer mfail = 0;
    if ((dstat = x7GetDmuLocation(loc.out(), &mfail))) return dstat;
    if (mfail == 0 && loc.p) *found = fitsLocation(loc.p, base, sep, filePath, protPath, host, user, target);
    if (*found) return 0;
  }
  if ((dstat = cfgGetValue("VYD_DMU_VAULT_LOC", &vault))) return dstat;
  if (!vault || !*vault) return 0;
  SqlPtr select = nullptr;
  Objs dirs;
  integer mfail = 0;
  dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "OwnerDirName", vault);
  if (dstat == 0) dstat = _QueryWhere("VaultDir", 0, "VaultDir", select, dirs.out(), &mfail);
  oiSqlDispose(&select);
  if (dstat == 0 && mfail == 0 && dirs.size() == 1)
    *found = fitsLocation(dirs.at(0), base, sep, filePath, protPath, host, user, target);
  return dstat;
}

// The protocol's entries into its temporary.
bool writeProtocol(TempFile& file, SetOfStrings protSet) {
  for (int i = 0, n = low_set_size(protSet); i < n; ++i) {
    const char* e = low_set_get_str(protSet, i);
    if (!file.add(e ? e : "")) return false;
  }
  return file.flush();
}

// A walk that wrote no line: no file, the user told so.
PLTstatus noLines(SetOfStrings protSet, integer* mfail) {
  x7AddProtFileEntry(protSet, const_cast<string>("No Boundingbox found - No DMU File created!"));
  *mfail = kFailed;
  return uiShowText("32Neighbour035", nullptr, 0, *mfail, x0wb::kUnit, "x3CreateDmuData", __LINE__);
}

// The entries from `from` on taken out of the protocol again.
void takeBack(SetOfStrings protSet, int from) {
  for (int i = low_set_size(protSet) - 1; i >= from; --i) nlsStrFree(static_cast<string>(low_set_remove(protSet, i)));
}

// The walk from the root into the DMU file's temporary, counted first. A structure too
// large for one file, or whose ways would pass their limits, is refused before anything is
// written; a walk refused or failed half-way removes the temporary it began. A refusal
// takes its entries out of the protocol again: they tell of lines that are not written.
PLTstatus exportStructure(ObjectPtr root, TempFile& file, SetOfStrings protSet, SetOfStrings exportLines,
                          integer* mfail) {
  const char* label = kLabel;
  ExportCache& c = *gCache;
  const int entries = low_set_size(protSet);
  for (int i = 0; i < entries; ++i) {
    const char* e = low_set_get_str(protSet, i);
    c.protocolBytes += static_cast<long long>(e ? std::strlen(e) : 0) + 1;
  }
  if (c.protocolBytes > kProtocolLimit) return refuseProtocol(mfail);
  const std::string rootObid = textOf(root, "OBID");
  const long long rootWay = static_cast<long long>(rootObid.size());
  if (rootWay > kLongestWay) return refuseWay(mfail);
  const Tally& all = c.parts[rootObid].tally;
  G0_STEP(label, "tally", tally(c.parts[rootObid], root, rootWay, -1, mfail));
  if (all.lines == 0 && all.empty > static_cast<Count>(c.walkBudget)) return noLines(protSet, mfail);
  if (all.lines > static_cast<Count>(c.budget)) return refuseModels(all.lines, mfail);
  if (all.empty > static_cast<Count>(c.walkBudget)) return refuseOccurrences(all.empty, mfail);
  LineSink sink(file);
  c.sink = &sink;
  VYDPlacement identity;
  identity_matrix(identity);
  const std::string identityString = matrixString(identity);
  int count = 0;
  PLTstatus dstat = x7CreateLinesForPart(protSet, &count, 0, root, rootObid.c_str(), identityString.c_str(), "",
                                         exportLines, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = x7CreatePartEntry(protSet, &count, 0, root, rootObid.c_str(), "", identity, "", exportLines, mfail);
  c.sink = nullptr;
  if (dstat == 0 && *mfail == 0 && sink.lines() == 0) return noLines(protSet, mfail);
  if (dstat == 0 && *mfail == 0 && !file.flush()) dstat = file.showWhy(mfail);
  if (dstat || *mfail) {
    file.drop();
    if (c.refused) takeBack(protSet, entries);
  }
  return dstat;
}

// Both files put into place, their temporaries written: the DMU file (none: the part was
// not found, and a former DMU file stays as it is), then the protocol. A DMU file that
// cannot be put into place leaves both former files, and its protocol goes back without
// the closing entry, as after a walk that failed; a protocol that cannot be put into
// place after the DMU file was is told as such.
PLTstatus putIntoPlace(const Target& target, TempFile* dmu, SetOfStrings protSet, const char* user,
                       integer* mfail) {
  const int closing = low_set_size(protSet);
  protocol(protSet, kClosing);
  TempFile rpt(target, ".rpt", user);
  if (!writeProtocol(rpt, protSet)) {
    if (dmu) dmu->drop();
    return rpt.showWhy(mfail);
  }
  if (dmu && !dmu->rename()) {
    takeBack(protSet, closing);
    rpt.drop();
    return dmu->showWhy(mfail);
  }
  if (rpt.rename()) return 0;
  G0_CALL(kLabel, "showUnwritable", rpt.showWhy(mfail));
  if (!dmu) return 0;
  NVSET p = nullptr;
  dlow_nvs_set(&p, "FILE", fileOf(target, ".dmu").c_str());
  dlow_nvs_set(&p, "PROTOCOL", fileOf(target, ".rpt").c_str());
  const PLTstatus st = uiShowText("32Neighbour054", p, 0, *mfail, x0wb::kUnit, "x3CreateDmuData", __LINE__);
  dlow_nvs_destroy(&p);
  return st;
}

PLTstatus createDmuData(const char* partNumber, const char* revision, const char* filePath, const char* protPath,
                        const char* dHost, const char* dUser, SetOfStrings protSet, integer* mfail) {
  const char* label = kLabel;
  const x7::ProtStampScope stamps;
  string sepValue = nullptr;  // the configuration's own text
  G0_CALL(label, "cfgGetValue", cfgGetValue("VYD_DMU_FILENAME_SEP", &sepValue));
  const std::string sep = sepValue && *sepValue ? sepValue : "_";
  for (const auto& [part, what] : {std::pair{partNumber, "part number"}, {revision, "revision"}})
    if (const char* refusal = x7DmuNameRefusal(part, sep.c_str())) {
      *mfail = kFailed;
      G0_CALL(label, "x7ShowDmuNameRefusal",
              x7ShowDmuNameRefusal(refusal, what, sep.c_str(), 0, *mfail, x0wb::kUnit, "x3CreateDmuData", __LINE__));
      return 0;
    }
  Target target;
  bool inLocation = false;
  G0_CALL(label, "findTarget",
          findTarget(std::string(partNumber) + sep + revision, sep, filePath, protPath, dHost, dUser, &target,
                     &inLocation));
  if (!inLocation) {
    // A location that was found but does not take the files says why; none found, the
    // files may go nowhere.
    *mfail = kFailed;
    NVSET p = nullptr;
    dlow_nvs_set(&p, "FILE", filePath);
    dlow_nvs_set(&p, "WHAT", "DMU file");
    dlow_nvs_set(&p, "USER", dUser);
    dlow_nvs_set(&p, "HOST", dHost);
    if (target.misfit) {
      dlow_nvs_set(&p, "PROTOCOL", protPath);
      dlow_nvs_set(&p, "DIR", target.misfitDir.c_str());
      dlow_nvs_set(&p, "LOCHOST", target.misfitHost.c_str());
    }
    const PLTstatus st = uiShowText(target.misfit ? target.misfit : "93PdmSessn010", p, 0, *mfail, x0wb::kUnit,
                                    "x3CreateDmuData", __LINE__);
    dlow_nvs_destroy(&p);
    return st;
  }
  SqlPtr select = nullptr;
  Objs parts;
  PLTstatus dstat = oiSqlCreateSelect(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "PartNumber", partNumber);
  if (dstat == 0) dstat = oiSqlWhereAND(&select);
  if (dstat == 0) dstat = oiSqlWhereEQ(&select, "Revision", revision);
  if (dstat == 0) dstat = _QueryDbObject("Part", 0, "Part", select, 10000, 0, 1, parts.out(), mfail);
  oiSqlDispose(&select);
  if (dstat || *mfail) return dstat;
  Strs exportLines;
  exportLines.p = low_set_create_str(64);
  if (parts.size() == 0) {
    protocol(protSet, std::string("Part:") + partNumber + "," + revision + " not existent");
    return putIntoPlace(target, nullptr, protSet, dUser, mfail);
  }
  TempFile dmu(target, ".dmu", dUser);
  ExportCache cache;
  gCache = &cache;
  dstat = exportStructure(parts.at(parts.size() - 1), dmu, protSet, exportLines.p, mfail);
  gCache = nullptr;
  if (dstat || *mfail) return dstat;
  return putIntoPlace(target, &dmu, protSet, dUser, mfail);
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3CreateDmuData(PLTconstString className, PLTconstString partNumber,
                                                PLTconstString revision, PLTconstString filePath,
                                                PLTconstString protPath, PLTconstString dHost, PLTconstString dUser,
                                                SetOfStrings protSet, integer* mfail) {
  PLTstatus dstat = Args("vydx0WkBnchx3CreateDmuData", x0wb::kUnit)
                        .need(className, "className")
                        .need(partNumber, "partNumber")
                        .need(revision, "revision")
                        .need(filePath, "filePath")
                        .need(protPath, "protPath")
                        .need(dHost, "dHost")
                        .need(dUser, "dUser")
                        .need(protSet, "protSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  dstat = createDmuData(partNumber, revision, filePath, protPath, dHost, dUser, protSet, mfail);
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(vydx0WkBnchx3CreateDmuData)

void x0wbdmu::setBatchHook(BatchHook hook, void* data) {
  gBatchHook = hook;
  gBatchHookData = data;
}

void x0wbdmu::setFreshHook(FreshHook hook, void* data) {
  gFreshHook = hook;
  gFreshHookData = data;
}
