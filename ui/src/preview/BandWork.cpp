#include "preview/BandWork.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace {

// Like Qt's global pool, it lives until the program ends. It may first be
// needed on a worker thread; it belongs to the main thread all the same.
struct BandPool : QThreadPool {
    BandPool()
    {
        setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        if (QCoreApplication::instance())
            moveToThread(QCoreApplication::instance()->thread());
    }
};

}  // namespace

void ForEachBand(int rows, int grain, const std::function<void(int first, int end)>& work)
{
    if (rows <= grain) {
        if (rows > 0)
            work(0, rows);
        return;
    }
    std::vector<int> starts;
    for (int y = 0; y < rows; y += grain)
        starts.push_back(y);
    static BandPool pool;
    QtConcurrent::blockingMap(&pool, starts, [&](int first) { work(first, std::min(rows, first + grain)); });
}
