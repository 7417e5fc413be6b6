/*
 * Pins how raw INI bytes are cut into lines and how a single line is read as a header, a key or a
 * value. Each test walks a table of inputs and expected results. The first one also feeds the same
 * bytes to IniDocument, so the line splitter and the document writer are held to one idea of what
 * a line is.
 */
#include "timelog/IniLines.h"

#include "timelog/IniDocument.h"

#include <gtest/gtest.h>
#include <QList>

namespace {

QList<QByteArray> lines(const QByteArray& text)
{
    QList<QByteArray> out;
    // forEach hands out offsets into text, begin included and end excluded, so each line is cut
    // out here before it can be compared.
    IniLines::forEach(text,
                      [&](qsizetype begin, qsizetype end) { out.append(text.mid(begin, end - begin)); });
    return out;
}

} // namespace

TEST(IniLines, SplitsAsTheProfileRoutinesRead)
{
    struct Row
    {
        const char* what;
        QByteArray text;
        QList<QByteArray> lines;
    };
    const Row rows[] = {
        {"empty", "", {}},
        {"byte-order mark only", "\xEF\xBB\xBF", {}},
        {"CR LF", "[a]\r\nk=v\r\n", {"[a]", "k=v"}},
        {"LF, no end on the last line", "[a]\nk=v", {"[a]", "k=v"}},
        {"one CR dropped, not two", "k=v\r\r\n", {"k=v\r"}},
        {"a lone CR stays in the line", "k=a\rb\n", {"k=a\rb"}},
        {"blank lines count", "\n\r\n", {"", ""}},
        {"byte-order mark is no part of the first line", "\xEF\xBB\xBF[a]\r\n", {"[a]"}},
        {"a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBF[a]", {"\xEF\xBB\xBF[a]"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(lines(row.text), row.lines) << row.what;
        // The writer holds the same lines and writes them back with CR LF.
        QByteArray written = row.text.startsWith(IniLines::ByteOrderMark)
                                 ? IniLines::ByteOrderMark.toByteArray()
                                 : QByteArray();
        // A last line without an end gains one here: [a] LF k=v must come back with CR LF after
        // both lines.
        for (const QByteArray& line : row.lines)
            written += line + "\r\n";
        EXPECT_EQ(IniDocument(row.text).toByteArray(), written) << row.what;
    }
}

TEST(IniLines, HeaderIsALineOpeningWithABracket)
{
    struct Row
    {
        QByteArray line;
        bool header;
    };
    // Leading blanks and tabs are skipped and the closing bracket is not needed. The byte A0 is no
    // blank here, although names and values below do lose it.
    const Row rows[] = {
        {"[Montag, 14.12.2026]", true},
        {"  \t[a]", true},
        {"[a", true},
        {"[", true},
        {"k=[a]", false},
        {"", false},
        {"   ", false},
        {"\xA0[a]", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IniLines::isHeader(row.line), row.header) << row.line.constData();
}

TEST(IniLines, NamesKeysAndValuesAreTrimmedAsLatin1Text)
{
    struct Row
    {
        QByteArray line;
        QByteArray key;
        QByteArray value;
    };
    // The first equals sign splits, outer blanks go next, then one matching pair of quotes, and
    // the limit of 254 bytes comes last: Cut loses its quotes and then one of its 255 x. Literals
    // are broken after xA0 because a hex escape would swallow a following hex digit such as E or
    // 1.
    const Row rows[] = {
        {"  Beginn =  08:02:13  ", "Beginn", "08:02:13"},
        {"\xA0"
         "Ende\x85=\xA0"
         "16:00\xA0",
         "Ende", "16:00"},
        {"Quoted=\"a b\"", "Quoted", "a b"},
        {"Single=' a '", "Single", " a "},
        {"Mixed=\"a'", "Mixed", "\"a'"},
        {"One=\"", "One", "\""},
        {"Empty=", "Empty", ""},
        {"a=b=c", "a", "b=c"},
        {"=v", "", "v"},
        {"Exact=" + QByteArray(254, 'x'), "Exact", QByteArray(254, 'x')},
        {"Long=" + QByteArray(255, 'x'), "Long", QByteArray(254, 'x')},
        {"Cut=\"" + QByteArray(255, 'x') + "\"", "Cut", QByteArray(254, 'x')},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IniLines::keyOf(row.line).toByteArray(), row.key) << row.line.constData();
        EXPECT_EQ(IniLines::valueOf(row.line).toByteArray(), row.value) << row.line.constData();
    }
    EXPECT_TRUE(IniLines::keyOf("no key").isEmpty());

    struct Header
    {
        QByteArray line;
        QByteArray name;
    };
    // The name ends at the first closing bracket or, without one, at the end of the line.
    const Header headers[] = {
        {"[Montag, 14.12.2026]", "Montag, 14.12.2026"},
        {"  [ a ] rest ]", "a"},
        {"[open", "open"},
        {"[\xA0"
         "b\xA0]",
         "b"},
        {"[]", ""},
    };
    for (const Header& h : headers)
        EXPECT_EQ(IniLines::headerName(h.line).toByteArray(), h.name) << h.line.constData();
}
