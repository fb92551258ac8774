/*
 * Tests FrontEnd's joining of G-code pieces into show.gcode in the application folder, which
 * always ends with ";end". Each row writes the pieces into fresh temporary folders and stores the
 * job kind and the material's passes in the settings. It then starts the join and polls until the
 * state leaves Combining before checking the job file, which pieces were deleted and any refusal.
 * The joinsPieces rows fix which piece decides the pass count, how fractions and zero count, and
 * which names count as made pieces that are deleted after the join. The refusal rows check that a
 * failed join leaves nothing behind and sends nothing.
 */
#include "Common/appdir.h"
#include "Common/settings.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>

using TestSupport::MessageBoxSpy;
using TestSupport::TestDirs;

namespace {
// Piece names of the table: a made piece is deleted after the join, the others stay.
const QMap<QString, QByteArray> kPieces{{"printsvg_0.gcode", "A1\nA2\n"}, {"printpic_12.gcode", "B1\n"},
                                        {"chosen.gcode", "G1 X5\n"},      {"crlf.gcode", "C1\r\nC2\r\n"},
                                        {"sub/printsvg_1.gcode", "D1\n"}, {"printsvg_x.gcode", "E1\n"}};
// The self-test content; it is compared again at the end to show that joining never changes or
// deletes it.
const QByteArray kSelfTest = "S1\nS2\n";

// The name firsttest stands for the self-test file's full path in the application folder; every
// other name is passed unchanged.
QString resolve(const TestDirs &dirs, const QString &name)
{
    return name == "firsttest" ? dirs.appFile("firsttest.gcode") : name;
}
} // namespace

class TestCombiner : public QObject
{
    Q_OBJECT
private slots:
    void joinsPieces_data();
    void joinsPieces();
    void refusedJoinStartsNothing_data();
    void refusedJoinStartsNothing();
};

void TestCombiner::joinsPieces_data()
{
    // before is the kind of an earlier job joined first (empty means none); kind is the kPrint
    // setting, where empty stores an empty value; times is the material's pass count as typed.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QByteArray>("job");
    QTest::addColumn<QStringList>("deleted");

    // The self-test alone runs once, even for a cut with three passes.
    QTest::newRow("self-test alone: one pass")
        << ""
        << "Cut" << QString("3") << QStringList{"firsttest"} << QByteArray("S1\nS2\n;end\n") << QStringList{};
    // The last piece decides: with the self-test last, the whole list runs once.
    QTest::newRow("self-test last decides")
        << ""
        << "Cut" << QString("3") << QStringList{"chosen.gcode", "firsttest"}
        << QByteArray("G1 X5\nS1\nS2\n;end\n") << QStringList{};
    // With a made piece last, the cut's two passes repeat the whole list, self-test included, and
    // only the made piece is deleted.
    QTest::newRow("self-test first, a made piece last")
        << ""
        << "Cut" << QString("2") << QStringList{"firsttest", "printsvg_0.gcode"}
        << QByteArray("S1\nS2\nA1\nA2\nS1\nS2\nA1\nA2\n;end\n") << QStringList{"printsvg_0.gcode"};
    QTest::newRow("G-code window file: one pass") << ""
                                                  << "Cut" << QString("3") << QStringList{"chosen.gcode"}
                                                  << QByteArray("G1 X5\n;end\n") << QStringList{};
    // A window file last gives one pass, yet the made piece before it is still deleted.
    QTest::newRow("G-code window file last decides")
        << ""
        << "Cut" << QString("2") << QStringList{"printsvg_0.gcode", "chosen.gcode"}
        << QByteArray("A1\nA2\nG1 X5\n;end\n") << QStringList{"printsvg_0.gcode"};
    QTest::newRow("cut: passes repeat the whole list")
        << ""
        << "Cut" << QString("2") << QStringList{"printsvg_0.gcode", "printpic_12.gcode"}
        << QByteArray("A1\nA2\nB1\nA1\nA2\nB1\n;end\n")
        << QStringList{"printsvg_0.gcode", "printpic_12.gcode"};
    QTest::newRow("carve: one pass") << ""
                                     << "Carve" << QString("3") << QStringList{"printpic_12.gcode"}
                                     << QByteArray("B1\n;end\n") << QStringList{"printpic_12.gcode"};
    // A kind that is neither Cut nor Carve runs once when no earlier job set a count.
    QTest::newRow("unknown kind on the first job: one pass")
        << ""
        << "Engrave" << QString("3") << QStringList{"printsvg_0.gcode"} << QByteArray("A1\nA2\n;end\n")
        << QStringList{"printsvg_0.gcode"};
    // The earlier Cut join sets the count, so with the kind removed the two passes still apply.
    QTest::newRow("missing kind keeps the previous count")
        << "Cut"
        << "" << QString("2") << QStringList{"printsvg_0.gcode"} << QByteArray("A1\nA2\nA1\nA2\n;end\n")
        << QStringList{"printsvg_0.gcode"};
    // "2.5" is cut down to 2 passes.
    QTest::newRow("passes typed with a fraction: the whole part")
        << ""
        << "Cut" << QString("2.5") << QStringList{"printsvg_0.gcode"} << QByteArray("A1\nA2\nA1\nA2\n;end\n")
        << QStringList{"printsvg_0.gcode"};
    // Zero passes leave only ";end", yet the made piece is still deleted.
    QTest::newRow("no passes: only the end") << ""
                                             << "Cut" << QString("0") << QStringList{"printsvg_0.gcode"}
                                             << QByteArray(";end\n") << QStringList{"printsvg_0.gcode"};
    QTest::newRow("empty list") << ""
                                << "Cut" << QString("3") << QStringList{} << QByteArray(";end\n")
                                << QStringList{};
    QTest::newRow("CRLF pieces copied with LF") << ""
                                                << "Carve" << QString("1") << QStringList{"crlf.gcode"}
                                                << QByteArray("C1\nC2\n;end\n") << QStringList{};
    // A name inside a folder, or one without a number after the underscore, is not a made piece
    // and stays.
    QTest::newRow("only bare made names are deleted")
        << ""
        << "Carve" << QString("1") << QStringList{"sub/printsvg_1.gcode", "printsvg_x.gcode"}
        << QByteArray("D1\nE1\n;end\n") << QStringList{};
}

