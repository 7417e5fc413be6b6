// The floor for the clock's footprint: a bare frameless Qt window with a
// one-second timer and a tray icon.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTime>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window;
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    window.resize(115, 107);
    QPixmap pm(16, 16);
    pm.fill(Qt::black);
    QSystemTrayIcon tray{QIcon(pm)};
    tray.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { window.setText(QTime::currentTime().toString()); });
    timer.start(1000);
    window.show();
    return app.exec();
}
