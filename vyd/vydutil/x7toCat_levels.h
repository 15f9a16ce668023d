/* The stored relations of one level of a transfer's walk, read in one query before the
 * level's children are visited, so that the product's default lookup of a child's relevant
 * relation answers from them instead of querying the store once a child. Every child's
 * lookup message is still sent (a site's lookup answers as it would); only the default's
 * read of the store is answered here. A load is dropped as soon as the store changes after
 * it (a write, a frame opened or undone, a commit elsewhere), and goes with its level. */
#ifndef VYD_VYDUTIL_X7TOCAT_LEVELS_H
#define VYD_VYDUTIL_X7TOCAT_LEVELS_H

#include <string>
#include <vector>

#include "plt/types.h"

namespace x7levels {

// The relations of one level: loaded on construction, forgotten on destruction.
class Level {
 public:
  // The relations with these OBIDs, looked for as the default lookup does: an assembly
  // relation, else a part-to-element relation. A failed read leaves the level empty, so
  // that every lookup reads the store itself.
  explicit Level(const std::vector<std::string>& relObids);
  ~Level();
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

 private:
  int id_;
};

// true when a level still in force holds the answer for the OBID: *relation is then a new
// copy of the stored relation, or null when the store holds none. false: read the store.
bool storedRelation(const char* relObid, ObjectPtr* relation);

}  // namespace x7levels

#endif
