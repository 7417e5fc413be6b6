/*
 * Shows a number as zero-padded text in a passive line edit; the text is the only store, and
 * shownValue parses it back, "07" to 7.
 */
#include "dialogs/ValueField.h"

ValueField::ValueField(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setMaxLength(2);
    setTextMargins(0, 0, 0, 0);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ValueField::showValue(int value)
{
    setText(twoDigits(value));
}

QString ValueField::twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
