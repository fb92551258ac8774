#pragma once

// The path ordering's passes: 800 trials per path, each two draws from drand48 that name two
// order positions lo < hi; a trial whose crossed pair of steps is shorter than the two steps
// reverses the positions lo + 1 to hi. The order and the drand48 state left behind are those of
// judging the trials one by one on one thread.
//
// Where accepted trials come often (the early passes) the caller judges alone. Where they are
// rare, trials are judged in rounds on the pool: a round cuts the trials ahead into pieces that
// the caller and the helpers judge side by side, all on the same order; the caller collects the
// reports in order, takes the first accepted trial and starts the next round after it. The
// helpers only read, so the caller judges a piece again itself when its report is late; when
// it ends up judging most pieces itself, it judges alone for a while. Before the caller changes
// the points it waits until no helper reads them; a helper late for its round reads nothing.

#include "drand48stream.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TrialPool;

class PathOrdering
{
public:
    explicit PathOrdering(Drand48Stream::Kernel kernel = Drand48Stream::fastest()) : m_kernel(kernel) {}
    // Waits for helpers still looking at it.
    ~PathOrdering();
    PathOrdering(const PathOrdering &) = delete;
    PathOrdering &operator=(const PathOrdering &) = delete;

    // One pass over order (the path number at each position) with the paths' start points
    // (x, y per path number).
    void pass(std::vector<int> &order, const std::vector<float> &starts);
    // False when in the last pass the helpers got too little of the processors to keep up.
    bool helpersKeptUp() const { return m_keptUp; }

private:
    static constexpr int kMaxPieces = 256;
    // round << 32 | (0 for no accepted trial, 1 + the first one's place in the piece)
    struct alignas(64) Report {
        std::atomic<uint64_t> word{0};
    };

    void load(const std::vector<int> &order, const std::vector<float> &starts);
    void takePoints();
    bool pointsNameTheirPaths(const std::vector<int> &order);
    void recoverOrder(std::vector<int> &order) const;
    void accept(const Trial &t, std::vector<int> &order);
    template <typename GiveUp>
    long judge(long from, long to, uint64_t x, GiveUp giveUp, const uint64_t *version = nullptr) const;
    long judgePiece(int piece, uint32_t round, const uint64_t *version = nullptr) const;
    void report(int piece, uint32_t round, long place);
    long collect(int piece, uint32_t round, TrialPool *pool);
    static void helperPart(void *context, int piece, uint32_t round);

    const Drand48Stream::Kernel m_kernel;
    // The start point at each order position (see packPoint). It only grows, and only while no
    // helper looks (see TrialPool::settle), so that a helper behind a round reads within it; what
    // it reads while the order changes is not taken.
    std::unique_ptr<uint64_t[]> m_points;
    long m_capacity = 0;
    // With many paths whose start points all differ, the order is not reversed with the points
    // but read back from them after the pass: each point, sorted, with its path.
    std::vector<std::pair<uint64_t, int>> m_pathOfPoint;
    bool m_orderFromPoints = false;
    long m_gap = 1024;                  // trials between two accepted ones, as seen lately
    long m_pieces = 0, m_ownPieces = 0; // collected lately, and of them judged by the caller
    long m_aloneTrials = 0;             // the caller judges so many trials alone
    long m_unhelpedStretch = 1L << 21;  // ... the next time the helpers cannot keep up
    bool m_keptUp = true;
    // A helper reads the points only as one of m_readers, a block of trials at a time, and only
    // while m_version, raised before every change of the points, is still that of its round
    // (m_roundVersion).
    alignas(64) mutable std::atomic<int> m_readers{0};
    std::atomic<uint64_t> m_version{0};
    std::atomic<uint64_t> m_roundVersion{0};
    // The round under way; a helper behind reads any mix of these and its report is not taken.
    alignas(64) std::atomic<int> m_n{0};
    std::atomic<long> m_trials{0};
    std::atomic<long> m_base{0};      // first trial of the round
    std::atomic<uint64_t> m_state{0}; // drand48 state before it
    std::atomic<long> m_length{0};    // of a piece
    std::array<Report, kMaxPieces> m_found;
};
