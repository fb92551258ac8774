/*
 * Drives headless Chromium through a chromedriver child process that speaks the WebDriver JSON
 * protocol over HTTP on 127.0.0.1. start() launches the driver on a fresh port, polls /status
 * until it reports ready, then opens a browser session whose id every later command needs. call()
 * prefixes the session path and request() does the HTTP round trip, waiting for each reply in a
 * nested event loop and keeping the reply's error text in m_lastError. open, element, sendKeys,
 * click and text are thin commands over call(). The destructor deletes the session, which closes
 * the browser, before stopping the driver.
 */
#include "webdriver.h"

#include "webfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

namespace WebFixture {

namespace {

// The key under which an element-finding reply carries the element's id; element() reads it and
// yields an empty id when it is absent.
const char kElementKey[] = "element-6066-11e4-a52e-4f735466cecf";

} // namespace

WebDriver::WebDriver()
{
    // The driver is only on loopback, so the manager is kept from sending these requests through
    // any configured proxy.
    m_nam.setProxy(QNetworkProxy::NoProxy);
    // The driver's stderr goes straight to the test's stderr, so its diagnostics land in the test
    // log.
    m_driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

WebDriver::~WebDriver()
{
    // Closing the session closes the browser.
    if (!m_session.isEmpty())
        call("DELETE", QString());
    if (m_driver.state() != QProcess::NotRunning) {
        // terminate() asks the driver to end; after 5 s without an exit it is killed, so the
        // destructor cannot hang.
        m_driver.terminate();
        if (!m_driver.waitForFinished(5000))
            m_driver.kill();
    }
}

bool WebDriver::available()
{
    // Both executables must be found on PATH; start() looks them up again by the same names.
    return !QStandardPaths::findExecutable("chromium").isEmpty() &&
           !QStandardPaths::findExecutable("chromedriver").isEmpty();
}

bool WebDriver::start(QString *why, const QString &language)
{
    // A busy machine can be slow to start the driver, and the free port can be taken before the
    // driver binds it (the driver then ends): a few tries, each on a port of its own.
    bool ready = false;
    for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
        // A driver left over from a failed try may still hold its port; it is killed before the
        // next start.
        if (m_driver.state() != QProcess::NotRunning) {
            m_driver.kill();
            m_driver.waitForFinished(5000);
        }
        // freePort() only reports a port that was free at that instant, which is why a bind race
        // can end a try.
        const quint16 port = freePort();
        m_base = QString("http://127.0.0.1:%1").arg(port);
        m_driver.start(QStandardPaths::findExecutable("chromedriver"),
                       {QString("--port=%1").arg(port), "--allowed-ips=127.0.0.1"});
        if (!m_driver.waitForStarted(10000)) {
            *why = "chromedriver does not start";
            // why keeps the last failure; a later successful try still returns true.
            continue;
        }
        QElapsedTimer timer;
        timer.start();
        // Polls every 200 ms until /status reports ready, the driver exits, or 40 s pass. While
        // the driver is not yet listening, request() yields an undefined value, so ready reads
        // false.
        while (!(ready = request("GET", "/status", {}).toObject().value("ready").toBool()) &&
               m_driver.state() == QProcess::Running && timer.elapsed() < 40000)
            QTest::qWait(200);
        if (!ready)
            *why = "chromedriver is not ready: " + m_lastError;
    }
    if (!ready)
        return false;

    QJsonArray args{"--headless",
                    "--disable-gpu",
                    "--disable-quic",
                    "--no-first-run",
                    "--disable-background-networking",
                    "--disable-component-update",
                    "--disable-sync",
                    "--user-data-dir=" + m_profile.path()};
    // The sandbox cannot run as root, and only there is it left off.
    if (::geteuid() == 0)
        args.append("--no-sandbox");
    // chrome holds a copy of args, so the language flag appended below must be put back into
    // chrome explicitly.
    QJsonObject chrome{{"binary", QStandardPaths::findExecutable("chromium")}, {"args", args}};
    if (!language.isEmpty()) {
        args.append("--lang=" + language);
        chrome.insert("args", args);
        // Both the browser's UI language flag and its accept-languages preference are set to the
        // same value.
        chrome.insert("prefs", QJsonObject{{"intl.accept_languages", language}});
    }
    const QJsonObject capabilities{
        {"capabilities", QJsonObject{{"alwaysMatch", QJsonObject{{"browserName", "chrome"},
                                                                 {"goog:chromeOptions", chrome}}}}}};
    // The session id is empty when the POST fails or the reply lacks it, which ends start() with
    // m_lastError as the reason.
    m_session = request("POST", "/session", capabilities).toObject().value("sessionId").toString();
    if (m_session.isEmpty()) {
        *why = "no browser session: " + m_lastError;
        return false;
    }
    return true;
}

QJsonValue WebDriver::call(const QByteArray &verb, const QString &path, const QJsonObject &body)
{
    // With an empty path this addresses the session itself, as the destructor's DELETE does.
    return request(verb, "/session/" + m_session + path, body);
}

QJsonValue WebDriver::request(const QByteArray &verb, const QString &path, const QJsonObject &body)
{
    QNetworkRequest request(QUrl(m_base + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // GET and DELETE go without a body; other verbs get compact JSON, so a POST with no body, such
    // as click, sends "{}".
    QNetworkReply *reply = m_nam.sendCustomRequest(request, verb,
                                                   verb == "GET" || verb == "DELETE"
                                                       ? QByteArray()
                                                       : QJsonDocument(body).toJson(QJsonDocument::Compact));
    // The spy is made before the isFinished() check so a finish in between is not missed; wait()
    // runs an event loop for up to 60 s.
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(60000);
    // A reply that is not a JSON object gives an empty object, so the returned "value" is
    // undefined.
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    // Cleared on success, so lastError() describes only the latest request.
    m_lastError = reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
    // The reply is freed once the event loop runs again.
    reply->deleteLater();
    return answer.value("value");
}

void WebDriver::open(const QString &url)
{
    call("POST", "/url", QJsonObject{{"url", url}});
}

QString WebDriver::element(const QString &css)
{
    return call("POST", "/element", QJsonObject{{"using", "css selector"}, {"value", css}})
        .toObject()
        .value(kElementKey)
        .toString();
}

void WebDriver::sendKeys(const QString &element, const QString &text)
{
    call("POST", "/element/" + element + "/value", QJsonObject{{"text", text}});
}

void WebDriver::click(const QString &element)
{
    call("POST", "/element/" + element + "/click");
}

QString WebDriver::text(const QString &element)
{
    return call("GET", "/element/" + element + "/text").toString();
}

} // namespace WebFixture
