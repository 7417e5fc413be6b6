/*
 * Shows a running loop's progress and then processes events; bar or label may vanish with their
 * window meanwhile, so each is tested before use.
 */
#include "analysiswindow/WindowProgress.h"

#include "widgets/XProgBar.h"

#include <QCoreApplication>
#include <QLabel>

WindowProgress::WindowProgress(XProgBar* bar, QLabel* text, std::function<bool()> aborted)
    : m_bar(bar), m_text(text), m_aborted(std::move(aborted))
{
}

void WindowProgress::begin(const QString& text, int maximum)
{
    if (m_text && !text.isEmpty())
        m_text->setText(text);
    if (m_bar) {
        m_bar->setValue(0);
        m_bar->setMax(maximum);
    }
    QCoreApplication::processEvents();
}

void WindowProgress::setValue(int value)
{
    if (m_bar)
        m_bar->setValue(value);
    QCoreApplication::processEvents();
}

bool WindowProgress::aborted() const
{
    // Without a callback the loop is never aborted.
    return m_aborted && m_aborted();
}
