/*
 * Runs a list load in three steps. First the busy animation shows and the grid is disabled and
 * detached on the GUI thread. Then fill runs on a worker with a cloned connection into the job's
 * own table. Last, back on the GUI thread, the job's results are put into the list and the grid is
 * brought back. The shared Job carries the clone, table and result between the two lambdas.
 */
#include "listload.h"

#include "controls/grid/datagrid.h"
#include "service/memtable.h"
#include "service/serviceconnection.h"
#include "utils/async.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace ravel {

void StartListLoad(QObject *owner, const ServiceConnection &connection, int carino, ListLoad load)
{
    load.busy->show();
    DataGrid *g = load.grid;
    g->setEnabled(false);
    // The grid stops showing the list before the worker starts, and stays inside beginUpdate until
    // the result arrives.
    g->setTable(nullptr);
    g->beginUpdate();

    struct Job {
        std::unique_ptr<ServiceConnection> con;
        int carino = 0;
        MemTable table;
        bool ok = false;
    };
    auto job = std::make_shared<Job>();
    job->con = connection.Clone();
    job->carino = carino;
    if (load.keepColumns)
        job->table.setFields(load.list->fields());
    auto fill = load.fill;
    Async([job, fill] {
        job->ok = fill(*job->con, job->carino, job->table);
        // The clone is released on the worker as soon as fill returns.
        job->con.reset();
    })->Await([alive = QPointer<QObject>(owner), job, load] {
        // If the owner was destroyed meanwhile, the grid, list and busy widget are left untouched
        // and neither callback runs.
        if (!alive)
            return;
        // Only a successful load replaces the list; a failed one keeps the old rows.
        if (job->ok)
            *load.list = std::move(job->table);
        if (load.arrived)
            load.arrived(job->ok);
        DataGrid *g = load.grid;
        g->setTable(load.list);
        g->endUpdate();
        g->setEnabled(true);
        load.busy->hide();
        if (load.done)
            load.done(job->ok);
    });
}

} // namespace ravel
