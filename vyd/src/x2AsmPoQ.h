// The occurrence table of a position-and-quantity relation (x0TrafoList): one row per
// occurrence with its index, its sixteen matrix cells and its instance name; the row
// functions, and an index of the rows and names that lives while a message runs, so
// that a message sent inside another one on the same relation (the creation hooks name
// every new row) finds rows and names without scanning the table again.
#ifndef VYD_SRC_X2ASMPOQ_H
#define VYD_SRC_X2ASMPOQ_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "plt/types.h"

extern "C" {
PLTstatus x7SetTrafoList(ObjectPtr thisObj, integer freeindex, SetOfStrings trafo, PLTconstString strindex,
                         integer* mfail);
PLTstatus x7GetTrafoList(ObjectPtr thisObj, integer freeindex, SetOfStrings* trafo, integer* mfail);
}

namespace x2tab {

extern const char kTable[];
extern const char kIndexCol[];
extern const char kNameCol[];
extern const char* const kCells[16];

// A row as x3GetInstNameForIndex of this unit sees it: its index text (empty for a free
// row, which no index finds) and, when the row that holds that index (the last of several)
// has a name of its own, that name, the method's answer.
struct RowName {
  std::string index, name;
  bool free = false, named = false;
};

// What the table of one relation holds, by index text and by name.
struct Index {
  int rows = 0;
  std::unordered_map<std::string, std::set<int>> byIndex;  // occupied rows of an index text
  std::set<int> freeRows;
  std::unordered_map<std::string, int> allNames;       // names of every row, with counts
  std::unordered_map<std::string, int> occupiedNames;  // names of rows with an index
  std::map<int, std::string> indexOf;                  // occupied row -> its index text
  std::map<int, std::string> nameOf;                   // row -> its set name
  bool numberKnown = false;                            // the component's part number, once asked
  std::string componentNumber;
  // Every row in order, made when first asked (rowNames) and dropped by any change of a row.
  mutable std::shared_ptr<const std::vector<RowName>> rowList;
};

// The index of the relation's table while a scope on it is open (built by the outermost
// scope, dropped when it closes). Every table write of this unit keeps it up to date;
// a reload of the relation builds it again. The index of rows as the store holds them is
// kept beyond the scope, by the relation's OBID and the rows' stamp, so that the next
// scope on those rows (another query of the same relation) takes it without reading them.
class Scope {
 public:
  explicit Scope(ObjectPtr rel);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  PLTstatus status() const { return status_; }
  const Index& index();
  // The index to change, of this scope's own.
  Index& own();

 private:
  ObjectPtr rel_;
  bool owner_ = false;
  PLTstatus status_ = 0;
};

// The stamp of the relation's rows as the store holds them (with its OBID), 0 when they
// were written since they were loaded or were never loaded.
long long storedRows(ObjectPtr rel, std::string* obid);

// Builds the open index of the relation again (after it was reloaded from the store).
PLTstatus rebuild(ObjectPtr rel);

// A cell write that keeps an open index in step; row = size appends a row.
PLTstatus put(ObjectPtr rel, int row, const char* column, const char* value);
// The cell as the object holds it, null when unset.
PLTstatus get(ObjectPtr rel, int row, const char* column, const char** value);

// Whether x3GetInstNameForIndex sent to the relation runs this unit's own method (no
// site's row or class in between): its answer for an index whose row has a name of its own
// is then that name, which rowNames holds.
bool ownInstNameForIndex(ObjectPtr rel);
// The rows of the index in order, kept with it until a row changes.
std::shared_ptr<const std::vector<RowName>> rowNames(const Index& ix);

// The index and matrix strings of the rows at the same positions, as x3GetTrafos answers
// them.
struct TrafoTexts {
  std::vector<std::string> indexes, matrices;
};
// What x3GetTrafos sent to the relation answers without asking anything, when the send
// reaches this unit's own method and that keeps the trafos of the relation's stored rows
// (the same rows, by their stamp); null otherwise: only a send then tells.
std::shared_ptr<const TrafoTexts> keptTrafos(ObjectPtr rel);

// The decimal value of a text's leading digits (an optional sign first); 0 for none.
long leadingInt(const char* text);

bool present(const char* s);

}  // namespace x2tab

#endif
