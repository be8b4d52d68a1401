/*
 * Paints every cell of the grid's table view: group header and footer rows, data cells by their
 * column's CellKind or by a window's painter hook, then grid lines and an optional focus
 * rectangle. It also gives the size hints used for best fit. Picture cells are decoded already
 * scaled to the cell and kept in m_pictures, keyed by content hash and length. Batches of pictures
 * decode on the global thread pool: prefetchPictures starts one and keeps it in m_prefetch, and
 * preparePictures finishes it before painting. paintPicture decodes a lone miss inline, and
 * tableReset drops any pending batch.
 */
#include "griddelegate.h"

#include "memtablemodel.h"

#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSemaphore>
#include <QSet>
#include <QTableView>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace ravel {

namespace {
// Inset of cell content on the left and right, also counted twice in textCellWidth.
constexpr int kPadding = 4;
using RowKind = MemTableModel::RowKind;
} // namespace

GridDelegate::GridDelegate(QTableView *view, const MemTableModel *model, const GridOptions *options, QObject *parent)
    : QStyledItemDelegate(parent), m_view(view), m_model(model), m_options(options), m_pictures(kPictureCacheBytes)
{
}

// An empty painter removes the hook, so the column falls back to drawing by its kind; a Custom
// column then shows only background and lines.
void GridDelegate::setCellPainter(int column, CellPainter painter)
{
    if (painter)
        m_painters.insert(column, std::move(painter));
    else
        m_painters.remove(column);
}

QColor GridDelegate::rowBackground(int viewRow, bool selected)
{
    if (selected)
        return gridcolors::kSelection;
    // Stripes follow the view row, so they alternate in displayed order, group rows included.
    return viewRow % 2 ? gridcolors::kOddRow : gridcolors::kEvenRow;
}

// Finds the viewport x of the first section that is not hidden, in visual order, so group text
// starts at the row's visible left edge after columns are moved, hidden or scrolled; returns 0
// when every section is hidden.
int GridDelegate::rowLeft() const
{
    const QHeaderView *h = m_view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical))
            return h->sectionViewportPosition(logical);
    }
    return 0;
}

void GridDelegate::paintGroupRow(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const auto kind = RowKind(index.data(MemTableModel::RowKindRole).toInt());
    const bool selected = opt.state & QStyle::State_Selected;
    p->fillRect(opt.rect, selected ? gridcolors::kSelection
                                   : (kind == RowKind::GroupHeader ? gridcolors::kGroupRow : gridcolors::kFooter));
    p->setPen(gridcolors::kGridLine);
    p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    p->setPen(Qt::black);
    // A group footer draws only its own display text, in bold, with the model's alignment, and has
    // no arrow.
    if (kind == RowKind::GroupFooter) {
        QFont f = opt.font;
        f.setBold(true);
        p->setFont(f);
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        p->drawText(opt.rect.adjusted(kPadding, 0, -kPadding, 0), int(align), index.data().toString());
        return;
    }
    // The group text runs across the whole row; each cell draws its slice.
    const int level = index.data(MemTableModel::LevelRole).toInt();
    const bool expanded = index.data(MemTableModel::ExpandedRole).toBool();
    const int left = rowLeft() + level * kGroupIndent;
    p->save();
    // Each cell clips to itself but draws the same arrow and text at the same row position, so the
    // slices join into one line across the row.
    p->setClipRect(opt.rect);
    p->setRenderHint(QPainter::Antialiasing);
    const int cy = opt.rect.center().y();
    QPolygonF arrow;
    // Expanded draws a downward triangle and collapsed a rightward one, both inside the 20 pixels
    // before the text.
    if (expanded)
        arrow << QPointF(left + 5, cy - 3) << QPointF(left + 15, cy - 3) << QPointF(left + 10, cy + 3);
    else
        arrow << QPointF(left + 7, cy - 5) << QPointF(left + 13, cy) << QPointF(left + 7, cy + 5);
    p->setPen(Qt::NoPen);
    p->setBrush(gridcolors::kHeader.darker(120));
    p->drawPolygon(arrow);
    QFont f = opt.font;
    f.setBold(true);
    p->setFont(f);
    p->setPen(Qt::black);
    // The text rectangle is four viewport widths wide so a long group text is never wrapped or
    // elided at the cell; the clip keeps it inside the cell.
    const QRect textRect(left + 20, opt.rect.top(), m_view->viewport()->width() * 4, opt.rect.height());
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, index.data(MemTableModel::GroupTextRole).toString());
    p->restore();
}

