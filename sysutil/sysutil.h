/* The utility and network library: everything the folder exports. Each unit has its own
 * header beside its source; this header includes them all. */
#ifndef SYSUTIL_SYSUTIL_H
#define SYSUTIL_SYSUTIL_H
#include "plt/types.h"
/* unit headers */
#include "sysutil/feput_debug.h"
#include "sysutil/sys_env.h"
#include "sysutil/sys_err.h"
#include "sysutil/sys_err_file.h"
#include "sysutil/sys_file.h"
#include "sysutil/sys_form.h"
#include "sysutil/sys_string.h"
#include "sysutil/sys_system.h"
#include "sysutil/sys_hash.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_vlist.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_net.h"
#endif
