/*
 * Indexes the bytes of an INI-like log once, so that sections and values can be found without
 * scanning the text again. The constructor splits it into lines, joins them without line ends for
 * the bracket search, links each line to the next header and maps case-folded section names to
 * header lines. Offsets into the joined text lead back to lines through lineOf(), whose cursor
 * makes calls depend on ascending positions.
 */
#include "analysis/LogText.h"

#include "timelog/IniLines.h"

#include <array>
#include <QChar>

namespace {

// Case folding of Latin-1, as QString::toCaseFolded() does it for these characters.
const std::array<char, 256>& foldTable()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const char16_t f = QChar(char16_t(c)).toCaseFolded().unicode();
            // A character may fold beyond Latin-1, as the micro sign 0xB5 does to U+03BC; it then
            // stands for itself, since the table holds single bytes.
            t[c] = char(f < 256 ? f : c);
        }
        return t;
    }();
    return table;
}

// Whether `text` case-folded is `folded`.
bool sameFolded(QByteArrayView text, QByteArrayView folded)
{
    if (text.size() != folded.size())
        return false;
    const auto& fold = foldTable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only `text` is folded here, so an upper-case letter in `folded` would never match. The
        // cast keeps bytes above 127 from becoming negative indexes where char is signed.
        if (fold[static_cast<unsigned char>(text[i])] != folded[i])
            return false;
    }
    return true;
}

} // namespace

LogText::LogText(const QByteArray& bytes) : m_bytes(bytes)
{
    const qsizetype n = bytes.size();
    const char* data = bytes.constData();
    qsizetype lineCount = 0;
    for (const char* p = data; (p = static_cast<const char*>(memchr(p, '\n', size_t(data + n - p)))); ++p)
        ++lineCount;
    m_lines.reserve(lineCount + 1);

    m_joined.reserve(n);
    IniLines::withoutByteOrderMark(bytes, &m_byteOrderMark);
    // The joined size is noted before the line is appended and is thus the line's start there:
    // "[A]" and "B=1" start at 0 and 3.
    IniLines::forEach(bytes, [&](qsizetype begin, qsizetype end) {
        m_lines.append({begin, end, m_joined.size(), 0});
        m_joined.append(data + begin, end - begin);
    });

    int nextHeader = int(m_lines.size());
    qsizetype headerBytes = 0;
    int headers = 0;
    for (int l = int(m_lines.size()) - 1; l >= 0; --l) {
        m_lines[l].nextHeader = nextHeader;
        if (isHeader(l)) {
            nextHeader = l;
            headerBytes += line(l).size();
            ++headers;
        }
    }
    m_firstHeader = nextHeader;

    // The folded names, in one buffer that never grows, so that the index can point into it.
    const auto& fold = foldTable();
    // The full header lines are an upper bound for the names cut from them; a reallocation would
    // leave the keys already inserted dangling.
    m_names.reserve(headerBytes);
    m_sections.reserve(headers);
    for (int l = m_firstHeader; l < m_lines.size(); l = m_lines.at(l).nextHeader) {
        const QByteArrayView name = IniLines::headerName(line(l));
        const qsizetype at = m_names.size();
        for (char c : name)
            m_names.append(fold[static_cast<unsigned char>(c)]);
        const QByteArrayView key(m_names.constData() + at, name.size());
        // insert() would replace an existing entry, and the first section of a name has to win.
        if (!m_sections.contains(key))
            m_sections.insert(key, l);
    }
}

QByteArrayView LogText::line(int index) const
{
    const Line& l = m_lines.at(index);
    return QByteArrayView(m_bytes.constData() + l.begin, l.end - l.begin);
}

bool LogText::isHeader(int index) const
{
    return IniLines::isHeader(line(index));
}

bool LogText::closesHeader(int index, qsizetype p) const
{
    // Positions in the joined text are turned into positions in the line first. In "[A]x]" only
    // the bracket at index 2 closes the header.
    return isHeader(index) && line(index).indexOf(']') == p - m_lines.at(index).joined;
}

int LogText::lineOf(qsizetype p)
{
    while (m_cursor + 1 < m_lines.size() && m_lines.at(m_cursor + 1).joined <= p)
        ++m_cursor;
    return m_cursor;
}

int LogText::countLinesWith(char c, QByteArrayView exclude) const
{
    int count = 0;
    for (int l = 0; l < m_lines.size(); ++l) {
        const QByteArrayView text = line(l);
        if (text.contains(c) && !text.contains(exclude))
            ++count;
    }
    return count;
}

QList<QString> LogText::values(const QString& name, const QList<QByteArray>& foldedKeys) const
{
    QList<QString> out(foldedKeys.size());
    QByteArray wanted = name.toLatin1();
    const auto& fold = foldTable();
    for (char& c : wanted)
        c = fold[static_cast<unsigned char>(c)];
    const auto found = m_sections.constFind(IniLines::trimmed(wanted));
    if (found == m_sections.cend())
        return out;

    qsizetype missing = foldedKeys.size();
    const int header = found.value();
    for (int l = header + 1; l < m_lines.at(header).nextHeader && missing > 0; ++l) {
        const QByteArrayView text = line(l);
        const QByteArrayView key = IniLines::keyOf(text);
        if (key.isEmpty())
            continue;
        for (qsizetype k = 0; k < foldedKeys.size(); ++k) {
            // A non-null entry marks a key as found, so a repeated key further down is ignored.
            if (!out.at(k).isNull() || !sameFolded(key, foldedKeys.at(k)))
                continue;
            out[k] = QString::fromLatin1(IniLines::valueOf(text));
            // An empty value must not stay null, or it would pass for an absent key.
            if (out.at(k).isNull())
                out[k] = QLatin1String("");
            --missing;
        }
    }
    return out;
}

QByteArray LogText::sectionText(int line) const
{
    if (line < 0 || line >= m_lines.size() || !isHeader(line))
        return {};
    return linesText(line, m_lines.at(line).nextHeader);
}

QByteArray LogText::linesText(int from, int to) const
{
    // Blank lines at the end are dropped, and a range of nothing but blank lines gives an empty
    // result.
    while (to > from && IniLines::trimmed(line(to - 1)).isEmpty())
        --to;
    QByteArray out;
    for (int l = from; l < to; ++l) {
        if (l > from)
            out += "\r\n";
        out += line(l);
    }
    return out;
}
