#pragma once

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent>

#include <utility>

// Runs work on a helper thread while the calling thread goes on painting and running timers; user
// input waits until it is done. The result is work's. When the application quits meanwhile, the
// work is still waited for: what it writes is finished.
template <typename Work> auto runAside(Work &&work) -> decltype(work())
{
    using Result = decltype(work());
    QFutureWatcher<Result> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(std::forward<Work>(work)));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    watcher.waitForFinished();
    return watcher.result();
}
