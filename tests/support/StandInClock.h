#pragma once

#include <QPoint>
#include <QWidget>

// A plain window of the clock's size standing in for the clock window, for the
// windows that dock beside it or open over it.
class StandInClock : public QWidget
{
public:
    static constexpr QSize Size{115, 107};

    explicit StandInClock(const QPoint& at = QPoint(100, 100))
    {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        setFixedSize(Size);
        move(at);
        show();
    }
};
