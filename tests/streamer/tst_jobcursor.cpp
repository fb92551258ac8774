/*
 * Tests JobCursor, which hands out the lines of a GSendModel through next() and remembers recently
 * sent lines so a refused one can be sent again. The Job helper sends lines as the streamer does,
 * passing each to sent() with its id and the GCodeMotion state before it. After rewind(id) names a
 * refused line, wayBack() gives the lines that put the machine back as it was before that line.
 * next() then resumes from the refused line. Other cases cover dropped repeat moves, the kKept
 * window and powerToRestore.
 */
#include "Communicate/serial/gcodemotion.h"
#include "Communicate/serial/jobcursor.h"
#include "FileProcessor/gcoder/gsendmodel.h"

#include "testsupport.h"

using TestSupport::TestDirs;

class TestJobCursor : public QObject
{
    Q_OBJECT
private slots:
    void handsOutLines_data();
    void handsOutLines();
    void rewind_data();
    void rewind();
    void unknownLineIsNotRewound();
    void powerToRestore_data();
    void powerToRestore();
};

namespace {

// Every line the cursor hands out, sent as the streamer sends it: ids from 1, the machine as the
// lines before left it.
struct Job {
    TestDirs dirs;
    GSendModel reader;
    // The cursor takes the reader's address, so reader must be declared before it and is therefore
    // constructed first.
    JobCursor cursor{&reader};
    // State passed to lineSeconds for each sent line; its value from before the line is what
    // sent() receives.
    GCodeMotion::Motion motion;
    // Last id given out; the pre-increment in send makes the first id 1.
    quint64 id = 0;

    bool open(const QByteArray &content)
    {
        const QString path = dirs.workFile("job.gcode");
        if (!TestSupport::writeFile(path, content))
            return false;
        reader.SetTargetFile(path);
        cursor.start();
        return true;
    }
    // Up to so many lines taken and sent; the lines taken.
    QStringList send(int count)
    {
        QStringList lines;
        QString line;
        while (count-- > 0 && cursor.next(&line)) {
            // Copied before lineSeconds so that sent() gets the state the line starts from; the
            // rewind cases below show that wayBack rebuilds the place, feed and modes from it.
            const GCodeMotion::Motion before = motion;
            GCodeMotion::lineSeconds(line, motion);
            cursor.sent(++id, line, before);
            // Trimmed so that comparisons ignore the line end.
            lines << line.trimmed();
        }
        return lines;
    }
    QStringList rest()
    {
        QStringList lines;
        QString line;
        while (cursor.next(&line))
            lines << line.trimmed();
        return lines;
    }
};

const QByteArray kAbsolute = "G90\n"
                             "G0 X1 Y2\n"
                             "M4 P100\n"
                             "G1 X5 Y2 F600\n"
                             "M4 P200\n"
                             "G1 X5 Y7.25\n"
                             "G1 X1 Y7.25\n"
                             "M5\n";
const QByteArray kRelative = "G90\n"
                             "G0 X1 Y2\n"
                             "G91\n"
                             "M4 P200\n"
                             "G1 X4 F600\n"
                             "G1 Y5\n"
                             "G1 X-4\n"
                             "M5\n";

} // namespace

void TestJobCursor::handsOutLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("in order") << kAbsolute
                              << QStringList{"G90",     "G0 X1 Y2",    "M4 P100",     "G1 X5 Y2 F600",
                                             "M4 P200", "G1 X5 Y7.25", "G1 X1 Y7.25", "M5"};
    // The second line repeats the place with an extra space and is dropped, as is the second G1 X3
    // Y2; the last G0 X1 Y2 moves away again and stays.
    QTest::newRow("a move to where the head is is left out")
        << QByteArray("G0 X1 Y2\nG0 X1  Y2\nG1 X3 Y2\nG1 X3 Y2\nG0 X1 Y2\n")
        << QStringList{"G0 X1 Y2", "G1 X3 Y2", "G0 X1 Y2"};
    // The head is already at X3 Y2 when the third line comes, yet it is kept because the line
    // right before it is the power line.
    QTest::newRow("only a repeat of the line right before")
        << QByteArray("G1 X3 Y2\nM4 P10\nG1 X3 Y2\n") << QStringList{"G1 X3 Y2", "M4 P10", "G1 X3 Y2"};
    // Under G91 each G1 X1 moves one further, so both stay; after G90 the second G1 X1 goes
    // nowhere and is dropped.
    QTest::newRow("relative moves repeat") << QByteArray("G91\nG1 X1\nG1 X1\nG90\nG1 X1\nG1 X1\n")
                                           << QStringList{"G91", "G1 X1", "G1 X1", "G90", "G1 X1"};
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TestJobCursor::handsOutLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    Job job;
    QVERIFY(job.open(content));
    QCOMPARE(job.rest(), lines);
    QVERIFY(job.cursor.atEnd());
    QString line;
    QVERIFY(!job.cursor.next(&line));
}

