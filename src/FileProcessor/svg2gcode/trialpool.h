#pragma once

// A fixed set of helper threads, made once and kept for the life of the process, that share
// work with the one thread that gives it out. Work comes in rounds of parts that only read the
// caller's data and report into it, so any thread may do a part, and do it again: the caller
// takes parts like the helpers and collects the reports in order, and does a part itself when
// its report is late, so a helper that the system holds back never holds up the caller. A part
// left behind by a newer round is not taken into account; it stops at its next look at round().
//
// The helpers run at a low priority, so where cores are short they give way to the caller.
// Between two rounds they wait a moment spinning, so that the short rounds of the path ordering
// cost no wake-up, and then sleep.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class TrialPool
{
public:
    // Nullptr when the process may use one core only or no thread can be had.
    static TrialPool *instance();

    // The helpers and the caller.
    int parts() const { return int(m_threads.size()) + 1; }

    // The cores this process may use that no other process's thread is ready to run on right
    // now: where there are none, helpers only take processor time from others and bring little.
    static int idleCores();

    // part(context, part, round) for each part of a round that a helper takes. The context must
    // stay valid, and everything a part reads must stay readable, until settle().
    using Part = void (*)(void *context, int part, uint32_t round);
    // Starts a round of count parts (below 32768) and returns its number.
    uint32_t start(int count, Part part, void *context);
    // The number the next round will have.
    uint32_t nextRound() const { return round() + 1; }
    // Takes the next part of the round for the caller; -1 when all are taken.
    int take(uint32_t round);
    // The number of the newest round.
    uint32_t round() const { return uint32_t(m_ticket.load(std::memory_order_relaxed) >> 32); }
    // Ends the round: no more of its parts are started.
    void end();
    // Ends a round with parts left and waits until no helper is inside a part.
    void settle();
    // True when no helper is inside a part.
    bool idle() const { return m_inside.load(std::memory_order_seq_cst) == 0; }

private:
    TrialPool() = default;
    static TrialPool *make();
    static void pause();
    void publish(uint64_t ticket);
    void sleep(uint32_t seen);
    void work(uint32_t round);
    void loop();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<int> m_sleepers{0};
    std::atomic<uint32_t> m_wakeRound{0}; // the round, as a word the kernel can wait on
    // round << 32 | parts of the round << 16 | next part to take
    std::atomic<uint64_t> m_ticket{0};
    std::atomic<int> m_inside{0}; // helpers taking or doing a part
    std::atomic<Part> m_part{nullptr};
    std::atomic<void *> m_context{nullptr};
    std::atomic<uint32_t> m_partRound{0}; // the round m_part and m_context are for
};
