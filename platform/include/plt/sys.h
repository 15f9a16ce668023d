/* Time, unique names and the return trace. */
#ifndef PLT_SYS_H
#define PLT_SYS_H
#include "plt/types.h"
PLT_BEGIN_C

/* GMT clock: hours, minutes, seconds and milliseconds. */
PLTstatus sysGMTTimeL(integer* hours, integer* minutes, integer* seconds, integer* millis);
/* The platform clock's moment in GMT as "YYYY/MM/DD-HH:MM:SS:mmm" (the form in which
 * date attributes are stored), a new platform string. */
PLTstatus sysGetGMTDateTime(string* dateTime);
/* Local date and time: month 1-12, day, year, hour, minutes and seconds. */
PLTstatus sysDateTimeI(integer* month, integer* day, integer* year, integer* hour, integer* minutes,
                       integer* seconds);
/* A local date and time of the process's time zone as GMT: month 1-12, day, year, hours,
 * minutes, seconds in, the same six out (the in and out variables may be the same). A
 * field out of its range, or a day the month lacks, gives 10 and leaves the out values
 * alone. */
PLTstatus sysConvLocalToGMT(integer month, integer day, integer year, integer hours, integer minutes,
                            integer seconds, integer* gmtMonth, integer* gmtDay, integer* gmtYear,
                            integer* gmtHours, integer* gmtMinutes, integer* gmtSeconds);
/* For tests: pins the platform's clock, which every date and time call reads, to a local
 * date and time; a year of 0 lets it run again. */
PLTstatus sysPinClock(integer year, integer month, integer day, integer hour, integer minutes, integer seconds);
/* The platform clock's local date "YYYY-MM-DD" and time "HH:MM:SS", new platform strings
 * (null on failure). */
PLTstatus sysGetDate(string* date);
PLTstatus sysGetTime(string* time);
/* A new name, unique in the platform home, starting with `prefix` (platform string). */
PLTstatus sysGetTempName(PLTconstString prefix, string* name);
/* Records a function's return status in the platform log and returns it. */
PLTstatus dlow_return_trace(PLTconstString function, PLTstatus status);

PLT_END_C
#endif