// Static, so pool threads can run it; the bytes come by value because QBuffer needs a non-const
// array.
QImage GridDelegate::decodePicture(QByteArray bytes, const QSize &area, qreal ratio)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // JPEG decodes at a fraction of its size and so skips most of its work.
    // The other formats are decoded whole (a handler that offers a scaled
    // size scales smoothly from the whole picture, which costs more than the
    // passes below); a large reduction first halves the picture quickly down
    // to twice the cell, which the smooth pass then averages.
    const QSize full = reader.size();
    // The target stays invalid when the reader cannot tell the size without decoding.
    const QSize target = full.isValid() ? full.scaled(area * ratio, Qt::KeepAspectRatio) : QSize();
    if (target.isValid() && reader.format() == "jpeg")
        reader.setScaledSize(target);
    QImage image = reader.read();
    // Returns on failure, or when the JPEG reader already produced exactly the target size.
    if (image.isNull() || image.size() == target)
        return image;
    const QSize size = image.size().scaled(area * ratio, Qt::KeepAspectRatio);
    // Example: a 4000×3000 picture for a 100×75 area (ratio 1) is first cut fast to 200×150, then
    // smoothed to 100×75.
    if (image.width() > 2 * size.width() && image.height() > 2 * size.height())
        image = image.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Palette pictures (PNG, GIF, BMP) would be converted inside the smooth
    // pass at every step; once, at the smaller size, is enough.
    if (image.depth() < 32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // IgnoreAspectRatio is harmless here because size was already fitted keeping the aspect ratio.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

GridDelegate::ScaledPicture GridDelegate::scaledPicture(QImage image, const QSize &area, qreal ratio) const
{
    ScaledPicture picture;
    picture.area = area;
    // A failed decode is still made into an entry, so the same bytes are not decoded again on
    // every paint.
    picture.decodable = !image.isNull();
    if (picture.decodable) {
        picture.pixmap = QPixmap::fromImage(std::move(image));
        // With the device pixel ratio set, the pixmap's device-independent size matches the cell
        // area on high-density screens.
        picture.pixmap.setDevicePixelRatio(ratio);
    }
    return picture;
}

GridDelegate::PictureKey GridDelegate::pictureKey(const QByteArray &bytes)
{
    // Identical bytes in different rows map to one key, so they share a cache entry.
    return {qHash(bytes), bytes.size()};
}

QByteArray GridDelegate::pictureBytes(int tableRow, int column) const
{
    return m_model->rawValue(tableRow, column).toByteArray();
}

const GridDelegate::ScaledPicture *GridDelegate::cachedPicture(const PictureKey &key, const QSize &area) const
{
    const ScaledPicture *cached = m_pictures.object(key);
    // An undecodable entry matches any area, while a decoded one matches only its own area;
    // resizing a column or row therefore misses and decodes again.
    return cached && (!cached->decodable || cached->area == area) ? cached : nullptr;
}

void GridDelegate::remember(const PictureKey &key, const ScaledPicture &picture) const
{
    // Cost is four bytes per pixel, at least 64, so empty entries still count against the cache
    // limit.
    const qsizetype bytes = qsizetype(picture.pixmap.width()) * picture.pixmap.height() * 4;
    m_pictures.insert(key, new ScaledPicture(picture), qMax<qsizetype>(64, bytes));
}

// Pictures decoded on the pool. Helpers keep the batch alive, so the grid
// may drop it (a reset) while they run.
struct GridDelegate::DecodeBatch {
    struct Job {
        PictureKey key;
        QByteArray bytes;
        QSize area;
        QImage image;
    };
    QVector<Job> jobs;
    qreal ratio = 1;
    // Each worker takes the next job index atomically, so every job is decoded by exactly one
    // thread.
    std::atomic<int> next{0};
    // Released once by each helper when it runs out of jobs.
    QSemaphore done;
    int helpers = 0;

    void work()
    {
        // Claims indices until they pass the end; the calling thread runs this too, so the work
        // finishes even when no helper started.
        for (int i = next++; i < jobs.size(); i = next++)
            jobs[i].image = decodePicture(jobs[i].bytes, jobs[i].area, ratio);
    }
};

void GridDelegate::tableReset()
{
    // Only drops this side's reference; helpers still running hold their own and finish on it, and
    // their results are never cached.
    m_prefetch.reset();
}

std::shared_ptr<GridDelegate::DecodeBatch> GridDelegate::startDecoding(const QList<PictureCell> &cells, qreal ratio,
                                                                       int helpers) const
{
    auto batch = std::make_shared<DecodeBatch>();
    batch->ratio = ratio;
    QSet<PictureKey> queued;   // rows with the same picture decode it once
    for (const PictureCell &c : cells) {
        // Cells with an empty area or empty bytes are skipped, as paintPicture draws nothing for
        // them.
        QByteArray bytes = c.area.isEmpty() ? QByteArray() : pictureBytes(c.tableRow, c.column);
        if (bytes.isEmpty())
            continue;
        const PictureKey key = pictureKey(bytes);
        if (cachedPicture(key, c.area) || queued.contains(key))
            continue;
        queued.insert(key);
        batch->jobs.append({key, std::move(bytes), c.area, {}});
    }
    // Only threads that are free now help, so a pool busy with jobs that
    // wait for this thread cannot hold it up.
    QThreadPool *pool = QThreadPool::globalInstance();
    // At most one helper per job and never more than `helpers`.
    for (int i = 0; i < qMin(helpers, int(batch->jobs.size())); ++i) {
        // The lambda holds a copy of the shared pointer, which keeps the batch alive after a
        // reset.
        if (!pool->tryStart([batch] {
                batch->work();
                batch->done.release();
            }))
            break;
        ++batch->helpers;
    }
    return batch;
}

// The caller works through the remaining jobs, then acquire waits for every started helper. Only
// after that are the images read and stored, on this thread, so the cache is never touched from
// the pool.
void GridDelegate::finishDecoding(DecodeBatch &batch) const
{
    batch.work();
    batch.done.acquire(batch.helpers);
    for (DecodeBatch::Job &job : batch.jobs)
        remember(job.key, scaledPicture(std::move(job.image), job.area, batch.ratio));
}

void GridDelegate::prefetchPictures(const QList<PictureCell> &cells, qreal ratio) const
{
    // All ideal threads may help because the caller does not wait here; any earlier pending batch
    // is replaced and dropped.
    m_prefetch = cells.isEmpty() ? nullptr : startDecoding(cells, ratio, QThread::idealThreadCount());
}

void GridDelegate::preparePictures(const QList<PictureCell> &cells, qreal ratio) const
{
    // The pending prefetch is finished first, so its pictures are in the cache before the misses
    // are counted.
    if (const std::shared_ptr<DecodeBatch> prefetch = std::exchange(m_prefetch, nullptr))
        finishDecoding(*prefetch);
    int missing = 0;
    for (const PictureCell &c : cells) {
        const QByteArray bytes = c.area.isEmpty() ? QByteArray() : pictureBytes(c.tableRow, c.column);
        missing += bytes.isEmpty() || cachedPicture(pictureKey(bytes), c.area) ? 0 : 1;
    }
    // One helper fewer than the ideal count because the calling thread works too; with eight ideal
    // threads, seven helpers start.
    if (missing >= 2)   // one alone painting decodes
        finishDecoding(*startDecoding(cells, ratio, QThread::idealThreadCount() - 1));
}

void GridDelegate::paintPicture(QPainter *p, const QRect &r, int tableRow, int column) const
{
    // Two pixels of margin on every side; too small a cell draws nothing.
    const QRect area = r.adjusted(2, 2, -2, -2);
    if (area.isEmpty())
        return;
    const QByteArray bytes = pictureBytes(tableRow, column);
    if (bytes.isEmpty())
        return;
    const PictureKey key = pictureKey(bytes);
    ScaledPicture picture;
    if (const ScaledPicture *cached = cachedPicture(key, area.size())) {
        picture = *cached;
    } else {
        // The ratio comes from the paint device, or 1.0 when there is none.
        const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        picture = scaledPicture(decodePicture(bytes, area.size(), ratio), area.size(), ratio);
        // Failures are stored as well, so they are not retried.
        remember(key, picture);
    }
    if (picture.pixmap.isNull())
        return;
    // The picture is centred by its device-independent size, not by its pixel size.
    const QSize shown = picture.pixmap.deviceIndependentSize().toSize();
    p->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, area), picture.pixmap);
}

void GridDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Group header and footer rows have their own painter and skip the cell logic below.
    if (RowKind(index.data(MemTableModel::RowKindRole).toInt()) != RowKind::Data) {
        paintGroupRow(p, opt, index);
        return;
    }
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor bg = rowBackground(index.row(), selected);
    p->fillRect(opt.rect, bg);
    const int column = index.column();
    const GridColumn &col = m_model->columns().at(column);
    const int tableRow = index.data(MemTableModel::TableRowRole).toInt();

    // A painter hook takes precedence over the column's kind, whatever that kind is.
    if (col.kind == CellKind::Custom || m_painters.contains(column)) {
        auto it = m_painters.constFind(column);
        if (it != m_painters.cend()) {
            p->save();
            CellPaintArgs args{p, opt.rect, m_model->table(), tableRow, index.row(), selected, bg, opt.font};
            it.value()(args);
            p->restore();
        }
    } else {
        const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        const QRect content = opt.rect.adjusted(kPadding, 1, -kPadding, -1);
        switch (col.kind) {
        case CellKind::Text: case CellKind::Number: case CellKind::WrappedText: {
            p->setPen(selected ? gridcolors::kSelectionText : opt.palette.color(QPalette::Text));
            p->setFont(opt.font);
            const QString text = opt.text;
            if (col.kind == CellKind::WrappedText) {
                p->save();
                p->setClipRect(content);
                p->drawText(content, int(align) | Qt::TextWordWrap, text);
                p->restore();
            } else {
                // A single-line text that is too wide is elided on the right to fit the padded
                // width.
                p->drawText(content, int(align), opt.fontMetrics.elidedText(text, Qt::ElideRight, content.width()));
            }
            break;
        }
        case CellKind::CheckBox: {
            QStyleOptionButton box;
            // The tick follows CheckStateRole from the model and is aligned inside the padded
            // content.
            box.state = QStyle::State_Enabled
                      | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            const QStyle *style = m_view->style();
            const int w = style->pixelMetric(QStyle::PM_IndicatorWidth);
            const int h = style->pixelMetric(QStyle::PM_IndicatorHeight);
            box.rect = QStyle::alignedRect(Qt::LeftToRight, align, QSize(w, h), content);
            style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, m_view);
            break;
        }
        case CellKind::Picture:
            paintPicture(p, opt.rect, tableRow, column);
            break;
        // The icon kinds draw the model's DecorationRole pixmap at its logical size, using the
        // column's alignment.
        default: {
            const QPixmap pm = index.data(Qt::DecorationRole).value<QPixmap>();
            if (!pm.isNull())
                p->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, align, pm.size() / pm.devicePixelRatio(), content), pm);
            break;
        }
        }
    }
    // Each cell draws its own right and bottom lines, which together form the grid.
    p->setPen(gridcolors::kGridLine);
    p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
    p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
    // The dotted rectangle appears only when the grid's options ask for it.
    if (m_options->focusRectangle && (opt.state & QStyle::State_HasFocus)) {
        QPen pen(Qt::black, 1, Qt::DotLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(opt.rect.adjusted(1, 1, -2, -2));
    }
}

