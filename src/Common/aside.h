#pragma once

#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

// Runs work on a helper thread while the calling thread goes on painting and running timers; user
// input waits until it is done. The result is work's. When the application quits meanwhile, the
// work is still waited for: what it writes is finished. The thread is made for the call, so that
// it acts with the calling thread's rights as they are now.
template <typename Work> auto runAside(Work &&work) -> decltype(work())
{
    using Result = decltype(work());
    Result result{};
    // Besides the thread's end, the hand-over of the result through an atomic that tools without
    // a view into Qt's own synchronisation (ThreadSanitizer) see as well.
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> helper(QThread::create([&result, &work, &done] {
        result = work();
        done.store(true, std::memory_order_release);
    }));
    QEventLoop loop;
    QObject::connect(helper.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    helper->start();
    if (!helper->wait(0))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    helper->wait();
    while (!done.load(std::memory_order_acquire)) {
    }
    return result;
}
