#pragma once

#include <QString>

// Question and information boxes, captioned "Kalotrix" unless a window names
// another. The windows show them as message boxes; tests answer them.
class MessageService
{
public:
    enum class Answer { Yes, No, Cancel };
    enum class Icon { Information, Question, Warning, Critical };

    virtual ~MessageService() = default;
    virtual Answer askYesNoCancel(const QString& text, Icon icon = Icon::Question) = 0;
    virtual Answer askYesNo(const QString& text, Icon icon = Icon::Question) = 0;
    virtual void inform(const QString& text, Icon icon = Icon::Information) = 0;
    // OK (Yes) or Cancel; services without such a box ask yes or no.
    virtual Answer askOkCancel(const QString& text, Icon icon = Icon::Warning)
    {
        return askYesNo(text, icon) == Answer::Yes ? Answer::Yes : Answer::Cancel;
    }
    // Retry (Yes) or Cancel; services without such a box ask yes or no.
    virtual Answer askRetryCancel(const QString& text, Icon icon = Icon::Warning)
    {
        return askYesNo(text, icon) == Answer::Yes ? Answer::Yes : Answer::Cancel;
    }
};
