/*
 * Renders the cookie as a Set-Cookie value. Max-Age is always written, even when 0, which tells
 * the browser to delete the cookie; Path is written only when non-empty; SameSite=Lax is always
 * added.
 */
#include "httpcookie.h"

HttpCookie::HttpCookie(const QByteArray &name, const QByteArray &value, int maxAge, const QByteArray &path,
                       bool httpOnly)
    : m_name(name), m_value(value), m_maxAge(maxAge), m_path(path), m_httpOnly(httpOnly)
{
}

QByteArray HttpCookie::toByteArray() const
{
    QByteArray out = m_name + "=" + m_value;
    out += "; Max-Age=" + QByteArray::number(m_maxAge);
    if (!m_path.isEmpty())
        out += "; Path=" + m_path;
    if (m_httpOnly)
        out += "; HttpOnly";
    out += "; SameSite=Lax";
    return out;
}
