#pragma once
// The drag that carries a grid column to or from the group-by box: its
// private payload and running it. The payload names the box it belongs to,
// so a column of one grid is never dropped on the box of another.

class QMimeData;
class QObject;
class QPixmap;
class QWidget;

namespace ravel::groupdrag {

inline constexpr char kMimeType[] = "application/x-ravel-group-column";

// New payload for `column` of the grid whose group-by box is `box`.
QMimeData *encode(const QObject *box, int column);
// The column the payload carries for `box`; -1 for any other payload.
int decode(const QMimeData *data, const QObject *box);

enum class DragEnd {
    Taken,     // a target took the drop
    Untaken,   // dropped where nothing takes it
    GivenUp    // Escape ended it
};
// Runs the drag from `source` showing `image`.
DragEnd run(QWidget *source, const QObject *box, int column, const QPixmap &image);

} // namespace ravel::groupdrag
