#include "support/PrivateFolders.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
#ifdef KALOTRIX_TEST_XVFB
    // A real X server, started by the test command; offscreen when there is none.
#ifdef KALOTRIX_TEST_WM
    const QByteArray display = qgetenv("KALOTRIX_TEST_WM_DISPLAY"); // with a window manager
#else
    const QByteArray display = qgetenv("KALOTRIX_TEST_DISPLAY");
#endif
    if (!display.isEmpty()) {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
#endif
#ifdef KALOTRIX_TEST_SCALE
    qputenv("QT_SCALE_FACTOR", KALOTRIX_TEST_SCALE);
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrivateFolders folders;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
