/* Hosts, accounts, files and programs. Every host is declared in plt.cfg by a
 * [host NAME] section with PLT_HOST_ROOT (the directory that stands for its file-system
 * root) and PLT_HOST_OSTYPE ("UNIX" or "WINDOWS"); no host means the server's own
 * (PLT_LOCAL_HOST), an undeclared host is refused. A "WINDOWS" host maps "D:\a\b" to
 * ROOT/D/a/b. No account means the server's own; access is answered for the named
 * account from the owner, group and mode bits alone, so that a denial shows even when
 * the server runs as root. A call that runs out of descriptors (the process's or the
 * machine's) for the account's lookup or the walk to its file answers a failure (50, and
 * the code 24 where it answers a code), never "missing" nor an argument error: the file
 * may well be there. In a directory with the sticky bit, as the system's rule has it, an
 * entry is removed, renamed or replaced for the account only when the account's user owns
 * the entry or the directory, or is root; else it is refused. A server running as root
 * acts for another account under the account's whole file-system identity (its groups, its
 * group and its uid), so that the system judges every act as the account's too, and what it
 * makes is the account's; a root server that may not take that identity (a user namespace,
 * a reduced set of capabilities) refuses the call. A server that is not root cannot take
 * another account's identity, and its own judging cannot see all the system would (ACLs,
 * security modules, mount options): it acts for no account but its own, named or not, and
 * answers every call for another as a root server answers one whose account the system
 * refuses (osAccess, osGetEntry and osCheckCreate 50 with code 13, osCheckRemove 0 with
 * result 13, the other calls that reach a file 50, a program start -1). Where the password
 * table does not know the server's uid, its own account is named by that uid in decimal. */
#ifndef PLT_OS_H
#define PLT_OS_H
#include "plt/types.h"
PLT_BEGIN_C

/* The account that stands for the server's own wherever an account is named. */
#define PLT_TRUSTED_USER "ROVUZIVOD TRUSTED USER"

/* Access modes of osAccess, combinable: 0 asks only whether the path exists. */
enum { PLT_OS_EXISTS = 0, PLT_OS_EXEC = 1, PLT_OS_WRITE = 2, PLT_OS_READ = 4 };

/* Path formats handed out by osExpandPath and taken by sysIndConstructPath; anything
 * else (-1 as a rule) is none. */
enum { PLT_PATH_UNIX = 1, PLT_PATH_WINDOWS = 2 };

/* *code: 0 granted, 2 no such file (or directory on the way), 13 denied, 24 too many open
 * files (the way to the file could not be walked: it may well be there), -1 cannot be
 * determined (undeclared host, unknown account, bad path). The status is 0 only when
 * access is granted. */
PLTstatus osAccess(PLTconstString host, PLTconstString account, PLTconstString path, integer mode,
                   integer* code);
/* Whether the account could create the file: *code 0 yes, 17 an entry is there already (a
 * link under the name too, wherever it leads: it is not followed), 2 the directory is
 * missing, 13 the directory is not writable, 20 a file named as a directory ("f.txt/"),
 * 21 nothing there under a name followed by "/" (no file is made under it),
 * 24 the account or the way to the file could not be looked at for want of descriptors,
 * -1 cannot be determined (an undeclared host, an unknown account, a path whose directories
 * leave the root). The status is 0 only for code 0, 50 for code 24. */
PLTstatus osCheckCreate(PLTconstString host, PLTconstString account, PLTconstString path,
                        integer* code);
/* *size: the size in bytes of the file as the account reaches it, 64 bits wide; 0 on
 * failure (missing 30; refused, not a regular file or failed 50). */
PLTstatus osGetSize(PLTconstString host, PLTconstString account, PLTconstString path, long long* size);
/* The file's last modification in local time (the process's time zone): *date a new
 * platform string "YYYY-MM-DD", *time "HH:MM:SS" (both null on failure). The account must
 * reach the file (search right on the way): missing 30, refused or failed 50, an undeclared
 * host, unknown account or bad path 10. */
PLTstatus osGetModTime(PLTconstString host, PLTconstString account, PLTconstString path, string* date,
                       string* time);
/* Whether `path` is a well-formed absolute path name of the host (none: the server's own):
 * "/..." on a "UNIX" host, a drive letter, ":" and a separator on a "WINDOWS" host, staying
 * inside the host's file system as the account's walk finds it: a name in a directory the
 * account may not search is judged as an absent one. The file need not exist. 0 when it is;
 * else 10 (an undeclared host 30, an unknown account 10, an account the server may not act
 * for, or could not look up for want of descriptors, 50: nothing is told of the path's
 * form). *valid (may be null) 1 or 0. */
