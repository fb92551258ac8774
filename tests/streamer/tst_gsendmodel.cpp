/*
 * Tests GSendModel, which reads a G-code file one command line at a time through readOneLine and
 * reports progress through getPersent. Each case writes a file into a scratch folder from TestDirs
 * and points the reader at it with SetTargetFile. It then reads a fixed number of times, noting
 * the percentage after each read. The expected data fix which lines are skipped and not counted,
 * how comments and line ends are cut, and the "end" that replaces lines once the file is used up.
 * Other cases check how reset and a second SetTargetFile start the count again.
 */
#include "FileProcessor/gcoder/gsendmodel.h"

#include "testsupport.h"

using TestSupport::TestDirs;

class TestGSendModel : public QObject
{
    Q_OBJECT
private slots:
    void handsOutLines_data();
    void handsOutLines();
    void missingFileReadsAsEmpty();
    void resetForgetsFile();
    void newFileRestartsCount();
};

void TestGSendModel::handsOutLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    // Percentage after each read: the share of counted command lines handed out so far, rounded
    // down, so three lines give 33, 66, then 100.
    QTest::addColumn<QList<quint64>>("percents");

    // Every command line counts, the file's last one is handed out too, and the percentage
    // reaches 100 with the last one.
    QTest::newRow("one line") << QByteArray("G1 X1\n") << QStringList{"G1 X1\n", "end"}
                              << QList<quint64>{100, 100};
    // The last command gets a line end added even though the file has none.
    QTest::newRow("the last command without a line end")
        << QByteArray("G1 X1\nG1 X2") << QStringList{"G1 X1\n", "G1 X2\n", "end"}
        << QList<quint64>{50, 100, 100};
    QTest::newRow("counted progress")
        << QByteArray("G1 X1\nG1 X2\nG1 X3\n;end\n") << QStringList{"G1 X1\n", "G1 X2\n", "G1 X3\n", "end"}
        << QList<quint64>{33, 66, 100, 100};
    QTest::newRow("comments before the end")
        << QByteArray("G1 X1\n;c\n;end\n") << QStringList{"G1 X1\n", "end"} << QList<quint64>{100, 100};
    // M109 S200 is neither handed out nor counted, so the single G4 line already makes 100.
    QTest::newRow("M109 before the end") << QByteArray("G4 P1\nM109 S200\n;end\n")
                                         << QStringList{"G4 P1\n", "end"} << QList<quint64>{100, 100};
    QTest::newRow("empty line before the end")
        << QByteArray("M4 P20\n\n;end\n") << QStringList{"M4 P20\n", "end"} << QList<quint64>{100, 100};
    QTest::newRow("trailing comment is cut, spaces kept")
        << QByteArray("G1 X1 ;c\nG1 X2 ; d\n;end\n") << QStringList{"G1 X1 \n", "G1 X2 \n", "end"}
        << QList<quint64>{50, 100, 100};
    QTest::newRow("cut at the last semicolon")
        << QByteArray("G1;a;b\n;end\n") << QStringList{"G1;a\n", "end"} << QList<quint64>{100, 100};
    // With no command line nothing is counted, so the percentage keeps its starting value of 1
    // rather than 0.
    QTest::newRow("spaces then comment are skipped")
        << QByteArray("  ;c\n;end\n") << QStringList{"end"} << QList<quint64>{1};
    QTest::newRow("blank lines are skipped")
        << QByteArray("G1 X1\n   \n\t \n \f\v\n  ; note\nG1 X2\n;end\n")
        << QStringList{"G1 X1\n", "G1 X2\n", "end"} << QList<quint64>{50, 100, 100};
    QTest::newRow("UTF-8 byte order mark")
        << QByteArray("\xEF\xBB\xBFG1 X1\nG1 X2\n;end\n") << QStringList{"G1 X1\n", "G1 X2\n", "end"}
        << QList<quint64>{50, 100, 100};
    // Lines of 300000 characters are fine when the part left after cutting the comment is short,
    // as "G1 X1 " here.
    QTest::newRow("long comment lines are read past")
        << ";" + QByteArray(300000, 'c') + "\nG1 X1 ;" + QByteArray(300000, 'c') + "\n" +
               QByteArray(9000, ' ') + ";" + QByteArray(9000, 'c') + "\nG1 X2\n;end\n"
        << QStringList{"G1 X1 \n", "G1 X2\n", "end"} << QList<quint64>{50, 100, 100};
    // The 5000-digit line is counted in the total of three but stops reading, so the percentage
    // stays at 33 and G1 X2 is never handed out.
    QTest::newRow("a line too long to send ends the file")
        << "G1 X1\nG1 X" + QByteArray(5000, '1') + "\nG1 X2\n;end\n"
        << QStringList{"G1 X1\n", "end"} << QList<quint64>{33, 33};
    QTest::newRow("comment and empty lines skipped")
        << QByteArray(";head\n\n\nG0 X1\n;mid\n\nG0 X2\n;end\n") << QStringList{"G0 X1\n", "G0 X2\n", "end"}
        << QList<quint64>{50, 100, 100};
    // The upper-case M109 S200 and M1090 lines are neither handed out nor counted; the lower-case
    // m109 line is, giving a total of two.
    QTest::newRow("M109 skipped, lower case and others kept")
        << QByteArray("M109 S200\nm109 S1\nM4 P10\nM1090\n;end\n")
        << QStringList{"m109 S1\n", "M4 P10\n", "end"} << QList<quint64>{50, 100, 100};
    // A numbered line and an indented line of bare coordinates count as command lines too.
    QTest::newRow("lower case, line numbers, modal lines and indentation counted")
        << QByteArray("g1 X1\nN0030 G01 X2\n  X3 Y1\n;end\n")
        << QStringList{"g1 X1\n", "N0030 G01 X2\n", "  X3 Y1\n", "end"} << QList<quint64>{33, 66, 100, 100};
    // The carriage return before each line feed is dropped from the handed-out lines.
    QTest::newRow("CRLF line ends") << QByteArray("G1 X1\r\nG1 X2\r\n;end\r\n")
                                    << QStringList{"G1 X1\n", "G1 X2\n", "end"}
                                    << QList<quint64>{50, 100, 100};
    QTest::newRow("no line end at the end")
        << QByteArray("G1 X1\n;end") << QStringList{"G1 X1\n", "end"} << QList<quint64>{100, 100};
    QTest::newRow("empty file") << QByteArray() << QStringList{"end"} << QList<quint64>{1};
}