void TestJobCursor::rewind_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("sent");
    QTest::addColumn<quint64>("refused");
    QTest::addColumn<QStringList>("wayBack");
    QTest::addColumn<bool>("relative");
    // What next() hands from then on.
    QTest::addColumn<QStringList>("then");

    QTest::newRow("absolute, power restored")
        << kAbsolute << 7 << quint64(6) << QStringList{"G90", "G0 X5 Y2", "G1 F600", "M4 P200"} << false
        << QStringList{"G1 X5 Y7.25", "G1 X1 Y7.25", "M5"};
    QTest::newRow("the last line sent")
        << kAbsolute << 7 << quint64(7) << QStringList{"G90", "G0 X5 Y7.25", "G1 F600", "M4 P200"} << false
        << QStringList{"G1 X1 Y7.25", "M5"};
    QTest::newRow("a power line refused goes itself")
        << kAbsolute << 6 << quint64(5) << QStringList{"G90", "G0 X5 Y2", "G1 F600"} << false
        << QStringList{"M4 P200", "G1 X5 Y7.25", "G1 X1 Y7.25", "M5"};
    QTest::newRow("power before the first power line: none")
        << kAbsolute << 4 << quint64(3) << QStringList{"G90", "G0 X1 Y2"} << false
        << QStringList{"M4 P100", "G1 X5 Y2 F600", "M4 P200", "G1 X5 Y7.25", "G1 X1 Y7.25", "M5"};
    QTest::newRow("the place never known: no travel")
        << kAbsolute << 3 << quint64(2) << QStringList{"G90"} << false
        << QStringList{"G0 X1 Y2", "M4 P100", "G1 X5 Y2 F600", "M4 P200", "G1 X5 Y7.25", "G1 X1 Y7.25", "M5"};
    // The travel is absolute, so G90 and G0 X5 Y2 come first, then the feed, then G91 again before
    // power; refusedRelative reports that the refused line ran in relative steps.
    QTest::newRow("relative, back in relative steps")
        << kRelative << 7 << quint64(6) << QStringList{"G90", "G0 X5 Y2", "G1 F600", "G91", "M4 P200"} << true
        << QStringList{"G1 Y5", "G1 X-4", "M5"};
    // refusedRelative is true even though the refused line is the G91 itself, which next() hands
    // out again.
    QTest::newRow("the line that sets relative steps")
        << kRelative << 4 << quint64(3) << QStringList{"G90", "G0 X1 Y2"} << true
        << QStringList{"G91", "M4 P200", "G1 X4 F600", "G1 Y5", "G1 X-4", "M5"};
    // M4 P0 left power off, so none is restored, and with no F ever given there is no feed line.
    QTest::newRow("power off before the refused line")
        << QByteArray("G0 X1 Y1\nM4 P50\nG1 X2 Y1\nM4 P0\nG0 X3 Y3\nG0 X4 Y4\n") << 6 << quint64(6)
        << QStringList{"G90", "G0 X3 Y3"} << false << QStringList{"G0 X4 Y4"};
    // The travel leaves rapid moves on, and a later line may have set another feed.
    QTest::newRow("bare coordinates, a later feed")
        << QByteArray("G0 X1 Y1\nM4 P100\nG1 X2 Y1 F500\nX3 Y1\nF900\n") << 5 << quint64(4)
        << QStringList{"G90", "G0 X2 Y1", "G1 F500", "M4 P100"} << false << QStringList{"X3 Y1", "F900"};
    // G20 is restored ahead of G90, so the travel X1.5 is read in inches; the later G21 only comes
    // from next().
    QTest::newRow("inches, later millimetres")
        << QByteArray("G20\nG0 X1 Y1\nG1 X1.5 Y1 F10\nX2 Y1\nG21\n") << 5 << quint64(4)
        << QStringList{"G20", "G90", "G0 X1.5 Y1", "G1 F10"} << false << QStringList{"X2 Y1", "G21"};
    // The feed comes back as a bare F400, and the refused bare line is handed out with G2 in
    // front, so the line itself sets the arc mode again.
    QTest::newRow("an arc: its feed, its mode on the line")
        << QByteArray("G0 X1 Y1\nM4 P100\nG2 X3 Y1 I1 J0 F400\nX5 Y1 I1 J0\nF900\n") << 5 << quint64(4)
        << QStringList{"G90", "G0 X3 Y1", "F400", "M4 P100"} << false
        << QStringList{"G2 X5 Y1 I1 J0", "F900"};
}

