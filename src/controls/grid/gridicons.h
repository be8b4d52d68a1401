#pragma once
// The program's own icon set, drawn in code so that every size stays sharp:
// the seven stock states (round badges), yes/no and picture-available
// (square badges) and the 15 tab pictures (32 x 32 tiles).

#include <QPixmap>

namespace ravel {

inline constexpr int kTabPictureCount = 15;

// Null pixmap for codes outside 0..6.
QPixmap StockStateIcon(int code, int size = 18);
QPixmap YesIcon(int size = 18);
QPixmap NoIcon(int size = 18);
QPixmap PictureAvailableIcon(int size = 18);
// Null pixmap for indexes outside 0..14.
QPixmap TabPicture(int index, int size = 32);

} // namespace ravel
