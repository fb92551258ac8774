#include "streamrig.h"

namespace {
// The sixteen preview lines for the corners, as they arrive (each with its second line end).
QByteArray previewLines(const QByteArray &x0, const QByteArray &y0, const QByteArray &x1,
                        const QByteArray &y1)
{
    QByteArray circuit = "G0 X" + x0 + " Y" + y0 + " F3000\n\nM4 P30 \n\nG1 X" + x1 + " Y" + y0 +
                         " F3000 \n\nG1 X" + x1 + " Y" + y1 + " \n\nG1 X" + x0 + " Y" + y1 + " \n\nG1 X" +
                         x0 + " Y" + y0 + " \n\n";
    return "G90 \n\nM4 P0 \n\n" + circuit + circuit + "M4 P0 \n\nG1 F2000 X0 Y0 \n\n";
}

// Acknowledges one line at a time, each once it has reached the simulator, as a board would.
bool acknowledge(StreamRig &rig, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!rig.delivered() || !rig.reply("oMG\n"))
            return false;
    }
    return rig.delivered();
}
} // namespace

class TestPreview : public QObject
{
    Q_OBJECT
private slots:
    void tracesRectangle_data();
    void tracesRectangle();
    void notEngagedSendsLaserOffOnly();
    void secondRequestAppends();
    void previewDuringJobIsRefused();
    void pauseAndResumePreview();
    void cancelEndsPreview();
    void bannerEndsPreview();
};

void TestPreview::tracesRectangle_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QByteArray>("lines");

    QTest::newRow("whole millimetres") << QRectF(200, 100, 500, 300) << previewLines("20", "10", "70", "40");
    QTest::newRow("fractions and negatives")
        << QRectF(-15, -2.5, 33.3, 0) << previewLines("-1.5", "-0.25", "1.83", "-0.25");
    QTest::newRow("empty rectangle") << QRectF() << previewLines("0", "0", "0", "0");
    QTest::newRow("six significant digits")
        << QRectF(1234.5678, 1, 12345678, 0.001) << previewLines("123.457", "0.1", "1.23469e+06", "0.1001");
    QTest::newRow("ties round like printf")
        << QRectF(1000.625, 0.00125, 0, 1e7) << previewLines("100.062", "0.000125", "100.062", "1e+06");
}

void TestPreview::tracesRectangle()
{
    QFETCH(QRectF, rect);
    QFETCH(QByteArray, lines);
    StreamRig rig;
    QVERIFY(rig.connect());
    rig.fe.slotDrawBounding(rect);
    // 17 acknowledgements: one for "M4 P0" and one per queued line; the last ends the preview.
    QVERIFY(rig.wireIs("M4 P0\n" + lines));
    QVERIFY(rig.progress.isEmpty());
    rig.fe.slotUIWrite("M119");
    QVERIFY(rig.wireIs("M4 P0\n" + lines + "M119\n"));
}

void TestPreview::notEngagedSendsLaserOffOnly()
{
    StreamRig rig;
    QVERIFY(rig.sim.start());
    rig.window.ConnectPort(rig.sim.portPath());
    rig.fe.slotDrawBounding(QRectF(0, 0, 100, 100));
    QVERIFY(rig.wireIs("M4 P0\n"));
    QVERIFY(rig.reply("oMG\n"));
    QVERIFY(rig.reply("junk\n"));
    QVERIFY(rig.wireIs("M4 P0\n"));
}

void TestPreview::secondRequestAppends()
{
    StreamRig rig;
    // No quiet ends while the test plays.
    SteppedClock time(rig.fe);
    QVERIFY(rig.connect({"--silent"}));
    const QByteArray lines = previewLines("0", "0", "10", "10");
    rig.fe.slotDrawBounding(QRectF(0, 0, 100, 100));
    QVERIFY(rig.reply("oMG\n"));
    rig.fe.slotDrawBounding(QRectF(0, 0, 100, 100));
    QVERIFY(rig.wireIs("M4 P0\nG90 \n\nM4 P0\n"));
    QVERIFY(acknowledge(rig, 33));
    QVERIFY(rig.wireIs("M4 P0\nG90 \n\nM4 P0\n" + lines.mid(6) + lines));
}

