#pragma once

// The path ordering's passes: 800 trials per path, each two draws from drand48 that name two
// order positions lo < hi; a trial whose crossed pair of steps is shorter than the two steps
// reverses the positions lo + 1 to hi. The order and the drand48 state left behind are those of
// judging the trials one by one on one thread.
//
// Where accepted trials come often (the early passes) the caller judges alone, and where they
// come very often it reverses an index into the points, half their size, instead of the points.
// Where they are rare, trials are judged in rounds on the pool: a round cuts the trials ahead into
// pieces that the caller and the helpers judge side by side, all on the points as the round began,
// and each report names the first few accepted trials of a piece. Each helper keeps its own copy of
// the points and brings it up to the round by making the reversals accepted since, so that the
// points never travel between the cores. The caller takes the reports in order; after an accepted
// trial it judges on its own points only the trials of that piece that touch a changed position,
// and starts the next round after the piece.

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
    // Without helpers the calling thread judges every trial itself.
    explicit PathOrdering(Drand48Stream::Kernel kernel = Drand48Stream::fastest(), bool helpers = true);
    // Waits for helpers still looking at it.
    ~PathOrdering();
    PathOrdering(const PathOrdering &) = delete;
    PathOrdering &operator=(const PathOrdering &) = delete;

    // One pass over order (the path number at each position) with the paths' start points
    // (x, y per path number).
    void pass(std::vector<int> &order, const std::vector<float> &starts);
    // False when in the last pass the helpers got too little of the processors to keep up.
    bool helpersKeptUp() const { return m_keptUp; }
    // Frees the points and the helpers' copies of them until the next pass.
    void release();

private:
    static constexpr int kMaxPieces = 256;
    // round tag << 40 | full << 38 | count << 36 | up to 3 places of 12 bits: the first accepted
    // trials of a piece, and whether more may follow the last one (full)
    struct alignas(64) Report {
        std::atomic<uint64_t> word{0};
    };
    struct Found {
        int count = 0;
        bool full = false;
        long place[3] = {0, 0, 0};
    };

    void load(const std::vector<int> &order, const std::vector<float> &starts);
    bool pointsNameTheirPaths(const std::vector<int> &order);
    void recoverOrder(std::vector<int> &order) const;
    void accept(const Trial &t, std::vector<int> &order);
    void enterIndex(const std::vector<int> &order);
    void leaveIndex(std::vector<int> &order);
    void rebase(TrialPool *pool);
    long judge(long from, long to, uint64_t x) const;
    bool judgePiece(int piece, uint32_t round, const uint64_t *points, Found &found) const;
    void report(int piece, uint32_t round, const Found &found);
    Found collect(int piece, uint32_t round, TrialPool *pool);
    long follow(long from, long to, const Found &found, uint64_t start, std::vector<int> &order);
    long sideBySide(long i, uint64_t start, TrialPool *pool, std::vector<int> &order, long &lastAccepted);
    static void helperPart(void *context, int piece, uint32_t round);

    const Drand48Stream::Kernel m_kernel;
    const bool m_helpers;
    // The start point at each order position (see packPoint), as the caller changes them.
    std::unique_ptr<uint64_t[]> m_points;
    // The points as they were at the base, and the trials accepted since (the first kLogged), for
    // the helpers' own copies: a round's points are the base and so many of the log's reversals.
    // The base and the logged trials change only while no helper is inside a part (see
    // TrialPool::settle); the log grows.
    struct HelperCopy;
    std::unique_ptr<uint64_t[]> m_basePoints;
    std::unique_ptr<Trial[]> m_log;
    long m_logged = 0;
    bool m_baseStale = true; // since the pass began
    std::atomic<uint64_t> m_generation{0};
    std::atomic<long> m_roundVersion{0};
    // one for each helper, made by it
    std::vector<std::unique_ptr<HelperCopy>> m_helperCopies;
    // The stretches of positions changed since the round began ([from, to)).
    std::vector<std::pair<long, long>> m_stretches;
    uint32_t m_slotsCleared = 0; // the round when the reports were last cleared
    long m_capacity = 0;
    // With many paths whose start points all differ, the order is not reversed with the points
    // but read back from them after the pass: each point, sorted, with its path.
    std::vector<std::pair<uint64_t, int>> m_pathOfPoint;
    bool m_orderFromPoints = false;
    // Where accepted trials come often, the caller judged alone and reversed an index into the
    // points as they were (and the order as it was) instead of the points themselves.
    std::unique_ptr<uint32_t[]> m_index;
    std::unique_ptr<uint64_t[]> m_indexPoints;
    std::vector<int> m_startOrder;
    bool m_throughIndex = false;
    long m_gap = 1024;                  // trials between two accepted ones, as seen lately
    long m_slowGap = 1024;              // ... over many more of them
    long m_pieces = 0, m_ownPieces = 0; // collected lately, and of them judged by the caller
    long m_aloneTrials = 0;             // the caller judges so many trials alone
    long m_unhelpedStretch = 1L << 21;  // ... the next time the helpers cannot keep up
    bool m_keptUp = true;
    // The round under way; a helper behind reads any mix of these and its report is not taken.
    alignas(64) std::atomic<int> m_n{0};
    std::atomic<long> m_trials{0};
    std::atomic<long> m_base{0};      // first trial of the round
    std::atomic<uint64_t> m_state{0}; // drand48 state before it
    std::atomic<long> m_length{0};    // of a piece
    std::array<Report, kMaxPieces> m_found;
};
