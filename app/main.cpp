#include "app/Kalotrix.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Kalotrix kalotrix;
    if (!kalotrix.start())
        return 0;
    return app.exec();
}
