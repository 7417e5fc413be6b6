/*
 * Splits an INI text into lines, indexes its sections and works by line number, so that lines no
 * edit touches keep their bytes. The constructor fills m_lines, and parse() derives m_sections and
 * m_sectionIndex from them. A lookup goes from the folded section name to a range of lines and
 * scans that range for the key. setValue() adjusts the ranges itself while removeSection() parses
 * again; either way the ranges must fit m_lines before the next lookup.
 */
#include "timelog/IniDocument.h"

namespace {

QString fold(const QString& s)
{
    return s.trimmed().toCaseFolded();
}

// The header's name, or a null string when the line is no header.
QString headerName(const QByteArray& line)
{
    if (!IniLines::isHeader(line))
        return {};
    QString result = QString::fromLatin1(IniLines::headerName(line));
    // Null means "no header" to parse(), so the name of "[]" is made empty but not null and still
    // opens a section.
    if (result.isNull())
        result = QLatin1String("");
    return result;
}

} // namespace

IniDocument::IniDocument(const QByteArray& bytes)
{
    // Only the flag is wanted here: forEach() skips the mark itself, and its offsets count from
    // the start of `bytes`.
    IniLines::withoutByteOrderMark(bytes, &m_byteOrderMark);
    IniLines::forEach(bytes,
                      [&](qsizetype begin, qsizetype end) { m_lines.append(bytes.mid(begin, end - begin)); });
    parse();
}

void IniDocument::parse()
{
    m_sections.clear();
    m_sectionIndex.clear();
    Section current;
    current.headerLine = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString name = headerName(m_lines.at(i));
        if (name.isNull())
            continue;
        // A section ends where the next header stands. Lines before the first header get no entry,
        // so no lookup finds a key there, though they stay in m_lines.
        current.endLine = i;
        if (current.headerLine >= 0)
            m_sections.append(current);
        current = Section{name, i, 0};
    }
    current.endLine = m_lines.size();
    if (current.headerLine >= 0)
        m_sections.append(current);
    // Backwards, so that the first section of a name wins.
    for (int i = m_sections.size() - 1; i >= 0; --i)
        m_sectionIndex.insert(fold(m_sections.at(i).name), i);
}

int IniDocument::findSection(const QString& section) const
{
    return m_sectionIndex.value(fold(section), -1);
}

QString IniDocument::keyOfLine(const QByteArray& line)
{
    return QString::fromLatin1(IniLines::keyOf(line));
}

int IniDocument::findKey(const Section& s, const QString& key) const
{
    const QString wanted = fold(key);
    for (int i = s.headerLine + 1; i < s.endLine; ++i) {
        const QString k = keyOfLine(m_lines.at(i));
        // An empty key means a line without "=" or with nothing before it; skipping it keeps an
        // empty `key` from matching blank lines.
        if (!k.isEmpty() && k.toCaseFolded() == wanted)
            return i;
    }
    return -1;
}

QString IniDocument::value(const QString& section, const QString& key, const QString& def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def.left(MaxValueLength);
    const int line = findKey(m_sections.at(s), key);
    if (line < 0)
        return def.left(MaxValueLength);
    return QString::fromLatin1(IniLines::valueOf(m_lines.at(line)));
}

bool IniDocument::contains(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(m_sections.at(s), key) >= 0;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const int s = findSection(section);
    if (s < 0) {
        m_lines.append('[' + section.trimmed().toLatin1() + ']');
        m_lines.append(key.trimmed().toLatin1() + '=' + value.toLatin1());
        Section added{section.trimmed(), int(m_lines.size()) - 2, int(m_lines.size())};
        m_sections.append(added);
        m_sectionIndex.insert(fold(section), int(m_sections.size()) - 1);
        return;
    }
    Section& sec = m_sections[s];
    const int line = findKey(sec, key);
    if (line >= 0) {
        const QByteArray& old = m_lines.at(line);
        m_lines[line] = old.left(old.indexOf('=')).trimmed() + '=' + value.toLatin1();
        return;
    }
    // After the section's last non-blank line, so that blank separators stay below it.
    int insertAt = sec.endLine;
    while (insertAt > sec.headerLine + 1 && m_lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    // With the header at 2, a key at 3, blanks at 4 and 5 and endLine 6, the new key goes in at 4.
    // endLine becomes 7 and every later section moves down by one, or its lookups would scan the
    // wrong lines.
    m_lines.insert(insertAt, key.trimmed().toLatin1() + '=' + value.toLatin1());
    sec.endLine += 1;
    for (int i = s + 1; i < m_sections.size(); ++i) {
        m_sections[i].headerLine += 1;
        m_sections[i].endLine += 1;
    }
}

bool IniDocument::removeSection(const QString& section)
{
    bool removed = false;
    // From the last section to the first, because m_sections keeps its old line numbers until
    // parse(): removing lines further down leaves the numbers above them right.
    for (int i = int(m_sections.size()) - 1; i >= 0; --i) {
        const Section& s = m_sections.at(i);
        if (fold(s.name) != fold(section))
            continue;
        m_lines.remove(s.headerLine, s.endLine - s.headerLine);
        removed = true;
    }
    if (removed)
        parse();
    return removed;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section& s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList result;
    const int s = findSection(section);
    if (s < 0)
        return result;
    for (int i = m_sections.at(s).headerLine + 1; i < m_sections.at(s).endLine; ++i) {
        const QString k = keyOfLine(m_lines.at(i));
        if (!k.isEmpty())
            result.append(k);
    }
    return result;
}

QByteArray IniDocument::toByteArray() const
{
    qsizetype size = 0;
    for (const QByteArray& l : m_lines)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size + ByteOrderMark.size());
    if (m_byteOrderMark)
        out += ByteOrderMark;
    for (const QByteArray& l : m_lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}
