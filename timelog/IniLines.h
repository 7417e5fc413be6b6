#pragma once

#include <algorithm>
#include <cstring>
#include <QByteArrayView>

// How a log's INI text falls into lines, in one place for the writer, the
// reader and the merge: a line ends at LF, one CR before it is dropped, and a
// UTF-8 byte-order mark that an editor put before the first line is no part of
// it. A line whose first non-blank character is "[" is a section header, a
// line with "=" a key and its value, both read as the profile routines do.
class IniLines
{
public:
    static constexpr QByteArrayView ByteOrderMark{"\xEF\xBB\xBF"};
    static constexpr int MaxValueLength = 254;

    // `text` without a leading byte-order mark; whether it had one in `found`.
    static QByteArrayView withoutByteOrderMark(QByteArrayView text, bool* found = nullptr)
    {
        const bool has = text.startsWith(ByteOrderMark);
        if (found)
            *found = has;
        return has ? text.sliced(ByteOrderMark.size()) : text;
    }

    // Calls `f(begin, end)` for each line of `bytes`, the byte range of the
    // line without its end, after the byte-order mark; memchr keeps a
    // 100,000-day file one pass.
    template <typename F> static void forEach(QByteArrayView bytes, F&& f)
    {
        bool bom = false;
        withoutByteOrderMark(bytes, &bom);
        const char* data = bytes.data();
        const qsizetype n = bytes.size();
        qsizetype start = bom ? ByteOrderMark.size() : 0;
        while (start < n) {
            const auto* nl = static_cast<const char*>(std::memchr(data + start, '\n', size_t(n - start)));
            const qsizetype next = nl ? nl - data : n;
            qsizetype end = next;
            if (end > start && data[end - 1] == '\r')
                --end;
            f(start, end);
            start = next + 1;
        }
    }

    // Whether the line opens a section: its first non-blank character is "[".
    static bool isHeader(QByteArrayView line)
    {
        qsizetype i = 0;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        return i < line.size() && line[i] == '[';
    }

    // The header's name: from after "[" to the first "]" or the end, trimmed.
    static QByteArrayView headerName(QByteArrayView header)
    {
        const QByteArrayView t = trimmed(header, isBlank);
        const qsizetype close = t.indexOf(']');
        return trimmed(close < 0 ? t.sliced(1) : t.sliced(1, close - 1));
    }

    // The key before the first "=", trimmed; empty when the line has none.
    static QByteArrayView keyOf(QByteArrayView line)
    {
        const qsizetype eq = line.indexOf('=');
        return eq < 0 ? QByteArrayView() : trimmed(line.first(eq));
    }

    // The value after the first "=" of a key's line: trimmed, without one pair of enclosing
    // quotes, cut to 254 characters.
    static QByteArrayView valueOf(QByteArrayView line)
    {
        const qsizetype eq = line.indexOf('=');
        QByteArrayView v = trimmed(line.sliced(eq + 1));
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.sliced(1, v.size() - 2);
        return v.first(std::min<qsizetype>(v.size(), MaxValueLength));
    }

    // QByteArray::trimmed()'s blanks.
    static bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    // QString::trimmed()'s blanks within Latin-1: names and values are Latin-1 text.
    static bool isSpace(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return isBlank(c) || u == 0x85 || u == 0xA0;
    }
    static QByteArrayView trimmed(QByteArrayView v, bool (*space)(char) = isSpace)
    {
        qsizetype b = 0;
        qsizetype e = v.size();
        while (b < e && space(v[b]))
            ++b;
        while (e > b && space(v[e - 1]))
            --e;
        return v.sliced(b, e - b);
    }
};
