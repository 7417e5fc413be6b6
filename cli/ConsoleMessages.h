#pragma once

#include "core/MessageService.h"

#include <QTextStream>

// The questions of a command answered with Yes; every text goes to stderr.
class ConsoleMessages : public MessageService
{
public:
    explicit ConsoleMessages(QTextStream& err) : m_err(err) {}
    Answer askYesNoCancel(const QString& text, Icon) override { return yes(text); }
    Answer askYesNo(const QString& text, Icon) override { return yes(text); }
    void inform(const QString& text, Icon) override { m_err << text << Qt::endl; }

private:
    Answer yes(const QString& text)
    {
        m_err << text << QStringLiteral(" Ja") << Qt::endl;
        return Answer::Yes;
    }
    QTextStream& m_err;
};
