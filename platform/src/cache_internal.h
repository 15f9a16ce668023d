// Hook of the cache registry for the home's life cycle; not installed.
#ifndef PLT_SRC_CACHE_INTERNAL_H
#define PLT_SRC_CACHE_INTERNAL_H
#include <string>
namespace plt {
// Empties every registered cache: the sessions their entries belong to end with the home.
void emptyRegisteredCaches();
// Lets go of the entries that one session has in every registered cache: the session ended.
void emptyRegisteredCaches(const std::string& session);
}  // namespace plt
#endif
