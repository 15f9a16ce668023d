/* The stored parts and relations of one level of a transfer's walk, each read in one query
 * before the level's children are visited, so that the default lookups of a child's part
 * and of its relevant relation answer from them instead of querying the store once a child. Every child's
 * lookup message is still sent (a site's lookup answers as it would); only the default's
 * read of the store is answered here. A load is dropped as soon as the store changes after
 * it (a write, a frame opened or undone, a commit elsewhere), and goes with its level. */
#ifndef VYD_VYDUTIL_X7TOCAT_LEVELS_H
#define VYD_VYDUTIL_X7TOCAT_LEVELS_H

#include <string>
#include <vector>

#include "plt/types.h"

namespace x7levels {

// What one level reads ahead: its children's parts on construction, their relations when
// asked; forgotten on destruction.
class Level {
 public:
  // The parts with these OBIDs, handed to the store's read-ahead (plt/preload.h), from
  // which the generic layer's lookup of an item's part answers.
  explicit Level(const std::vector<std::string>& partObids);
  ~Level();
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;
  // The relations with these OBIDs, looked for as the default lookup does: an assembly
  // relation, else a part-to-element relation. A failed read leaves them to the store.
  void relations(const std::vector<std::string>& relObids);

 private:
  int id_;
  std::vector<std::string> parts_;
};

// true when a level still in force holds the answer for the OBID: *relation is then a new
// copy of the stored relation, or null when the store holds none. false: read the store.
bool storedRelation(const char* relObid, ObjectPtr* relation);

}  // namespace x7levels

#endif
