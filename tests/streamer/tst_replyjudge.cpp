#include "Communicate/serial/replyjudge.h"

#include "testsupport.h"

using ReplyJudge::Kind;
Q_DECLARE_METATYPE(ReplyJudge::Kind)

class TestReplyJudge : public QObject
{
    Q_OBJECT
private slots:
    void judge_data();
    void judge();
    void endStopState_data();
    void endStopState();
};

void TestReplyJudge::judge_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("acks");

    QTest::newRow("empty") << "" << Kind::Empty << 0;
    QTest::newRow("banner") << "start\n" << Kind::Banner << 0;
    QTest::newRow("banner before an ack") << "start\noMG\n" << Kind::Banner << 1;
    QTest::newRow("banner only at the front") << "oMG\nstart\n" << Kind::Acknowledgement << 1;
    QTest::newRow("end-stop report") << "x_min:\nopen\ny_min: TRIGGERED\n" << Kind::EndStopReport << 0;
    QTest::newRow("report beginning with oMG is no ack") << "oMG\ny_min: open\n" << Kind::EndStopReport << 1;
    QTest::newRow("ack") << "oMG\n" << Kind::Acknowledgement << 1;
    QTest::newRow("ack with more text") << "oMG ok 12\n" << Kind::Acknowledgement << 1;
    QTest::newRow("two acks") << "oMG\noMG\n" << Kind::Acknowledgement << 2;
    QTest::newRow("three acks with CR") << "oMG\r\noMG\r\noMG\r\n" << Kind::Acknowledgement << 3;
    QTest::newRow("ack then noise") << "oMG\nnoise\n" << Kind::Acknowledgement << 1;
    QTest::newRow("case matters") << "omg\n" << Kind::Other << 0;
    QTest::newRow("noise then ack") << "noise\noMG\n" << Kind::Other << 1;
    QTest::newRow("leading blank") << " oMG\n" << Kind::Other << 0;
    QTest::newRow("open alone") << "open\n" << Kind::Other << 0;
    QTest::newRow("Start in capitals") << "Start\n" << Kind::Other << 0;
}

void TestReplyJudge::judge()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(int, acks);
    QCOMPARE(ReplyJudge::judge(text), kind);
    QCOMPARE(ReplyJudge::acknowledgements(text), acks);
}

void TestReplyJudge::endStopState_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("state");

    QTest::newRow("X pressed") << "TRIGGERED" << 0;
    QTest::newRow("X open") << "open" << 2;
    QTest::newRow("Y pressed") << "y_min: TRIGGERED" << 1;
    QTest::newRow("Y open") << "y_min: open" << 3;
    QTest::newRow("Y pressed wins over open") << "y_min: open TRIGGERED" << 1;
    QTest::newRow("Y neither") << "y_min: ?" << -1;
    QTest::newRow("X line with name") << "x_min: open" << -1;
    QTest::newRow("open with CR") << "open\r" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestReplyJudge::endStopState()
{
    QFETCH(QString, line);
    QFETCH(int, state);
    QCOMPARE(ReplyJudge::endStopState(line), state);
}

PELLION_TEST_MAIN(TestReplyJudge)
#include "tst_replyjudge.moc"
