#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

// A log file read once for the analysis: its lines joined without their ends
// (the text the day scan searches for "]"), and an index of its sections that
// answers key look-ups with the rules of the profile routines, as IniDocument
// does: names match without regard to case, the first section and the first key
// of a name count, values are trimmed, lose one pair of enclosing quotes and are
// cut to 254 characters. Unlike IniDocument it reads all keys of a section in
// one pass and keeps no copy per line, so that reading stays linear and cheap.
class LogText
{
public:
    explicit LogText(const QByteArray& bytes);

    // Whether the file starts with a UTF-8 byte-order mark; it belongs to no line.
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    // The lines without their ends, one after the other.
    const QByteArray& joined() const { return m_joined; }
    int lineCount() const { return int(m_lines.size()); }
    // The line that holds position `p` of joined(); positions must not go backwards.
    int lineOf(qsizetype p);
    // Position `p` of joined(), on `line`, holds the first "]" of a header line:
    // a bracket inside a value closes no section.
    bool closesHeader(int line, qsizetype p) const;
    // Lines that contain "[" and not `exclude`.
    int countLinesWith(char c, QByteArrayView exclude) const;

    // The values of the keys (case-folded names) of section `name`, in their
    // order; a missing key or section gives a null string.
    QList<QString> values(const QString& name, const QList<QByteArray>& foldedKeys) const;

    // The text of the section whose header is on `line`, up to the next header and
    // without trailing blank lines, joined by CR LF; empty when `line` is no header.
    QByteArray sectionText(int line) const;
    // What stands before the first header, the same way.
    QByteArray preamble() const { return linesText(0, m_firstHeader); }

private:
    struct Line
    {
        qsizetype begin = 0; // byte range in the file, without the line end
        qsizetype end = 0;
        qsizetype joined = 0; // where it starts in joined()
        int nextHeader = 0;   // the first header line after it
    };

    QByteArrayView line(int index) const;
    bool isHeader(int index) const;
    QByteArray linesText(int from, int to) const;

    QByteArray m_bytes;
    QByteArray m_names; // the case-folded section names, one after the other
    QByteArray m_joined;
    QList<Line> m_lines;
    QHash<QByteArrayView, int> m_sections; // folded name -> header line of its first section
    int m_firstHeader = 0;
    int m_cursor = 0;
    bool m_byteOrderMark = false;
};
