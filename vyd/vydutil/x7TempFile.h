/* Files the server makes for itself under a name of its own making before it puts them
 * into place: the exchange file written beside its target, the structure file copied
 * into the exchange map, the copy of a process file into the vault, the viewer file.
 * Each is made new and exclusively (never through a link, never over an entry someone
 * else put under the name first), written through the handle that made it, and renamed
 * or kept only while its name still leads to it. */
#ifndef VYD_VYDUTIL_X7TEMPFILE_H
#define VYD_VYDUTIL_X7TEMPFILE_H

#include <string>

#include "plt/fttemp.h"
#include "plt/types.h"
#include "vyd/vydutil/vydtypes.h"

namespace x7 {

// A temporary of the platform, freed (and removed, unless renamed or kept) with its holder.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { ftTempFree(temp_); }
  ftTemp_t get() const { return temp_; }
  ftTemp_t* out() { return &temp_; }
  const char* path() const { return ftTempPath(temp_); }

 private:
  ftTemp_t temp_ = nullptr;
};

// Makes the temporary beside `target`: `target` followed by a unique text of
// sysGetTempName(".~"). A name someone else took first is never written through: another
// unique name is tried, a few times. The answer is the status of the naming, *made the
// status of ftTempCreate and *ftstat its file status (17 when every name tried was taken).
PLTstatus tempBeside(const char* host, const char* user, const std::string& target, TempFile* temp,
                     PLTstatus* made, ftStatus_t* ftstat);
// Makes the temporary in the directory `dir` under a name osGetTempName gives, tried again
// as tempBeside does; the answer is osGetTempName's status.
PLTstatus tempInDirectory(const char* host, const char* user, const std::string& dir, TempFile* temp,
                          PLTstatus* made, ftStatus_t* ftstat);

}  // namespace x7

PLT_BEGIN_C
/* The lines written into a temporary as x7ftWriteStringSet writes them into a file, in one
 * write, each followed by x7ftTempLineEnd's line end. *mfail the platform's status of the
 * write, *a_ftstat its file status; a failing configuration lookup is the answer, with
 * nothing written. */
PLTstatus x7ftTempWriteStringSet(ftTemp_t temp, SetPtr set, ftStatus_t* a_ftstat, integer* mfail);
/* The line end that lines written into `temp` take: LF alone with "VYD_FT_NOCONVERT" "ON"
 * (they travel as bytes), else the line end the platform's string-set writer gives the
 * temporary's host. The answer is the configuration lookup's status. */
PLTstatus x7ftTempLineEnd(ftTemp_t temp, const char** lineEnd);
PLT_END_C

#endif
