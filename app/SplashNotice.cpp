/*
 * Passes each notice step to the latest window; a new notice closes the window before it, and
 * without one steps do nothing.
 */
#include "app/SplashNotice.h"

#include "clock/FrmSplash.h"

void SplashNotice::showNotice()
{
    if (m_window)
        m_window->close();
    m_window = new FrmSplash(m_onEscape);
    m_window->showNotice();
}

void SplashNotice::waitSeconds(int seconds)
{
    if (m_window)
        m_window->waitSeconds(seconds);
}

void SplashNotice::showResult(bool opened)
{
    if (m_window)
        m_window->showResult(opened);
}
