#include "movescanner.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace MoveScanner {

namespace {

template <typename Ch> bool isDigit(Ch c)
{
    return c >= Ch('0') && c <= Ch('9');
}

template <typename Ch> bool isBlank(Ch c)
{
    return c == Ch(' ') || (c >= Ch('\t') && c <= Ch('\r'));
}

template <typename Ch> const Ch *nextG(const Ch *p, const Ch *end)
{
    while (p < end && *p != Ch('G'))
        ++p;
    return p;
}

template <> const char *nextG(const char *p, const char *end)
{
    if (p < end && *p == 'G')
        return p;
    const void *g = std::memchr(p, 'G', size_t(end - p));
    return g ? static_cast<const char *>(g) : end;
}

constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits and places, as far as a double holds them exactly: with at most 15 digits, the mantissa
// and a power of ten are exact, so their quotient is the correctly rounded double that Qt reads,
// and the float is taken from that double as Qt takes it.
float exactly(uint64_t mantissa, ptrdiff_t places)
{
    return float(double(mantissa) / kTens[places]);
}

template <typename Ch> const Ch *readDigits(const Ch *p, const Ch *end, uint64_t &mantissa)
{
    for (; p < end && isDigit(*p); ++p)
        mantissa = mantissa * 10 + unsigned(*p - Ch('0'));
    return p;
}

// What QString::toFloat() makes of a text, 0 for no number and for none that fits a float.
template <typename Ch> __attribute__((noinline)) float qtNumber(const Ch *begin, const Ch *end)
{
    const float v = lineText(begin, end).toFloat();
    return std::isfinite(v) ? v : 0.0f;
}

// A text as QString::toFloat() reads it (blanks around it ignored); one that is no number, or
// none that fits a float, is 0.
template <typename Ch> float number(const Ch *begin, const Ch *end)
{
    const Ch *b = begin, *e = end;
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    uint64_t mantissa = 0;
    const Ch *p = readDigits(b, e, mantissa);
    ptrdiff_t digits = p - b, places = 0;
    if (p < e && *p == Ch('.')) {
        const Ch *fraction = ++p;
        p = readDigits(p, e, mantissa);
        places = p - fraction;
        digits += places;
    }
    if (p == e && digits > 0 && digits <= 15)
        return exactly(mantissa, places);
    return qtNumber(begin, end);
}

template <typename Ch> const Ch *skipDigits(const Ch *p, const Ch *end)
{
    while (p < end && isDigit(*p))
        ++p;
    return p;
}

// The two numbers of a move, where they stand in its line.
template <typename Ch> struct MoveWords {
    const Ch *x = nullptr, *xEnd = nullptr, *y = nullptr, *yEnd = nullptr;
};

// " *Y([0-9]*.[0-9]*)" from p: blanks, Y, digits, any one character and digits (or, at the end of
// the line, the digits alone, since the any character then takes the last of them).
template <typename Ch> bool findY(const Ch *p, const Ch *end, MoveWords<Ch> &w)
{
    while (p < end && *p == Ch(' '))
        ++p;
    if (p == end || *p != Ch('Y') || ++p == end)
        return false;
    const Ch *digits = skipDigits(p, end);
    w.y = p;
    w.yEnd = digits < end ? skipDigits(digits + 1, end) : end;
    return true;
}

// Whether "G<axis> [wds]* *X([0-9]*.[0-9]*) *Y([0-9]*.[0-9]*)" matches from g, where "G<axis> "
// stands, with the two captures: every quantifier greedy and giving back only what the rest
// needs. [wds]*, the blanks and X follow each other in one way only; the first capture is its
// digits, any one character and digits, or else its digits alone.
template <typename Ch> bool matchAt(const Ch *g, const Ch *end, MoveWords<Ch> &w)
{
    const Ch *p = g + 3;
    while (p < end && (*p == Ch('w') || *p == Ch('d') || *p == Ch('s')))
        ++p;
    while (p < end && *p == Ch(' '))
        ++p;
    if (p == end || *p != Ch('X'))
        return false;
    w.x = ++p;
    const Ch *digits = skipDigits(p, end);
    if (digits < end) {
        w.xEnd = skipDigits(digits + 1, end);
        if (findY(w.xEnd, end, w))
            return true;
    }
    if (digits > p) {
        w.xEnd = digits;
        if (findY(digits, end, w))
            return true;
    }
    return false;
}

// The leftmost matches of the cutting pattern ("G1 ...") and of the travel pattern ("G0 ...") in
// a line, each looked for until it is found or first is found: the pass that prefers first
// needs no more of the line then.
template <typename Ch> struct LineMoves {
    MoveWords<Ch> cut, travel;
    bool hasCut = false, hasTravel = false;
};

template <typename Ch> LineMoves<Ch> findMoves(const Ch *begin, const Ch *end, char first)
{
    LineMoves<Ch> m;
    for (const Ch *g = nextG(begin, end); end - g >= 3; g = nextG(g + 1, end)) {
        if (g[2] != Ch(' '))
            continue;
        if (g[1] == Ch('1') && !m.hasCut && matchAt(g, end, m.cut)) {
            m.hasCut = true;
            if (first == '1' || m.hasTravel)
                break;
        } else if (g[1] == Ch('0') && !m.hasTravel && matchAt(g, end, m.travel)) {
            m.hasTravel = true;
            if (first == '0' || m.hasCut)
                break;
        }
    }
    return m;
}

template <typename Ch> Move captured(const MoveWords<Ch> &w)
{
    return {number(w.x, w.xEnd), number(w.y, w.yEnd)};
}

// "<digits>.<digits>", at most 15 digits, from p in a line that a line feed follows: moves p
// past it.
bool plainNumber(const char *&p, float &value)
{
    const char *begin = p;
    uint64_t mantissa = 0;
    for (unsigned d; (d = unsigned(*p) - '0') < 10; ++p)
        mantissa = mantissa * 10 + d;
    if (p == begin || *p != '.')
        return false;
    const char *fraction = ++p;
    for (unsigned d; (d = unsigned(*p) - '0') < 10; ++p)
        mantissa = mantissa * 10 + d;
    const ptrdiff_t places = p - fraction;
    if (places == 0 || (fraction - begin - 1) + places > 15)
        return false;
    value = exactly(mantissa, places);
    return true;
}

// Whether [p, end) holds a G: at once for the end of a line of path G-code.
bool holdsG(const char *p, const char *end)
{
    const ptrdiff_t length = end - p;
    if (length == 5 || length == 6) {
        uint32_t head, tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, " Z1.", 4);
        if (head == tail && p[4] == '0' && (length == 5 || p[5] == ' '))
            return false;
    }
    return std::memchr(p, 'G', size_t(length)) != nullptr;
}

} // namespace

