/*
 * Cuts the text by position: "0830" gives 8 and 30, but "830" gives 83 and 0 and is unusable.
 */
#include "core/WorkingTimeText.h"

#include <QString>

namespace {

int part(QStringView text)
{
    const QStringView t = text.trimmed();
    bool ok = false;
    const int v = t.toString().toInt(&ok);
    return ok && !t.isEmpty() ? v : 99;
}

} // namespace

WorkingTimeText WorkingTimeText::parse(QStringView text)
{
    return {part(text.left(2)), part(text.mid(2, 2))};
}
