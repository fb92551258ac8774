/*
 * Tests JobFile::join, which copies a list of G-code pieces into one job file, repeats the list
 * passes times and closes it with ";end". join returns a Scan of the result. Output is compared
 * with a line-by-line QTextStream copy, for fixed cases and for random ones. Scan counts G lines
 * and command lines, and on failure names an overlong line or an unreadable piece. A failed or
 * cancelled join leaves no job file, not even the older one at that path.
 */
#include "FileProcessor/gcoder/jobfile.h"

#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

using TestSupport::TestDirs;

namespace {
// The job file as a line-by-line copy through QTextStream writes it.
QByteArray joinedByTextStream(const QStringList &pieces, int passes)
{
    // Reference copy: text mode and readLine strip each line end, and every line gets a single
    // line feed; ";end" is written even with zero passes.
    QBuffer job;
    job.open(QIODevice::WriteOnly);
    QTextStream out(&job);
    for (int pass = 0; pass < passes; ++pass) {
        for (const QString &piece : pieces) {
            QFile in(piece);
            // A piece that can't be opened is skipped here, while join fails and names it, as
            // failedJoinLeavesNoJobFile checks.
            if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QTextStream lines(&in);
            while (!lines.atEnd())
                out << lines.readLine() << '\n';
        }
    }
    out << ";end" << '\n';
    out.flush();
    return job.data();
}

// Random valid UTF-8 text of G-code-like lines, line ends of every kind.
QByteArray randomPiece(QRandomGenerator &random)
{
    // Multibyte characters, every kind of line end and a mark in mid-line, so random joins land on
    // all of them.
    static const QStringList words{
        "G1 X", "G0 Y", "M4 P", ";",  " ",  "\t",  "M109",        "é",
        "中",   "🙂", "\r\n", "\n", "\r", "1.5", "\xEF\xBB\xBF" /* a mark inside a line */};
    QByteArray piece;
    // One piece in eight starts with a byte order mark.
    if (random.bounded(8) == 0)
        piece += "\xEF\xBB\xBF";
    // Between 0 and 199 words, so empty pieces occur as well.
    const int count = random.bounded(200);
    for (int i = 0; i < count; ++i)
        piece += words.at(random.bounded(words.size())).toUtf8();
    return piece;
}
} // namespace

class TestJobFile : public QObject
{
    Q_OBJECT
private slots:
    void joinsLikeALineCopy_data();
    void joinsLikeALineCopy();
    void randomPiecesJoinLikeALineCopy();
    void countsTheLinesOfG();
    void overlongLineLeavesNoJobFile();
    void cancelledJoinLeavesNoJobFile();
    void failedJoinLeavesNoJobFile_data();
    void failedJoinLeavesNoJobFile();
};

void TestJobFile::joinsLikeALineCopy_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("passes");
    QTest::addColumn<QByteArray>("job");

    QTest::newRow("two pieces, two passes")
        << QByteArrayList{"A1\nA2\n", "B1\n"} << 2 << QByteArray("A1\nA2\nB1\nA1\nA2\nB1\n;end\n");
    QTest::newRow("no line end at the end")
        << QByteArrayList{"A1", "B1"} << 1 << QByteArray("A1\nB1\n;end\n");
    // A lone carriage return inside a line is dropped, not taken as a line end: "A\r2" becomes
    // "A2".
    QTest::newRow("CRLF and lone CR")
        << QByteArrayList{"A1\r\nA\r2\r\n"} << 1 << QByteArray("A1\nA2\n;end\n");
    QTest::newRow("byte order mark at the start of each piece")
        << QByteArrayList{"\xEF\xBB\xBFG1\n", "\xEF\xBB\xBFG2\n"} << 1 << QByteArray("G1\nG2\n;end\n");
    QTest::newRow("a mark inside a line is kept")
        << QByteArrayList{"G1 \xEF\xBB\xBF\n"} << 1 << QByteArray("G1 \xEF\xBB\xBF\n;end\n");
    QTest::newRow("empty piece") << QByteArrayList{"", "B1\n"} << 1 << QByteArray("B1\n;end\n");
    // Two carriage returns alone give a single empty line.
    QTest::newRow("carriage returns only") << QByteArrayList{"\r\r"} << 1 << QByteArray("\n;end\n");
    QTest::newRow("empty lines kept") << QByteArrayList{"\n\nA\n\n"} << 1 << QByteArray("\n\nA\n\n;end\n");
    QTest::newRow("zero byte kept") << QByteArrayList{QByteArray("A\0B\n", 4)} << 1
                                    << QByteArray("A\0B\n;end\n", 9);
    // With zero passes only ";end" is left.
    QTest::newRow("no passes") << QByteArrayList{"A1\n"} << 0 << QByteArray(";end\n");
    // A comment line of 3 MiB joins fine, while in overlongLineLeavesNoJobFile a command line of
    // that length makes the join fail.
    QTest::newRow("larger than a block") << QByteArrayList{";" + QByteArray(3 << 20, 'x') + "\r\nG1\n"} << 1
                                         << ";" + QByteArray(3 << 20, 'x') + "\nG1\n;end\n";
}

