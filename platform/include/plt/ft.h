/* File transfer on declared hosts as an account (see os.h for hosts, paths and access):
 * text files as string sets, binary data, and binary copies between hosts. Each call
 * answers a status (0; 10 for a missing argument; 30 for an undeclared host or a path
 * outside it) and a transfer status *ftstat: 0 done, 2 no such file or directory, 13
 * refused for the account, 27 over the bound of a read, 28 refused for what a read into a
 * set would build, 5 failed otherwise (-1 with a non-zero status). Sizes are 64-bit and
 * files are streamed.
 *
 * A read counts the bytes it actually reads, whatever size the file states (a /proc file
 * states none and has no end), against a bound: the caller's where it gives one, else the
 * platform's own of 1 GiB, which is also the most any bound may be. Past it the read stops
 * with *ftstat 27 and keeps nothing. A read that keeps the lines as a set also counts a
 * cost of 48 bytes a line, and the bytes with those costs against ftBuildBound of the
 * file's size (the larger of what it states and what was read, within the bound); past it
 * the read stops with *ftstat 28 and keeps nothing. */
#ifndef PLT_FT_H
#define PLT_FT_H
#include "plt/types.h"
PLT_BEGIN_C

typedef integer ftStatus_t;

#define FT_OVER_BOUND 27
#define FT_OVER_COST 28

/* The most a read may build for a file of `bytes`: 256 MiB whatever its size, so that a
 * small file is never refused for what a few hundred MiB hold; above that five times the
 * file; never more than 1 GiB, the most one read may hold. */
long long ftBuildBound(long long bytes);

/* *lines: a new string set, one string per line without its line end; with conversion a
 * CR before the LF is dropped too. An empty file gives an empty set. */
PLTstatus ftReadStringSet(PLTconstString host, PLTconstString account, PLTconstString path,
                          SetOfStrings* lines, ftStatus_t* ftstat);
PLTstatus ftReadStringSetNoConvert(PLTconstString host, PLTconstString account, PLTconstString path,
                                   SetOfStrings* lines, ftStatus_t* ftstat);
/* As ftReadStringSet (convert non-zero) or ftReadStringSetNoConvert, within `bound` bytes
 * (0 or less, or more than the platform's own: the platform's own). */
PLTstatus ftReadStringSetWithin(PLTconstString host, PLTconstString account, PLTconstString path, int convert,
                                long long bound, SetOfStrings* lines, ftStatus_t* ftstat);
/* Hands each line of the file, as ftReadStringSet (convert non-zero) or
 * ftReadStringSetNoConvert reads it, to line(text, data) in order, keeping none: a large
 * file costs one chunk and its longest line, not a string per line. A read that fails
 * half-way gives *ftstat 5 after the lines it handed over. */
typedef void (*ftLineFn)(PLTconstString line, void* data);
PLTstatus ftReadLinesEach(PLTconstString host, PLTconstString account, PLTconstString path, int convert,
                          ftLineFn line, void* data, ftStatus_t* ftstat);
/* As ftReadLinesEach within `bound` bytes, as ftReadStringSetWithin takes it; the lines
 * handed over before the bound was passed are the caller's to drop. */
PLTstatus ftReadLinesEachWithin(PLTconstString host, PLTconstString account, PLTconstString path, int convert,
                                long long bound, ftLineFn line, void* data, ftStatus_t* ftstat);
/* Writes each string followed by the line end of the host: CR LF for "WINDOWS", else LF.
 * A null set writes an empty file. An existing file is replaced. */
PLTstatus ftWriteStringSet(PLTconstString host, PLTconstString account, PLTconstString path,
                           SetOfStrings lines, ftStatus_t* ftstat);
/* Appends each string followed by the line end of the host to the file, which must exist
 * and be writable for the account; *ftstat 1 when it cannot be appended (missing, refused
 * or failing half-way, when what was appended is cut off again). */
PLTstatus ftAppendStringSet(PLTconstString host, PLTconstString account, PLTconstString path,
                            SetOfStrings lines, ftStatus_t* ftstat);
/* Writes `size` bytes as they are. */
PLTstatus ftWriteDataAsBinary(PLTconstString host, PLTconstString account, PLTconstString path,
                              long long size, const void* data, ftStatus_t* ftstat);
/* Copies a file byte for byte from one host and account to another; the source must be
 * readable by the source account, the target writable by the target account. A source
 * and target that are the same file leave it alone. */
PLTstatus ftTransferAsBinary(PLTconstString sourceHost, PLTconstString sourceAccount,
                             PLTconstString sourcePath, PLTconstString targetHost,
                             PLTconstString targetAccount, PLTconstString targetPath, ftStatus_t* ftstat);

/* A copy run around the copies of one file set (runs nest): within it the accounts named
 * and the real paths of the hosts' roots are looked up once, and kept until the outermost
 * run ends or, at the latest, the outermost message does. Access to each file and every
 * directory on its way is checked again at every call. */
PLTstatus ftBeginCopyRun(void);
PLTstatus ftEndCopyRun(void);

/* Copies a text file from one host and account to another, line by line: the lines as
 * ftReadStringSet reads them, written with the target host's line ends as ftWriteStringSet
 * writes them. */
PLTstatus ftTransferAsText(PLTconstString sourceHost, PLTconstString sourceAccount, PLTconstString sourcePath,
                           PLTconstString targetHost, PLTconstString targetAccount, PLTconstString targetPath,
                           ftStatus_t* ftstat);

PLT_END_C
#endif
