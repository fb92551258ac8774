#include "testsupport.h"

#include "Common/appdir.h"

#include <QStringList>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>

namespace TestSupport {

TestDirs::TestDirs() : m_oldCwd(QDir::currentPath())
{
    QDir root(m_tmp.path());
    root.mkpath("app");
    root.mkpath("work");
    AppDir::setOverride(app());
    QDir::setCurrent(work());
}

TestDirs::~TestDirs()
{
    QDir::setCurrent(m_oldCwd);
    AppDir::setOverride(QString());
}

QString TestDirs::app() const
{
    return m_tmp.path() + "/app";
}

QString TestDirs::work() const
{
    return m_tmp.path() + "/work";
}

MessageBoxSpy::MessageBoxSpy()
{
    MessageBox::setHook([this](const MessageBox::Shown &box) { m_boxes.append(box); });
}

MessageBoxSpy::~MessageBoxSpy()
{
    MessageBox::setHook(MessageBox::Hook());
}

bool MessageBoxSpy::shown(const QString &title, const QString &text) const
{
    for (const MessageBox::Shown &box : m_boxes)
        if (box.title == title && box.text == text)
            return true;
    return false;
}

FileDialogAnswers::FileDialogAnswers()
{
    FileDialog::setHook([this](const FileDialog::Asked &asked) {
        m_asked.append(asked);
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

FileDialogAnswers::~FileDialogAnswers()
{
    FileDialog::setHook(FileDialog::Hook());
}

QStringList tree(const QString &dir)
{
    QStringList all;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(dir).relativeFilePath(it.next());
    all.sort();
    return all;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

void choose(QComboBox *box, int index)
{
    box->setFocus();
    if (box->currentIndex() == index)
        QTest::keyClick(box, index > 0 ? Qt::Key_Up : Qt::Key_Down);
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentIndex(), index);
}

QString sourcePath(const QString &relative)
{
    return QString::fromLocal8Bit(qgetenv("PELLION_SOURCE_DIR")) + "/" + relative;
}

namespace {
bool isBrokenConnection(const QString &line)
{
    return line.contains("QObject::connect") &&
           (line.contains("No such signal") || line.contains("No such slot") ||
            line.contains("Parentheses expected"));
}
} // namespace

int runTests(QObject *testObject, int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // QtTest keeps Qt's messages to itself while it runs, so a second log in a file is
    // read afterwards; a caller's own -o choice is left alone.
    QTemporaryDir logDir;
    const QString logPath = logDir.path() + "/messages.txt";
    const bool ownLog = !args.contains("-o") && logDir.isValid();
    if (ownLog)
        args << "-o"
             << "-,txt"
             << "-o" << logPath + ",txt";

    const int failed = QTest::qExec(testObject, args);
    if (!ownLog)
        return failed;

    int broken = 0;
    const QStringList lines = QString::fromUtf8(readFile(logPath)).split('\n');
    for (const QString &line : lines) {
        if (isBrokenConnection(line)) {
            ++broken;
            fprintf(stderr, "FAIL! Broken connection: %s\n", qPrintable(line.trimmed()));
        }
    }
    if (failed != 0)
        return failed;
    return broken != 0 ? 1 : 0;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = qint64(limit.rlim_cur);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace TestSupport