void TestGSendModel::handsOutLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);
    QFETCH(QList<quint64>, percents);
    TestDirs dirs;
    const QString path = dirs.workFile("job.gcode");
    QVERIFY(TestSupport::writeFile(path, content));

    GSendModel reader;
    reader.SetTargetFile(path);
    // Before any read the percentage is 1, not 0.
    QCOMPARE(reader.getPersent(), quint64(1));
    QStringList got;
    QList<quint64> gotPercents;
    // Reads exactly as many times as lines are expected; the last expected entry is always "end",
    // so this also checks where reading stops.
    for (int i = 0; i < lines.size(); ++i) {
        got << reader.readOneLine();
        gotPercents << reader.getPersent();
    }
    QCOMPARE(got, lines);
    QCOMPARE(gotPercents, percents);
    // Once at the end, it stays there.
    QCOMPARE(reader.readOneLine(), QStringLiteral("end"));
}

void TestGSendModel::missingFileReadsAsEmpty()
{
    TestDirs dirs;
    GSendModel reader;
    // A path that doesn't exist acts like an empty file: "end" at once and a percentage that stays
    // 1.
    reader.SetTargetFile(dirs.workFile("missing.gcode"));
    QCOMPARE(reader.getPersent(), quint64(1));
    QCOMPARE(reader.readOneLine(), QStringLiteral("end"));
    QCOMPARE(reader.getPersent(), quint64(1));
}

void TestGSendModel::resetForgetsFile()
{
    TestDirs dirs;
    const QString path = dirs.workFile("job.gcode");
    QVERIFY(TestSupport::writeFile(path, "G1 X1\nG1 X2\nG1 X3\n;end\n"));
    GSendModel reader;
    // A reader with no file set hands out "end".
    QCOMPARE(reader.readOneLine(), QStringLiteral("end"));
    reader.SetTargetFile(path);
    QCOMPARE(reader.readOneLine(), QStringLiteral("G1 X1\n"));
    // reset drops the file as well as the place in it: the percentage goes back to 1 and reads
    // give "end".
    reader.reset();
    QCOMPARE(reader.getPersent(), quint64(1));
    QCOMPARE(reader.readOneLine(), QStringLiteral("end"));
}

void TestGSendModel::newFileRestartsCount()
{
    TestDirs dirs;
    const QString a = dirs.workFile("a.gcode");
    const QString b = dirs.workFile("b.gcode");
    QVERIFY(TestSupport::writeFile(a, "G1 X1\nG1 X2\nG1 X3\n;end\n"));
    QVERIFY(TestSupport::writeFile(b, "G0 Y1\nG0 Y2\n;end\n"));
    GSendModel reader;
    reader.SetTargetFile(a);
    reader.readOneLine();
    reader.readOneLine();
    // The count restarts on the new file: after b's first line the percentage is 1 of 2 = 50,
    // ignoring the two lines already read from a.
    reader.SetTargetFile(b);
    QCOMPARE(reader.readOneLine(), QStringLiteral("G0 Y1\n"));
    QCOMPARE(reader.getPersent(), quint64(50));
}

PELLION_TEST_MAIN(TestGSendModel)
#include "tst_gsendmodel.moc"
