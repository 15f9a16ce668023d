/* Files a caller makes for itself before putting them into place: a temporary beside the
 * file it replaces, or a file under a name of osGetTempName's making that someone else
 * could make first. Such a file is made new and exclusively (never through a link, never
 * over an entry already there), written only through the descriptor that made it, and
 * renamed into place (or kept under its name) only while that name still leads to it and
 * the directory's path, walked again beneath the host's root, still leads to the
 * directory it was made in: a link put under the name at any moment leads no byte
 * anywhere else, and a directory moved away while its file is written gets nothing.
 * The check and the rename are two steps: an entry that someone renames over the
 * temporary's name between them is what lands under the new name. Nothing is written
 * through it, and whoever may write the directory can replace the file afterwards anyway.
 *
 * Each call answers a status (0; 10 for a missing argument or a bad name; 30 for an
 * undeclared host or a path outside it) and *ftstat as ft.h's calls do: 0 done, 2 the
 * directory missing, 13 refused for the account, 17 the name taken, 21 a directory stands
 * there (or the path names one), 1 the temporary's name no longer leads to the file made
 * (or its directory's path no longer to the directory it was made in), 5 failed otherwise. */
#ifndef PLT_FTTEMP_H
#define PLT_FTTEMP_H
#include "plt/ft.h"
#include "plt/types.h"
PLT_BEGIN_C

typedef struct PLTftTemp* ftTemp_t;

#define FT_TEMP_TAKEN 17
#define FT_TEMP_MOVED 1
/* The file system at the temporary's directory offers no exchange in one step (nothing
 * moved): the caller puts the file into place by renames. */
#define FT_TEMP_NO_EXCHANGE 95
/* The system refused the exchange for the entries themselves (a mount point, another file
 * system, an entry busy): nothing moved, and no write of the temporary failed (that is 5). */
#define FT_TEMP_REFUSED 16

/* Makes the empty file `path` for the account (the directory must grant it write and
 * search) and holds it open: *temp a new handle, null on failure. An entry already under
 * the name gives *ftstat 17; with `replace` non-zero one that is no directory is unlinked
 * first, never followed (13 when the directory has the sticky bit and the account's user
 * owns neither the entry nor the directory and is not root). A server running as root gives
 * the file it makes in a sticky directory the account's uid. */
PLTstatus ftTempCreate(PLTconstString host, PLTconstString account, PLTconstString path, int replace,
                       ftTemp_t* temp, ftStatus_t* ftstat);
/* As ftTempCreate, the file made with the permission bits `mode` (less the umask, as
 * osCreateFile makes a file) in place of 0644. */
PLTstatus ftTempCreateMode(PLTconstString host, PLTconstString account, PLTconstString path, int replace,
                           integer mode, ftTemp_t* temp, ftStatus_t* ftstat);
/* As ftTempCreateMode, the empty file made under a fresh name of its own ("plt" and twelve
 * hex digits drawn at random; another is drawn when one is taken, up to 100 times, and the
 * call fails (5) where the system's random source does) in the directory `path` leads to,
 * beside the entry under path's last name, which ftTempExchange is to replace; ftTempPath
 * gives the temporary's path, its directory as `path` names it. The account must be let
 * replace that entry, if one is there, as for ftTempCreate with `replace` (13). `aside`,
 * a bare name in the directory, is the name the entry is to take once exchanged
 * (ftTempSetAside), null when it is then to be removed: a directory under it gives
 * *ftstat 21, an entry there the account may not replace in a sticky directory 13, a name
 * with a separator of the host, "." or ".." or path's last name status 10, and nothing is
 * made. */
PLTstatus ftTempCreateBeside(PLTconstString host, PLTconstString account, PLTconstString path,
                             PLTconstString aside, integer mode, ftTemp_t* temp, ftStatus_t* ftstat);
/* Appends each string followed by the line end of the temporary's host (ftTempLineEnd),
 * as ftWriteStringSet writes them. */
PLTstatus ftTempWriteStringSet(ftTemp_t temp, SetOfStrings lines, ftStatus_t* ftstat);
/* The line end the temporary's host takes on converting writes: CR LF for "WINDOWS", else
 * LF (the platform's text); null for a null handle. */
PLTconstString ftTempLineEnd(ftTemp_t temp);
/* Appends `size` bytes as they are. */
PLTstatus ftTempWriteData(ftTemp_t temp, long long size, const void* data, ftStatus_t* ftstat);
/* Appends a copy of the source file as it is, the source readable by its account. */
PLTstatus ftTempTransferAsBinary(PLTconstString sourceHost, PLTconstString sourceAccount, PLTconstString sourcePath,
                                 ftTemp_t temp, ftStatus_t* ftstat);
