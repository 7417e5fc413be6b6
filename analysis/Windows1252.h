#pragma once

#include <QByteArray>
#include <QString>

// Text in Windows-1252, the code page of the files the program exports, one
// byte per character; what the code page lacks becomes "?".
namespace Windows1252 {

QByteArray encode(const QString& text);

} // namespace Windows1252
