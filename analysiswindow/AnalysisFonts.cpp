/*
 * Builds the two 8.25-point fonts; the style hint steers Qt's substitute when the named face is
 * missing.
 */
#include "analysiswindow/AnalysisFonts.h"

namespace AnalysisFonts {

QFont window()
{
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    return f;
}

QFont table()
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(8.25);
    return f;
}

} // namespace AnalysisFonts
