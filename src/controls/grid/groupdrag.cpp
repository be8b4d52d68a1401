#include "groupdrag.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QKeyEvent>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace ravel::groupdrag {

namespace {
// The box is known by the process and its address there.
QByteArray boxKey(const QObject *box)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':'
         + QByteArray::number(quint64(reinterpret_cast<quintptr>(box)), 16);
}

// Notes an Escape during the drag: given up and dropped on nothing both
// end untaken. It has to see the key before the drag's own filter eats it,
// so it goes in once the drag runs (filters installed later see events first).
class EscapeWatch : public QObject {
public:
    bool escaped = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
            escaped = true;
        return false;
    }
};
} // namespace

QMimeData *encode(const QObject *box, int column)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << boxKey(box) << qint32(column);
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), bytes);
    return data;
}

int decode(const QMimeData *data, const QObject *box)
{
    if (!data || !box || !data->hasFormat(QString::fromLatin1(kMimeType)))
        return -1;
    QDataStream in(data->data(QString::fromLatin1(kMimeType)));
    QByteArray key;
    qint32 column = -1;
    in >> key >> column;
    if (in.status() != QDataStream::Ok || key != boxKey(box) || column < 0)
        return -1;
    return column;
}

DragEnd run(QWidget *source, const QObject *box, int column, const QPixmap &image)
{
    auto *drag = new QDrag(source);   // Qt deletes it when the drag ends
    drag->setMimeData(encode(box, column));
    drag->setPixmap(image);
    const QSize size = image.deviceIndependentSize().toSize();
    drag->setHotSpot(QPoint(size.width() / 2, size.height() / 2));
    EscapeWatch watch;
    QTimer::singleShot(0, &watch, [&watch] { QCoreApplication::instance()->installEventFilter(&watch); });
    if (drag->exec(Qt::MoveAction) != Qt::IgnoreAction)
        return DragEnd::Taken;
    return watch.escaped ? DragEnd::GivenUp : DragEnd::Untaken;
}

} // namespace ravel::groupdrag