void TestCombiner::joinsPieces()
{
    QFETCH(QString, before);
    QFETCH(QString, kind);
    QFETCH(QString, times);
    QFETCH(QStringList, pieces);
    QFETCH(QByteArray, job);
    QFETCH(QStringList, deleted);

    TestDirs dirs;
    MessageBoxSpy boxes;
    // The sub folder must exist before the sub/printsvg_1.gcode piece can be written.
    QDir(dirs.work()).mkpath("sub");
    for (auto it = kPieces.begin(); it != kPieces.end(); ++it)
        QVERIFY(TestSupport::writeFile(dirs.workFile(it.key()), it.value()));
    QVERIFY(TestSupport::writeFile(dirs.appFile("firsttest.gcode"), kSelfTest));
    // The pass count is read from material.ini under the material named in Config.ini.
    Settings::setValue("Config.ini", "laser", "material", "Leather");
    Settings::setValue("material.ini", "Leather", "times", times);

    CPSerialPort window;
    FrontEnd fe(nullptr, &window);
    // An earlier join of an empty made piece leaves its kind behind for the missing-kind row.
    if (!before.isEmpty()) {
        Settings::setValue("Config.ini", "laser", "kPrint", before);
        QVERIFY(TestSupport::writeFile(dirs.workFile("printsvg_9.gcode"), ""));
        fe.slotCombineFile({"printsvg_9.gcode"});
        // QTRY_VERIFY keeps the event loop running while it polls, so the join can finish.
        QTRY_VERIFY(fe.state() != JobLifecycle::State::Combining);
    }
    if (kind.isEmpty())
        Settings::setValue("Config.ini", "laser", "kPrint", QVariant());
    else
        Settings::setValue("Config.ini", "laser", "kPrint", kind);
    QStringList list;
    for (const QString &piece : pieces)
        list << resolve(dirs, piece);
    fe.slotCombineFile(list);
    // The same wait, here for the join under test.
    QTRY_VERIFY(fe.state() != JobLifecycle::State::Combining);

    QCOMPARE(TestSupport::readFile(dirs.appFile("show.gcode")), job);
    // Each table piece must be gone exactly when the row lists it as deleted.
    for (auto it = kPieces.begin(); it != kPieces.end(); ++it)
        QCOMPARE(QFile::exists(dirs.workFile(it.key())), !deleted.contains(it.key()));
    QCOMPARE(TestSupport::readFile(dirs.appFile("firsttest.gcode")), kSelfTest);
}