void TestJobCursor::rewind()
{
    QFETCH(QByteArray, content);
    QFETCH(int, sent);
    QFETCH(quint64, refused);
    QFETCH(QStringList, wayBack);
    QFETCH(bool, relative);
    QFETCH(QStringList, then);

    Job job;
    QVERIFY(job.open(content));
    // Every requested line must have been sent, or the refused ids below would never have been
    // sent.
    QCOMPARE(job.send(sent).size(), sent);
    // Rewinding to a kept id returns true, sets rewound and records the id in rewoundTo.
    QVERIFY(job.cursor.rewind(refused));
    QVERIFY(job.cursor.rewound());
    QCOMPARE(job.cursor.rewoundTo(), refused);
    QCOMPARE(job.cursor.refusedRelative(), relative);
    // A later line refused with it is part of the same way back.
    if (refused < quint64(sent))
        QVERIFY(job.cursor.rewind(refused + 1));
    // Reading wayBack clears the rewound flag, as the next check shows.
    QCOMPARE(job.cursor.wayBack(), wayBack);
    QVERIFY(!job.cursor.rewound());
    QCOMPARE(job.rest(), then);
    QVERIFY(job.cursor.atEnd());
}

void TestJobCursor::unknownLineIsNotRewound()
{
    Job job;
    QByteArray content;
    // Each line moves to a new X, so none is dropped as a repeat and ids match line numbers.
    for (int i = 1; i <= JobCursor::kKept + 4; ++i)
        content += "G1 X" + QByteArray::number(i) + " Y1\n";
    QVERIFY(job.open(content));
    job.send(JobCursor::kKept + 2);
    // Never sent, and sent too long ago to be kept.
    QVERIFY(!job.cursor.rewind(job.id + 1));
    QVERIFY(!job.cursor.rewind(1));
    // The failed rewinds change nothing: next() carries on with line kKept+3.
    QVERIFY(!job.cursor.rewound());
    QCOMPARE(job.rest(), (QStringList{QStringLiteral("G1 X%1 Y1").arg(JobCursor::kKept + 3),
                                      QStringLiteral("G1 X%1 Y1").arg(JobCursor::kKept + 4)}));
}

void TestJobCursor::powerToRestore_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("power");

    // powerToRestore(next) gives the last power line sent, unless power was switched off, none was
    // sent, or next is itself a power line or M5.
    QTest::newRow("power on") << QByteArray("M4 P200\nG1 X1 Y1\n") << "G1 X2 Y1"
                              << "M4 P200";
    QTest::newRow("the last power line counts") << QByteArray("M4 P200\nG1 X1 Y1\nM3 P30\n") << "G1 X2 Y1"
                                                << "M3 P30";
    QTest::newRow("next is a power line") << QByteArray("M4 P200\nG1 X1 Y1\n") << "M4 P100"
                                          << "";
    QTest::newRow("next switches off") << QByteArray("M4 P200\n") << "M5"
                                       << "";
    QTest::newRow("power off") << QByteArray("M4 P200\nM4 P0\n") << "G1 X2 Y1"
                               << "";
    // P0.0 counts as off just as P0 does.
    QTest::newRow("power off with a fraction") << QByteArray("M4 P200\nM4 P0.0\n") << "G1 X2 Y1"
                                               << "";
    QTest::newRow("no power line") << QByteArray("G1 X1 Y1\n") << "G1 X2 Y1"
                                   << "";
}

void TestJobCursor::powerToRestore()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, next);
    QFETCH(QString, power);
    Job job;
    QVERIFY(job.open(content));
    // 100 is more than any case's line count, so every line is sent.
    job.send(100);
    QCOMPARE(job.cursor.powerToRestore(next), power);
    // A new job forgets it.
    job.cursor.start();
    QVERIFY(job.cursor.lastPower().isEmpty());
}

PELLION_TEST_MAIN(TestJobCursor)
#include "tst_jobcursor.moc"
