#pragma once

#include <QIcon>
#include <QPixmap>

// The program's clock face, painted at any size.
namespace ProgramIcon {

QPixmap pixmap(int size);
QIcon icon();

} // namespace ProgramIcon
