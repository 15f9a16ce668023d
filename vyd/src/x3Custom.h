// What the replaceable exits' defaults share: the required-argument check, the neutral
// default, a switch of the session's preferences and the part-number prefix rule.
#ifndef VYD_SRC_X3CUSTOM_H
#define VYD_SRC_X3CUSTOM_H

#include <cstddef>
#include <initializer_list>
#include <string>

#include "plt/types.h"

namespace x3 {

struct Required {
  const void* value;
  const char* name;
};

// Reports every missing argument as a fatal argument error (at the caller's function and
// line) and answers 10 when one was missing, 0 otherwise.
PLTstatus requireArgs(const char* func, int line, std::initializer_list<Required> args);

// The default of an exit that adds nothing: mfail 0, status 0, the entry and end trace.
PLTstatus neutral(const char* label, integer* mfail);

// An attribute of the session's preference object of `prefClass`, copied into *value with
// *set telling whether it had a value. A failing status, or an mfail of the preference
// message, comes back unchanged with *set false; no preference object is no failure.
PLTstatus prefValue(const char* prefClass, const char* attr, std::string* value, bool* set, integer* mfail);

// The part-number prefix rule of the configuration: a key without a value matches no
// part, an empty value every part, any other value the part numbers that begin with it
// (compared exactly over its length; a part without part number does not match).
int prefixMatches(const char* keyValue, const char* partNumber);

// The answer of a part-number prefix key for the object's PartNumber, preset 0; a failing
// lookup or read ends it with its status.
PLTstatus prefixSwitch(const char* label, const char* key, ObjectPtr obj, int* answer, integer* mfail);

// A copy of an object attribute's value for an answer, null when it has none.
PLTstatus attrCopy(ObjectPtr obj, const char* attr, string* answer);

// The stored objects of `cls` that the select picks: with a database name that is neither
// null nor empty in that database (QueryWhereByDbName, flag 1), otherwise through
// QueryDbObject (0, 0, 1). *found a new set, null for no hit.
PLTstatus queryIn(const char* cls, SetOfStrings select, const char* dbName, SetOfObjects* found, integer* mfail);

// A copy of the first object that the select picks, null for no hit; the query set goes.
PLTstatus firstOf(const char* cls, SetOfStrings select, const char* dbName, ObjectPtr* out, integer* mfail);

// A select of one condition: `attr` equal to `value`.
PLTstatus selectEq(const char* attr, const char* value, SetOfStrings* select);

// Whether the object's class (or the class named) is `ancestor` or below it; false for no
// object or class.
bool isUnder(ObjectPtr obj, const char* ancestor);
bool isUnderClass(const char* cls, const char* ancestor);

}  // namespace x3

// Ends the calling exit with 10 when a required argument is missing.
#define X3_REQUIRE(...)                                      \
  do {                                                       \
    PLTstatus req_ = x3::requireArgs(__func__, __LINE__, __VA_ARGS__); \
    if (req_) return req_;                                   \
  } while (0)

#endif
