#pragma once

#include <QPixmap>

// The wizard's pictures, drawn rather than loaded: one for each step and the
// small hint symbol of the summary.
namespace WizardPictures {

// Step 1 a clock, 2 a cup, 3 a switch, 4 a log book, 5 a check list.
QPixmap stepPicture(int step, int size, qreal devicePixelRatio = 1.0);
// A blue circle with a white "i".
QPixmap hintSymbol(int size, qreal devicePixelRatio = 1.0);

} // namespace WizardPictures
