/*
 * Holds the one shared silent progress object, built on the first call of none().
 */
#include "analysis/AnalysisProgress.h"

AnalysisProgress& AnalysisProgress::none()
{
    static AnalysisProgress silent;
    return silent;
}
