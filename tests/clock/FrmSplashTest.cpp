/*
 * Takes the splash through its two endings: Escape during the notice switches logging off, while
 * after a successful result Escape comes too late and the form closes by itself. Callbacks count
 * the escapes and record the requested wait instead of sleeping.
 */
#include "clock/FrmSplash.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

TEST(FrmSplash, EscapeSwitchesOffOnlyBeforeTheLedTurnsGreen)
{
    int escapes = 0;
    QList<int> waits;
    auto* splash = new FrmSplash([&] { ++escapes; }, [&](int s) { waits.append(s); });
    splash->showNotice();
    EXPECT_EQ(splash->led(), FrmSplash::Led::Neutral);
    EXPECT_EQ(splash->message(), "Deaktivieren mit ESC");
    EXPECT_EQ(splash->size(), QSize(209, 61));

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(splash, &esc);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(splash->led(), FrmSplash::Led::Red);
    EXPECT_EQ(splash->message(), "Logfunktion deaktiviert");
    EXPECT_EQ(waits, QList<int>{2});
    QCoreApplication::sendEvent(splash, &esc);
    EXPECT_EQ(escapes, 1);
    splash->close();

    auto* opened = new FrmSplash([&] { ++escapes; }, [](int) {});
    opened->showNotice();
    opened->showResult(true);
    EXPECT_EQ(opened->led(), FrmSplash::Led::Green);
    EXPECT_EQ(opened->message(), "Logfunktion aktiviert");
    QCoreApplication::sendEvent(opened, &esc);
    EXPECT_EQ(escapes, 1); // too late once the day is open
    EXPECT_TRUE(opened->exitTimer().isActive());
    EXPECT_EQ(opened->exitTimer().interval(), 4000);
    QPointer<FrmSplash> guard(opened);
    // Fires the timer without waiting its 4 seconds. No event loop runs here, so the deferred
    // deletion must be delivered by hand before the guard can turn null.
    QMetaObject::invokeMethod(&opened->exitTimer(), "timeout");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}
