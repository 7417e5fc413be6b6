#pragma once

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The arguments of kalotrix-log, checked: a subcommand, the log file, the
// common options and the selection options in the order given.
struct CommandLine
{
    enum class Command
    {
        Table,
        Stats,
        Check,
        Repair,
        Csv,
        Report,
        Balance,
        Chart,
        Merge
    };

    struct Selection
    {
        enum class Kind
        {
            Month,
            Weekday,
            WithoutBreak,
            WithBreak,
            Range,
            CompleteWeeks,
            IncompleteWeeks,
            LastWeek
        };
        Kind kind;
        int number = 0;  // month 1..12, range 0..3
        QString weekday; // "Mo" ... "So"
    };

    bool help = false;
    bool version = false; // --version: the version and nothing else
    Command command = Command::Table;
    QString file;      // the first log file
    QStringList files; // every log file: balance takes several years, the others several files of one year
    QString output;
    QChar separator = u',';
    QDate today;                     // invalid: the real date
    std::optional<int> pauseMinutes; // unset: the setting "Pause"
    bool alternative = false;        // --alternative given
    bool legalBreak = false;         // --legal-break given
    QDate from;                      // --from: the first day of the balance
    bool calendar = false;           // --calendar: balance with every day's calendar target
    QList<Selection> selections;

    // Fills `out`, or returns the German message of the first bad argument.
    static QString parse(const QStringList& arguments, CommandLine& out);
    static QString usage();
    // The option at arguments[i] split into its name and value ("--x=v", or "--x v" for
    // the options in `withValue`), moving `i` past a separate value. An error text, or empty.
    static QString takeOption(const QStringList& arguments, int& i, const QStringList& withValue,
                              QString& name, QString& value);
};
