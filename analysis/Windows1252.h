#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text in Windows-1252, the code page of the files the program exports, one
// byte per character; what the code page lacks becomes "?".
namespace Windows1252 {

QByteArray encode(const QString& text);
// Every byte is a character; the five bytes the code page leaves free stay as
// the control characters of the same number.
QString decode(QByteArrayView bytes);

} // namespace Windows1252
