#pragma once

#include <QFont>

// The fonts of the analysis windows. Their controls have fixed places, made
// for an 8-point sans-serif face; a larger desktop font would cut the texts.
namespace AnalysisFonts {

// Arial, or a face with its metrics such as Liberation Sans, 8.25 point.
QFont window();
// "Courier New" 8.25 point, or a fixed-pitch face with its metrics: the table's columns line up.
QFont table();

} // namespace AnalysisFonts
