/*
 * Test helpers for the web server. Server builds the HTTP stack from an INI file in start-up
 * order; writeIni and installedIni produce such files with the listener pinned to loopback. curl
 * runs the command-line client, and Reply splits its -i output into status, headers and body,
 * skipping interim 100 replies. A QR reader through zbarimg, a recorder hooked into Qt's message
 * handler, a full tmpfs for disk-full cases and freePort round it out. RequestRouter reaches the
 * file controller and session store through static pointers, which Server sets before building the
 * router and clears before deleting them.
 */
#include "webfixture.h"

#include "Server/httpserver/httplistener.h"
#include "Server/httpserver/httpsessionstore.h"
#include "Server/httpserver/staticfilecontroller.h"
#include "Server/requestrouter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>

namespace WebFixture {

Server::Server(const QString &settingsFile)
{
    // Parented to qApp, yet the destructor deletes it explicitly.
    settings = new QSettings(settingsFile, QSettings::IniFormat, qApp);
    // Each component reads its own group between beginGroup and endGroup, so its keys are relative
    // to that group.
    settings->beginGroup("files");
    files = new StaticFileController(settings, qApp);
    RequestRouter::staticFileControler = files;
    settings->endGroup();
    settings->beginGroup("sessions");
    sessions = new HttpSessionStore(settings, qApp);
    RequestRouter::sessionStore = sessions;
    settings->endGroup();
    settings->beginGroup("listener");
    router = new RequestRouter;
    listener = new HttpListener(settings, router, qApp);
    settings->endGroup();
}

Server::~Server()
{
    // Reverse order: the listener goes first, and the static pointers are cleared before the
    // objects they name are deleted.
    delete listener;
    delete router;
    RequestRouter::staticFileControler = nullptr;
    RequestRouter::sessionStore = nullptr;
    delete sessions;
    delete files;
    delete settings;
}

quint16 Server::port() const
{
    return listener->serverPort();
}

QString Server::url(const QString &path) const
{
    return QString("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void writeIni(const QMap<QString, QString> &topLevel, const QMap<QString, QString> &listener,
              const QMap<QString, QString> &files)
{
    // Relative to the working directory, matching Server's default path.
    QDir().mkpath("etc");
    QByteArray text;
    // Top-level keys must come before the first group header, or they would fall into that group.
    for (auto it = topLevel.cbegin(); it != topLevel.cend(); ++it)
        text += it.key().toUtf8() + "=" + it.value().toUtf8() + "\n";
    text += "[files]\n";
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        text += it.key().toUtf8() + "=" + it.value().toUtf8() + "\n";
    // [sessions] gets no keys.
    text += "[sessions]\n[listener]\n";
    QMap<QString, QString> l = listener;
    if (!l.contains("host"))
        l.insert("host", "127.0.0.1");
    if (!l.contains("port"))
        l.insert("port", "0");
    // QMap iterates in key order, so keys within each group are written alphabetically.
    for (auto it = l.cbegin(); it != l.cend(); ++it)
        text += it.key().toUtf8() + "=" + it.value().toUtf8() + "\n";
    QFile file("etc/webapp.ini");
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
}

namespace {

// The final reply, past any interim "100 Continue".
QByteArray finalReply(const QByteArray &raw)
{
    QByteArray rest = raw;
    // Each interim "100" block is dropped up to its blank line; a block with no blank line leaves
    // nothing.
    while (rest.startsWith("HTTP/1.1 100")) {
        const int end = rest.indexOf("\r\n\r\n");
        rest = end < 0 ? QByteArray() : rest.mid(end + 4);
    }
    return rest;
}

} // namespace

int Reply::status() const
{
    const QList<QByteArray> parts = statusLine().split(' ');
    // "HTTP/1.1 404 Not Found" splits to give 404; a line without a space, or no reply at all,
    // gives 0.
    return parts.size() > 1 ? parts[1].toInt() : 0;
}

QByteArray Reply::statusLine() const
{
    const QByteArray rest = finalReply(raw);
    // With no CRLF, indexOf gives -1 and left(-1) keeps the whole text.
    return rest.left(rest.indexOf("\r\n"));
}

QByteArray Reply::header(const QByteArray &name) const
{
    const QByteArray rest = finalReply(raw);
    // The header block ends at the blank line; lines are split on LF and trimmed of CR. Names
    // compare case-insensitively and the first match wins.
    const QList<QByteArray> lines = rest.left(rest.indexOf("\r\n\r\n")).split('\n');
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

QByteArray Reply::body() const
{
    const QByteArray rest = finalReply(raw);
    const int end = rest.indexOf("\r\n\r\n");
    // No blank line means no body.
    return end < 0 ? QByteArray() : rest.mid(end + 4);
}

Reply curl(const QStringList &args, int timeoutMs)
{
    QProcess process;
    process.setProgram("curl");
    process.setArguments(
        QStringList{"-s", "-i", "--noproxy", "*", "--max-time", QString::number(timeoutMs / 1000)} + args);
    // The string-based spy needs ExitStatus registered to record the signal's arguments.
    qRegisterMetaType<QProcess::ExitStatus>();
    QSignalSpy finished(&process, SIGNAL(finished(int, QProcess::ExitStatus)));
    process.start();
    Reply reply;
    // A curl that never starts leaves exitCode at -1 and raw empty.
    if (!process.waitForStarted(5000))
        return reply;
    // Waiting through the spy keeps the event loop running, so a server in this process can answer
    // curl meanwhile.
    if (finished.isEmpty())
        finished.wait(timeoutMs + 5000);
    reply.exitCode = process.exitCode();
    reply.raw = process.readAllStandardOutput();
    return reply;
}

QString decodeQr(const QString &path)
{
    const QImage symbol(path);
    // The symbol is set in a 32-pixel margin on every side, hence 64 added to each size.
    QImage panel(symbol.width() + 64, symbol.height() + 64, QImage::Format_RGB32);
    panel.fill(QColor(162, 162, 162));
    QPainter painter(&panel);
    painter.drawImage(32, 32, symbol);
    painter.end();
    const QString framed = path + ".panel.png";
    panel.save(framed);
    QProcess zbar;
    // Only the QR code reader is enabled, and --raw prints just the decoded text.
    zbar.start("zbarimg", {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", framed});
    // A zbarimg that runs past 30 s gives an empty result.
    if (!zbar.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

QByteArray installedIni(quint16 port)
{
    QFile file(qEnvironmentVariable("PELLION_BINARY_DIR") + "/src/main/etc/webapp.ini");
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray ini = file.readAll();
    const int listener = ini.indexOf("[listener]");
    // Without a listener group and both keys the result is empty, so the caller can tell the file
    // is not usable.
    if (listener < 0 || !ini.contains("\nport=8080") || !ini.contains("\nhost="))
        return QByteArray();
    // Replacements apply only from [listener] on, so same-named keys in earlier groups stay as
    // they are; port=8080 becomes, for port 43117, port=43117.
    QByteArray group = ini.mid(listener);
    group.replace("\nport=8080", "\nport=" + QByteArray::number(port));
    group.replace("\nhost=", "\nhost=127.0.0.1");
    return ini.left(listener) + group;
}

namespace {

QMutex logMutex;
QStringList logged;
QtMessageHandler previousHandler = nullptr;

// Messages can come from any thread, so the list is guarded; the text is then passed on to the
// handler that was installed before.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&logMutex);
        logged.append(text);
    }
    previousHandler(type, context, text);
}

} // namespace

// Clearing and installing under the mutex; only one recorder may live at a time, as the single
// saved handler would otherwise be overwritten.
LogRecorder::LogRecorder()
{
    QMutexLocker lock(&logMutex);
    logged.clear();
    previousHandler = qInstallMessageHandler(recordMessage);
}

LogRecorder::~LogRecorder()
{
    qInstallMessageHandler(previousHandler);
}

QStringList LogRecorder::messages() const
{
    QMutexLocker lock(&logMutex);
    return logged;
}

FullDisk::FullDisk(const QString &dir) : m_dir(dir)
{
    QDir().mkpath(dir);
    QProcess mount;
    // A 16 KiB tmpfs; mount fails without root, leaving m_mounted false.
    mount.start("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", dir});
    m_mounted =
        mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    if (!m_mounted)
        return;
    QFile filler(dir + "/filler");
    filler.open(QIODevice::WriteOnly);
    const QByteArray block(512, 'f');
    // Writes 512-byte blocks until a write or flush falls short, which happens once the filesystem
    // is full.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

FullDisk::~FullDisk()
{
    // Only a folder this object mounted is unmounted.
    if (m_mounted)
        QProcess::execute("umount", {m_dir});
}

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // The server closes on return, freeing the port for the caller; another process may still take
    // it first.
    return server.serverPort();
}

} // namespace WebFixture
