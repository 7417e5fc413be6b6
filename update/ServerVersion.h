#pragma once

#include "update/ProgramVersion.h"

#include <QByteArray>
#include <QString>

// The update server's version text and its files' replies.
namespace ServerVersion {

enum class Comparison
{
    Newer,
    NotNewer,
    Error
};

struct Result
{
    Comparison comparison = Comparison::Error;
    QString error; // German, for the failure notice
};

// Compares "major.minor.revision" with the running version: the major part
// before the first ".", the one character after it as the minor part (so that
// "1.10.0" reads as minor 1), the revision after the last ".". Blanks and line
// ends around the text are ignored.
Result IsNewerVersion(const QString& text, const ProgramVersion& running = ProgramVersion::current());

// A text file counts as missing when the reply is empty or an HTML page ("<!").
bool isMissing(const QByteArray& reply);

// The address of a file below the server's base address.
QString fileUrl(const QString& server, const QString& name);

} // namespace ServerVersion
