#pragma once
// The background load of a page's list. While a worker fills a table of its
// own through a clone of the connection, the grid is detached and disabled and
// the busy animation runs; afterwards the filled table replaces the list (a
// failed load keeps the rows), the grid is reattached and enabled and the
// animation hides.

#include <functional>

class QObject;
class QWidget;

namespace ravel {

class DataGrid;
class MemTable;
class ServiceConnection;

struct ListLoad {
    DataGrid *grid = nullptr;
    QWidget *busy = nullptr; // the busy animation
    MemTable *list = nullptr; // the table the grid shows
    // The worker's table starts with the list's columns, so a reader copy keeps them.
    bool keepColumns = false;
    // Runs on the worker with the clone; true when `into` was filled.
    std::function<bool(ServiceConnection &connection, int carino, MemTable &into)> fill;
    // On the GUI thread, before the grid is reattached (the new rows are in the list when ok).
    std::function<void(bool ok)> arrived;
    // On the GUI thread, once the grid shows the list again; not called when
    // `owner` is gone by then.
    std::function<void(bool ok)> done;
};

// Starts the load and returns at once.
void StartListLoad(QObject *owner, const ServiceConnection &connection, int carino, ListLoad load);

} // namespace ravel
