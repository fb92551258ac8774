#pragma once

// The path data grammar of SVG ("d", and the number lists of "points" and "viewBox"): subpaths
// collected as chains of cubic Bezier segments in user units.

#include "planegeometry.h"

#include <QByteArray>

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace SvgPathData {

using PlaneGeometry::Point;

// Reads the numbers, flags and separators of attribute values.
class Scanner
{
public:
    explicit Scanner(const QByteArray &text)
        : m_text(text), m_p(m_text.constData()), m_end(m_text.constData() + m_text.size())
    {
    }

    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }
    // white space with at most one comma in it
    void skipSeparator()
    {
        skipSpace();
        if (m_p < m_end && *m_p == ',') {
            ++m_p;
            skipSpace();
        }
    }
    bool atEnd()
    {
        skipSpace();
        return m_p >= m_end;
    }
    char peek() const { return m_p < m_end ? *m_p : '\0'; }
    void advance() { ++m_p; }
    bool startsNumber() const
    {
        const char ch = peek();
        return (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+';
    }

    // A number of the SVG grammar; false (and nothing consumed) when there is none or it is not finite.
    bool number(double &value)
    {
        skipSpace();
        const char *p = m_p;
        bool negative = false;
        if (p < m_end && (*p == '+' || *p == '-')) {
            negative = *p == '-';
            ++p;
        }
        const char *start = p;
        int digits = 0;
        while (p < m_end && isDigit(*p)) {
            ++p;
            ++digits;
        }
        if (p < m_end && *p == '.') {
            ++p;
            while (p < m_end && isDigit(*p)) {
                ++p;
                ++digits;
            }
        }
        if (digits == 0)
            return false;
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            const char *q = p + 1;
            if (q < m_end && (*q == '+' || *q == '-'))
                ++q;
            if (q < m_end && isDigit(*q)) {
                while (q < m_end && isDigit(*q))
                    ++q;
                p = q;
            }
        }
        double v = 0;
        const auto result = std::from_chars(start, p, v);
        if (result.ec != std::errc() || result.ptr != p || !std::isfinite(v))
            return false;
        value = negative ? -v : v;
        m_p = p;
        return true;
    }
    // An arc flag: a single 0 or 1, which needs no separator after it.
    bool flag(bool &value)
    {
        skipSpace();
        if (m_p < m_end && (*m_p == '0' || *m_p == '1')) {
            value = *m_p == '1';
            ++m_p;
            return true;
        }
        return false;
    }
    // An identifier made of letters (a transform name or a unit).
    QByteArray word()
    {
        const char *p = m_p;
        while (m_p < m_end && (std::isalpha(static_cast<unsigned char>(*m_p)) || *m_p == '%'))
            ++m_p;
        return QByteArray(p, int(m_p - p));
    }

    static bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f'; }

private:
    static bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

    const QByteArray m_text; // kept, so that a temporary can be scanned
    const char *m_p;
    const char *m_end;
};

// Collects the subpaths of one element in user units.
class PathBuilder
{
public:
    void moveTo(Point p)
    {
        finish();
        m_points.push_back(p);
        m_start = p;
        m_current = p;
    }
    void lineTo(Point p)
    {
        begin();
        const Point c = m_current;
        cubicTo({c.x + (p.x - c.x) / 3, c.y + (p.y - c.y) / 3},
                {c.x + 2 * (p.x - c.x) / 3, c.y + 2 * (p.y - c.y) / 3}, p);
    }
    void cubicTo(Point c1, Point c2, Point p)
    {
        begin();
        m_points.push_back(c1);
        m_points.push_back(c2);
        m_points.push_back(p);
        m_current = p;
    }
    void quadTo(Point q, Point p)
    {
        const Point c = m_current;
        cubicTo({c.x + 2 * (q.x - c.x) / 3, c.y + 2 * (q.y - c.y) / 3},
                {p.x + 2 * (q.x - p.x) / 3, p.y + 2 * (q.y - p.y) / 3}, p);
    }
    // An arc of the path grammar, from the current point to p.
    void arcTo(double rx, double ry, double rotation, bool large, bool sweep, Point p);
    // An arc of the ellipse about center with radii rx, ry (axes along x and y), from the angle
    // start on, through sweep (radians; positive turns from x towards y); its start must be the
    // current point.
    void arcAround(Point center, double rx, double ry, double start, double sweep);
    // A closed subpath always gets its closing line, even where it already ends on its start.
    // One of a lone moveto draws nothing and is dropped.
    void close()
    {
        if (m_points.empty())
            return;
        if (m_points.size() >= 4)
            lineTo(m_start);
        m_closed = true;
        finish();
        m_current = m_start;
    }
    Point current() const { return m_current; }
    // Ends the subpath in progress; returns every finished subpath.
    std::vector<std::pair<std::vector<Point>, bool>> take()
    {
        finish();
        return std::move(m_paths);
    }

private:
    // A drawing command after a close starts a new subpath at the closed one's start.
    void begin()
    {
        if (m_points.empty()) {
            m_points.push_back(m_current);
            m_start = m_current;
        }
    }
    void arcPieces(Point center, double rx, double ry, double cosPhi, double sinPhi, double start,
                   double sweep, Point end);
    void finish()
    {
        if (m_points.size() >= 4)
            m_paths.emplace_back(std::move(m_points), m_closed);
        m_points.clear();
        m_closed = false;
    }

    std::vector<Point> m_points;
    bool m_closed = false;
    Point m_start;
    Point m_current;
    std::vector<std::pair<std::vector<Point>, bool>> m_paths;
};

// Path data ("d"): every command of the grammar, absolute and relative. False at a fault; what
// precedes it is in the builder.
bool parsePathData(const QByteArray &data, PathBuilder &builder);

// A list of numbers separated by white space and commas, up to the terminator or the end.
bool parseNumbers(Scanner &s, std::vector<double> &out, char terminator = '\0');

} // namespace SvgPathData