void TestCombiner::refusedJoinStartsNothing_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("why");
    // mkpath show.gcode/inside puts a folder where the job file goes, so the job file cannot be
    // made and no piece is named.
    QTest::newRow("a job file whose place is taken by a folder")
        << "" << int(JobLifecycle::Refusal::JobFileFailed);
    // printsvg_1.gcode is never written, so the join finds it missing.
    QTest::newRow("a piece removed before the join")
        << "printsvg_1.gcode" << int(JobLifecycle::Refusal::UnreadablePiece);
    // A folder is created under the piece's name, so the join cannot read it as a file.
    QTest::newRow("a piece that is a folder")
        << "printpic_0.gcode" << int(JobLifecycle::Refusal::UnreadablePiece);
}

// A job file that cannot be made, or a job without one of its pieces, is not started: nothing
// goes out, no job file is left and the pieces stay for another try. The refusal says why to
// the window that asked; the streamer itself tells only of the job file it could not make.
void TestCombiner::refusedJoinStartsNothing()
{
    QFETCH(QString, piece);
    QFETCH(int, why);
    TestDirs dirs;
    MessageBoxSpy boxes;
    QVERIFY(TestSupport::writeFile(dirs.workFile("printsvg_0.gcode"), "G1 X1\nG1 X2\n"));
    // Except in the folder row, an old show.gcode is left in place; it must be gone after the
    // refusal.
    if (piece.isEmpty())
        QVERIFY(QDir(dirs.app()).mkpath("show.gcode/inside"));
    else
        QVERIFY(TestSupport::writeFile(dirs.appFile("show.gcode"), "G1 X9\n;end\n"));
    if (piece == "printpic_0.gcode")
        QVERIFY(QDir(dirs.work()).mkpath(piece));
    Settings::setValue("Config.ini", "laser", "kPrint", "Carve");
    CPSerialPort window;
    FrontEnd fe(nullptr, &window);
    QSignalSpy progress(&fe, SIGNAL(Sig_ProcessBar(bool, quint64)));
    QSignalSpy sent(&fe, SIGNAL(Sig_ToArduino(QString)));
    QSignalSpy refused(&fe, SIGNAL(Sig_Refused(QString, int, int, QString, quint64)));

    // Only an unreadable piece logs this warning, and the test fails if it does not appear.
    if (!piece.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("job refused: the piece .* cannot be read"));
    // The origin passed here must come back in the refusal, so the window that asked knows the
    // refusal is its own.
    fe.slotCombineFrom(piece.isEmpty() ? QStringList{"printsvg_0.gcode"}
                                       : QStringList{"printsvg_0.gcode", piece},
                       int(JobLifecycle::Origin::Wizard));
    QTRY_VERIFY(fe.state() != JobLifecycle::State::Combining);
    QCOMPARE(fe.state(), JobLifecycle::State::Idle);
    QCOMPARE(refused.count(), 1);
    // The refusal carries "start", the reason, the origin, the offending piece (empty when the job
    // file failed) and a zero.
    QCOMPARE(refused.at(0), (QList<QVariant>{"start", why, int(JobLifecycle::Origin::Wizard), piece,
                                             QVariant::fromValue<quint64>(0)}));
    // Only a job file that cannot be made raises a notice, and that notice has no parent window.
    if (why == int(JobLifecycle::Refusal::JobFileFailed)) {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.boxes().at(0).title, QStringLiteral("Notice"));
        QCOMPARE(boxes.boxes().at(0).text, QStringLiteral("Can not show!"));
        QVERIFY(!boxes.boxes().at(0).hasParent);
    } else {
        QCOMPARE(boxes.count(), 0);
    }
    // isFile rather than exists, because in the folder row the folder stays at that path.
    QVERIFY(!QFileInfo(dirs.appFile("show.gcode")).isFile());
    // The piece is kept for another try, no progress is reported and no line is sent.
    QVERIFY(QFile::exists(dirs.workFile("printsvg_0.gcode")));
    QCOMPARE(progress.count(), 0);
    QCOMPARE(sent.count(), 0);
}

PELLION_TEST_MAIN(TestCombiner)
#include "tst_combiner.moc"
