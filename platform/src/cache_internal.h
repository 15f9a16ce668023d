// Hook of the cache registry for the home's life cycle; not installed.
#ifndef PLT_SRC_CACHE_INTERNAL_H
#define PLT_SRC_CACHE_INTERNAL_H
namespace plt {
// Empties every registered cache: the sessions their entries belong to end with the home.
void emptyRegisteredCaches();
}  // namespace plt
#endif
