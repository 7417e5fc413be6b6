#pragma once

#include <QWidget>

class QLabel;
class XProgBar;

// "Bitte warten...": a small frame without caption, centred on its owner, that
// shows what a log file's reading is doing. It cannot be moved.
class FrmProgress : public QWidget
{
    Q_OBJECT
public:
    FrmProgress(bool onTop, QWidget* owner);

    QLabel* text() const { return m_lblText; }
    XProgBar* bar() const { return m_progBar; }

    // Shows it centred on its owner.
    void showCentred();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_picture1;
    QLabel* m_lblText;
    XProgBar* m_progBar;
};
