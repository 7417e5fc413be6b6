#pragma once

#include "timelog/LogNotice.h"

#include <QPointer>

#include <functional>

class FrmSplash;

// Opens a fresh notice window for every day's opening of the log.
class SplashNotice : public LogNotice
{
public:
    explicit SplashNotice(std::function<void()> onEscape) : m_onEscape(std::move(onEscape)) {}

    void showNotice() override;
    void waitSeconds(int seconds) override;
    void showResult(bool opened) override;

private:
    std::function<void()> m_onEscape;
    QPointer<FrmSplash> m_window;
};
