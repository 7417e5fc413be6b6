#pragma once

#include "analysiswindow/FrmStatistik.h"
#include "core/MemorySettingsStore.h"
#include "core/WorkdayState.h"
#include "FakeAnalysisDialogs.h"
#include "FakePrinters.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <cstdint>
#include <gtest/gtest.h>

// What the analysis window is made from in its tests: private folder and
// settings, a moved clock, recorded dialogs and two printers.
class AnalysisWindowFixture : public ::testing::Test
{
protected:
    AnalysisWindowFixture()
    {
        printers.installed = {"Büro", "Labor"};
        printers.defaultPrinter = "Labor";
    }

    FrmStatistik::Services services()
    {
        return {clock, settings, state, analysisOpen, dir.path(), &dialogs, &printers};
    }

    TempDir dir;
    MemorySettingsStore settings;
    FakeClock clock;
    WorkdayState state;
    std::uint8_t analysisOpen = 0;
    FakeAnalysisDialogs dialogs;
    FakePrinters printers;
};
