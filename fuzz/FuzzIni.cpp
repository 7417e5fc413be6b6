// The INI reader and writer: any bytes parse, a written document reads back
// with every key, and a changed key reads back changed with the rest intact.
#include "timelog/IniDocument.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    IniDocument doc(input);
    const QByteArray written = doc.toByteArray();
    const IniDocument again(written);
    // Compares the second writing with the first, not with the input: the first may differ from
    // the bytes read, but from then on the text must stay the same.
    if (again.toByteArray() != written)
        abort();
    const QStringList sections = doc.sectionNames();
    for (const QString& section : sections) {
        for (const QString& key : doc.keys(section)) {
            if (again.value(section, key) != doc.value(section, key))
                abort();
        }
    }
    if (!sections.isEmpty()) {
        // The input's size picks the section and key, so a failing input fails again in the same
        // place: 7 bytes and 3 sections give index 1.
        const QString& section = sections.at(int(size % sections.size()));
        const QStringList keys = doc.keys(section);
        // A section without keys gets a new one, which tests adding as well as changing.
        const QString key = keys.isEmpty() ? QStringLiteral("Neu") : keys.at(int(size % keys.size()));
        IniDocument changed(written);
        changed.setValue(section, key, QStringLiteral("v%1").arg(size));
        const IniDocument reread(changed.toByteArray());
        if (reread.value(section, key) != QStringLiteral("v%1").arg(size))
            abort();
        for (const QString& other : sections) {
            for (const QString& k : doc.keys(other)) {
                // Leaves out the changed key, also where its name differs just in case or outer
                // blanks, since the new value may show there too.
                const bool same = QString::compare(other, section, Qt::CaseInsensitive) == 0 &&
                                  QString::compare(k.trimmed(), key.trimmed(), Qt::CaseInsensitive) == 0;
                if (!same && reread.value(other, k) != doc.value(other, k))
                    abort();
            }
        }
    }
    return 0;
}
