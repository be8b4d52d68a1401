#pragma once
// Dealers ordering at once against real servers: each repeats search, add
// three lines, select them, order. Afterwards every confirmed order must be
// in the database once, with exactly its dealer's lines, and nothing else.

#include "benchserver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace ravel::bench {

struct Order {
    QString note;
    std::map<int, double> lines;  // stock -> quantity
};

struct DealerResult {
    int account = 0;
    QList<Order> orders;
    std::map<QString, std::vector<double>> latenciesMs;   // by method
    QStringList errors;
};

// One dealer: a machine registered on the server it talks to.
struct DealerSeat {
    const BenchServer *server = nullptr;
    QString machine;
};

// What the dealers type and how many lines they take from each search.
struct DealerWork {
    QStringList searches;
    int linesPerSearch = 1;
};

struct LoadRun {
    QList<DealerResult> results;
    double seconds = 0;   // wall time of the whole run
};

// Every seat on a thread of its own for `seconds`.
LoadRun runDealers(const QList<DealerSeat> &seats, const DealerWork &work, int seconds);

// Runs a statement without values on the database the servers share and
// answers its rows, every value as text; no rows when it failed.
using SqlRows = std::function<QList<QStringList>(const QString &sql)>;
// The rows of a database file, opened read-only for each statement.
SqlRows fileRows(const QString &file);

// Part codes and OE numbers of `count` stocks spread evenly over the
// catalogue, in turn: each finds its own stock.
QStringList stockCodes(const SqlRows &rows, int count);

// What is wrong in the database after the run; empty when every confirmed
// order is there once with exactly its lines and nothing else was ordered.
QStringList orderProblems(const SqlRows &rows, const QList<DealerResult> &results);

struct LoadFigures {
    double ordersPerSecond = 0;
    qint64 failures = 0;   // errors and order problems
};

// Prints the rate, the latencies of each method, the errors and the order
// problems of a run of `dealers` dealers.
LoadFigures printLoad(const LoadRun &run, int dealers, const QStringList &problems);

} // namespace ravel::bench
