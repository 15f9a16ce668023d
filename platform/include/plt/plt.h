/* The whole platform interface. */
#ifndef PLT_PLT_H
#define PLT_PLT_H
#include "plt/types.h"
#include "plt/msg.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/ui.h"
#include "plt/sys.h"
#include "plt/set.h"
#include "plt/nvs.h"
#include "plt/meta.h"
#include "plt/obj.h"
#include "plt/sm.h"
#include "plt/db.h"
#include "plt/home.h"
#include "plt/relation.h"
#include "plt/browser.h"
#endif
