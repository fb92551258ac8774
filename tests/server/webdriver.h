#pragma once

// A real browser as the phone: headless Chromium driven through chromedriver on 127.0.0.1,
// kept off the network by its flags.

#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace WebFixture {

class WebDriver
{
public:
    WebDriver();
    ~WebDriver();
    WebDriver(const WebDriver &) = delete;
    WebDriver &operator=(const WebDriver &) = delete;

    // True when Debian's chromium and chromedriver are installed.
    static bool available();
    // Starts the driver and a browser session; false (with the reason) when either fails.
    // language: the browser's language ("zh-CN", "en-US"), its own default when empty.
    bool start(QString *why, const QString &language = QString());

    // A WebDriver command on the session ("" names the session itself); the reply's "value".
    QJsonValue call(const QByteArray &verb, const QString &path, const QJsonObject &body = {});
    QString lastError() const { return m_lastError; }

    void open(const QString &url);
    // The element's id for a CSS selector, or an empty text.
    QString element(const QString &css);
    void sendKeys(const QString &element, const QString &text);
    void click(const QString &element);
    QString text(const QString &element);

private:
    QJsonValue request(const QByteArray &verb, const QString &path, const QJsonObject &body);

    QString m_base;
    QString m_session;
    QNetworkAccessManager m_nam;
    QProcess m_driver;
    QTemporaryDir m_profile;
    QString m_lastError;
};

} // namespace WebFixture