PLTstatus osCheckLocal(PLTconstString host, PLTconstString account, PLTconstString path, integer* valid);
/* Creates the empty file with the permission bits `mode` (less the process's umask); an
 * existing entry is not touched. 0 when created; the directory missing 30; the file there
 * already, the directory not writable for the account or the creation failing 50; an
 * undeclared host, unknown account or bad path 10. */
PLTstatus osCreateFile(PLTconstString host, PLTconstString account, PLTconstString path, integer mode);
/* *type: the file-type bits of the entry as the account reaches it (0x8000 a regular
 * file, 0x4000 a directory, 0xA000 a link, which is not followed); 0 on failure (missing
 * 30, the way refused 50, an undeclared host, unknown account or bad path 10). */
PLTstatus osGetFileType(PLTconstString host, PLTconstString account, PLTconstString path, integer* type);
/* Whether osRemove would remove the entry for the account: *result 0 yes, 2 missing, 13
 * the directory not writable, 21 a directory, 24 the account or the way to the entry could
 * not be looked at for want of descriptors (status 50), -1 cannot be determined (as for
 * osCheckCreate). A link under the name is the entry, wherever it leads, as for osRemove.
 * The status is 0 whenever the question could be answered. */
PLTstatus osCheckRemove(PLTconstString host, PLTconstString account, PLTconstString path, integer* result);
/* Removes a file or a link (never a directory; a link is removed itself, wherever it
 * leads); the account needs write access to the directory. Missing: 30; refused or
 * failed: 50. */
PLTstatus osRemove(PLTconstString host, PLTconstString account, PLTconstString path);
/* Renames a file within its directory to the bare name `newName`, replacing a file of
 * that name; a link under `path` is renamed itself, wherever it leads. A name with a
 * separator of the host ("/", and "\" on a "WINDOWS" host) gives 10; missing 30; refused
 * or failed 50, as is a link to a directory named with "/" or "/." after it (the directory
 * it leads to lies in another directory). */
PLTstatus osRename(PLTconstString host, PLTconstString account, PLTconstString path,
                   PLTconstString newName);
/* Makes `path` a symbolic link to the host's file `source`, written as this machine's
 * path of it (as osLocalPath gives it), replacing an entry of that name that is no
 * directory: a link there is the entry itself, never followed, wherever it leads. The
 * link is made new under a fresh name in the directory the path leads to
 * and renamed over the path only while the directory's path still leads to that
 * directory; a failed step leaves nothing under the fresh name. 0 when made; a bad name,
 * an undeclared host, unknown account or a path (the link's or the source's) leaving the
 * root 10; the directory missing 30; the directory not writable for the account, a
 * directory at the path, a source that leads (its links followed beneath the root) to
 * the very entry the link would replace, or the making failing 50. */
PLTstatus osCreateSymLink(PLTconstString host, PLTconstString account, PLTconstString source,
                          PLTconstString path);
/* What stands under a host's path, looked at once beneath the host's root: with `follow` 0
 * the last part is an entry of its directory and a link there is not followed (its
 * directories on the way are); with `follow` 1 the entry is where the path's links lead.
 * type: what stands under the name (a link only with `follow` 0); leadsTo: what the name
 * leads to with every link followed beneath the root, PLT_ENTRY_MISSING for a link that
 * dangles, leads out of the root or loops; code: osAccess's code for `mode` on the path;
 * dirDev, dirIno and name: the directory that holds the entry and its name there, so that
 * two paths name one entry when all three agree (0 and the empty name when missing). 0 when the entry was looked at (missing
 * included: type PLT_ENTRY_MISSING, code 2); a directory on the way missing 30; a
 * directory on the way refused (code 13), too few descriptors (code 24), or the look
 * failing 50; an undeclared host, unknown account or a path that leaves the root or
 * loops (a link on the way that leads out of the root or to itself; with `follow`, the
 * last link too) 10. */
enum { PLT_ENTRY_MISSING = 0, PLT_ENTRY_FILE = 1, PLT_ENTRY_DIR = 2, PLT_ENTRY_LINK = 3 };
typedef struct PLTosEntry {
  integer type;
  integer leadsTo;
  integer code;
  unsigned long long dirDev;
  unsigned long long dirIno;
  char name[256];
  /* The entry's own device and inode (with `follow` 0 a link's own), to tell whether an
   * entry found under the name later is this one; 0 when missing. */
  unsigned long long dev;
  unsigned long long ino;
  /* 1 when the entry is a plain file (no link, directory, FIFO, device or socket) that the
   * account's uid owns: what an earlier call of the account's own may have left there. */
  integer ownFile;
} PLTosEntry;
PLTstatus osGetEntry(PLTconstString host, PLTconstString account, PLTconstString path, integer mode,
                     integer follow, PLTosEntry* entry);
