/*
 * Shows modal message boxes and translates the button pressed into an Answer. The two yes/no
 * questions share ask(), which sets the German labels; the other boxes are built in their own
 * methods. In each of them the text is set to plain before the box is shown.
 */
#include "platform/gui/QtMessageService.h"

#include <QAbstractButton>
#include <QMessageBox>

QMessageBox::Icon QtMessageService::boxIcon(Icon icon)
{
    switch (icon) {
    case MessageService::Icon::Information:
        return QMessageBox::Information;
    case MessageService::Icon::Question:
        return QMessageBox::Question;
    case MessageService::Icon::Warning:
        return QMessageBox::Warning;
    case MessageService::Icon::Critical:
        return QMessageBox::Critical;
    }
    // Reached only by a value outside the enumeration; with no default branch, the compiler can
    // warn when a new icon has no case.
    return QMessageBox::NoIcon;
}

namespace {

// Builds the box from the given buttons and waits for the answer. Anything but Yes or No comes
// back as Cancel.
MessageService::Answer ask(QWidget* owner, const QString& caption, const QString& text,
                           MessageService::Icon icon, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QtMessageService::boxIcon(icon), caption, text, buttons, owner);
    // Texts may carry what a file or a server holds: never rich text.
    box.setTextFormat(Qt::PlainText);
    // button() returns null for a button that was not asked for, so one labelling sequence serves
    // both sets; askYesNo(), for one, has no Cancel.
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("&Ja"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("&Nein"));
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("Abbrechen"));
    // exec() runs an event loop of its own: timers and other events are still handled while the
    // question is open, so the caller's state may have changed when it returns.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageService::Answer::Yes;
    case QMessageBox::No:
        return MessageService::Answer::No;
    default:
        return MessageService::Answer::Cancel;
    }
}

} // namespace

MessageService::Answer QtMessageService::askYesNoCancel(const QString& text, Icon icon)
{
    return ask(m_owner, m_caption, text, icon, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

MessageService::Answer QtMessageService::askYesNo(const QString& text, Icon icon)
{
    const Answer a = ask(m_owner, m_caption, text, icon, QMessageBox::Yes | QMessageBox::No);
    // The caller is promised Yes or No, so a Cancel from ask() counts as No.
    return a == Answer::Cancel ? Answer::No : a;
}

void QtMessageService::inform(const QString& text, Icon icon)
{
    QMessageBox box(QtMessageService::boxIcon(icon), m_caption, text, QMessageBox::Ok, m_owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

MessageService::Answer QtMessageService::askOkCancel(const QString& text, Icon icon)
{
    QMessageBox box(QtMessageService::boxIcon(icon), m_caption, text,
                    QMessageBox::Ok | QMessageBox::Cancel, m_owner);
    box.setTextFormat(Qt::PlainText);
    // No null check is needed: the constructor was given this button.
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // OK is reported as Yes; closing the box without OK gives Cancel.
    return box.exec() == QMessageBox::Ok ? Answer::Yes : Answer::Cancel;
}

MessageService::Answer QtMessageService::askRetryCancel(const QString& text, Icon icon)
{
    QMessageBox box(QtMessageService::boxIcon(icon), m_caption, text,
                    QMessageBox::Retry | QMessageBox::Cancel, m_owner);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Retry)->setText(QStringLiteral("&Wiederholen"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // Retry is reported as Yes, so a caller loops while the answer is Yes.
    return box.exec() == QMessageBox::Retry ? Answer::Yes : Answer::Cancel;
}
