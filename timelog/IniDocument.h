#pragma once

#include "timelog/IniLines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

// An INI text held in memory with the rules of the classic profile routines:
// names match without regard to case, the first section and the first key of a
// name count, an existing key is replaced in place, a new key goes to the end of
// its section and a new section to the end of the text. Bytes are taken as
// Latin-1 so that any file survives a read and a write unchanged. A UTF-8
// byte-order mark that an editor put before the first line is no part of that
// line, and it is written back as it was found.
class IniDocument
{
public:
    static constexpr int MaxValueLength = IniLines::MaxValueLength;
    static constexpr QByteArrayView ByteOrderMark = IniLines::ByteOrderMark;

    // `text` without a leading byte-order mark; whether it had one in `found`.
    static QByteArrayView withoutByteOrderMark(QByteArrayView text, bool* found = nullptr)
    {
        return IniLines::withoutByteOrderMark(text, found);
    }

    IniDocument() = default;
    explicit IniDocument(const QByteArray& text);

    // Value of the key, trimmed and cut to 254 characters; `def` when missing.
    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    bool contains(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    // Removes every section of that name with its lines; false when there is none.
    bool removeSection(const QString& section);

    QStringList sectionNames() const;
    // The keys of the first section of that name, in file order.
    QStringList keys(const QString& section) const;
    // The text with CR LF line ends, after the byte-order mark when it had one.
    QByteArray toByteArray() const;
    bool hasByteOrderMark() const { return m_byteOrderMark; }

private:
    struct Section
    {
        QString name;
        int headerLine = -1; // -1: the lines before the first header
        int endLine = 0;     // one past the section's last line
    };

    void parse();
    int findSection(const QString& section) const;
    int findKey(const Section& s, const QString& key) const;
    static QString keyOfLine(const QByteArray& line);

    QList<QByteArray> m_lines;
    QList<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // case-folded name -> first section
    bool m_byteOrderMark = false;
};