/* *name: a new platform string, the full path in the host's form of a file name that is
 * unused in `dir`, whose last component starts with "plt". The directory missing 30;
 * not reached (no descriptor left for the walk, the way refused), one the account may not
 * search (nothing tells that a name is unused there) or no name found 50; an undeclared
 * host, unknown account or bad path 10. */
PLTstatus osGetTempName(PLTconstString host, PLTconstString account, PLTconstString dir,
                        string* name);
/* *entries: a new string set of the entries of `dir` as full paths (the directory, the
 * host's separator, the name), sorted by name; null when it cannot be listed (status 30
 * missing, 50 refused or failed). */
PLTstatus osGetDirContents(PLTconstString host, PLTconstString account, PLTconstString dir,
                           SetOfStrings* entries);
/* *osType: "UNIX" or "WINDOWS" as declared (the platform's text), null when the host
 * declares none. An undeclared host gives 30 and null. */
PLTstatus osGetOsType2(PLTconstString host, PLTconstString account, string* osType);
/* *expanded: a new platform string, the path as the host writes it (a copy; the empty text
 * for no path); *pathFormat the host's format, -1 when unknown (then *expanded is null). */
PLTstatus osExpandPath(PLTconstString host, PLTconstString account, PLTconstString path,
                       string* expanded, integer* pathFormat);
/* *value: the variable of the server's environment, null when unset. The text stays the
 * platform's until the next call. */
PLTstatus osGetenv(PLTconstString host, PLTconstString account, PLTconstString name, string* value);

/* *local: a new platform string, the host's path as a program started on the host reads
 * it (the host's root joined with the path), so that the names handed to such a program
 * stay inside the host. A path leaving the root, an undeclared host or unknown account
 * gives 10 and null; an account not looked up for want of descriptors 50 and null, as is
 * another account whose way to the host root is closed. The check that the path stays
 * below the root walks under the account's identity: what stands in a directory the account
 * may not search changes nothing of the answer. */
PLTstatus osLocalPath(PLTconstString host, PLTconstString account, PLTconstString path, string* local);

/* *real: a new platform string, the local path of the host's path (as osLocalPath gives
 * it) once every symbolic link on its way is followed, wherever it leads, so that a caller
 * can tell where a file really lies; the part that does not exist is kept as written, a
 * dangling link is followed to where it points. A path leaving the root, a loop of links,
 * an undeclared host or unknown account gives 10 and null; a walk or an account lookup
 * that ran out of descriptors 50 and null, as is another account whose way to the host root
 * is closed. The links are followed under the account's identity: a directory the account
 * may not search is taken as written, as a missing part is. */
PLTstatus osLocalRealPath(PLTconstString host, PLTconstString account, PLTconstString path, string* real);

/* Programs start on this machine, never through a shell: `program` is the file to run
 * (one named without a "/" is looked up in the server's own PATH, the C library's execvpe,
 * whichever account it runs as; one for another account is told the fixed PATH below),
 * `argv` the argument vector as given, ending in a null entry; the working directory is
 * the host's root, and the environment gains
 * PLT_HOST, PLT_HOST_ROOT and PLT_ACCOUNT. The program reads /dev/null and gets no other
 * descriptor of the server's than its standard output and error. It runs as the account
 * (null or empty: the server's own): a server running as root starts it for another
 * account than root under the account's groups, primary group and uid, taken for good
 * before the directory is entered, so that the system judges the way to the root, the root
 * and the program as the account's; one that cannot take them, or enter the root, runs
 * nothing. Such a program runs apart from the server: in a session of its own with no
 * controlling terminal, /dev/null as its standard input, output and error (nothing of the
 * server's terminal, log or pipes: a site's program that wants a log writes its own), no
 * capability in its effective, permitted, inheritable or ambient set (a child that cannot
 * clear them runs nothing), and an environment of its own in place of the server's: HOME,
 * USER, LOGNAME and SHELL of the account's password entry, PATH=/usr/local/bin:/usr/bin:/bin,
 * the server's LANG, LC_* and TZ, its PLT_HOME and PLT_SESSION (by which a listener it
 * starts finds the server's session), and the three above; it keeps of the server's what a
 * process keeps across an exec: its signal mask and ignored signals, resource limits, umask,
 * personality and bounding set. Starts for root and for the
 * server's own account keep the server's standard output and error and its environment, a
 * sync one its session too. A server that is not root starts nothing for another account
 * than its own, and the calling thread is judged as it is at the start: one that took
 * another uid for a moment (its real, effective and saved uids differ) starts nothing for a
 * named account while it lasts. A start whose pipe to the child cannot stand above the
 * standard three (a server started without them, its table full) starts nothing. The product's own starts are for the session's user, the server's own.
 * Every start is recorded (see osGetRun).
 * Sync: the program's exit code; -1 when it could not be started, was refused (undeclared
 * host, no program, an account the machine does not know or the server may not act for)
 * or did not exit normally. Async: 0 when started, -1 otherwise; the program is not
 * waited for and leaves no child behind. */
