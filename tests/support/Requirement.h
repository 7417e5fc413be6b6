#pragma once

#include <gtest/gtest.h>

#include <QtGlobal>

// A test that needs a tool or a service of the machine (an X server, a tray,
// pdftotext): skipped on a developer's machine without it, but a failure in CI,
// where a missing tool must never pass quietly.
#define KALOTRIX_REQUIRE(condition, what)                                                                          \
    do {                                                                                                           \
        if (!(condition)) {                                                                                        \
            if (qEnvironmentVariableIsSet("CI"))                                                                   \
                FAIL() << "missing in CI: " << what;                                                               \
            GTEST_SKIP() << "missing: " << what;                                                                   \
        }                                                                                                          \
    } while (false)
