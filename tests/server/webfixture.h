#pragma once

// Shared by the web server tests: builds the server from an "etc/webapp.ini" that the test
// writes into its working directory (as start-up does), and runs curl against it.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class HttpListener;
class HttpSessionStore;
class QSettings;
class RequestRouter;
class StaticFileController;

namespace WebFixture {

// The server objects as start-up builds them, from "etc/webapp.ini" of the working directory.
struct Server {
    // settingsFile: the file to build from, "etc/webapp.ini" of the working directory by default.
    explicit Server(const QString &settingsFile = "etc/webapp.ini");
    ~Server();
    QSettings *settings = nullptr;
    StaticFileController *files = nullptr;
    HttpSessionStore *sessions = nullptr;
    RequestRouter *router = nullptr;
    HttpListener *listener = nullptr;
    quint16 port() const;
    QString url(const QString &path) const;
};

// Writes "etc/webapp.ini" below the working directory: top-level keys first, then the groups.
// The listener listens on 127.0.0.1 and a port the system picks unless listener sets others.
void writeIni(const QMap<QString, QString> &topLevel = {}, const QMap<QString, QString> &listener = {},
              const QMap<QString, QString> &files = {});

struct Reply {
    int exitCode = -1;
    QByteArray raw; // status line, headers and body as curl -i shows them
    int status() const;
    QByteArray statusLine() const;
    QByteArray header(const QByteArray &name) const;
    QByteArray body() const;
};

// Runs curl (silent, -i, a time limit) with the arguments, keeping the event loop running.
Reply curl(const QStringList &args, int timeoutMs = 20000);

// The text zbarimg reads from a QR picture file, set on a light margin as the window shows it;
// empty when it reads none.
QString decodeQr(const QString &path);

// A free TCP port on 127.0.0.1 at the moment of the call.
quint16 freePort();

// The installed "etc/webapp.ini" (PELLION_BINARY_DIR/src/main/etc) with its listener on 127.0.0.1
// and port; empty when it is missing or has no listener with port 8080 and a host key.
QByteArray installedIni(quint16 port);

// Records every message logged, from any thread, while it lives; one at a time.
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;
    QStringList messages() const;
};

// A small tmpfs mounted on a folder and filled to its last byte while it lives; mounting needs
// root, and mounted() tells whether it worked.
class FullDisk
{
public:
    explicit FullDisk(const QString &dir);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QString m_dir;
    bool m_mounted = false;
};

} // namespace WebFixture