PLTstatus osExecuteSync(PLTconstString host, PLTconstString account, PLTconstString program, char** argv);
PLTstatus osExecuteAsync(PLTconstString host, PLTconstString account, PLTconstString program, char** argv);

/* One recorded program start; the texts are platform strings freed by osFreeRun. A null
 * host or account is recorded as the empty text. */
typedef struct PLTosRun {
  string host;
  string account;
  string program;
  SetOfStrings argv; /* the vector without its null entry */
  int sync;          /* 1 osExecuteSync, 0 osExecuteAsync */
  int result;        /* what the call returned */
} PLTosRun;

/* Number of starts recorded in the home, and the i-th of them (from 0, oldest first). */
int osRunCount(void);
PLTstatus osGetRun(int i, PLTosRun* run);
void osFreeRun(PLTosRun* run);

/* Joins a directory and a name with the separator of the path format; a directory that
 * already ends with it gets none. A new platform string, null for an unknown format or
 * a missing name. */
string sysIndConstructPath(integer pathFormat, PLTconstString dir, PLTconstString name);

/* Path names by their own form, on no host. sysExpandPath: *pathFormat PLT_PATH_WINDOWS
 * for a path with a drive letter ("D:") or a "\", else PLT_PATH_UNIX (a bare name too);
 * *expanded a new platform string, a copy of the path (may be null). A null or empty path
 * gives 10, -1 and null. */
PLTstatus sysExpandPath(PLTconstString path, string* expanded, integer* pathFormat);
/* Whether `path` is, by its own form, a directory path a user may name: absolute ("/..."
 * for UNIX; a drive letter, ":" and "\" or "/", or "\\" for WINDOWS), no "." or ".."
 * component, no control character. 0 when it is, else 10 (also for null or empty). The
 * directory need not exist. */
PLTstatus sysCheckValidDirPath(PLTconstString path);
/* Splits the last component of `path` at its last full stop: *name everything before it
 * (directories included), *ext what follows it without the full stop; a component without
 * one (or with one only at its start, ".profile") gives the whole path and a null ext.
 * "a.CATPart.cgr" gives "a.CATPart" and "cgr". Both new platform strings (ext may be
 * null); the separators are "/" for PLT_PATH_UNIX and "\" or "/" for PLT_PATH_WINDOWS. A
 * null path or an unknown format gives 10 and nulls. */
PLTstatus sysIndSplitNameExt(integer pathFormat, PLTconstString path, string* name, string* ext);
/* name + "." + ext as a new platform string; a null or empty ext gives the name alone
 * (never a bare full stop). Null for a null name or an unknown format. */
string sysIndCombineNameExt(integer pathFormat, PLTconstString name, PLTconstString ext);
/* sysIndSplitNameExt in the format the path is written in (sysExpandPath). */
PLTstatus sysSplitNameExt(PLTconstString path, string* name, string* ext);
/* The directory of a path as a new platform string: everything before its last separator
 * ("/a/b.c" gives "/a"), the root itself kept ("/b.c" gives "/", "D:\b.c" "D:\"); the
 * empty text for a path without separator. Null for a null path or an unknown format. */
string sysIndGetPathHead(integer pathFormat, PLTconstString path);

/* The path format named by `name` ("UNIX" or "WINDOWS", in any case), -1 for any other
 * name or none. */
integer sysIndPathFormatFromStr(PLTconstString name);
/* The last component of a path of the format (everything after its last separator; the
 * whole path when it has none) as a new platform string; null for a null path or an
 * unknown format. */
string sysIndGetPathTail(integer pathFormat, PLTconstString path);

PLT_END_C
#endif
