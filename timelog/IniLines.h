#pragma once

#include <cstring>
#include <QByteArrayView>

// How a log's INI text falls into lines, in one place for the writer, the
// reader and the merge: a line ends at LF, one CR before it is dropped, and a
// UTF-8 byte-order mark that an editor put before the first line is no part of
// it. A line whose first non-blank character is "[" is a section header.
class IniLines
{
public:
    static constexpr QByteArrayView ByteOrderMark{"\xEF\xBB\xBF"};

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

    // QByteArray::trimmed()'s blanks.
    static bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
};