bool GridDelegate::isTextKind(CellKind kind)
{
    return kind == CellKind::Text || kind == CellKind::Number || kind == CellKind::WrappedText;
}

int GridDelegate::textCellWidth(int textWidth)
{
    // Example: 100 pixels of text give 100 + 8 + 2 = 110.
    return textWidth + 2 * kPadding + 2;
}

int GridDelegate::fixedCellWidth(CellKind kind, int rowHeight)
{
    switch (kind) {
    // Pictures get a 4:3 width from the row height, for example 30 gives 40; Custom gets 150 and
    // the icon kinds get 30.
    case CellKind::Picture: return rowHeight * 4 / 3;
    case CellKind::Custom: return 150;
    default: return 30;
    }
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int h = m_options->rowHeight;
    // Group headers report a narrow width, so best fit is not driven by their long text.
    if (RowKind(index.data(MemTableModel::RowKindRole).toInt()) == RowKind::GroupHeader)
        return QSize(20, h);
    const CellKind kind = m_model->columns().at(index.column()).kind;
    if (!isTextKind(kind))
        return QSize(fixedCellWidth(kind, h), h);
    const QString text = index.data().toString();
    int w = 0;
    // The width is that of the widest line, so multi-line values are not measured as one long
    // line.
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, option.fontMetrics.horizontalAdvance(line));
    return QSize(textCellWidth(w), h);
}

} // namespace ravel
