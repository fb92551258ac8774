/*
 * Checks the test seams that the application code runs through. TestDirs redirects the application
 * and working folders to temporary ones, and MessageBoxSpy and the MessageBox hook capture notices
 * instead of opening them. FailureReport carries failures from any thread to the GUI thread, GNum
 * writes numbers with a point whatever the locale, and the translations load from resources. Two
 * slots start the BrokenConnect executable as a child process and read its merged output,
 * confirming that a string connection to a missing slot, or a notice shown with no spy, each make
 * a run exit with a nonzero code.
 */
#include "testsupport.h"

#include "Common/appdir.h"
#include "Common/failurereport.h"
#include "Common/gnum.h"
#include "Common/messagebox.h"
#include "Common/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace TestSupport;

class TestSeams : public QObject
{
    Q_OBJECT
private slots:
    // Settings writes through AppDir, so the ini file appears in the temporary application folder.
    // A key that was never set reads back as an invalid QVariant, and comparing the raw file
    // checks the exact group and key layout that was written.
    void appDirAndWorkDirPointAtTemporaryFolders()
    {
        TestDirs dirs;
        QVERIFY(dirs.isValid());
        QCOMPARE(AppDir::file("show.gcode"), dirs.appFile("show.gcode"));
        Settings::setValue("Pellion.ini", "mode", "unit", "mm");
        QVERIFY(QFile::exists(dirs.appFile("Pellion.ini")));
        QCOMPARE(Settings::value("Pellion.ini", "mode", "unit").toString(), QString("mm"));
        QVERIFY(!Settings::value("Pellion.ini", "mode", "language").isValid());
        QCOMPARE(readFile(dirs.appFile("Pellion.ini")), QByteArray("[mode]\nunit=mm\n"));

        // bare relative names land in the working folder
        QVERIFY(writeFile("pic_0.gcode", "G90\n"));
        QVERIFY(QFile::exists(dirs.workFile("pic_0.gcode")));
    }

    void appDirFallsBackToExecutableFolder()
    {
        {
            // The inner scope destroys the TestDirs before the check, so AppDir must go back to
            // the executable's own folder once no redirection is active.
            TestDirs dirs;
        }
        QCOMPARE(AppDir::path(), QCoreApplication::applicationDirPath());
    }

    void messageBoxIsSeenAndDoesNotBlock()
    {
        // While a spy exists, notices are recorded rather than shown, so these calls return at
        // once. Each record keeps the title, text, icon and whether a parent widget was passed.
        MessageBoxSpy spy;
        QWidget parent;
        MessageBox::information(&parent, QStringLiteral("Notice"), QStringLiteral("Serial open failed."));
        MessageBox::information(nullptr, QStringLiteral("提示"), QStringLiteral("x"));
        QCOMPARE(spy.count(), 2);
        QVERIFY(spy.shown("Notice", "Serial open failed."));
        QVERIFY(spy.boxes().at(0).hasParent);
        QVERIFY(!spy.boxes().at(1).hasParent);
        QCOMPARE(spy.boxes().at(1).icon, QMessageBox::Information);
    }