void TestPreview::previewDuringJobIsRefused()
{
    StreamRig rig;
    // No quiet ends while the test plays.
    SteppedClock time(rig.fe);
    QVERIFY(rig.connect({"--silent"}));
    QSignalSpy refused(&rig.fe, SIGNAL(Sig_Refused(QString, int, int, QString, quint64)));
    rig.startJob("M4 P40\n" + kThreeMoves);
    QVERIFY(acknowledge(rig, 3));
    // No preview line goes out between the job's, and a resume sends the job's own lines.
    rig.fe.slotDrawBounding(QRectF(0, 0, 100, 100));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QString("preview"));
    QCOMPARE(refused.at(0).at(1).toInt(), int(JobLifecycle::Refusal::Busy));
    rig.fe.slotStop();
    rig.fe.slotDrawBounding(QRectF(0, 0, 100, 100));
    QCOMPARE(refused.count(), 2);
    rig.fe.slotRecov();
    QVERIFY(acknowledge(rig, 9));
    // The lines in flight at the pause ran; the power goes back on before the next one.
    QVERIFY(rig.wireIs(kStart + "M4 P40\n\nG1 X1\n\nG1 X2\n\nM4 P0\nM4 P40\nG1 X3\n\n" +
                       "M4 P0\nG1 F2000 X0 Y0 \nM4 P0\nG1 F2000 X0 Y0 \nend\n"));
}

void TestPreview::pauseAndResumePreview()
{
    StreamRig rig;
    // No quiet ends while the test plays.
    SteppedClock time(rig.fe);
    QVERIFY(rig.connect({"--silent"}));
    rig.fe.slotDrawBounding(QRectF(0, 0, 100, 100));
    QVERIFY(acknowledge(rig, 3));
    rig.fe.slotStop();
    QVERIFY(rig.reply("oMG\n"));
    rig.fe.slotRecov();
    QVERIFY(rig.reply("oMG\n"));
    // The move acknowledged during the pause ran: the preview goes on after it.
    QVERIFY(rig.wireIs("M4 P0\nG90 \n\nM4 P0 \n\nG0 X0 Y0 F3000\n\nM4 P0\nM4 P30 \n\n"));
}

void TestPreview::cancelEndsPreview()
{
    StreamRig rig;
    // No quiet ends while the test plays.
    SteppedClock time(rig.fe);
    QVERIFY(rig.connect({"--silent"}));
    rig.fe.slotDrawBounding(QRectF(0, 0, 100, 100));
    QVERIFY(rig.reply("oMG\n"));
    rig.fe.slotCancle();
    // A later job gets the acknowledgements, not the rest of the preview.
    rig.startJob(kThreeMoves);
    QVERIFY(acknowledge(rig, 5));
    QVERIFY(rig.wireIs("M4 P0\nG90 \n\nM4 P0\nG1 F2000 X0 Y0 \n" + kStart + "G1 X1\n\nG1 X2\n\n"));
}

void TestPreview::bannerEndsPreview()
{
    StreamRig rig;
    QVERIFY(rig.connect({"--silent"}));
    rig.fe.slotDrawBounding(QRectF(0, 0, 100, 100));
    QVERIFY(rig.reply("oMG\n"));
    QVERIFY(rig.reply("start\n"));
    QCOMPARE(rig.progress.count(), 1);
    QCOMPARE(rig.progress.at(0).at(0).toBool(), false);
    QVERIFY(rig.reply("oMG\n"));
    QVERIFY(rig.wireIs("M4 P0\nG90 \n\nM4 P0\nG1 F2000 X0 Y0 \n"));
}

PELLION_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
