/*
 * Tests LinePacer, which counts the lines sent to a machine that still wait for an answer, against
 * a millisecond clock the test moves by hand through the lambda it passes in. replies() sends a
 * few lines, plays a string of steps (acknowledge, doubt, send, quiet) with settle() after each,
 * and compares the acknowledged ids, the verdicts, the hold and the count in flight. window()
 * checks the limits kMaxInFlight and kInFlight on sending and releasing, and that a doubt stops
 * releases until reset(). quietBounds() checks how quietMs() follows the gap between
 * acknowledgements and the seconds of the lines in flight, and the deadlines lostDue() and
 * quietDue() that rest on it.
 */
#include "Communicate/serial/linepacer.h"

#include "testsupport.h"

class TestLinePacer : public QObject
{
    Q_OBJECT
private slots:
    void replies_data();
    void replies();
    void window();
    void quietBounds_data();
    void quietBounds();
};

void TestLinePacer::replies_data()
{
    QTest::addColumn<int>("lines");
    // One letter a step, 10 ms after the one before: a acknowledgement, d doubt, s one more
    // line sent; q a quiet (the clock past quietMs()), w just short of one. settle() after each.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<quint64>>("acked");
    // "noise", or "refused <id> x<refusals>:" and the later lines.
    QTest::addColumn<QStringList>("verdicts");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("inFlight");

    QTest::newRow("acks answer the oldest line")
        << 3 << "aaa" << QList<quint64>{1, 2, 3} << QStringList() << false << 0;
    QTest::newRow("ack with nothing in flight")
        << 1 << "aa" << QList<quint64>{1} << QStringList() << false << 0;
    QTest::newRow("quiet without doubt decides nothing")
        << 2 << "aq" << QList<quint64>{1} << QStringList() << false << 1;
    QTest::newRow("doubt with nothing in flight")
        << 1 << "ad" << QList<quint64>{1} << QStringList() << false << 0;
    QTest::newRow("doubt holds until accounted for")
        << 3 << "daa" << QList<quint64>{1, 2} << QStringList() << true << 1;
    // A fourth answer for three lines shows the doubt answered nothing, so it is judged noise and
    // the hold ends.
    QTest::newRow("doubt then every line acked is noise")
        << 3 << "daaa" << QList<quint64>{1, 2, 3} << QStringList{"noise"} << false << 0;
    QTest::newRow("short of a quiet nothing is refused")
        << 3 << "daaw" << QList<quint64>{1, 2} << QStringList() << true << 1;
    QTest::newRow("one ack missing refuses the oldest")
        << 3 << "daaq" << QList<quint64>{1, 2} << QStringList{"refused 1 x1: L2 L3"} << true << 0;
    QTest::newRow("resync ends with a quiet and nothing in flight")
        << 3 << "daaqq" << QList<quint64>{1, 2} << QStringList{"refused 1 x1: L2 L3"} << false << 0;
    QTest::newRow("doubt on the second of two acks")
        << 3 << "adaq" << QList<quint64>{1, 2} << QStringList{"refused 2 x1: L3"} << true << 0;
    QTest::newRow("no ack at all: one line accounted, the next still on its way")
        << 2 << "dq" << QList<quint64>() << QStringList{"refused 1 x1: L2"} << true << 1;
    QTest::newRow("a line sent while in doubt is later")
        << 2 << "dsaq" << QList<quint64>{1} << QStringList{"refused 1 x1: L2 L3"} << true << 1;
    QTest::newRow("resync waits for the lines in flight")
        << 2 << "dsaqq" << QList<quint64>{1} << QStringList{"refused 1 x1: L2 L3"} << true << 1;
    QTest::newRow("late ack taken in during the resync")
        << 2 << "dsaqaq" << QList<quint64>{1, 3} << QStringList{"refused 1 x1: L2 L3"} << false << 0;
    QTest::newRow("two doubts account for two lines")
        << 3 << "ddaq" << QList<quint64>{1} << QStringList{"refused 1 x1: L2 L3"} << true << 0;
    QTest::newRow("two doubts, every line acked")
        << 3 << "ddaaa" << QList<quint64>{1, 2, 3} << QStringList{"noise"} << false << 0;
}

void TestLinePacer::replies()
{
    QFETCH(int, lines);
    QFETCH(QString, steps);
    QFETCH(QList<quint64>, acked);
    QFETCH(QStringList, verdicts);
    QFETCH(bool, held);
    QFETCH(int, inFlight);

    // The clock starts at 1000 and every step moves it; the lambda captures now by reference, so
    // the pacer always reads the value the steps have set.
    qint64 now = 1000;
    LinePacer pacer([&now] { return now; });
    int sentLines = 0;
    auto send = [&] {
        LinePacer::Line line;
        line.text = QStringLiteral("L%1\n").arg(++sentLines);
        line.kind = LinePacer::Kind::Job;
        // sent() gives the line its id, so the check below expects ids 1, 2, 3 in the order the
        // lines went out, continuing through lines sent by 's' steps.
        pacer.sent(line);
        QCOMPARE(line.id, quint64(sentLines));
    };
    for (int i = 0; i < lines; ++i)
        send();

    QList<quint64> gotAcked;
    QStringList gotVerdicts;
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'a':
            now += 10;
            if (const auto line = pacer.acknowledged())
                gotAcked << line->id;
            break;
        case 'd':
            now += 10;
            pacer.doubted();
            break;
        case 's':
            now += 10;
            send();
            break;
        case 'q':
            // 'q' moves the clock by exactly quietMs(), 'w' by one millisecond less, so "daaq" and
            // "daaw" differ only at that boundary.
            now += pacer.quietMs();
            break;
        case 'w':
            now += pacer.quietMs() - 1;
            break;
        default:
            QFAIL("unknown step");
        }
        if (const auto verdict = pacer.settle()) {
            if (verdict->noise)
                gotVerdicts << QStringLiteral("noise");
            else
                gotVerdicts << QStringLiteral("refused %1 x%2: %3")
                                   .arg(verdict->refused.id)
                                   .arg(verdict->refused.refusals)
                                   .arg(verdict->later.join(QLatin1Char(' ')));
            // A verdict is given once.
            QVERIFY(!pacer.settle());
        }
    }
    QCOMPARE(gotAcked, acked);
    QCOMPARE(gotVerdicts, verdicts);
    QCOMPARE(pacer.held(), held);
    QCOMPARE(pacer.inFlight(), inFlight);
    // Ids only grow, whatever was refused.
    QCOMPARE(pacer.nextId(), quint64(sentLines + 1));
}

