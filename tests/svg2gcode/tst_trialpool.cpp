#include "testsupport.h"

#include "FileProcessor/svg2gcode/trialpool.h"

#include <atomic>

namespace {

// Two users of the pool, as the path ordering and the writing of paths are, each with a part
// function of its own that knows only its own kind of context.
struct Ordering {
    quint32 kind = 1;
};
struct Writing {
    quint64 batch = 0;
    quint32 kind = 2;
};

std::atomic<long> g_parts{0}, g_foreign{0};

void orderingPart(void *context, int, uint32_t)
{
    ++g_parts;
    if (static_cast<Ordering *>(context)->kind != 1)
        ++g_foreign;
}

void writingPart(void *context, int, uint32_t)
{
    ++g_parts;
    if (static_cast<Writing *>(context)->kind != 2)
        ++g_foreign;
}

} // namespace

class TestTrialPool : public QObject
{
    Q_OBJECT
private slots:
    // A helper late from one user's round never does a part of it with the next user's context
    // (or the next user's part with the first one's): the caller gives out rounds of both by
    // turns and moves on without waiting for the helpers.
    void latePartsKeepTheirContext()
    {
        TrialPool *pool = TrialPool::instance();
        if (!pool)
            QSKIP("one core: there are no helpers");
        Ordering ordering;
        Writing writing;
        for (int i = 0; i < 500000; ++i) {
            const uint32_t round =
                i % 2 ? pool->start(8, &writingPart, &writing) : pool->start(8, &orderingPart, &ordering);
            pool->take(round);
            pool->end();
        }
        pool->settle();
        QCOMPARE(g_foreign.load(), 0L);
        qInfo() << g_parts.load() << "parts done by helpers";
    }
};

PELLION_TEST_MAIN(TestTrialPool)
#include "tst_trialpool.moc"
