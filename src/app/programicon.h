#pragma once
// The program's icon: a gear on a rounded square, drawn with paths only so
// that every size is sharp and the same on every machine. The desktop's
// icon files are written from the same drawing at build time.

#include <QIcon>
#include <QImage>
#include <QList>

namespace ravel {

// The sizes of the desktop's icon theme the icon is drawn for.
inline const QList<int> kProgramIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The icon drawn at size x size pixels.
QImage paintProgramIcon(int size);

// The window icon: every size of kProgramIconSizes.
QIcon programIcon();

} // namespace ravel
