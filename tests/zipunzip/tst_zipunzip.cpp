/*
 * Qt Test suite for ZipUnzip. It covers a round trip of a folder tree, an empty folder, archives
 * that cannot be created, failed packing that must keep the older archive, input that is no zip
 * file, and hostile archives built by an external Python script. Each test works inside its own
 * QTemporaryDir. Failures are forced with a FIFO, a file size limit and the Linux immutable flag,
 * which the nested Immutable class sets through ioctl.
 */
#include "Zipunzip/zipunzip.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace TestSupport;

class TestZipUnzip : public QObject
{
    Q_OBJECT

private:
    // Makes a file immutable while it lives (the file system refuses to replace or delete it),
    // where the process may do so.
    class Immutable
    {
    public:
        // The descriptor is opened read-only only to reach the flag ioctls. The current flags are
        // read first and written back with FS_IMMUTABLE_FL added, so other attribute bits are
        // kept. If any step fails, m_set stays false.
        explicit Immutable(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY))
        {
            int flags = 0;
            // The comma operator adds the flag first, then yields the result of the set call.
            m_set = m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                    (flags |= FS_IMMUTABLE_FL, ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0);
        }
        ~Immutable()
        {
            int flags = 0;
            // Only a flag this object set is cleared, so QTemporaryDir can remove the file
            // afterwards.
            if (m_set && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
            }
            if (m_fd >= 0)
                ::close(m_fd);
        }
        bool isSet() const { return m_set; }

    private:
        int m_fd;
        bool m_set = false;
    };

    static bool hostile(const QString &kind, const QString &archive, const QString &outside)
    {
        // Exit code 0 is the only success. QProcess::execute returns a negative code when python3
        // cannot start or crashes.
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
        // 100000 identical bytes give a large but highly compressible file.
        QVERIFY(writeFile(src + "/pic0.jpg", QByteArray(100000, '\x7f')));
        QVERIFY(writeFile(src + "/sub/deeper/svg0.svg", "<svg/>"));
        // A dot file checks that hidden entries are packed and unpacked too.
        QVERIFY(writeFile(src + "/.hidden", "h"));

        ZipUnzip archive(nullptr);
        const QString vkp = tmp.filePath("a.vkp");
        QVERIFY(archive.zip(src, vkp));
        // A successful zip must leave no ".part" file beside the archive.
        QVERIFY(!QFile::exists(vkp + ".part"));
        const QString out = tmp.filePath("ds");
        QVERIFY(ZipUnzip(nullptr).unzip(vkp, out));
        // Both the set of paths and, below, the bytes of each regular file must match the source.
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
        // The percent sequences must appear unchanged in the warning, because ignoreMessage
        // matches the text exactly.
        QTest::newRow("missing folder") << QString("/nonexistent-dir/%1%n.vkp");
    }

    void zipThatCannotCreate()
    {
        QFETCH(QString, archive);
        QTemporaryDir tmp;
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Cannot create " + archive));
        QVERIFY(!ZipUnzip().zip(tmp.path(), archive));
        // An empty name has nothing to look up, so only a named archive is checked for absence.
        QVERIFY(archive.isEmpty() || !QFile::exists(archive));
    }

    // Whatever fails on the way, the older archive stays whole and no part file is left.
    void failedPackKeepsOldArchive_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("a file that cannot be added") << "fifo";
        QTest::newRow("a full disk") << "full";
        QTest::newRow("an archive that cannot be replaced") << "immutable";
    }
    void failedPackKeepsOldArchive()
    {
        QFETCH(QString, failure);
        QTemporaryDir tmp;
        const QString src = tmp.filePath("project");
        QDir().mkpath(src);
        QVERIFY(writeFile(src + "/config.ini", "[laser]\ntype=0\n"));
        // Bytes that do not compress: the archive is as large as they are.
        QByteArray noise(200000, '\0');
        // A fixed seed of 20 makes the noise the same on every run.
        QRandomGenerator random(20);
        for (char &c : noise)
            c = char(random.bounded(256));
        QVERIFY(writeFile(src + "/pic0.jpg", noise));
        const QString vkp = tmp.filePath("old.vkp");
        QVERIFY(writeFile(vkp, "old archive"));

        bool ok = true;
        if (failure == "fifo") {
            // mkfifo returns 0 on success. A named pipe is not a regular file, and zip must fail
            // on it.
            QCOMPARE(::mkfifo(QFile::encodeName(src + "/pipe").constData(), 0600), 0);
            ok = ZipUnzip().zip(src, vkp);
        } else if (failure == "full") {
            // The limit lasts only through this zip call. 64 * 1024 = 65536 bytes is well under
            // the 200000 incompressible bytes the archive must hold.
            FileSizeLimit full(64 * 1024);
            ok = ZipUnzip().zip(src, vkp);
        } else {
            Immutable fixed(vkp);
            // Without the flag the test skips rather than fails.
            if (!fixed.isSet())
                QSKIP("files cannot be made immutable here");
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot move the archive into place"));
            ok = ZipUnzip().zip(src, vkp);
        }
        QVERIFY(!ok);
        QCOMPARE(readFile(vkp), QByteArray("old archive"));
        // old.vkp must be the only regular file left in tmp, so no part file remains. The project
        // folder is a directory and is not listed under QDir::Files.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{"old.vkp"});
    }

    void unzipOfNoArchive()
    {
        QTemporaryDir tmp;
        // The "%s" in the name again checks that the warning text is used literally.
        const QString bad = tmp.filePath("bad%s.vkp");
        QVERIFY(writeFile(bad, "this is no zip file"));
        const QString out = tmp.filePath("ds");
        QDir().mkpath(out);
        QVERIFY(writeFile(out + "/keep.txt", "keep"));
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Cannot open " + bad));
        QTest::ignoreMessage(QtWarningMsg, "Is it a valid zip file?");
        QVERIFY(!ZipUnzip().unzip(bad, out));
        // A failed unzip must leave existing content of the destination untouched.
        QCOMPARE(tree(out), QStringList{"keep.txt"});
    }

    void hostileArchives_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("unpacked");
        // ok is the expected return of unzip. unpacked is the expected sorted list of top-level
        // names in ds, and it is not checked for the absolute and through rows.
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
        // The script gets the outside folder as well, so it can aim entries at a path beside base.
        QVERIFY(hostile(kind, vkp, outside));

        QCOMPARE(ZipUnzip().unzip(vkp, out), ok);

        QVERIFY(tree(outside).isEmpty());
        // Nothing may appear under base except ds and its own contents. For example, if out holds
        // config.ini, the listing of base must equal {"ds", "ds/config.ini"}.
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
