#include "gmodel.h"

#include "Common/gnum.h"
#include "Common/materiallaser.h"
#include "Common/picturelimits.h"
#include "Common/piecefile.h"
#include "Common/sceneunits.h"
#include "Common/settingnumber.h"
#include "Common/settings.h"

#include <QDebug>
#include <QFile>
#include <QLoggingCategory>
#include <QRectF>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// One line per line read or dropped: off unless asked for ("pellion.cut.lines.debug=true").
Q_LOGGING_CATEGORY(lcLines, "pellion.cut.lines", QtInfoMsg)
// One line per point of a loaded model: off unless asked for ("pellion.model.points.debug=true").
Q_LOGGING_CATEGORY(lcPoints, "pellion.model.points", QtInfoMsg)

// Steps up to this length (mm) are cut with the low power; compared in single precision, so a
// step of 0.2 is short.
constexpr float kShortStep = 0.2f;

struct Move {
    float x, y;
};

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

template <typename Ch> QString lineText(const Ch *begin, const Ch *end)
{
    if constexpr (std::is_same_v<Ch, char>)
        return QString::fromLatin1(begin, int(end - begin));
    else
        return QString(reinterpret_cast<const QChar *>(begin), int(end - begin));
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

// The move a pass takes of a line: the one it prefers (first, "1" for the cutting move, "0" for
// the travel move), else the other; axis 0 when the line has neither. x is the text of its x.
template <typename Ch> struct LineMove {
    char axis = 0;
    Move at{0, 0};
    const Ch *x = nullptr, *xEnd = nullptr;
};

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

template <typename Ch> bool startsWith(const Ch *begin, const Ch *end, const char *text)
{
    for (; *text; ++text, ++begin)
        if (begin == end || *begin != Ch(*text))
            return false;
    return true;
}

bool startsWithMark(const QByteArray &head)
{
    static const char *const marks[] = {"\xEF\xBB\xBF", "\xFE\xFF", "\xFF\xFE", "\0\0\xFE\xFF"};
    for (const char *mark : marks) {
        const int length = mark[0] ? int(std::strlen(mark)) : 4;
        if (head.size() >= length && std::memcmp(head.constData(), mark, size_t(length)) == 0)
            return true;
    }
    return false;
}

bool isAscii(const char *p, const char *end)
{
    uint64_t any = 0;
    for (; end - p >= 32; p += 32) {
        uint64_t words[4];
        std::memcpy(words, p, 32);
        any |= words[0] | words[1] | words[2] | words[3];
    }
    for (; p < end; ++p)
        any |= uint64_t(static_cast<unsigned char>(*p));
    return (any & 0x8080808080808080u) == 0;
}

// The lines of a file as a text stream in text mode reads them: every carriage return dropped,
// lines ended by line feeds, a last line without one. Plain ASCII lines are handed out as bytes,
// with a line feed after each one's end; any other line as the locale's codec decodes the file,
// and a file that begins with a byte order mark is read through a text stream throughout, as it
// detects the mark.
class LineSource
{
public:
    // buffer holds what is read; kept by the caller from file to file.
    LineSource(QFile &file, std::vector<char> &buffer) : m_file(file), m_buffer(buffer) {}

    // Calls visit(begin, end) for every line from the start, with char or ushort pointers; false
    // when the file could not be read to its end.
    template <typename Visit> bool each(Visit &&visit);

private:
    void fill();

    static constexpr size_t kChunk = 1 << 18;
    QFile &m_file;
    std::vector<char> &m_buffer;
    size_t m_begin = 0, m_end = 0;
    bool m_atEnd = false, m_plain = true, m_carriage = false, m_failed = false;
    QTextCodec::ConverterState m_state{QTextCodec::IgnoreHeader};
};

// Reads on after what is left in the buffer, which moves to its start.
void LineSource::fill()
{
    if (m_begin > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
    if (m_buffer.size() - m_end < kChunk / 2)
        m_buffer.resize(std::max(kChunk, m_buffer.size() * 2));
    // One byte is kept after what is read, for the line feed that ends the last line.
    const qint64 got = m_file.read(m_buffer.data() + m_end, qint64(m_buffer.size() - m_end - 1));
    if (got <= 0) {
        m_failed = got < 0;
        m_atEnd = true;
        m_buffer[m_end] = '\n';
        return;
    }
    const char *from = m_buffer.data() + m_end;
    m_carriage = m_carriage || std::memchr(from, '\r', size_t(got));
    m_plain = m_plain && isAscii(from, from + got);
    m_end += size_t(got);
    m_buffer[m_end] = '\n';
}

template <typename Visit> bool LineSource::each(Visit &&visit)
{
    QTextCodec *codec = QTextCodec::codecForLocale();
    if (!m_file.seek(0))
        return false;
    if (startsWithMark(m_file.peek(4))) {
        QFile again(m_file.fileName());
        if (!again.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QTextStream stream(&again);
        QString line;
        while (stream.readLineInto(&line))
            visit(line.utf16(), line.utf16() + line.size());
        return stream.status() == QTextStream::Ok;
    }
    m_begin = m_end = 0;
    m_atEnd = m_carriage = m_failed = false;
    m_plain = true;
    QString decoded;
    for (;;) {
        char *from = m_buffer.data() + m_begin;
        char *stop = m_buffer.data() + m_end;
        char *feed =
            from < stop ? static_cast<char *>(std::memchr(from, '\n', size_t(stop - from))) : nullptr;
        if (!feed && !m_atEnd) {
            fill();
            continue;
        }
        if (!feed && from == stop)
            break;
        char *end = feed ? feed : stop;
        if (m_plain || isAscii(from, end)) {
            char *kept = m_carriage ? std::remove(from, end, '\r') : end;
            *kept = '\n';
            visit(static_cast<const char *>(from), static_cast<const char *>(kept));
        } else {
            // Decoded with its carriage returns and line feed, which are dropped after, as the
            // stream decodes it: a sequence that either cuts short is no character.
            decoded = codec->toUnicode(from, int(end - from) + (feed ? 1 : 0), &m_state);
            if (m_carriage)
                decoded.remove(QLatin1Char('\r'));
            const int length = decoded.size() - (feed && decoded.endsWith(QLatin1Char('\n')) ? 1 : 0);
            visit(decoded.utf16(), decoded.utf16() + length);
        }
        m_begin = size_t(end - m_buffer.data()) + (feed ? 1 : 0);
    }
    return !m_failed;
}

// Bytes gathered in a buffer kept by the caller, which only ever grows.
class Bytes
{
public:
    explicit Bytes(std::vector<char> &store) : m_store(store) {}

    // Room for n more bytes; what is written there is kept by used().
    char *room(size_t n)
    {
        if (m_store.size() - m_size < n)
            m_store.resize(std::max(m_store.size() * 2, m_size + n));
        return m_store.data() + m_size;
    }
    void used(const char *end) { m_size = size_t(end - m_store.data()); }
    void append(const char *begin, size_t n)
    {
        std::memcpy(room(n), begin, n);
        m_size += n;
    }
    void append(const std::string &text) { append(text.data(), text.size()); }
    void append(const Bytes &other) { append(other.data(), other.size()); }
    const char *data() const { return m_store.data(); }
    size_t size() const { return m_size; }
    void clear() { m_size = 0; }

private:
    std::vector<char> &m_store;
    size_t m_size = 0;
};

// Gathers a piece's bytes and hands them to its device a large piece at a time.
class PieceWriter
{
public:
    PieceWriter(QIODevice *device, std::vector<char> &buffer) : m_device(device), m_bytes(buffer)
    {
        m_bytes.room(kFlushAt + 4096);
    }

    // What is not written yet; append to it and call written().
    Bytes &bytes() { return m_bytes; }
    void written()
    {
        if (m_bytes.size() >= kFlushAt)
            flush();
    }
    // False when a write failed.
    bool flush()
    {
        if (m_bytes.size() > 0 &&
            m_device->write(m_bytes.data(), qint64(m_bytes.size())) != qint64(m_bytes.size()))
            m_ok = false;
        m_bytes.clear();
        return m_ok;
    }

private:
    static constexpr size_t kFlushAt = 1 << 18;
    QIODevice *m_device;
    Bytes m_bytes;
    bool m_ok = true;
};

// A line copied as it was read, as the locale's codec writes it.
class LineCopy
{
public:
    void operator()(Bytes &to, const char *begin, const char *end) { to.append(begin, size_t(end - begin)); }
    void operator()(Bytes &to, const ushort *begin, const ushort *end)
    {
        const QByteArray bytes =
            m_codec->fromUnicode(reinterpret_cast<const QChar *>(begin), int(end - begin), &m_state);
        to.append(bytes.constData(), size_t(bytes.size()));
    }

private:
    QTextCodec *m_codec = QTextCodec::codecForLocale();
    QTextCodec::ConverterState m_state{QTextCodec::IgnoreHeader};
};

} // namespace

// What one call places: the drawing's extent, its scale, the item's corner in millimetres, the
// corner tolerance and the three lines that switch power.
struct GModel::Placement {
    Extent extent;
    float scale = 0;
    QPointF position;
    float cornerMinX = 0, cornerMinY = 0, cornerMaxX = 0, cornerMaxY = 0;
    std::string highLine, lowLine, feedLine;

    // In single precision, as every scaled point.
    QPointF scaled(const Move &m) const
    {
        const float x = (m.x - extent.minX) * scale;
        const float y = (m.y - extent.minY) * scale;
        return QPointF(x, y);
    }
};

GModel::GModel() : m_factor(0), m_previous(0, 0), boundvalue(0.4f), m_powerState(Power::High)
{
}

GModel::Extent GModel::readExtent(QFile &in, bool *read)
{
    Extent e;
    *read = LineSource(in, m_lineBuffer).each([&](auto begin, auto end) {
        const auto move = lineMove(begin, end, '1');
        if (!move.axis)
            return;
        if (move.axis == '0')
            qCDebug(lcLines) << lineText(move.x, move.xEnd);
        e.minX = std::min(e.minX, move.at.x);
        e.minY = std::min(e.minY, move.at.y);
        e.maxX = std::max(e.maxX, move.at.x);
        e.maxY = std::max(e.maxY, move.at.y);
    });
    return e;
}

void GModel::filterGcode(QString gcodeIn, QPointF position, QPointF size, QString gcodeOut)
{
    m_refusal.clear();
    QFile in(gcodeIn);
    if (!in.open(QIODevice::ReadOnly)) {
        refuse(QString("%1 cannot be read: %2").arg(gcodeIn, in.errorString()), gcodeOut);
        return;
    }

    Placement p;
    bool read = false;
    p.extent = readExtent(in, &read);
    if (!read) {
        refuse(QString("%1 cannot be read: %2").arg(gcodeIn, in.errorString()), gcodeOut);
        return;
    }
    const float bw = p.extent.width();
    const float bh = p.extent.height();
    qDebug() << QString("_bound x=%1 y=%2").arg(bw).arg(bh);

    const MaterialLaser laser = MaterialLaser::current();
    const float b =
        boundvalue *
        Settings::value(Settings::kConfig, Settings::Group::kLaser, Settings::Key::kScale).toFloat();
    const int high = SettingNumber::whole(laser.powerHigh);
    int low = SettingNumber::whole(laser.powerLow);
    // Nothing writes a low power: without one, short steps keep the high power instead of
    // cutting with the laser off.
    if (low <= 0)
        low = high;
    constexpr double perPercent = MaterialLaser::kPowerPerPercent;
    p.highLine = QString("M4 P%1\n").arg(int(high * perPercent)).toStdString();
    p.lowLine = QString("M4 P%1\n").arg(int(low * perPercent)).toStdString();
    p.feedLine = QString("G1 F%1\n").arg(laser.speed).toStdString();
    qDebug() << "Mark--type:" << laser.material << "HighPower:" << int(high * perPercent)
             << "LowPower:" << int(low * perPercent);

    // A drawing without extent (all on one point) is placed at the item's corner.
    const float extent = std::max(bw, bh);
    const double itemSide =
        std::max(SceneUnits::toMillimetres(size.x()), SceneUnits::toMillimetres(size.y()));
    p.scale = extent > 0 ? float(itemSide / extent) : 0.0f;
    p.position = SceneUnits::toMillimetres(position);
    p.cornerMinX = p.extent.minX * p.scale + b;
    p.cornerMinY = p.extent.minY * p.scale + b;
    p.cornerMaxX = p.extent.maxX * p.scale - b;
    p.cornerMaxY = p.extent.maxY * p.scale - b;

    // The drawing as placed, in scene units: work beyond the canvas is refused whole.
    const QRectF placed(position,
                        QSizeF(double(bw * p.scale), double(bh * p.scale)) * SceneUnits::kPerMillimetre);
    if (!PictureLimits::onCanvas(placed, &m_refusal) || !std::isfinite(p.scale)) {
        refuse(m_refusal.isEmpty() ? QString("the drawing has no finite scale") : m_refusal, gcodeOut);
        return;
    }

    PieceFile out(gcodeOut);
    if (!out.open()) {
        refuse(QString("%1 cannot be written: %2").arg(gcodeOut, out.errorString()), gcodeOut);
        return;
    }
    const bool written = placeLines(in, out.device(), QString("G0 F%1 \n").arg(laser.travelSpeed), p);
    // A piece cut short can end with the laser on: leave none rather than that one.
    const QString unwritten = QString("%1 cannot be written: %2").arg(gcodeOut);
    if (!written) {
        if (in.error() != QFileDevice::NoError)
            refuse(QString("%1 cannot be read: %2").arg(gcodeIn, in.errorString()), gcodeOut);
        else
            refuse(unwritten.arg(out.device()->errorString()), gcodeOut);
        out.discard();
    } else if (!out.commit()) {
        refuse(unwritten.arg(out.errorString()), gcodeOut);
    }
}

void GModel::refuse(const QString &why, const QString &gcodeOut)
{
    m_refusal = why;
    qWarning().noquote() << "no piece" << gcodeOut << "written:" << m_refusal;
}

bool GModel::placeLines(QFile &in, QIODevice *device, const QString &firstLine, const Placement &p)
{
    PieceWriter writer(device, m_pieceBuffer);
    writer.bytes().append(firstLine.toStdString());
    const bool dropCorners = m_dropCorners;
    const bool logLines = lcLines().isDebugEnabled();
    LineCopy copy;

    // A traced picture's corner marks are runs whose every cut is dropped: such a run's laser
    // lines are held back and dropped with it, so the laser never fires on the spot there.
    Bytes run(m_runBuffer);
    bool holding = false;
    bool runCuts = false;
    Power runPowerState = m_powerState;
    auto endRun = [&]() {
        if (holding && runCuts)
            writer.bytes().append(run);
        else if (holding)
            m_powerState = runPowerState;
        run.clear();
        holding = false;
    };
    // "G<axis> X<x> Y<y>" and the line's end.
    auto point = [](Bytes &to, char axis, double x, double y, const char *end, size_t endLength) {
        char *at = to.room(2 * GNum::G_MAX + 16);
        std::memcpy(at, "G0 X", 4);
        at[1] = axis;
        at = GNum::g(x, at + 4);
        *at++ = ' ';
        *at++ = 'Y';
        at = GNum::g(y, at);
        std::memcpy(at, end, endLength);
        to.used(at + endLength);
    };

    const bool read = LineSource(in, m_lineBuffer).each([&](auto begin, auto end) {
        if (logLines)
            qCDebug(lcLines) << "current_str:" << lineText(begin, end);
        Bytes &to = holding ? run : writer.bytes();
        if (startsWith(begin, end, "M4")) {
            if (dropCorners && startsWith(begin, end, "M4 P0")) {
                endRun();
                copy(writer.bytes(), begin, end);
                writer.bytes().append("\n", 1);
            } else {
                copy(to, begin, end);
                to.append("\n", 1);
            }
            writer.written();
            return;
        }
        const auto move = lineMove(begin, end, '0');
        if (move.axis == '0') {
            endRun();
            const QPointF c = p.scaled(move.at) + p.position;
            point(writer.bytes(), '0', c.x(), c.y(), " \n ", 3);
            if (dropCorners) {
                holding = true;
                runCuts = false;
                runPowerState = m_powerState;
            }
        } else if (move.axis == '1') {
            const QPointF c = p.scaled(move.at);
            const float dx = float(c.x() - m_previous.x());
            const float dy = float(c.y() - m_previous.y());
            const float d = std::sqrt(dx * dx + dy * dy);
            m_previous = c;
            if (d > kShortStep && m_powerState == Power::Low) {
                to.append(p.feedLine);
                to.append(p.highLine);
                m_powerState = Power::High;
            } else if (d <= kShortStep && m_powerState == Power::High) {
                to.append(p.feedLine);
                to.append(p.lowLine);
                m_powerState = Power::Low;
            }
            if (dropCorners && c.x() <= p.cornerMinX && c.y() <= p.cornerMinY) {
                qCDebug(lcLines) << "Ignore Gcode 1";
            } else if (dropCorners && c.x() >= p.cornerMaxX && c.y() >= p.cornerMaxY) {
                qCDebug(lcLines) << "Ignore Gcode 2";
            } else {
                runCuts = true;
                point(to, '1', p.position.x() + c.x(), p.position.y() + c.y(), " \n", 2);
            }
        } else {
            copy(to, begin, end);
            to.append("\n", 1);
        }
        writer.written();
    });
    endRun();
    return writer.flush() && read;
}

void GModel::loadFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QRegularExpression cut("G1[Ss]* *X([0-9.]*[0-9]*) *Y([0-9.]*[0-9]*)");
    QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    partIsland island;
    auto endIsland = [&]() {
        if (island.size() > 1)
            m_islands.append(island);
        island.clear();
    };
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        const QRegularExpressionMatch match = cut.match(line);
        if (match.hasMatch()) {
            const QVector3D p(match.capturedRef(1).toFloat(), match.capturedRef(2).toFloat(), 0);
            m_points.append(p);
            island.append(p);
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = std::min(lo[axis], p[axis]);
                hi[axis] = std::max(hi[axis], p[axis]);
            }
        } else if (line.startsWith("G1 F") || line.startsWith("M4")) {
            continue; // inside a run, passed over
        } else {
            endIsland();
        }
    }
    endIsland();
    m_extent = hi - lo;
    m_minimum = lo;
    m_factor = 100 / std::max({m_extent.x(), m_extent.y(), m_extent.z()});
    const QVector3D centre = m_minimum + m_extent / 2;
    for (QVector3D &p : m_points) {
        p = (p - centre) * m_factor;
        qCDebug(lcPoints) << QString("X=%1").arg(p.x());
    }
}

void GModel::resetData()
{
    m_islands.clear();
}
