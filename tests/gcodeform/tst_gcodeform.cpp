/*
 * Drives GcodeForm with simulated clicks and keys, checking the shown text, the Sig_Gcode and
 * Sig_RCmds signals, and the texts before and after an English translation is installed.
 * FileDialogAnswers queues the paths that the next open dialogs return and records each request,
 * and TestDirs gives every test its own folders, so no real dialog or file is touched. Load and
 * Clear act on the view, while Finish emits the chosen file's path, which the static
 * GcodeForm::chosenFile also exposes. Long files reach the view after the click returns, so the
 * view is checked with QTRY_ macros.
 */
#include "UICompment/gcodeform.h"

#include "Common/appdir.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

using namespace TestSupport;

class TestGcodeForm : public QObject
{
    Q_OBJECT

    static QPushButton *button(GcodeForm &form, const char *name)
    {
        // Widgets are found by the object names the form gives its children, which ties these
        // helpers to those names.
        return form.findChild<QPushButton *>(name);
    }
    static QString shown(GcodeForm &form)
    {
        return form.findChild<QPlainTextEdit *>("textBrowser")->toPlainText();
    }

private slots:
    void titleAndTexts()
    {
        GcodeForm form;
        QCOMPARE(form.windowTitle(), QString("G代码模式"));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(button(form, "btnLoad")->text(), QString("导入"));
        // The translator is removed right after languageUpdate, yet the texts stay English, so
        // they are set during that call.
        QTranslator en;
        QVERIFY(en.load(":/Language/c_en.qm"));
        qApp->installTranslator(&en);
        form.languageUpdate();
        qApp->removeTranslator(&en);
        QCOMPARE(form.windowTitle(), QString("GcodeControl"));
        QCOMPARE(button(form, "btnLoad")->text(), QString("Load"));
        QCOMPARE(button(form, "btnClear")->text(), QString("Clear"));
        QCOMPARE(button(form, "btnFinish")->text(), QString("Finish"));
        QCOMPARE(button(form, "btnInput")->text(), QString("Input"));
    }

    // Two loads show both texts; Finish streams the second; Clear keeps the file; a cancelled
    // load keeps the view and forgets the file, and Finish then does nothing.
    void loadClearFinish()
    {
        TestDirs dirs;
        FileDialogAnswers dialogs;
        GcodeForm form;
        QSignalSpy gcode(&form, SIGNAL(Sig_Gcode(QString)));
        const QString a = dirs.workFile("a.gcode"), b = dirs.workFile("b.gcode");
        QVERIFY(writeFile(a, "G1 X1\nG1 Y1\n"));
        QVERIFY(writeFile(b, "<b>M4 P0</b> & more\n"));
        // Two answers are queued, so the two Load clicks receive a and then b, in that order.
        dialogs.answer(a);
        dialogs.answer(b);
        QTest::mouseClick(button(form, "btnLoad"), Qt::LeftButton);
        QTest::mouseClick(button(form, "btnLoad"), Qt::LeftButton);
        // Loads append to the view with a blank line between files. b's tag and ampersand appear
        // literally, so the view shows the file as plain text.
        QTRY_COMPARE(shown(form), QString("G1 X1\nG1 Y1\n\n<b>M4 P0</b> & more\n"));
        QCOMPARE(dialogs.asked().size(), 2);
        QCOMPARE(dialogs.asked()[0].kind, FileDialog::Kind::Open);
        QCOMPARE(dialogs.asked()[0].caption, QString("Gcode"));
        QCOMPARE(dialogs.asked()[0].dir, QString("."));
        QCOMPARE(dialogs.asked()[0].filter,
                 QString("G-code (*.gcode *.nc *.ngc *.tap *.cnc *.txt);;All files (*)"));
        QVERIFY(dialogs.asked()[0].hasParent);

        // After Clear the view is empty, yet Finish still emits b, the last file loaded, and the
        // file on disk is unchanged.
        QTest::mouseClick(button(form, "btnClear"), Qt::LeftButton);
        QCOMPARE(shown(form), QString());
        QTest::mouseClick(button(form, "btnFinish"), Qt::LeftButton);
        QCOMPARE(gcode.size(), 1);
        QCOMPARE(gcode[0][0].toString(), b);
        QCOMPARE(readFile(b), QByteArray("<b>M4 P0</b> & more\n"));

        QTest::mouseClick(button(form, "btnLoad"), Qt::LeftButton);
        QTest::mouseClick(button(form, "btnLoad"), Qt::LeftButton); // cancelled
        // A cancelled load forgets the file: chosenFile is empty, and Finish adds no signal, so
        // the count stays at 1.
        QVERIFY(GcodeForm::chosenFile().isEmpty());
        QTest::mouseClick(button(form, "btnFinish"), Qt::LeftButton);
        QCOMPARE(gcode.size(), 1);
    }

