#pragma once

#include <QLineEdit>

// The field beside a spin bar: it only shows the bar's value with at least two
// digits. It takes neither focus nor mouse; clicks go to the window beneath.
class ValueField : public QLineEdit
{
    Q_OBJECT
public:
    explicit ValueField(QWidget* parent = nullptr);

    void showValue(int value);
    // The value shown, which a spin rule may return to.
    int shownValue() const { return text().toInt(); }

    // 7 becomes "07".
    static QString twoDigits(int value);
};
