/*
 * Keeps each user's grid layouts in one JSON object keyed by window and grid name. open reads that
 * object and installs an application-wide event filter. From then on, adopt records a grid's
 * default layout and puts the remembered one on it, and a grid that is hidden has its layout
 * captured into the object. save captures every adopted grid still alive and writes the whole
 * object, so entries of grids not seen in a run pass through unchanged.
 */
#include "rememberedlayouts.h"

#include "controls/grid/datagrid.h"
#include "controls/grid/gridlayout.h"
#include "utils/folders.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrl>

namespace ravel {

namespace {

const QString kFormat = QStringLiteral("ravel-grid-layouts");

// The grids of a file written by this program; nullopt for anything else.
std::optional<QJsonObject> gridsIn(const QByteArray &bytes)
{
    // A parse failure leaves doc empty, so root is an empty object; the error code, the format tag
    // and a grids object are all checked before anything is taken.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = doc.object();
    if (error.error != QJsonParseError::NoError || root.value(QStringLiteral("format")).toString() != kFormat
        || !root.value(QStringLiteral("grids")).isObject())
        return std::nullopt;
    return root.value(QStringLiteral("grids")).toObject();
}

} // namespace

RememberedLayouts::RememberedLayouts(QObject *parent) : QObject(parent) {}

RememberedLayouts::~RememberedLayouts() = default;

QString RememberedLayouts::fileFor(const QString &userName)
{
    // Percent-encoded, so that no name reaches outside the folder.
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(userName));
    // A name such as "a/b" is stored as "a%2Fb.json", so a separator in a user name stays inside
    // the layouts folder.
    return DataFolder() + QStringLiteral("/layouts/") + name + QStringLiteral(".json");
}

QString RememberedLayouts::keyOf(const DataGrid &grid)
{
    const QWidget *window = grid.window();
    // A grid that is its own top-level window gets no key; for a window named W and a grid named G
    // the key is "W/G".
    if (window == &grid || window->objectName().isEmpty() || grid.objectName().isEmpty())
        return QString();
    return window->objectName() + QLatin1Char('/') + grid.objectName();
}

void RememberedLayouts::open(const QString &userName)
{
    m_grids = {};
    m_file.clear();
    // The filter is taken off before the name check, so an empty name leaves no grid being
    // adopted.
    qApp->removeEventFilter(this);
    if (userName.isEmpty())
        return;
    m_file = fileFor(userName);
    QFile file(m_file);
    if (file.open(QIODevice::ReadOnly)) {
        if (const auto grids = gridsIn(file.readAll())) {
            m_grids = *grids;
        } else {
            // Kept for whoever wants to look at it; the next save starts afresh.
            file.close();
            // An earlier set-aside copy is removed first, because QFile::rename does not overwrite
            // an existing file.
            QFile::remove(m_file + QStringLiteral(".unreadable"));
            QFile::rename(m_file, m_file + QStringLiteral(".unreadable"));
        }
    }
    qApp->installEventFilter(this);
}

void RememberedLayouts::adoptAll(QWidget *root)
{
    for (DataGrid *grid : root->findChildren<DataGrid *>())
        adopt(grid);
}

void RememberedLayouts::adopt(DataGrid *grid)
{
    const QString key = keyOf(*grid);
    // Grids without a key, a closed store and grids already adopted are skipped, so a grid shown
    // many times is adopted once.
    if (!isOpen() || key.isEmpty() || m_adopted.contains(grid))
        return;
    // QPointer entries of destroyed grids have turned null; they are dropped before the list
    // grows.
    m_adopted.removeAll(nullptr);
    m_adopted.append(grid);
    // The default is taken before the remembered layout is applied, so it is the layout the window
    // itself set up.
    KeepDefaultGridLayout(*grid);
    if (const auto layout = GridLayout::fromJson(m_grids.value(key)))
        ApplyGridLayout(*grid, *layout);
}

// A layout equal to the grid's default is not kept, so that a grid the
// user left as it was follows its window's layout in later versions.
void RememberedLayouts::keep(const DataGrid &grid)
{
    const QString key = keyOf(grid);
    if (key.isEmpty())
        return;
    const GridLayout layout = CaptureGridLayout(grid);
    if (layout == DefaultGridLayout(grid))
        m_grids.remove(key);
    else
        m_grids.insert(key, layout.toJson());
}

bool RememberedLayouts::save()
{
    if (!isOpen())
        return false;
    for (const QPointer<DataGrid> &grid : std::as_const(m_adopted))
        if (grid)
            keep(*grid);
    if (!EnsureFolder(QFileInfo(m_file).path()))
        return false;
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("grids"), m_grids}};
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // write leaves the previous layouts in place.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson());
    return file.commit();
}

bool RememberedLayouts::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, the filter sees every widget's Show and Hide but acts only on
    // DataGrid objects, and the event continues to its target.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        if (auto *grid = qobject_cast<DataGrid *>(watched)) {
            if (event->type() == QEvent::Show)
                adopt(grid);
            else if (m_adopted.contains(grid))
                keep(*grid);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ravel