void TestLinePacer::window()
{
    qint64 now = 0;
    LinePacer pacer([&now] { return now; });
    LinePacer::Line line;
    // Each pass sends one more line: release at kInFlight is allowed only while fewer than
    // kInFlight lines wait, sending until kMaxInFlight do.
    for (int i = 0; i < LinePacer::kMaxInFlight; ++i) {
        QVERIFY(pacer.maySend());
        QCOMPARE(pacer.mayRelease(LinePacer::kInFlight), i < LinePacer::kInFlight);
        pacer.sent(line);
    }
    QVERIFY(!pacer.maySend());
    QVERIFY(!pacer.mayRelease(LinePacer::kMaxInFlight));
    // Two acknowledgements are expected to bring the count back under kInFlight, so a release is
    // allowed again.
    pacer.acknowledged();
    pacer.acknowledged();
    QVERIFY(pacer.mayRelease(LinePacer::kInFlight));
    // In doubt nothing new is released, though the count would allow it.
    pacer.doubted();
    QVERIFY(pacer.maySend());
    QVERIFY(!pacer.mayRelease(LinePacer::kInFlight));
    // reset() clears both the doubt and the count in flight.
    pacer.reset();
    QVERIFY(!pacer.held());
    QCOMPARE(pacer.inFlight(), 0);
    QVERIFY(pacer.mayRelease(LinePacer::kInFlight));
}

void TestLinePacer::quietBounds_data()
{
    QTest::addColumn<qint64>("gapMs");
    QTest::addColumn<QList<double>>("seconds");
    QTest::addColumn<qint64>("quiet");

    QTest::newRow("answers back to back: the least")
        << qint64(0) << QList<double>() << LinePacer::kMinQuietMs;
    QTest::newRow("a few times the usual gap") << qint64(100) << QList<double>() << qint64(400);
    QTest::newRow("slow answers: the most") << qint64(400) << QList<double>() << LinePacer::kMaxQuietMs;
    QTest::newRow("very slow answers: the most") << qint64(5000) << QList<double>() << LinePacer::kMaxQuietMs;
    QTest::newRow("plus the time of the lines in flight")
        << qint64(0) << QList<double>{0.5, 1.5} << LinePacer::kMinQuietMs + 3000;
    QTest::newRow("line time on top of the most")
        << qint64(5000) << QList<double>{2} << LinePacer::kMaxQuietMs + 3000;
}

void TestLinePacer::quietBounds()
{
    QFETCH(qint64, gapMs);
    QFETCH(QList<double>, seconds);
    QFETCH(qint64, quiet);

    qint64 now = 0;
    LinePacer pacer([&now] { return now; });
    // Long enough for the usual gap to settle on this one.
    for (int i = 0; i < 300; ++i) {
        now += gapMs;
        pacer.acknowledged();
    }
    // Lines of 0.5 s and 1.5 s are expected to add 3000 ms to the quiet, as does one line of 2 s
    // on top of the most.
    for (const double s : seconds) {
        LinePacer::Line line;
        line.seconds = s;
        pacer.sent(line);
    }
    QVERIFY2(qAbs(pacer.quietMs() - quiet) <= 1, qPrintable(QString::number(pacer.quietMs())));
    // Lines in flight count as lost after a quiet, and never sooner than kLostMs.
    if (!seconds.isEmpty()) {
        // The lost deadline counts from the send time, which is the clock's value after the
        // acknowledgements; it is checked one millisecond before and at the deadline, and the
        // clock is then put back.
        const qint64 sentAt = now;
        QCOMPARE(pacer.lostDue(), sentAt + std::max(pacer.quietMs(), LinePacer::kLostMs));
        now = pacer.lostDue() - 1;
        QVERIFY(!pacer.answersLost());
        now += 1;
        QVERIFY(pacer.answersLost());
        now = sentAt;
    }
    // A doubt is settled no sooner than that.
    if (!seconds.isEmpty()) {
        pacer.doubted();
        // One millisecond short of a quiet settle() still gives nothing, and quietDue() points at
        // the very next millisecond.
        now += pacer.quietMs() - 1;
        QVERIFY(!pacer.settle());
        QCOMPARE(pacer.quietDue(), now + 1);
        now += 1;
        QVERIFY(pacer.settle());
    }
}

PELLION_TEST_MAIN(TestLinePacer)
#include "tst_linepacer.moc"
