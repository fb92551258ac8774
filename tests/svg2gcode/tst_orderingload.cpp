#include "testsupport.h"

#include "FileProcessor/svg2gcode/pathordering.h"
#include "FileProcessor/svg2gcode/trialpool.h"
#include "busyload.h"

#include <cstdlib>
#include <numeric>
#include <thread>

// The path ordering on a machine whose cores are all busy with other processes.
class TestOrderingLoad : public QObject
{
    Q_OBJECT
private slots:
    // With no core idle the helpers would only take processor time from the others: the pass is
    // judged alone, to the same order.
    void busyMachineOrdersAlone()
    {
        if (!TrialPool::instance())
            QSKIP("one core: there are no helpers");
        std::vector<float> starts;
        quint32 state = 99;
        for (int i = 0; i < 8000; ++i)
            starts.push_back(float((state = state * 1103515245u + 12345u) >> 16 & 0x3ff));
        std::vector<int> order(4000);
        std::iota(order.begin(), order.end(), 0);
        std::vector<int> expected = order;
        {
            BusyLoad busy(2 * int(std::thread::hardware_concurrency()));
            QTRY_COMPARE(TrialPool::idleCores(), 0);
            PathOrdering ordering;
            srand48(5);
            ordering.pass(order, starts);
            QVERIFY(!ordering.helpersKeptUp());
        }
        PathOrdering alone(Drand48Stream::fastest(), false);
        srand48(5);
        alone.pass(expected, starts);
        QCOMPARE(QVector<int>(order.begin(), order.end()), QVector<int>(expected.begin(), expected.end()));
    }
};

PELLION_TEST_MAIN(TestOrderingLoad)
#include "tst_orderingload.moc"
