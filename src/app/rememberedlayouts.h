#pragma once
// The grid layouts a user left, kept per user name in the data folder
// ("layouts/<user>.json", one entry per window and grid name) and given back
// at the next login. A grid is adopted once its window has applied the user
// kind: its layout then is its default ("Varsayılan Düzen"), and the one the
// user left is put on it. The main window's grids are adopted at login; a
// grid of a window opened later, when it is first shown. A file that cannot
// be read or is not ours counts as none and is set aside, not overwritten.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace ravel {

class DataGrid;

class RememberedLayouts : public QObject {
    Q_OBJECT
public:
    explicit RememberedLayouts(QObject *parent = nullptr);
    ~RememberedLayouts() override;

    // Reads the user's layouts and from then on adopts the grids shown in
    // the program; an empty name remembers nothing.
    void open(const QString &userName);
    bool isOpen() const { return !m_file.isEmpty(); }
    // Adopts every named grid under the widget.
    void adoptAll(QWidget *root);
    void adopt(DataGrid *grid);
    // Writes the layouts of the adopted grids with those of the grids not
    // seen in this run; false when the file could not be written.
    bool save();

    // The file that keeps a user's layouts.
    static QString fileFor(const QString &userName);
    // The window name and grid name a layout is kept under; empty when the
    // grid or its window has no name.
    static QString keyOf(const DataGrid &grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keep(const DataGrid &grid);

    QString m_file;
    QJsonObject m_grids;
    QList<QPointer<DataGrid>> m_adopted;
};

} // namespace ravel
