// Headless user interface: texts are rendered from the catalogue messages.cat of the schema
// directory ("ID = text" lines, inserts written {name}) and recorded in the home's journal
// with the session, so that what a user would have seen can be read back.
#include "plt/ui.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "internal.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/set.h"

namespace plt {
// While true, uiShowText also prints each text it has recorded to stderr; the other functions here
// do not read it.
bool gEchoTexts = false;
}

namespace {

using plt::orEmpty;

// The platform's own catalogue entry for a fatal error, and the sentence it stands for in
// a home whose catalogue lacks it.
const char kFatalText[] = "00PLTfatal";
// The names in braces must match the inserts uiShowFatalError sets: render leaves a name it does
// not find in the sentence, braces included.
const char kFatalFallback[] = "Internal error {STATUS} in {FUNCTION} ({ARGUMENT}): the step was not carried out.";

// The text with every {name} of the inserts replaced; unknown names stay as written.
std::string render(const std::string& text, NVSET params) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // Without a closing brace the rest is plain text. After an unknown name only the "{" is copied
    // and the scan goes on behind it, so with P=7 the text "{a{P}" becomes "{a7".
    size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
    if (close != std::string::npos) {
      std::string name = text.substr(i + 1, close - i - 1);
      string v = nullptr;
      if (dlow_nvs_get(params, name.c_str(), &v) == 0 && v) {
        // The value goes straight to the output and is not scanned again, so braces inside a value
        // stay as they are.
        out += v;
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

// One NAME=VALUE line per insert, in index order, with no newline after the last; this is the form
// kept in the journal's inserts column.
std::string insertsText(NVSET params) {
  std::string out;
  for (int i = 0; i < dlow_nvs_size(params); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(params, i, &n, &v);
    if (i) out += '\n';
    out += orEmpty(n) + "=" + orEmpty(v);
  }
  return out;
}

// Writes *text only on success. A missing id is refused before the home is looked at, so
// PLT_ERR_NOTEXT means just that the loaded catalogue lacks the id.
PLTstatus lookupText(PLTconstString id, NVSET params, std::string* text) {
  plt::Home* h = plt::home();
  if (!id) return PLT_ERR_ARG;
  if (!h) return PLT_ERR_NOTFOUND;
  auto it = h->catalogue.find(id);
  if (it == h->catalogue.end()) return PLT_ERR_NOTEXT;
  *text = render(it->second, params);
  return 0;
}

// The single way into ui_texts. It needs a home with an open journal and a current session, and
// otherwise changes nothing.
PLTstatus record(const char* id, const std::string& inserts, int kind, integer mfail, const char* unit,
                 const char* function, int line, const std::string& text) {
  plt::Home* h = plt::home();
  plt::Session* s = plt::currentSession();
  if (!h || !h->journal || !s) return PLT_ERR_NOTFOUND;
  // The session is updated before the journal is written, so uiGetLastText and uiShownTextCount
  // reflect this text even when the insert then fails.
  s->lastText = text;
  s->hasLastText = true;
  ++s->shownTexts;
  plt::Stmt q = plt::cachedStmt(h->journal,
                                "INSERT INTO ui_texts(session, id, inserts, kind, mfail, unit, function, line, text)"
                                " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  if (!q) return PLT_ERR_DB;
  sqlite3_stmt* st = q.get();
  sqlite3_bind_text(st, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
  // The id, unit and function are bound only when given: SQLite takes an unbound parameter as
  // NULL, which keeps "none" apart from an empty text.
  if (id) sqlite3_bind_text(st, 2, id, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 3, inserts.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 4, kind);
  sqlite3_bind_int(st, 5, mfail);
  if (unit) sqlite3_bind_text(st, 6, unit, -1, SQLITE_TRANSIENT);
  if (function) sqlite3_bind_text(st, 7, function, -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 8, line);
  sqlite3_bind_text(st, 9, text.c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(st) == SQLITE_DONE ? 0 : PLT_ERR_DB;
}

// SQLite's column text is valid only until the statement is stepped or finalized, so it is copied
// before either happens; the caller owns the copy.
string dupColumn(sqlite3_stmt* st, int col) {
  return nlsStrDup(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
}

}  // namespace

namespace plt {

// Starts from an empty catalogue. A file that cannot be opened leaves it empty, and a line without
// "=" ends the reading with the entries before it kept.
PLTstatus readCatalogue(Home& h) {
  h.catalogue.clear();
  std::ifstream in(h.schemaDir + "/messages.cat");
  if (!in) return PLT_ERR_IO;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == '#') continue;
    // The first "=" divides the line, so the text may contain further ones.
    size_t eq = line.find('=');
    if (eq == std::string::npos) return PLT_ERR_ARG;
    // Blanks around the id are cut: in "  A1 = Hello" b is 2, eq is 5 and the last nonblank before
    // it is at 3, so two characters, "A1", are taken.
    std::string id = line.substr(b, line.find_last_not_of(" \t", eq - 1) - b + 1);
    size_t t = line.find_first_not_of(" \t", eq + 1);
    // A repeated id takes the later text. Nothing after the "=" makes an entry with an empty text,
    // which is found like any other; blanks at the line's end stay.
    h.catalogue[id] = t == std::string::npos ? "" : line.substr(t);
  }
  return 0;
}

}  // namespace plt

extern "C" {

PLTstatus uiShowFatalError(PLTstatus status, PLTconstString text, PLTconstString function, int line) {
  std::string t = orEmpty(text);
  // Without a home there is neither catalogue nor journal, so stderr is the only place left for
  // the message.
  if (!plt::home()) {
    std::fprintf(stderr, "fatal %d: %s (%s:%d)\n", status, t.c_str(), orEmpty(function).c_str(), line);
    return status;
  }
  // The user reads a sentence, never the bare argument or unit name the caller passes:
  // a handler that hands the last shown text on to the CAD side hands on this sentence.
  NVSET params = nullptr;
  dlow_nvs_set(&params, "STATUS", std::to_string(status).c_str());
  dlow_nvs_set(&params, "FUNCTION", orEmpty(function).c_str());
  dlow_nvs_set(&params, "ARGUMENT", t.c_str());
  std::string sentence;
  // Any failure of the lookup, not only a missing entry, leads to the built-in sentence.
  if (lookupText(kFatalText, params, &sentence) != 0) sentence = render(kFatalFallback, params);
  // The row has no id, even when the catalogue supplied the sentence, and holds the status in
  // mfail. A failed insert is ignored: the caller gets its own status back either way.
  record(nullptr, insertsText(params), PLT_UI_FATAL, status, nullptr, function, line, sentence);
  dlow_nvs_destroy(&params);
  return status;
}

PLTstatus uiShowText(PLTconstString id, NVSET params, int kind, integer mfail, PLTconstString unit,
                     PLTconstString function, int line) {
  std::string text;
  PLTstatus st = lookupText(id, params, &text);
  // A text that cannot be looked up is not recorded: it leaves no row, and the last text and the
  // count stay as they were.
  if (st == 0) st = record(id, insertsText(params), kind, mfail, unit, function, line, text);
  // The id cannot be null here, since lookupText has refused a null one.
  if (st == 0 && plt::gEchoTexts) std::fprintf(stderr, "%s [%s]: %s\n", id, insertsText(params).c_str(), text.c_str());
  return st;
}

PLTstatus uiShowText1(PLTconstString id, PLTconstString name, PLTconstString value, int kind,
                      integer mfail, PLTconstString unit, PLTconstString function, int line) {
  NVSET params = nullptr;
  if (name) dlow_nvs_set(&params, name, value);
  PLTstatus st = uiShowText(id, params, kind, mfail, unit, function, line);
  // The set is built for this one call and destroyed whether or not the text was shown.
  dlow_nvs_destroy(&params);
  return st;
}

PLTstatus uiShowText3(PLTconstString id, PLTconstString name1, PLTconstString value1, PLTconstString name2,
                      PLTconstString value2, PLTconstString name3, PLTconstString value3, int kind,
                      integer mfail, PLTconstString unit, PLTconstString function, int line) {
  NVSET params = nullptr;
  // Each pair stands alone: a null name leaves out its own insert and not those after it.
  if (name1) dlow_nvs_set(&params, name1, value1);
  if (name2) dlow_nvs_set(&params, name2, value2);
  if (name3) dlow_nvs_set(&params, name3, value3);
  PLTstatus st = uiShowText(id, params, kind, mfail, unit, function, line);
  dlow_nvs_destroy(&params);
  return st;
}

PLTstatus uiShowExternalString(PLTconstString text, int kind, PLTconstString unit, PLTconstString function, int line) {
  if (!text) return PLT_ERR_ARG;
  // The text bypasses the catalogue and render, so braces in it are recorded as written, with no
  // id, no inserts and an mfail of 0.
  return record(nullptr, "", kind, 0, unit, function, line, text);
}

PLTstatus uiGetLastText(string* text) {
  if (!text) return PLT_ERR_ARG;
  *text = nullptr;
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  // A result of 0 with a null *text means that nothing was shown yet; a text that was shown but
  // empty comes back as an empty string. The caller frees the copy.
  if (s->hasLastText) *text = nlsStrDup(s->lastText.c_str());
  return 0;
}

PLTstatus nlsGetText(PLTconstString id, NVSET params, string* text) {
  if (!text) return PLT_ERR_ARG;
  *text = nullptr;
  std::string t;
  // The same lookup as uiShowText without the recording, so the journal, the last text and the
  // count are untouched.
  PLTstatus st = lookupText(id, params, &t);
  if (st == 0) *text = nlsStrDup(t.c_str());
  return st;
}

// Counts in the session object, whereas uiRecordCount counts the journal's rows under the
// session's name; a failed insert raises only this one.
int uiShownTextCount(void) {
  plt::Session* s = plt::currentSession();
  return s ? s->shownTexts : 0;
}

int uiRecordCount(void) {
  plt::Home* h = plt::home();
  plt::Session* s = plt::currentSession();
  if (!h || !h->journal || !s) return 0;
  sqlite3_stmt* st = nullptr;
  int n = 0;
  if (sqlite3_prepare_v2(h->journal, "SELECT count(*) FROM ui_texts WHERE session = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
  }
  // Finalizing is also right when the prepare failed: st is then null, which SQLite ignores.
  sqlite3_finalize(st);
  return n;
}

// Reads the current session's row at the zero-based place i: 2 skips two rows and gives the third.
// *rec is overwritten without being freed, so a record used before goes through uiFreeRecord
// first.
PLTstatus uiGetRecord(int i, PLTuiRecord* rec) {
  if (!rec || i < 0) return PLT_ERR_ARG;
  *rec = PLTuiRecord{};
  plt::Home* h = plt::home();
  plt::Session* s = plt::currentSession();
  if (!h || !h->journal || !s) return PLT_ERR_NOTFOUND;
  sqlite3_stmt* st = nullptr;
  PLTstatus result = PLT_ERR_DB;
  if (sqlite3_prepare_v2(h->journal,
                         "SELECT id, inserts, kind, mfail, unit, function, line, text FROM ui_texts"
                         " WHERE session = ?1 ORDER BY seq LIMIT 1 OFFSET ?2",
                         -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, s->name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, i);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      rec->id = dupColumn(st, 0);
      rec->inserts = dupColumn(st, 1);
      rec->kind = sqlite3_column_int(st, 2);
      rec->mfail = sqlite3_column_int(st, 3);
      rec->unit = dupColumn(st, 4);
      rec->function = dupColumn(st, 5);
      rec->line = sqlite3_column_int(st, 6);
      rec->text = dupColumn(st, 7);
      result = 0;
    } else if (rc == SQLITE_DONE) {
      // No row means that i lies past the session's last record; any other outcome of the step
      // stays PLT_ERR_DB.
      result = PLT_ERR_NOTFOUND;
    }
  }
  sqlite3_finalize(st);
  return result;
}

void uiFreeRecord(PLTuiRecord* rec) {
  if (!rec) return;
  // Works on the fields' addresses, so that the record itself loses its freed pointers; the
  // numbers in it stay.
  for (string* s : {&rec->id, &rec->inserts, &rec->unit, &rec->function, &rec->text}) {
    nlsStrFree(*s);
    *s = nullptr;
  }
}

// Names come in the order of each session's first row, those with texts first. With texts from A
// and B and events from B and C the result is A, B, C; with no rows at all *names stays null.
PLTstatus uiRecordedSessions(SetOfStrings* names) {
  if (!names) return PLT_ERR_ARG;
  *names = nullptr;
  plt::Home* h = plt::home();
  if (!h || !h->journal) return PLT_ERR_NOTFOUND;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h->journal, "SELECT session FROM ui_texts GROUP BY session ORDER BY min(seq)", -1, &st,
                         nullptr) != SQLITE_OK)
    return PLT_ERR_DB;
  // Shared by both queries: it adds only names not yet in the set, then finalizes the statement
  // and clears st for the next prepare.
  auto collect = [&] {
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!*names) *names = low_set_create_str(4);
      const char* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      if (low_set_find_str(*names, n ? n : "") < 0) low_set_add_str(*names, n ? n : "");
    }
    sqlite3_finalize(st);
    st = nullptr;
  };
  collect();
  // Sessions that only had window events; the table exists once a window was used.
  if (sqlite3_prepare_v2(h->journal, "SELECT session FROM ui_events GROUP BY session ORDER BY min(seq)", -1, &st,
                         nullptr) == SQLITE_OK)
    collect();
  else
    sqlite3_finalize(st);
  return 0;
}

// Answers are queued by dialog name alone, not by session, so whichever session asks next under
// that name takes the next one.
PLTstatus uiQueueAnswer(PLTconstString dialog, PLTconstString answer) {
  if (!dialog || !answer) return PLT_ERR_ARG;
  plt::Home* h = plt::home();
  if (!h || !h->journal) return PLT_ERR_NOTFOUND;
  plt::Stmt q = plt::cachedStmt(h->journal, "INSERT INTO dialog_answers(dialog, answer) VALUES(?1, ?2)");
  if (!q) return PLT_ERR_DB;
  sqlite3_bind_text(q.get(), 1, dialog, -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(q.get(), 2, answer, -1, SQLITE_TRANSIENT);
  return sqlite3_step(q.get()) == SQLITE_DONE ? 0 : PLT_ERR_DB;
}

PLTstatus uiTakeAnswer(PLTconstString dialog, string* answer) {
  if (!dialog || !answer) return PLT_ERR_ARG;
  *answer = nullptr;
  plt::Home* h = plt::home();
  if (!h || !h->journal) return PLT_ERR_NOTFOUND;
  // Finding and deleting the oldest answer is one statement, so an answer is handed out once.
  // After "yes" and "no" are queued, the calls give "yes", "no", then PLT_ERR_NOTFOUND, as
  // min(seq) of no rows is NULL and matches nothing.
  plt::Stmt q = plt::cachedStmt(h->journal,
                                "DELETE FROM dialog_answers WHERE seq = (SELECT min(seq) FROM dialog_answers"
                                " WHERE dialog = ?1) RETURNING answer");
  if (!q) return PLT_ERR_DB;
  sqlite3_stmt* st = q.get();
  sqlite3_bind_text(st, 1, dialog, -1, SQLITE_TRANSIENT);
  PLTstatus result = PLT_ERR_NOTFOUND;
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    *answer = dupColumn(st, 0);
    result = 0;
  } else if (rc != SQLITE_DONE) {
    // Keeps a database failure apart from an empty queue, which ends in SQLITE_DONE.
    result = PLT_ERR_DB;
  }
  return result;
}

}  // extern "C"