    void misspeltConnectionFailsTheRun()
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        // With no arguments the child runs every BrokenConnect slot. waitForFinished gives up
        // after 30 seconds, and the merged output becomes the failure message, so a failing check
        // shows what the child printed.
        child.start(BROKENCONNECT_PATH, QStringList());
        QVERIFY(child.waitForFinished(30000));
        const QByteArray out = child.readAll();
        QVERIFY2(child.exitCode() != 0, out.constData());
        QVERIFY2(out.contains("Broken connection") && out.contains("noSuchSlot"), out.constData());
    }

    // A notice shown while no spy looks is not opened (nobody would close it) and fails the run.
    void unseenNoticeFailsTheRun()
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(BROKENCONNECT_PATH, QStringList{"unseenNotice"});
        QVERIFY(child.waitForFinished(30000));
        const QByteArray out = child.readAll();
        QVERIFY2(child.exitCode() != 0, out.constData());
        QVERIFY2(out.contains("Notice nobody closes: 提示: nobody looks"), out.constData());
        // The PASS line shows that the slot's own QVERIFY held, so the nonzero exit comes from
        // reporting the unseen notice, not from a failed check inside the slot.
        QVERIFY2(out.contains("PASS   : BrokenConnect::unseenNotice()"), out.constData());
    }

    // Code below the windows reports a failure from any thread; the windows show it on theirs.
    void failuresBecomeNoticesOnTheGuiThread()
    {
        bool onGuiThread = false;
        // The hook checks each field of the notice and records whether it ran on the GUI thread.
        MessageBox::setHook([&](const MessageBox::Shown &box) {
            onGuiThread = QThread::currentThread() == qApp->thread();
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.title, QString("提示"));
            QCOMPARE(box.text, QString("无法创建文件"));
            QVERIFY(!box.hasParent);
        });
        std::thread worker([] {
            FailureReport::tell(FailureReport::Weight::Error, QStringLiteral("提示"),
                                QStringLiteral("无法创建文件"));
        });
        worker.join();
        // Right after join the flag is still false. It turns true only once QTRY_VERIFY runs the
        // event loop, so the worker's report reaches the hook on the GUI thread rather than on the
        // worker.
        QVERIFY(!onGuiThread);
        QTRY_VERIFY(onGuiThread);

        MessageBoxSpy notices;
        // Called on the GUI thread, a Notice reaches the spy before tell returns and uses the
        // Information icon, where the Error above used Critical.
        FailureReport::tell(FailureReport::Weight::Notice, QStringLiteral("提示"), QStringLiteral("x"));
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices.boxes().at(0).icon, QMessageBox::Information);

        // Without a teller a failure is only logged.
        FailureReport::setTeller(nullptr);
        // ignoreMessage both expects this warning and silences it. The spy count staying at 1
        // shows that no notice was made.
        QTest::ignoreMessage(QtWarningMsg, "failure not shown: 提示 y");
        FailureReport::tell(FailureReport::Weight::Notice, QStringLiteral("提示"), QStringLiteral("y"));
        QCOMPARE(notices.count(), 1);
        MessageBox::tellFailures();
    }

    // Each row gives the expected %g form (six significant digits, so 1234567 becomes 1.23457e+06)
    // and the one-decimal form, which keeps every whole digit.
    void numbersUseAPoint_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("g");
        QTest::addColumn<QString>("f1");
        QTest::newRow("whole") << 250.0 << "250"
                               << "250.0";
        QTest::newRow("fraction") << 41.64712 << "41.6471"
                                  << "41.6";
        QTest::newRow("negative") << -12.3 << "-12.3"
                                  << "-12.3";
        QTest::newRow("big") << 1234567.0 << "1.23457e+06"
                             << "1234567.0";
    }
    void numbersUseAPoint()
    {
        QFETCH(double, value);
        QFETCH(QString, g);
        QFETCH(QString, f1);
        // German writes a comma as the decimal separator, so making it the default checks that
        // GNum ignores the default locale. The C locale is set back at the end.
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(GNum::g(value), g);
        QCOMPARE(GNum::f1(value), f1);
        QCOMPARE(GNum::g(value), QString::asprintf("%g", value));
        QLocale::setDefault(QLocale::c());
    }

    // The quick one-decimal form of a float against printf: exact ties (12.25 gives 12.2), the
    // sign of values that round to zero, the largest floats, infinities and NaNs.
    void oneDecimalOfAFloatIsPrintfs()
    {
        QString wrong; // the first value written otherwise
        // check puts a terminator at the end pointer that f1 returns, in a buffer of F1_MAX
        // characters plus one. It keeps only the first mismatch, with the value printed to nine
        // significant digits so that the exact float can be identified.
        auto check = [&wrong](float v) {
            char quick[GNum::F1_MAX + 1], expected[GNum::F1_MAX + 1];
            *GNum::f1(v, quick) = '\0';
            std::snprintf(expected, sizeof expected, "%.1f", double(v));
            if (wrong.isEmpty() && std::strcmp(quick, expected) != 0)
                wrong = QString("%1: %2 instead of %3").arg(double(v), 0, 'g', 9).arg(quick, expected);
        };
        for (float v : {12.25f, 12.35f, 0.25f, -0.25f, 0.05f, -0.04f, -0.0f, 0.0f, 99.95f, 1e15f, 3.4e38f})
            check(v);
        // A linear congruential step with a fixed seed of 1 makes every run try the same values,
        // and the loop stops at the first mismatch. The top 32 bits are used as a raw float
        // pattern, which covers infinities and NaNs. The same bits also give multiples of 1/40 in
        // [-50000, 49999.975] and steps of 0.001 in [-1000, 999.999].
        quint64 state = 1;
        for (int i = 0; i < 200000 && wrong.isEmpty(); ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const uint32_t bits = uint32_t(state >> 32);
            float any;
            std::memcpy(&any, &bits, sizeof any);
            check(any);                                           // any float at all
            check(float(int(bits % 4000000) - 2000000) / 40.0f);  // ties of tenths and twentieths
            check(float(int(bits % 2000000) - 1000000) * 0.001f); // plain coordinates
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void translationsAreEmbedded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::newRow("en") << ":Language/c_en.qm"
                            << "CPSerialPort"
                            << "连接"
                            << "Connect";
        QTest::newRow("zh") << ":Language/c_zh.qm"
                            << "CPSerialPort"
                            << "Form"
                            << "串口";
    }
    // Both .qm files load from Qt resources, so this passes with no translation files on disk.
    // Each row looks up one source string in its context.
    void translationsAreEmbedded()
    {
        QFETCH(QString, file);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QTranslator translator;
        QVERIFY(translator.load(file));
        QCOMPARE(translator.translate(context.toUtf8(), source.toUtf8()), translation);
    }
};

PELLION_TEST_MAIN(TestSeams)
#include "tst_seams.moc"