void TestJobFile::joinsLikeALineCopy()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, passes);
    QFETCH(QByteArray, job);
    TestDirs dirs;
    QStringList paths;
    for (int i = 0; i < pieces.size(); ++i) {
        paths << dirs.workFile(QString("piece%1.gcode").arg(i));
        QVERIFY(TestSupport::writeFile(paths.last(), pieces.at(i)));
    }
    const QString jobPath = dirs.appFile("show.gcode");
    QVERIFY(JobFile::join(jobPath, paths, passes).ok());
    QCOMPARE(TestSupport::readFile(jobPath), job);
    // Also ties the hand-written expectation to the reference copy, so neither can drift from the
    // other.
    QCOMPARE(job, joinedByTextStream(paths, passes));
}

void TestJobFile::randomPiecesJoinLikeALineCopy()
{
    TestDirs dirs;
    // Fixed seed: every run sees the same 300 rounds, so a failure repeats.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 300; ++round) {
        QStringList paths;
        const int count = 1 + random.bounded(4);
        for (int i = 0; i < count; ++i) {
            paths << dirs.workFile(QString("piece%1.gcode").arg(i));
            QByteArray piece = randomPiece(random);
            // Carriage returns alone after the last line end are left out: a text stream turns
            // them into an empty line or not, depending on where its reads fall.
            while (piece.endsWith('\r'))
                piece.chop(1);
            QVERIFY(TestSupport::writeFile(paths.last(), piece));
        }
        // Between 0 and 2 passes.
        const int passes = random.bounded(3);
        const QString jobPath = dirs.appFile("show.gcode");
        QVERIFY(JobFile::join(jobPath, paths, passes).ok());
        const QByteArray expected = joinedByTextStream(paths, passes);
        const QByteArray got = TestSupport::readFile(jobPath);
        // The pieces are printed only on a mismatch, before QCOMPARE ends the test.
        if (got != expected) {
            for (const QString &path : paths)
                qWarning() << path << TestSupport::readFile(path);
            QCOMPARE(got, expected);
        }
    }
}

void TestJobFile::countsTheLinesOfG()
{
    TestDirs dirs;
    const QString a = dirs.workFile("a.gcode");
    const QString b = dirs.workFile("b.gcode");
    QVERIFY(TestSupport::writeFile(a, "\xEF\xBB\xBFG1 X1\r\nM4 P1\ng1\n G1\nG0 ;c\n"));
    QVERIFY(TestSupport::writeFile(b, "G1 X2"));
    const QString jobPath = dirs.appFile("show.gcode");
    // Each pass gives a four G lines (G1 X1 after the mark, g1, the indented G1, G0 with its
    // comment) and five command lines, and b adds one of each; three passes make 15 and 18.
    const JobFile::Scan scan = JobFile::join(jobPath, {a, b}, 3);
    QVERIFY(scan.ok());
    // Every line whose first word is a G word, in either case, indented or numbered.
    QCOMPARE(scan.gLines, quint64(15));
    QCOMPARE(scan.commandLines, quint64(18));
    // Scanning the finished job gives the same 15, so the ";end" line is not counted.
    QCOMPARE(JobFile::scanFile(jobPath).gLines, quint64(15));
    QVERIFY(TestSupport::writeFile(b, "N0030 G21\nn40 g1 x1\nN50M4 P1\n; c\n\n"));
    // N0030 G21 and n40 g1 count as G lines; N50M4 is a command but no G line; the comment and the
    // empty line are neither: 2 and 3.
    const JobFile::Scan numbered = JobFile::scanFile(b);
    QCOMPARE(numbered.gLines, quint64(2));
    QCOMPARE(numbered.commandLines, quint64(3));
}