    // A job file far longer than the view: the window shows its first lines at once and tells
    // how many there are; Finish hands over the whole file.
    void bigFileShowsItsStart_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("line");
        // The rows hold 600000 lines of 6 bytes (3,600,000 bytes) and 160000 lines of 24 bytes
        // (3,840,000 bytes).
        QTest::newRow("short raster lines") << 600000 << QByteArray("G1 X1\n");
        QTest::newRow("4 MiB of moves") << 160000 << QByteArray("G1 X123.456 Y78.9 F1200\n");
    }
    void bigFileShowsItsStart()
    {
        QFETCH(int, lines);
        QFETCH(QByteArray, line);
        TestDirs dirs;
        FileDialogAnswers dialogs;
        const QString path = dirs.workFile("big.gcode");
        const QByteArray content = line.repeated(lines);
        QVERIFY(writeFile(path, content));
        GcodeForm form;
        form.show();
        QSignalSpy gcode(&form, SIGNAL(Sig_Gcode(QString)));
        dialogs.answer(path);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(button(form, "btnLoad"), Qt::LeftButton);
        const qint64 took = clock.elapsed();
        // The click must return within a second for files of this size, so the form cannot read
        // the whole file before returning.
        QVERIFY2(took < 1000, qPrintable(QString("loading took %1 ms").arg(took)));
        // Counting the pieces between newlines shows that the view is cut to exactly
        // kMaxShownLines lines.
        QTRY_COMPARE(shown(form).count('\n') + 1, GcodeForm::kMaxShownLines);
        QVERIFY(shown(form).startsWith(QString::fromLatin1(line)));
        auto *count = form.findChild<QLabel *>("labelLines");
        // The lines label becomes visible and names both the file's total and the shown limit.
        QTRY_VERIFY(count->isVisible());
        QTRY_VERIFY(count->text().contains(QString::number(lines)));
        QVERIFY(count->text().contains(QString::number(GcodeForm::kMaxShownLines)));

        // Finish emits the original path and leaves its content untouched, and Clear hides the
        // label again.
        QTest::mouseClick(button(form, "btnFinish"), Qt::LeftButton);
        QCOMPARE(gcode.size(), 1);
        QCOMPARE(gcode[0][0].toString(), path);
        QCOMPARE(readFile(path), content);
        QTest::mouseClick(button(form, "btnClear"), Qt::LeftButton);
        QVERIFY(!count->isVisible());
    }

    // A Clear while a long file is still joining the view drops the rest of it: the next file
    // shows alone.
    void clearWhileLoading()
    {
        TestDirs dirs;
        FileDialogAnswers dialogs;
        GcodeForm form;
        form.show();
        const QString big = dirs.workFile("big.gcode"), small = dirs.workFile("small.gcode");
        QVERIFY(writeFile(big, QByteArray("G1 X123.456 Y78.9 F1200\n").repeated(200000)));
        QVERIFY(writeFile(small, "G1 X2\n"));
        dialogs.answer(big);
        dialogs.answer(small);
        QTest::mouseClick(button(form, "btnLoad"), Qt::LeftButton);
        // Clear comes right after the first click, while the 4,800,000 bytes of big are still
        // reaching the view. The next load of small must show alone, with no leftover lines from
        // big and no count label.
        QTest::mouseClick(button(form, "btnClear"), Qt::LeftButton);
        QTest::mouseClick(button(form, "btnLoad"), Qt::LeftButton);
        QTRY_COMPARE(shown(form), QString("G1 X2\n"));
        QVERIFY(!form.findChild<QLabel *>("labelLines")->isVisible());
        QCOMPARE(GcodeForm::chosenFile(), small);
    }

    // The application folder's own job file is streamed from a copy, since the streamer
    // replaces that file before it reads its pieces.
    void appJobFileStreamsACopy()
    {
        TestDirs dirs;
        FileDialogAnswers dialogs;
        GcodeForm form;
        QSignalSpy gcode(&form, SIGNAL(Sig_Gcode(QString)));
        QVERIFY(writeFile(dirs.appFile("show.gcode"), "G1 X5\n;end\n"));
        // The path reaches show.gcode through a /./ step, so the form must recognise the
        // application's show.gcode by the file it names, not by an exact string match.
        dialogs.answer(dirs.app() + "/./show.gcode");
        QTest::mouseClick(button(form, "btnLoad"), Qt::LeftButton);
        QTest::mouseClick(button(form, "btnFinish"), Qt::LeftButton);
        QCOMPARE(gcode.size(), 1);
        // Finish emits a copy named jobCopyName in the application folder. Deleting show.gcode
        // afterwards leaves the copy readable, which shows it is a separate file.
        const QString copy = gcode[0][0].toString();
        QCOMPARE(copy, dirs.appFile(GcodeForm::jobCopyName()));
        QCOMPARE(readFile(copy), QByteArray("G1 X5\n;end\n"));
        QFile::remove(dirs.appFile("show.gcode"));
        QCOMPARE(readFile(copy), QByteArray("G1 X5\n;end\n"));
    }

    void typedLines_data()
    {
        // Typed text is sent as it stands, blanks included, except that the word disconnect gets a
        // trailing space.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("a move") << "G1 X10 Y10"
                                << "G1 X10 Y10";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("the detach word") << "disconnect"
                                         << "disconnect ";
        QTest::newRow("blanks kept") << " G28 X Y "
                                     << " G28 X Y ";
    }

    void typedLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        GcodeForm form;
        QSignalSpy cmds(&form, SIGNAL(Sig_RCmds(QString)));
        QLineEdit *edit = form.findChild<QLineEdit *>("lineEdit");
        edit->setText(typed);
        // Return in the edit sends nothing, since only btnInput emits Sig_RCmds, and the edit
        // keeps its text after sending.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(cmds.size(), 0);
        QTest::mouseClick(button(form, "btnInput"), Qt::LeftButton);
        QCOMPARE(cmds.size(), 1);
        QCOMPARE(cmds[0][0].toString(), sent);
        QCOMPARE(edit->text(), typed);
    }
};

PELLION_TEST_MAIN(TestGcodeForm)
#include "tst_gcodeform.moc"
