// ThreadSanitizer builds only: Qt's mutexes, wait conditions, thread ends, queued calls and pool
// tasks made visible.
//
// The Qt libraries are not instrumented and lock through futexes, so ThreadSanitizer sees none
// of the order they give. The calls our code makes into them are defined here again: each
// forwards to Qt's own function and tells ThreadSanitizer what it ordered. A lock acquires the
// mutex and an unlock releases it; a wait releases its mutex and acquires it again; a thread
// releases itself when it finishes and a wait for it that succeeds acquires it; a call or an
// event posted to an object releases the object, and every event delivered to it acquires it;
// a task given to a thread pool (QtConcurrent::run) is released when it is started and when it
// finishes, and acquired when it begins to run and by those who wait for it. The tasks share one
// address for that, as a task's interface and its future's copies share only Qt's private part.

#include <QCoreApplication>
#include <QFutureInterfaceBase>
#include <QMutex>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <dlfcn.h>

extern "C" {
void __tsan_acquire(void *addr);
void __tsan_release(void *addr);
}

namespace {

// Qt's own definition of a function defined here again.
template <typename F> F qtFunction(const char *mangled)
{
    void *function = dlsym(RTLD_NEXT, mangled);
    if (!function)
        qFatal("ThreadSanitizer support: %s not found in Qt", mangled);
    return reinterpret_cast<F>(function);
}

// Called by Qt for every event delivered, in the receiver's thread; false lets it go on.
bool eventDelivered(void **data)
{
    __tsan_acquire(data[0]);
    return false;
}

char g_tasks;

const bool g_eventHook = QInternal::registerCallback(QInternal::EventNotifyCallback, eventDelivered);

} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = qtFunction<void (*)(QMutex *)>("_ZN6QMutex4lockEv");
    real(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = qtFunction<bool (*)(QMutex *, int)>("_ZN6QMutex7tryLockEi");
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QMutex::unlock() noexcept
{
    static const auto real = qtFunction<void (*)(QMutex *)>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    real(this);
}

// A QBasicMutex locks inline while nobody holds it (atomics ThreadSanitizer sees) and calls
// these when it has to wait or to wake a waiter.
void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = qtFunction<void (*)(QBasicMutex *)>("_ZN11QBasicMutex12lockInternalEv");
    real(this);
    __tsan_acquire(this);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = qtFunction<bool (*)(QBasicMutex *, int)>("_ZN11QBasicMutex12lockInternalEi");
    const bool locked = real(this, timeout);
    if (locked)
        __tsan_acquire(this);
    return locked;
}

void QBasicMutex::unlockInternal() noexcept
{
    static const auto real = qtFunction<void (*)(QBasicMutex *)>("_ZN11QBasicMutex14unlockInternalEv");
    __tsan_release(this);
    real(this);
}

bool QWaitCondition::wait(QMutex *lockedMutex, QDeadlineTimer deadline)
{
    static const auto real = qtFunction<bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(lockedMutex);
    const bool woken = real(this, lockedMutex, deadline);
    __tsan_acquire(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QMutex *lockedMutex, unsigned long time)
{
    static const auto real =
        qtFunction<bool (*)(QWaitCondition *, QMutex *, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(lockedMutex);
    const bool woken = real(this, lockedMutex, time);
    __tsan_acquire(lockedMutex);
    return woken;
}

void QThread::start(Priority priority)
{
    static const auto real = qtFunction<void (*)(QThread *, Priority)>("_ZN7QThread5startENS_8PriorityE");
    if (!property("pellion.tsan").toBool()) {
        setProperty("pellion.tsan", true);
        // in the finishing thread, before Qt wakes those who wait for it
        connect(this, &QThread::finished, [this] { __tsan_release(this); });
    }
    real(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto real =
        qtFunction<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool finished = real(this, deadline);
    if (finished)
        __tsan_acquire(this);
    return finished;
}

bool QThread::wait(unsigned long time)
{
    static const auto real = qtFunction<bool (*)(QThread *, unsigned long)>("_ZN7QThread4waitEm");
    const bool finished = real(this, time);
    if (finished)
        __tsan_acquire(this);
    return finished;
}

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    static const auto real = qtFunction<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType,
                                                 void *)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(object);
    return real(object, slot, type, ret);
}

void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    static const auto real =
        qtFunction<void (*)(QObject *, QEvent *, int)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(receiver);
    real(receiver, event, priority);
}

void QFutureInterfaceBase::reportStarted()
{
    static const auto real =
        qtFunction<void (*)(QFutureInterfaceBase *)>("_ZN20QFutureInterfaceBase13reportStartedEv");
    __tsan_release(&g_tasks);
    real(this);
}

void QFutureInterfaceBase::reportFinished()
{
    static const auto real =
        qtFunction<void (*)(QFutureInterfaceBase *)>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    __tsan_release(&g_tasks);
    real(this);
}

bool QFutureInterfaceBase::isCanceled() const
{
    static const auto real =
        qtFunction<bool (*)(const QFutureInterfaceBase *)>("_ZNK20QFutureInterfaceBase10isCanceledEv");
    const bool canceled = real(this);
    __tsan_acquire(&g_tasks);
    return canceled;
}

bool QFutureInterfaceBase::isFinished() const
{
    static const auto real =
        qtFunction<bool (*)(const QFutureInterfaceBase *)>("_ZNK20QFutureInterfaceBase10isFinishedEv");
    const bool finished = real(this);
    if (finished)
        __tsan_acquire(&g_tasks);
    return finished;
}

void QFutureInterfaceBase::waitForFinished()
{
    static const auto real =
        qtFunction<void (*)(QFutureInterfaceBase *)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    real(this);
    __tsan_acquire(&g_tasks);
}

void QFutureInterfaceBase::waitForResult(int resultIndex)
{
    static const auto real =
        qtFunction<void (*)(QFutureInterfaceBase *, int)>("_ZN20QFutureInterfaceBase13waitForResultEi");
    real(this, resultIndex);
    __tsan_acquire(&g_tasks);
}
