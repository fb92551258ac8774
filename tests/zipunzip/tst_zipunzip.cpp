#include "Zipunzip/zipunzip.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/types.h>

using namespace TestSupport;

class TestZipUnzip : public QObject
{
    Q_OBJECT

private:
    static bool hostile(const QString &kind, const QString &archive, const QString &outside)
    {
        const int rc =
            QProcess::execute("python3", {sourcePath("tests/zipunzip/hostile.py"), kind, archive, outside});
        return rc == 0;
    }

private slots:
    void roundTrip()
    {
        QTemporaryDir tmp;
        const QString src = tmp.filePath("project");
        QDir().mkpath(src + "/sub/deeper");
        QVERIFY(writeFile(src + "/config.ini", "[laser]\ntype=0\n"));
        QVERIFY(writeFile(src + "/pic0.jpg", QByteArray(100000, '\x7f')));
        QVERIFY(writeFile(src + "/sub/deeper/svg0.svg", "<svg/>"));
        QVERIFY(writeFile(src + "/.hidden", "h"));

        ZipUnzip archive(nullptr);
        const QString vkp = tmp.filePath("a.vkp");
        QVERIFY(archive.zip(src, vkp));
        QVERIFY(!QFile::exists(vkp + ".part"));
        const QString out = tmp.filePath("ds");
        QVERIFY(ZipUnzip(nullptr).unzip(vkp, out));
        QCOMPARE(tree(out).join(","), tree(src).join(","));
        for (const QString &name : tree(src))
            if (QFileInfo(src + "/" + name).isFile())
                QCOMPARE(readFile(out + "/" + name), readFile(src + "/" + name));
    }

    void emptyFolderGivesEmptyArchive()
    {
        QTemporaryDir tmp;
        QDir().mkpath(tmp.filePath("empty"));
        QVERIFY(ZipUnzip().zip(tmp.filePath("empty"), tmp.filePath("e.vkp")));
        QVERIFY(ZipUnzip().unzip(tmp.filePath("e.vkp"), tmp.filePath("out")));
        QVERIFY(tree(tmp.filePath("out")).isEmpty());
    }

    void zipThatCannotCreate_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::newRow("empty name") << QString();
        QTest::newRow("missing folder") << QString("/nonexistent-dir/%1%n.vkp");
    }

    void zipThatCannotCreate()
    {
        QFETCH(QString, archive);
        QTemporaryDir tmp;
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Cannot create " + archive));
        QVERIFY(!ZipUnzip().zip(tmp.path(), archive));
        QVERIFY(archive.isEmpty() || !QFile::exists(archive));
    }

    // A file that cannot be added fails the pack and keeps the older archive.
    void failedAddKeepsOldArchive()
    {
        QTemporaryDir tmp;
        const QString src = tmp.filePath("project");
        QDir().mkpath(src);
        QVERIFY(writeFile(src + "/config.ini", "x"));
        QCOMPARE(::mkfifo(QFile::encodeName(src + "/pipe").constData(), 0600), 0);
        const QString vkp = tmp.filePath("old.vkp");
        QVERIFY(writeFile(vkp, "old archive"));
        QVERIFY(!ZipUnzip().zip(src, vkp));
        QCOMPARE(readFile(vkp), QByteArray("old archive"));
        QVERIFY(!QFile::exists(vkp + ".part"));
    }

    void unzipOfNoArchive()
    {
        QTemporaryDir tmp;
        const QString bad = tmp.filePath("bad%s.vkp");
        QVERIFY(writeFile(bad, "this is no zip file"));
        const QString out = tmp.filePath("ds");
        QDir().mkpath(out);
        QVERIFY(writeFile(out + "/keep.txt", "keep"));
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Cannot open " + bad));
        QTest::ignoreMessage(QtWarningMsg, "Is it a valid zip file?");
        QVERIFY(!ZipUnzip().unzip(bad, out));
        QCOMPARE(tree(out), QStringList{"keep.txt"});
    }

    void hostileArchives_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("unpacked");
        QTest::newRow("dot-dot") << "dotdot" << true << QStringList{"config.ini"};
        QTest::newRow("absolute") << "absolute" << true << QStringList();
        QTest::newRow("links") << "links" << true << QStringList{"config.ini"};
        QTest::newRow("through a link") << "through" << false << QStringList();
        QTest::newRow("bomb") << "bomb" << false << QStringList();
        QTest::newRow("lying header") << "liar" << true << QStringList{"big.bin", "config.ini"};
    }

    // Nothing lands outside the folder, no link is made, a bomb writes nothing.
    void hostileArchives()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        QFETCH(QStringList, unpacked);
        QTemporaryDir tmp;
        const QString outside = tmp.filePath("outside");
        const QString out = tmp.filePath("base/ds");
        QDir().mkpath(outside);
        QDir().mkpath(out);
        const QString vkp = tmp.filePath("hostile.vkp");
        QVERIFY(hostile(kind, vkp, outside));

        QCOMPARE(ZipUnzip().unzip(vkp, out), ok);

        QVERIFY(tree(outside).isEmpty());
        QCOMPARE(tree(tmp.filePath("base")), QStringList{"ds"} + (tree(out).isEmpty() ? QStringList() : [&] {
                                                 QStringList in;
                                                 for (const QString &name : tree(out))
                                                     in << "ds/" + name;
                                                 return in;
                                             }()));
        for (const QString &name : tree(out))
            QVERIFY2(!QFileInfo(out + "/" + name).isSymLink(), qPrintable(name));
        QStringList top = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        top.sort();
        if (kind != "absolute" && kind != "through")
            QCOMPARE(top.join(","), unpacked.join(","));
        QVERIFY(!tree(out).contains("evil.txt"));
        for (const QString &name : tree(out))
            QVERIFY2(!name.endsWith("evil.txt") || kind == "absolute", qPrintable(name));
        if (kind == "liar")
            QCOMPARE(QFileInfo(out + "/big.bin").size(), qint64(10));
        if (kind == "bomb")
            QVERIFY(tree(out).isEmpty());
    }
};

PELLION_TEST_MAIN(TestZipUnzip)
#include "tst_zipunzip.moc"
