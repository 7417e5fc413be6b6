#pragma once

#include "core/PopUpService.h"
#include "core/SoundService.h"

// Pop-ups and sounds a test does not look at.
class SilentPopUp : public PopUpService
{
public:
    void ShowPopUp(const QString&, const QString&, int, bool) override {}
};

class SilentSound : public SoundService
{
public:
    bool hasAudioOutput() const override { return false; }
    bool play(const QString&) override { return false; }
    void beep() override {}
};
