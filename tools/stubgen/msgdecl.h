// The message declarations that the stub generator reads: one unit of send stubs, its
// messages and their arguments, and the checks a stub makes, derived once here so that
// the writer only prints them. The file format is described in schema/MSGDECL.md.
#ifndef TOOLS_STUBGEN_MSGDECL_H
#define TOOLS_STUBGEN_MSGDECL_H

#include <string>
#include <vector>

namespace stubgen {

enum class PltType { Boolean, Integer, String, Nvset, SetOfObjects, SetOfStrings, ObjectPtr };
enum class Dir { In, Out, InOut };

struct Arg {
  std::string name;      // as declared; also the text of the missing-argument report
  PltType type = PltType::String;
  bool byAddress = false;
  Dir dir = Dir::In;
  bool nullPass = false;         // sent on when null, never reported
  bool valueNotChecked = false;  // by address both ways: address checked late, value never
  int line = 0;
};

// One null test of a stub, in the order the stub makes it.
struct Check {
  enum Kind { Null, PointeeNull } kind;  // `x == NULL`, or `x != NULL && *x == NULL`
  int arg;                               // -1: the receiver; size(): mfail; else own argument
};

struct Message {
  std::string name;
  bool isClass = false;
  std::string receiver;   // parameter name of the receiver
  int receiverCode = 0;   // 0x105, 0x10B or 0x20B
  int mfailCode = 0x483;
  int count = -1;         // argument count handed to msgSend; -1: entries of the vector
  std::string report;     // unit name in the failure report; empty: the unit's
  std::vector<Arg> args;  // own arguments, between receiver and mfail
  int line = 0;

  std::string stubName() const { return "_" + name + (isClass ? "" : "AtClass"); }
  int entries() const { return static_cast<int>(args.size()) + 2; }
  int sendCount() const { return count < 0 ? entries() : count; }
};

struct Unit {
  std::string file;
  std::string name;    // the unit, e.g. "vydmess"
  std::string report;  // default unit name in failure reports
  std::vector<Message> messages;
};

// Reads and validates a declaration file; on failure returns false with "file:line: why".
bool readUnit(const std::string& path, Unit& unit, std::string& error);

// The platform type code of an argument (type, by-address flag, direction flag).
int typeCode(const Arg& a);

// The checks of a stub: first pass in parameter order, then the second pass.
std::vector<Check> checksOf(const Message& m);

}  // namespace stubgen

#endif
