#include "trialpool.h"

#include "Common/threadpriority.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __linux__
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

constexpr int kHelperNice = 10;

uint64_t count(uint64_t ticket)
{
    return ticket >> 16 & 0xffff;
}

uint64_t next(uint64_t ticket)
{
    return ticket & 0xffff;
}

// The cores this process may run on.
int usableCores()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return CPU_COUNT(&set);
#endif
    return int(std::thread::hardware_concurrency());
}

#ifdef __linux__
// The threads ready to run on the whole machine ("procs_running", this process's among them).
int readyThreads()
{
    std::FILE *file = std::fopen("/proc/stat", "r");
    if (!file)
        return -1;
    char line[256];
    int ready = -1;
    while (std::fgets(line, sizeof line, file))
        if (std::sscanf(line, "procs_running %d", &ready) == 1)
            break;
    std::fclose(file);
    return ready;
}

// This process's threads that are ready to run.
int ownReadyThreads()
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int ready = 0;
    while (const dirent *entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", entry->d_name);
        std::FILE *file = std::fopen(path, "r");
        if (!file)
            continue;
        char stat[512] = {};
        const size_t got = std::fread(stat, 1, sizeof stat - 1, file);
        std::fclose(file);
        // the state follows the name, which is in parentheses
        const char *end = std::strrchr(stat, ')');
        if (got > 0 && end && end[1] == ' ' && end[2] == 'R')
            ++ready;
    }
    closedir(tasks);
    return ready;
}
#endif

} // namespace

int TrialPool::idleCores()
{
    const int cores = usableCores();
#ifdef __linux__
    const int ready = readyThreads();
    if (ready < 0)
        return cores;
    return std::max(0, cores - std::max(0, ready - ownReadyThreads()));
#else
    return cores;
#endif
}

TrialPool *TrialPool::instance()
{
    static TrialPool *pool = make();
    return pool;
}

TrialPool *TrialPool::make()
{
    const int helpers = std::min(usableCores(), 8) - 1;
    if (helpers < 1)
        return nullptr;
    auto *pool = new TrialPool;
    try {
        for (int i = 0; i < helpers; ++i)
            pool->m_threads.emplace_back([pool] { pool->loop(); });
    } catch (const std::system_error &) {
        if (pool->m_threads.empty()) {
            delete pool;
            return nullptr;
        }
    }
    for (std::thread &t : pool->m_threads)
        t.detach();
    return pool;
}

void TrialPool::pause()
{
#ifdef __SSE2__
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// A helper counts itself as a sleeper before it looks at the round for the last time, so it either
// sees the new round or is counted and woken. On Linux the caller wakes it through the kernel and
// never takes a lock, which a helper that the system holds back could keep.
void TrialPool::publish(uint64_t ticket)
{
    m_ticket.store(ticket, std::memory_order_seq_cst);
    m_wakeRound.store(uint32_t(ticket >> 32), std::memory_order_seq_cst);
    if (m_sleepers.load(std::memory_order_seq_cst) == 0)
        return;
#ifdef __linux__
    syscall(SYS_futex, &m_wakeRound, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
#else
    {
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_wake.notify_all();
#endif
}

void TrialPool::sleep(uint32_t seen)
{
    m_sleepers.fetch_add(1, std::memory_order_seq_cst);
#ifdef __linux__
    // returns at once when the round is no longer the one seen
    while (m_wakeRound.load(std::memory_order_seq_cst) == seen)
        syscall(SYS_futex, &m_wakeRound, FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
#else
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [&] { return m_wakeRound.load(std::memory_order_seq_cst) != seen; });
#endif
    m_sleepers.fetch_sub(1, std::memory_order_relaxed);
}

uint32_t TrialPool::start(int parts, Part part, void *context)
{
    const uint32_t round = nextRound();
    // A helper late from an earlier round may read the part and the context while they change:
    // they name no round that a helper holds until both are written.
    m_partRound.store(round + 1, std::memory_order_relaxed);
    m_part.store(part, std::memory_order_release);
    m_context.store(context, std::memory_order_release);
    m_partRound.store(round, std::memory_order_release);
    publish(uint64_t(round) << 32 | uint64_t(parts) << 16);
    return round;
}

int TrialPool::take(uint32_t round)
{
    uint64_t ticket = m_ticket.load(std::memory_order_relaxed);
    while (ticket >> 32 == round && next(ticket) < count(ticket)) {
        if (m_ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_relaxed))
            return int(next(ticket));
    }
    return -1;
}

void TrialPool::end()
{
    publish(uint64_t(round() + 1) << 32);
}

void TrialPool::settle()
{
    const uint64_t ticket = m_ticket.load(std::memory_order_seq_cst);
    if (next(ticket) < count(ticket))
        end();
    while (!idle())
        std::this_thread::yield();
}

// Takes parts of this round while there are any. A part is taken by raising the next-part field
// of the ticket, which also names the round, so no part of a later round is taken for this one.
// A helper is counted inside from before it takes a part until it is done with it.
void TrialPool::work(uint32_t round)
{
    for (;;) {
        m_inside.fetch_add(1, std::memory_order_seq_cst);
        uint64_t ticket = m_ticket.load(std::memory_order_seq_cst);
        const uint64_t part = next(ticket);
        if (ticket >> 32 != round || part >= count(ticket)) {
            m_inside.fetch_sub(1, std::memory_order_release);
            return;
        }
        if (!m_ticket.compare_exchange_strong(ticket, ticket + 1, std::memory_order_seq_cst)) {
            m_inside.fetch_sub(1, std::memory_order_release);
            continue;
        }
        const Part job = m_part.load(std::memory_order_acquire);
        void *const context = m_context.load(std::memory_order_acquire);
        // a later round's work, or half of it, is not done for this one
        if (m_partRound.load(std::memory_order_acquire) == round)
            job(context, int(part), round);
        m_inside.fetch_sub(1, std::memory_order_release);
    }
}

void TrialPool::loop()
{
    lowerThreadPriority(kHelperNice);
    uint32_t seen = round();
    for (;;) {
        // The rounds of one ordering pass follow each other within microseconds; a helper that
        // spins longer only takes the processor from others.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        for (int spin = 1; round() == seen; ++spin) {
            pause();
            if (spin % 16 == 0 && std::chrono::steady_clock::now() > until)
                break;
        }
        if (round() == seen)
            sleep(seen);
        seen = round();
        work(seen);
    }
}
