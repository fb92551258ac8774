/*
 * Holds one cookie's name, value, lifetime, path and HttpOnly flag, set at construction and read
 * back through getters; toByteArray renders them. A default-built cookie has an empty name, path
 * "/", HttpOnly on and Max-Age 0.
 */
#pragma once

#include <QByteArray>

// A cookie that a reply sets ("Set-Cookie").
class HttpCookie
{
public:
    HttpCookie() = default;
    HttpCookie(const QByteArray &name, const QByteArray &value, int maxAge, const QByteArray &path = "/",
               bool httpOnly = true);

    QByteArray toByteArray() const;
    QByteArray getName() const { return m_name; }
    QByteArray getValue() const { return m_value; }
    int getMaxAge() const { return m_maxAge; }
    QByteArray getPath() const { return m_path; }
    bool getHttpOnly() const { return m_httpOnly; }

private:
    QByteArray m_name;
    QByteArray m_value;
    int m_maxAge = 0;
    QByteArray m_path = "/";
    bool m_httpOnly = true;
};
