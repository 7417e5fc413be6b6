/*
 * Implements the message service with QMessageBox, keeping only an owner window and a caption that
 * each box takes when it is opened.
 */
#pragma once

#include "core/MessageService.h"

#include <QMessageBox>

class QWidget;

// Message boxes with the caption "Kalotrix" (or the given one), owned by the given window.
class QtMessageService : public MessageService
{
public:
    explicit QtMessageService(QWidget* owner = nullptr, QString caption = QStringLiteral("Kalotrix"))
        : m_owner(owner), m_caption(std::move(caption))
    {
    }
    // Applies to boxes opened from now on. The pointer is neither owned nor tracked: replace it,
    // or set null, before that window is destroyed.
    void setOwner(QWidget* owner) { m_owner = owner; }

    Answer askYesNoCancel(const QString& text, Icon icon = Icon::Question) override;
    Answer askYesNo(const QString& text, Icon icon = Icon::Question) override;
    void inform(const QString& text, Icon icon = Icon::Information) override;
    Answer askOkCancel(const QString& text, Icon icon = Icon::Warning) override;
    Answer askRetryCancel(const QString& text, Icon icon = Icon::Warning) override;

    static QMessageBox::Icon boxIcon(Icon icon);

private:
    QWidget* m_owner;
    QString m_caption;
};