template <typename Ch> LineMove<Ch> lineMove(const Ch *begin, const Ch *end, char first)
{
    LineMove<Ch> m;
    if constexpr (std::is_same_v<Ch, char>) {
        // The lines of path G-code, "G1 X12.5 Y3.0 Z1.0 " and "G0 X10.0 Y4.0 Z1.0", match where
        // they begin, and a line without a second G has no other match. Plain lines from a
        // LineSource, with the line feed after them.
        if (end - begin >= 12 && begin[0] == 'G' && (begin[1] == '0' || begin[1] == '1') && begin[2] == ' ' &&
            begin[3] == 'X') {
            const char *p = begin + 4;
            if (plainNumber(p, m.at.x)) {
                m.xEnd = p;
                if (end - p >= 2 && p[0] == ' ' && p[1] == 'Y') {
                    p += 2;
                    if (plainNumber(p, m.at.y) && !holdsG(p, end)) {
                        m.axis = begin[1];
                        m.x = begin + 4;
                        return m;
                    }
                }
            }
        }
    }
    const LineMoves<Ch> found = findMoves(begin, end, first);
    const bool cut = found.hasCut && (first == '1' || !found.hasTravel);
    if (!cut && !found.hasTravel)
        return m;
    const MoveWords<Ch> &w = cut ? found.cut : found.travel;
    m.axis = cut ? '1' : '0';
    m.at = captured(w);
    m.x = w.x;
    m.xEnd = w.xEnd;
    return m;
}

template LineMove<char> lineMove(const char *, const char *, char);
template LineMove<ushort> lineMove(const ushort *, const ushort *, char);

} // namespace MoveScanner
