/*
 * Resolves typed codes by running a stock search per distinct code on several threads.
 * ResolveCodes dedupes the codes by NormalisedCode into Search entries, then starts up to
 * `parallel` Workers, each on its own clone. The workers share one atomic index, so each search is
 * claimed by exactly one of them. A server refusal fails only that code, while any other exception
 * stops its worker. After all threads are joined, codes left unanswered become Failed with the
 * connection error.
 */
#include "coderesolver.h"

#include "service/servermethods1client.h"
#include "service/serviceconnection.h"
#include "service/transferrecords.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace ravel {

namespace {

struct Search {
    // Sent to the server trimmed, as first spelled.
    QString typed;
    QString key;
    // Written only by the worker that claimed this entry, and read only after the join.
    CodeMatch match;
    bool answered = false;
};

// One worker: its own connection, taking the next unanswered code until
// none is left or its connection fails.
class Worker {
public:
    Worker(std::vector<Search> &searches, std::atomic<int> &next, std::atomic<int> &calls)
        : m_searches(searches), m_next(next), m_calls(calls)
    {
    }

    void run(std::unique_ptr<ServiceConnection> con, const TSonucBilgisi &bilgi)
    {
        // A worker that cannot open claims no index, so its share falls to the others.
        try {
            con->Open();
        } catch (const std::exception &e) {
            m_error = QString::fromUtf8(e.what());
            return;
        }
        TServerMethods1Client client(*con);
        for (;;) {
            // fetch_add hands each index to a single worker. With 5 searches and 2 workers,
            // indexes 0 to 4 are claimed, and the draws of 5 and 6 end both loops.
            const int i = m_next.fetch_add(1);
            if (i >= int(m_searches.size()))
                break;
            Search &s = m_searches[size_t(i)];
            try {
                // Counted before the call, so failed searches are included in calls.
                ++m_calls;
                TServerMethods1Client::Packet packet = client.StokAraGetir(s.typed, std::make_unique<TSonucBilgisi>(bilgi));
                MemTable rows;
                if (packet)
                    rows = std::move(*packet);
                ApplyFloatDisplayFormat(rows);
                s.match = MatchCode(s.typed, std::move(rows));
                s.answered = true;
            } catch (const ServiceError &e) {
                // The server refused this one search; the others go on.
                s.match.state = CodeMatch::Failed;
                s.match.error = QString::fromUtf8(e.what());
                s.answered = true;
            } catch (const std::exception &e) {
                m_error = QString::fromUtf8(e.what());
                // The claimed search stays unanswered here; no other worker will take it, and
                // ResolveCodes marks it Failed.
                break;
            }
        }
        con->Close();
    }

    QString error() const { return m_error; }

private:
    std::vector<Search> &m_searches;
    std::atomic<int> &m_next;
    std::atomic<int> &m_calls;
    QString m_error;
};

} // namespace

ResolvedCodes ResolveCodes(const ServiceConnection &main, const TSonucBilgisi &bilgi, const QStringList &codes,
                           int parallel)
{
    ResolvedCodes out;
    std::vector<Search> searches;
    for (const QString &typed : codes) {
        const QString key = NormalisedCode(typed);
        // Codes with no letter or digit, and repeated spellings of one code, get no search.
        if (key.isEmpty() || out.byCode.contains(key))
            continue;
        out.byCode.insert(key, CodeMatch());
        searches.push_back(Search{typed.trimmed(), key, CodeMatch(), false});
    }
    if (searches.empty())
        return out;

    std::atomic<int> next{0};
    std::atomic<int> calls{0};
    // Parallel 4 with 2 codes starts 2 threads; parallel 0 still starts 1.
    const int count = std::clamp(parallel, 1, int(searches.size()));
    std::vector<Worker> workers;
    // Threads hold references to workers.back(), so the vector must not reallocate while they are
    // being added.
    workers.reserve(size_t(count));
    std::vector<std::thread> threads;
    for (int w = 0; w < count; ++w) {
        workers.emplace_back(searches, next, calls);
        // Each clone is made here and handed over: it is opened, used and
        // closed on its worker alone.
        threads.emplace_back([&worker = workers.back(), con = main.Clone(), &bilgi]() mutable {
            worker.run(std::move(con), bilgi);
        });
    }
    // Searches and worker errors are read only after every thread has finished.
    for (std::thread &t : threads)
        t.join();

    out.calls = calls.load();
    const bool unanswered = std::any_of(searches.begin(), searches.end(), [](const Search &s) { return !s.answered; });
    // A worker that could not connect while the others answered every code
    // lost nothing.
    for (const Worker &w : workers) {
        // Takes the first error in worker order, and only when some code went unanswered.
        if (unanswered && !w.error().isEmpty()) {
            out.connectionError = w.error();
            break;
        }
    }
    for (Search &s : searches) {
        if (!s.answered) {
            s.match.state = CodeMatch::Failed;
            s.match.error = out.connectionError;
        }
        // Replaces the empty placeholder inserted while deduping.
        out.byCode.insert(s.key, std::move(s.match));
    }
    return out;
}

} // namespace ravel
