#pragma once

// Shared support for the QtTest executables.
//
// - TestDirs: a fresh temporary application directory and working directory for one test.
// - MessageBoxSpy: sees every notice shown through MessageBox and never lets one block.
// - FileDialogAnswers: answers every file dialog shown through FileDialog from a queue.
// - hold(QTimer *), fire(QTimer *): a page's timer stepped by the test instead of waited for.
// - PELLION_TEST_MAIN(Class): like QTEST_MAIN, and fails the run when Qt reports a
//   string-based connection to a signal or slot that does not exist, or when a notice is shown
//   while no MessageBoxSpy lives (it is not opened: nobody would close it).

#include "Common/filedialog.h"
#include "Common/messagebox.h"

#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace TestSupport {

// Points the application directory (AppDir) at "<tmp>/app" and the process's working
// directory at "<tmp>/work" for its life; both are removed afterwards.
class TestDirs
{
public:
    TestDirs();
    ~TestDirs();
    TestDirs(const TestDirs &) = delete;
    TestDirs &operator=(const TestDirs &) = delete;

    bool isValid() const { return m_tmp.isValid(); }
    QString app() const;
    QString work() const;
    QString appFile(const QString &name) const { return app() + "/" + name; }
    QString workFile(const QString &name) const { return work() + "/" + name; }

private:
    QTemporaryDir m_tmp;
    QString m_oldCwd;
};

// Records the boxes shown while it lives.
class MessageBoxSpy
{
public:
    MessageBoxSpy();
    ~MessageBoxSpy();
    MessageBoxSpy(const MessageBoxSpy &) = delete;
    MessageBoxSpy &operator=(const MessageBoxSpy &) = delete;

    const QList<MessageBox::Shown> &boxes() const { return m_boxes; }
    int count() const { return m_boxes.size(); }
    bool shown(const QString &title, const QString &text) const;
    void clear() { m_boxes.clear(); }

private:
    QList<MessageBox::Shown> m_boxes;
};

// Answers the file dialogs asked while it lives, in order, from the names queued with answer();
// a dialog asked with no answer left is cancelled (an empty name).
class FileDialogAnswers
{
public:
    FileDialogAnswers();
    ~FileDialogAnswers();
    FileDialogAnswers(const FileDialogAnswers &) = delete;
    FileDialogAnswers &operator=(const FileDialogAnswers &) = delete;

    void answer(const QString &name) { m_answers.append(name); }
    const QList<FileDialog::Asked> &asked() const { return m_asked; }

private:
    QList<QString> m_answers;
    QList<FileDialog::Asked> m_asked;
};

// Every file, folder and link below dir, as sorted relative paths; links are not followed.
QStringList tree(const QString &dir);
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &data);
// A file of the source tree, e.g. sourcePath("tests/foo/data/x.svg").
QString sourcePath(const QString &relative);

// A page's timer in the test's hands. hold() takes a running timer's ticks over: it keeps
// running, but with an interval of an hour, so that it ticks only when the test steps it; it
// returns the interval the timer had (0 when it did not run, and then nothing changes).
// fire() steps a running timer: its timeout() now, through its connections, as if its
// interval had passed (a single-shot timer stops first, as Qt's does); false, and nothing
// fired, when the timer does not run.
int hold(QTimer *timer);
bool fire(QTimer *timer);

// Picks an entry of a list with the keyboard, as a user does; each key press activates the entry.
void choose(QComboBox *box, int index);

// Runs the tests of one test object like QTest::qExec, and fails the run when Qt reported a
// string-based connection to a signal or slot that does not exist ("No such signal",
// "No such slot", "Parentheses expected") or a notice was shown with no MessageBoxSpy alive.
int runTests(QObject *testObject, int argc, char *argv[]);
// Until a MessageBoxSpy takes them, notices are counted for runTests() and not opened; the
// failures that code below the windows reports become notices, as in the application.
void guardNotices();

// Small picture files whose header claims width x height pixels, with next to no pixel data: what
// a hostile or damaged file looks like. The PNG is 1-bit grey, the BMP 24-bit.
QByteArray claimedPng(quint32 width, quint32 height);
QByteArray claimedBmp(qint32 width, qint32 height);
// A GIF whose logical screen and first frame declare these sizes, with LZW data for one pixel.
QByteArray claimedGif(quint16 screenWidth, quint16 screenHeight, quint16 frameWidth, quint16 frameHeight);

// Tiny picture files (a few hundred bytes or less) whose headers declare far more than the file
// holds, PNG, JPEG, BMP and GIF: each is refused from its bytes alone. overCap: it declares more
// pixels than a picture may have; else it declares a size within the cap with too little data.
struct HostilePicture {
    QString name;
    QByteArray bytes;
    bool overCap;
};
QList<HostilePicture> hostilePictures();

// The JPEG with an EXIF segment (APP1, big-endian TIFF, one IFD entry) right after its start
// marker that gives the orientation (1 to 8).
QByteArray withOrientation(const QByteArray &jpeg, int orientation);

// A JPEG photo of the stored size with red, blue and green marks in its top-left, top-right
// and bottom-left corners (a fifth of each side), carrying the EXIF orientation (1 to 8).
QByteArray orientedPhoto(int orientation, const QSize &stored = QSize(40, 30));
// Whether a decoded picture shows orientedPhoto's marks where that orientation turns them
// (at any scale); *why says what is where otherwise.
bool showsUpright(const QImage &image, int orientation, QString *why = nullptr);

// A whole picture file with varied pixels, as a camera or an editor writes it ("JPG", "PNG",
// "BMP"; progressive adds a progressive JPEG's several scans).
QByteArray pictureBytes(const char *format, const QSize &size = QSize(320, 240), bool progressive = false);
// Pictures damaged as files are in the wild, which their decoders still fill with pixels:
// "cut jpeg" (a JPEG cut off in the middle of its pixels), "png checksum" (one pixel byte of a PNG
// changed, so its chunk's checksum is wrong), "cut png" (a PNG cut off before its end chunk),
// "bmp header" (a 24-bit BMP whose header claims 4000 rows of 26 pixels it does not hold).
QByteArray damagedPicture(const QString &kind);

// While it lives, every file this process writes is limited to the given number of bytes: a
// write beyond it fails as on a full disk (EFBIG instead of the SIGXFSZ signal).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    qint64 m_previous;
};

// While it lives, a folder takes no new entries and loses none, as a folder the user may not
// write: its mode is made read-only and, in a process running as root, the calling thread gives
// up the capability that overrides file permissions. Both are restored afterwards. Threads that
// were running before keep their rights.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // False when the folder could not be made read-only for this thread.
    bool isValid() const { return m_valid; }

private:
    QString m_folder;
    QFile::Permissions m_mode;
    bool m_dropped = false;
    bool m_valid = false;
};

} // namespace TestSupport

#define PELLION_TEST_MAIN(TestObject)                                                                        \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        QApplication app(argc, argv);                                                                        \
        TestSupport::guardNotices();                                                                         \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return TestSupport::runTests(&tc, argc, argv);                                                       \
    }
