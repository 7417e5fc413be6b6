#pragma once

// The three pictures of the checked days.
enum class ChartView
{
    WeekHours, // net hours per week as bars, the week's target as a line
    StartEnd,  // start and end of each day over the dates
    Balance    // the running flextime balance over the dates
};
