/*
 * Holds LogText to two duties. Its key look-up must agree with IniDocument on a deliberately
 * awkward text, and its line-based view must give back sections, joined text and line numbers
 * correctly. The first test takes its expected values from IniDocument itself, so the two are tied
 * together: changing the parsing rules of one alone shows up here.
 */
#include "analysis/LogText.h"

#include "AnalysisTestSupport.h"
#include "timelog/IniDocument.h"

#include <gtest/gtest.h>

// The reader's own index must answer every look-up as IniDocument does.
TEST(LogTextTest, LooksUpKeysAsIniDocumentDoes)
{
    // Each line tries one rule: keys before a section, blanks around names and values, full and
    // unclosed quotes, an empty value, an empty key, a line without an equals sign, a section
    // repeated in other case, letters beyond ASCII, a very long value and a header that isn't
    // closed.
    const QByteArray text = "; before any section\r\n"
                            "Beginn=00:00:00\r\n"
                            "[Montag, 14.12.2026]\r\n"
                            "  Beginn  =  08:02:13  \r\n"
                            "ENDE=\"16:45:03\"\r\n"
                            "Ende=17:00:00\r\n"
                            "Arbeitszeit='08:43\r\n"
                            "NoBreak=\r\n"
                            "=ohne Schl\xFC"
                            "ssel\r\n"
                            "Kommentar ohne Gleichheitszeichen\r\n"
                            "[montag, 14.12.2026]\r\n"
                            "Beginn=09:00:00\r\n"
                            "TimeCount=1\r\n"
                            "   [  Dienstag, 15.12.2026  ]   \r\n"
                            "Gr\xD6\xDF"
                            "e=\xA0"
                            "gro\xDF\xA0\r\n"
                            "TimeCount=" +
                            QByteArray(300, '7') +
                            "\r\n"
                            "\xA0[Mittwoch, 16.12.2026]\r\n"
                            "Beginn=10:00:00\n"
                            "[Donnerstag, 17.12.2026\n"
                            "Beginn=11:00:00\n"
                            "[Stra\xDF"
                            "e]\r\n"
                            "Ende=12:00:00\r\n";
    const IniDocument ini(text);
    const LogText log(text);
    const QStringList sections = {"Montag, 14.12.2026",
                                  "MONTAG, 14.12.2026",
                                  " montag, 14.12.2026 ",
                                  "Dienstag, 15.12.2026",
                                  "Mittwoch, 16.12.2026",
                                  "Donnerstag, 17.12.2026",
                                  QString::fromLatin1("STRA\xDF"
                                                      "E"),
                                  "Freitag, 18.12.2026",
                                  ""};
    const QStringList keys = {"Beginn",
                              "ende",
                              "Arbeitszeit",
                              "NoBreak",
                              "TimeCount",
                              QString::fromLatin1("gr\xF6\xDF"
                                                  "e"),
                              "Kommentar ohne Gleichheitszeichen",
                              ""};
    // LogText takes key names already case-folded and in Latin-1, so a caller prepares them once
    // and reuses them for each section. The section name goes in as it is.
    QList<QByteArray> folded;
    for (const QString& k : keys)
        folded.append(k.toCaseFolded().toLatin1());
    for (const QString& s : sections) {
        const QList<QString> values = log.values(s, folded);
        for (int k = 0; k < keys.size(); ++k) {
            const QString expected = ini.contains(s, keys[k]) ? ini.value(s, keys[k]) : QString();
            EXPECT_EQ(values[k], expected) << s.toStdString() << " / " << keys[k].toStdString();
            // Comparing values isn't enough, because a null QString equals an empty one. A missing
            // key has to stay null and NoBreak= has to be empty but not null.
            EXPECT_EQ(values[k].isNull(), expected.isNull())
                << s.toStdString() << " / " << keys[k].toStdString();
        }
    }
}

TEST(LogTextTest, SectionTextAndLines)
{
    // Lines count from 0: x is 0, [A] is 2, the line of two blanks is 5 and [B] is 6.
    LogText log("x\r\n\r\n[A]\r\nk=1\r\n\r\n  \r\n[B]\nk=2\n");
    EXPECT_EQ(log.preamble(), "x");
    EXPECT_EQ(log.sectionText(2), "[A]\r\nk=1");
    // The source ends this header in a bare LF; the section text is put together with CR LF all
    // the same.
    EXPECT_EQ(log.sectionText(6), "[B]\r\nk=2");
    EXPECT_EQ(log.sectionText(3), "") << "no header";
    // Line ends vanish but blanks inside lines stay, which is why two remain before [B]. lineOf()
    // leads from a position in this text back to its line.
    EXPECT_EQ(log.joined(), "x[A]k=1  [B]k=2");
    EXPECT_EQ(log.lineOf(log.joined().indexOf("[B]")), 6);
    EXPECT_EQ(log.countLinesWith('[', "B"), 1);
}
