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
    // For acknowledgements and other replies, one letter per answer: A acknowledgement, O other,
    // B banner.
    QTest::addColumn<QString>("answers");

    QTest::newRow("empty") << "" << Kind::Empty << "";
    QTest::newRow("banner") << "start\n" << Kind::Banner << "";
    QTest::newRow("banner before an ack") << "start\noMG\n" << Kind::Banner << "";
    QTest::newRow("banner line after an ack") << "oMG\nstart\n" << Kind::Acknowledgement << "AB";
    QTest::newRow("banner after a line of noise") << "\xff\nstart v2\n" << Kind::Banner << "";
    QTest::newRow("banner after noise bytes") << "\x01\x7fstart\n" << Kind::Banner << "";
    QTest::newRow("banner after noise in the second line") << "oMG\n\x1b\xffstart\n"
                                                           << Kind::Acknowledgement << "AB";
    QTest::newRow("printable bytes before start are no noise") << "xstart\n" << Kind::Other << "O";
    QTest::newRow("banner only at the front of a line") << "oMG\nrestart\n" << Kind::Acknowledgement << "AO";
    QTest::newRow("end-stop report") << "x_min:\nopen\ny_min: TRIGGERED\n" << Kind::EndStopReport << "";
    QTest::newRow("report beginning with oMG is no ack") << "oMG\ny_min: open\n" << Kind::EndStopReport << "";
    QTest::newRow("ack") << "oMG\n" << Kind::Acknowledgement << "A";
    QTest::newRow("ack with more text") << "oMG ok 12\n" << Kind::Acknowledgement << "A";
    QTest::newRow("ack without line end") << "oMG" << Kind::Acknowledgement << "A";
    QTest::newRow("two acks") << "oMG\noMG\n" << Kind::Acknowledgement << "AA";
    QTest::newRow("three acks with CR") << "oMG\r\noMG\r\noMG\r\n" << Kind::Acknowledgement << "AAA";
    QTest::newRow("empty lines between acks answer nothing") << "oMG\n\noMG\n\n"
                                                             << Kind::Acknowledgement << "AA";
    QTest::newRow("blank CRLF line after an ack") << "oMG\r\n\r\n" << Kind::Acknowledgement << "A";
    QTest::newRow("ack then noise") << "oMG\nnoise\n" << Kind::Acknowledgement << "AO";
    QTest::newRow("case matters") << "omg\n" << Kind::Other << "O";
    QTest::newRow("noise then ack") << "noise\noMG\n" << Kind::Other << "OA";
    QTest::newRow("a lone line end is one answer") << "\n" << Kind::Other << "O";
    QTest::newRow("leading blank") << " oMG\n" << Kind::Other << "O";
    QTest::newRow("open alone") << "open\n" << Kind::Other << "O";
    QTest::newRow("Start in capitals") << "Start\n" << Kind::Other << "O";
}

void TestReplyJudge::judge()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(QString, answers);
    QCOMPARE(ReplyJudge::judge(text), kind);
    if (kind != Kind::Acknowledgement && kind != Kind::Other)
        return;
    QString got;
    for (const Kind answer : ReplyJudge::answers(text))
        got += answer == Kind::Banner ? 'B' : answer == Kind::Acknowledgement ? 'A' : 'O';
    QCOMPARE(got, answers);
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
