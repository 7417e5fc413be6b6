#pragma once

#include <cstdint>

// Which of the program's windows are open, kept by the program object. Each
// window keeps its own entry; the clock's menu and the pop-up read them.
// Satellites: 0 = closed, 1 = loaded, 2 = shown; the others 0 or 1.
struct OpenWindows
{
    std::uint8_t ConfigFormState = 0;
    std::uint8_t AlarmFormState = 0;
    std::uint8_t WizardOpen = 0;
    std::uint8_t PopUpOpen = 0;
    std::uint8_t AnalysisOpen = 0;
    std::uint8_t UpdateDialogOpen = 0;
};
