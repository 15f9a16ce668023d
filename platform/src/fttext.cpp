/* Text transfer between hosts: the lines of the source as its host reads them (a CR
 * before the LF dropped) written with the line ends of the target's host, as
 * ftWriteStringSet writes them. A text file is held as its lines while it moves. */
#include "plt/ft.h"
#include "plt/set.h"

PLTstatus ftTransferAsText(PLTconstString sourceHost, PLTconstString sourceAccount, PLTconstString sourcePath,
                           PLTconstString targetHost, PLTconstString targetAccount, PLTconstString targetPath,
                           ftStatus_t* ftstat) {
  if (!ftstat) return PLT_ERR_ARG;
  SetOfStrings lines = nullptr;
  PLTstatus s = ftReadStringSet(sourceHost, sourceAccount, sourcePath, &lines, ftstat);
  if (s == 0 && *ftstat == 0) s = ftWriteStringSet(targetHost, targetAccount, targetPath, lines, ftstat);
  low_set_destroy(&lines);
  return s;
}
