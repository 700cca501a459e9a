/*
 * Keeps the one table of functions through which the platform calls the application, filled from
 * the start so that callers need no check for a missing application.
 */
#include "platform/qx_app_entry.h"

#include "base/qx_status.h"

namespace {

// The entries follow the field order of QXAppEntryPoints. The u32{...} casts give the lambdas the
// exact return type their function pointers need.
const QXAppEntryPoints kNoApplication = {
    [] { return QX_ERR_NO_MEMORY; },
    [] { return 0; },
    [](const QXSystemMessage*) { return u32{QX_NOT_HANDLED}; },
    [](u32, i16, i16) { return u32{QX_NOT_HANDLED}; },
    [] { return 1; },
    [](i32) { return u32{QX_NOT_HANDLED}; },
    [] { return u32{1}; },
    [] { return u32{0}; },
    [](QXAppInfo*) { return QX_NOT_HANDLED; },
    [] { return QX_NOT_HANDLED; },
    [](i32) { return u32{QX_NOT_HANDLED}; },
    [](u16) { return u32{QX_NOT_HANDLED}; },
    [](u32, u32, u32) { return u32{QX_NOT_HANDLED}; },
    [](const QXSystemMessage*) { return u32{QX_NOT_HANDLED}; },
};

QXAppEntryPoints g_entryPoints = kNoApplication;

}  // namespace

// The table is copied, so the caller's may go away afterwards.
void QXInstallAppEntryPoints(const QXAppEntryPoints& entryPoints) { g_entryPoints = entryPoints; }

const QXAppEntryPoints& QXGetAppEntryPoints() { return g_entryPoints; }

u32 QXSetAppReinitPending() { return g_entryPoints.requestRestart(); }

void QXResetAppEntryPoints() { g_entryPoints = kNoApplication; }