void TestJobFile::overlongLineLeavesNoJobFile()
{
    TestDirs dirs;
    const QString jobPath = dirs.appFile("show.gcode");
    QVERIFY(TestSupport::writeFile(jobPath, "old job\n"));
    const QString a = dirs.workFile("a.gcode");
    const QString b = dirs.workFile("b.gcode");
    QVERIFY(TestSupport::writeFile(a, "G1 X1\n"));
    QVERIFY(TestSupport::writeFile(b, "G1 X1\n\nG1 X" + QByteArray(3 << 20, '1') + "\nG1 X2\n"));
    const JobFile::Scan scan = JobFile::join(jobPath, {a, b}, 2);
    QVERIFY(!scan.ok());
    QCOMPARE(scan.overlongFile, b);
    QCOMPARE(scan.overlongLine, quint64(3));
    // The older job file is removed as well.
    QVERIFY(!QFile::exists(jobPath));
    QCOMPARE(JobFile::scanFile(b).overlongLine, quint64(3));
}

void TestJobFile::cancelledJoinLeavesNoJobFile()
{
    TestDirs dirs;
    const QString a = dirs.workFile("a.gcode");
    QVERIFY(TestSupport::writeFile(a, "G1 X1\n"));
    // Cancel is already set before the call, so the join fails and writes nothing that stays.
    const std::atomic<bool> cancel{true};
    const QString jobPath = dirs.appFile("show.gcode");
    QVERIFY(!JobFile::join(jobPath, {a}, 1, &cancel).ok());
    QVERIFY(!QFile::exists(jobPath));
}

void TestJobFile::failedJoinLeavesNoJobFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("named");
    QTest::newRow("a piece that is gone") << "missing" << true;
    QTest::newRow("a piece that is a folder") << "folder" << true;
    // A failed write names no piece, so unreadableFile stays empty.
    QTest::newRow("a full disk") << "full" << false;
}

// Neither the older job file nor part of the new one is left; an unreadable piece is named.
void TestJobFile::failedJoinLeavesNoJobFile()
{
    QFETCH(QString, failure);
    QFETCH(bool, named);
    TestDirs dirs;
    const QString jobPath = dirs.appFile("show.gcode");
    QVERIFY(TestSupport::writeFile(jobPath, "old job\n"));
    const QString a = dirs.workFile("a.gcode");
    const QString b = dirs.workFile("b.gcode");
    // Over 1000 bytes, more than the 512-byte limit of the "full" case, so that join fails while
    // writing a.
    QVERIFY(TestSupport::writeFile(a, "G1 X1\n" + QByteArray(1000, ';') + "\n"));
    if (failure == "folder")
        QVERIFY(QDir().mkpath(b));
    else if (failure == "full")
        QVERIFY(TestSupport::writeFile(b, "G1 X2\n"));
    JobFile::Scan scan;
    {
        // The limit lasts only for this block and ends before the checks; other rows get 1 << 30,
        // far above what this join writes.
        TestSupport::FileSizeLimit full(failure == "full" ? 512 : 1 << 30);
        scan = JobFile::join(jobPath, {a, b}, 2);
    }
    QVERIFY(!scan.ok());
    QCOMPARE(scan.unreadableFile, named ? b : QString());
    QVERIFY(!QFile::exists(jobPath));
    // No file starting with "show.gcode" is left in the folder, so nothing partial stays under
    // another name.
    QCOMPARE(QDir(dirs.app()).entryList({"show.gcode*"}, QDir::Files), QStringList());
}

PELLION_TEST_MAIN(TestJobFile)
#include "tst_jobfile.moc"
