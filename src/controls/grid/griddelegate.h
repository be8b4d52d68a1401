#pragma once
// Paints the grid's cells: alternating row colours, the selection colour
// with black text, white grid lines, each cell kind (icons, check boxes,
// pictures, wrapped text), group rows and group footers, and the custom
// cell hook.

#include "gridcolumn.h"
#include "gridlook.h"
#include "service/memtable.h"

#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class QTableView;

namespace ravel {

class MemTableModel;

// What a custom cell painter gets. The background is already filled.
struct CellPaintArgs {
    QPainter *painter = nullptr;
    QRect rect;
    const MemTable *table = nullptr;
    int tableRow = -1;
    int viewRow = -1;
    bool selected = false;
    QColor background;
    QFont font;
};
using CellPainter = std::function<void(const CellPaintArgs &)>;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(QTableView *view, const MemTableModel *model, const GridOptions *options, QObject *parent = nullptr);

    void setCellPainter(int column, CellPainter painter);
    bool hasCellPainter(int column) const { return m_painters.contains(column); }
    // Pictures are decoded when their cells are painted (or about to be),
    // kept scaled to their cell (scaled again only when the cell's size
    // changes) under a hash of their bytes: rows that carry the same picture
    // share one entry, and a reload of the same list finds its pictures
    // decoded. The cache is bounded in bytes: rows scrolled far away may be
    // decoded again. A reset only drops a prefetch under way.
    void tableReset();
    static constexpr qsizetype kPictureCacheBytes = 32 * 1024 * 1024;
    // Scaled pictures held now (for tests and benchmarks).
    int cachedPictureCount() const { return int(m_pictures.count()); }
    // Decodes the pictures of these cells that are not cached yet before
    // they are painted, spread over this thread and idle threads of the
    // pool: a screenful of new rows costs about one share of its decoding.
    // Prefetching starts that on the pool alone and returns; the next
    // preparation finishes it.
    struct PictureCell {
        int tableRow;
        int column;
        QSize area;   // the cell less its margin
    };
    void preparePictures(const QList<PictureCell> &cells, qreal ratio) const;
    void prefetchPictures(const QList<PictureCell> &cells, qreal ratio) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A data cell's width hint: for the text kinds from the widest line of
    // its text, for the others fixed (textCellWidth only for the text kinds).
    static bool isTextKind(CellKind kind);
    static int textCellWidth(int textWidth);
    static int fixedCellWidth(CellKind kind, int rowHeight);

    static QColor rowBackground(int viewRow, bool selected);
    static constexpr int kGroupIndent = 18;

private:
    void paintGroupRow(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const;
    // A cell's picture as painted: empty pixmap when the bytes do not decode
    // (remembered, so they are not tried again on every paint).
    struct ScaledPicture {
        QSize area;
        QPixmap pixmap;
        bool decodable = true;
    };
    static QImage decodePicture(QByteArray bytes, const QSize &area, qreal ratio);   // any thread
    ScaledPicture scaledPicture(QImage image, const QSize &area, qreal ratio) const;
    // Bytes and size of a picture: which pictures are equal.
    struct PictureKey {
        size_t hash;
        qsizetype size;
        friend bool operator==(const PictureKey &, const PictureKey &) = default;
        friend size_t qHash(const PictureKey &k, size_t seed = 0) { return qHashMulti(seed, k.hash, k.size); }
    };
    static PictureKey pictureKey(const QByteArray &bytes);
    QByteArray pictureBytes(int tableRow, int column) const;
    const ScaledPicture *cachedPicture(const PictureKey &key, const QSize &area) const;
    void remember(const PictureKey &key, const ScaledPicture &picture) const;
    struct DecodeBatch;
    std::shared_ptr<DecodeBatch> startDecoding(const QList<PictureCell> &cells, qreal ratio, int helpers) const;
    void finishDecoding(DecodeBatch &batch) const;
    void paintPicture(QPainter *p, const QRect &r, int tableRow, int column) const;
    int rowLeft() const;

    QTableView *m_view;
    const MemTableModel *m_model;
    const GridOptions *m_options;
    QHash<int, CellPainter> m_painters;
    mutable QCache<PictureKey, ScaledPicture> m_pictures;   // cost: bytes of the pixmap
    mutable std::shared_ptr<DecodeBatch> m_prefetch;
};

} // namespace ravel
