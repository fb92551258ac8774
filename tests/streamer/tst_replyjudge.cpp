/*
 * Table-driven checks of ReplyJudge::answers, which reads a reply text and yields one Kind for
 * each line that answers, and of ReplyJudge::endStopState, which maps one end-stop report line to
 * a state number. judge turns each Kind into a letter so that a whole reply compares as one
 * string. The rows fix which lines answer nothing (blank, lone line ends), how noise in front of a
 * banner is told apart from a different line, and that a multi-line end-stop report answers once,
 * and only when it is complete.
 */
#include "Communicate/serial/replyjudge.h"

#include "testsupport.h"

using ReplyJudge::Kind;
// Registers Kind with Qt's meta-type system so it can travel in test data and variants.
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
    // One letter per answer: A acknowledgement, O other (a refusal), B banner, R end-stop report.
    QTest::addColumn<QString>("answers");

    // Empty text yields no answers at all.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("banner") << "start\n"
                            << "B";
    QTest::newRow("banner before an ack") << "start\noMG\n"
                                          << "BA";
    QTest::newRow("banner line after an ack") << "oMG\nstart\n"
                                              << "AB";
    // A line of pure noise is its own Other answer, and the banner after it still counts even with
    // trailing text.
    QTest::newRow("banner after a line of noise") << "\xff\nstart v2\n"
                                                  << "OB";
    // Control bytes directly in front of "start" on the same line do not hide the banner.
    QTest::newRow("banner after noise bytes") << "\x01\x7fstart\n"
                                              << "B";
    QTest::newRow("banner after noise in the second line") << "oMG\n\x1b\xffstart\n"
                                                           << "AB";
    // A printable byte in front of "start" turns the line into Other, as the next row's "restart"
    // shows too.
    QTest::newRow("printable bytes before start are no noise") << "xstart\n"
                                                               << "O";
    QTest::newRow("banner only at the front of a line") << "oMG\nrestart\n"
                                                        << "AO";
    // Four lines of report make a single R: the bare "open" line belongs to "x_min:" and is not
    // answered by itself.
    QTest::newRow("end-stop report answers once")
        << "Reporting endstop status\nx_min:\nopen\ny_min: TRIGGERED\n"
        << "R";
    QTest::newRow("report after an ack") << "oMG\ny_min: open\n"
                                         << "AR";
    // Half a report yields nothing yet, so a report split across reads is not answered early.
    QTest::newRow("first part of a split report") << "Reporting endstop status\nx_min:\n"
                                                  << "";
    QTest::newRow("ack") << "oMG\n"
                         << "A";
    // Only the leading "oMG" matters; the rest of the line and a missing line end do not.
    QTest::newRow("ack with more text") << "oMG ok 12\n"
                                        << "A";
    QTest::newRow("ack without line end") << "oMG"
                                          << "A";
    QTest::newRow("two acks") << "oMG\noMG\n"
                              << "AA";
    QTest::newRow("three acks with CR") << "oMG\r\noMG\r\noMG\r\n"
                                        << "AAA";
    // LF CR endings and a leading CR are absorbed like CRLF, without extra answers.
    QTest::newRow("acks ended by LF CR") << "oMG\n\roMG\n\roMG\n\r"
                                         << "AAA";
    QTest::newRow("an ack led by a CR") << "\roMG\n"
                                        << "A";
    QTest::newRow("empty lines between acks answer nothing") << "oMG\n\noMG\n\n"
                                                             << "AA";
    QTest::newRow("blank CRLF line after an ack") << "oMG\r\n\r\n"
                                                  << "A";
    QTest::newRow("ack then noise") << "oMG\nnoise\n"
                                    << "AO";
    QTest::newRow("case matters") << "omg\n"
                                  << "O";
    QTest::newRow("noise then ack") << "noise\noMG\n"
                                    << "OA";
    QTest::newRow("a lone line end answers nothing") << "\n"
                                                     << "";
    QTest::newRow("blanks answer nothing") << " \t\r\n"
                                           << "";
    // A leading blank is tolerated for an acknowledgement, but the banner's case is not.
    QTest::newRow("leading blank") << " oMG\n"
                                   << "A";
    QTest::newRow("Start in capitals") << "Start\n"
                                       << "O";
}

void TestReplyJudge::judge()
{
    QFETCH(QString, text);
    QFETCH(QString, answers);
    QString got;
    // Any Kind other than the three named ones is written as O.
    for (const Kind answer : ReplyJudge::answers(text))
        got += answer == Kind::Banner            ? 'B'
               : answer == Kind::Acknowledgement ? 'A'
               : answer == Kind::EndStopReport   ? 'R'
                                                 : 'O';
    QCOMPARE(got, answers);
}

void TestReplyJudge::endStopState_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("state");

    // Bare words are X's state (0 pressed, 2 open), "y_min:" lines are Y's (1 pressed, 3 open),
    // and -1 means none; a trailing CR already gives -1, so callers must strip it.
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
