#pragma once

#include <QString>

// The one call through which every notice is shown: a balloon in the corner of
// the work area. `seconds` 0 keeps it until clicked; with `replace` false a
// notice that is already open stays and the new one is dropped.
class PopUpService
{
public:
    virtual ~PopUpService() = default;
    virtual void ShowPopUp(const QString& header, const QString& text, int seconds, bool replace) = 0;
};