/* Appends the source file's lines as ftReadStringSet reads them, with the line ends of the
 * temporary's host, as ftTransferAsText copies them. */
PLTstatus ftTempTransferAsText(PLTconstString sourceHost, PLTconstString sourceAccount, PLTconstString sourcePath,
                               ftTemp_t temp, ftStatus_t* ftstat);
/* Closes the temporary and renames it within its directory to the bare name `newName`,
 * replacing a file of that name: *ftstat 0 done; 1 the temporary's name no longer leads to
 * the file made (nothing renamed); 21 a directory stands at the new name; 13 the entry
 * there is one the account may not replace in a sticky directory (as for ftTempCreate);
 * 5 a write that failed on the way, the walk to the directory failing (no descriptor left
 * for it: nothing renamed), or the rename failing. After a failed write nothing is
 * renamed. */
PLTstatus ftTempRename(ftTemp_t temp, PLTconstString newName, ftStatus_t* ftstat);
/* Closes a temporary of ftTempCreateBeside and exchanges it in one step with the entry
 * under the name it was made beside, so that the name never holds nothing or part of the
 * file: the temporary, whole, stands under that name, and the entry (a link as a link)
 * under the temporary's name, where the handle holds it. *dev and *ino are that entry's,
 * for the caller to tell whether it is the one it looked at. *ftstat 0 exchanged; 1 the
 * temporary's name no longer leads to the file made (or its directory's path to the
 * directory it was made in), or nothing stands under the name; 21 a directory stands
 * there; 13 the entry there is one the account may not replace in a sticky directory (as
 * for ftTempCreate), or the system refuses the exchange for want of the right;
 * FT_TEMP_NO_EXCHANGE; FT_TEMP_REFUSED; 5 a write that failed on the way, or the walk to
 * the directory failing. Nothing moves but on 0. */
PLTstatus ftTempExchange(ftTemp_t temp, unsigned long long* dev, unsigned long long* ino, ftStatus_t* ftstat);
/* Where ftTempExchange answered FT_TEMP_NO_EXCHANGE: puts the temporary in the place of the
 * entry it was made beside by renames. With no `aside` name it is renamed over the entry in
 * one step, as ftTempRename does. With one, the entry is first moved under a fresh name of
 * its own (the user's file under `aside` untouched), checked to be the entry of `dev` and
 * `ino` (the one the caller looked at), then the temporary is renamed into its place where
 * nothing stands there, and only then does the entry take the name `aside`. *ftstat 0
 * done; 1 the entry found there was another, or the temporary's name no longer leads to the
 * file made (the entry put back); 17 the entry could not be put back, its name having been
 * filled meanwhile (it stays under its fresh name); 21 and 13 as ftTempRename; 5 failed
 * otherwise. A failure leaves the entry under its name and the user's file under `aside`
 * as they were. */
PLTstatus ftTempPlaceByRenames(ftTemp_t temp, unsigned long long dev, unsigned long long ino, ftStatus_t* ftstat);
/* Undoes ftTempExchange in one step while both names still hold what it put there: the
 * temporary under its own name again (removed by ftTempFree), the former entry under its
 * name. *ftstat 0; 1 a name holds something else (nothing moved); 5 no exchange to undo,
 * or the exchange failing. */
PLTstatus ftTempExchangeBack(ftTemp_t temp, ftStatus_t* ftstat);
/* After ftTempExchange: the former entry, under the temporary's name since, renamed to the
 * name `aside` given at the making, replacing an entry there as ftTempRename does (21,
 * 13), or removed when none was given. *ftstat 0; 1 the temporary's name no longer holds
 * it; 5 no exchange made, or the rename or removal failing. Nothing moves but on 0. */
PLTstatus ftTempSetAside(ftTemp_t temp, ftStatus_t* ftstat);
/* Closes the temporary and keeps it under its own name: *ftstat 0, 1 when the name no
 * longer leads to the file made, 5 after a failed write (the file is then removed) or when
 * the walk to the directory fails (the file goes when the handle is freed). */
PLTstatus ftTempKeep(ftTemp_t temp, ftStatus_t* ftstat);
/* The temporary's path as the caller named it (the platform's text, valid until
 * ftTempFree); null for a null handle. */
PLTconstString ftTempPath(ftTemp_t temp);
/* Frees the handle; a temporary neither renamed, kept nor exchanged into place is removed,
 * when its name still leads to the file made. An entry an exchange put under the
 * temporary's name and that was not set aside stays there. Null does nothing. */
void ftTempFree(ftTemp_t temp);

PLT_END_C
#endif
