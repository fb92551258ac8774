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
#include <QRegExp>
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

template <typename Ch> const Ch *skipDigits(const Ch *p, const Ch *end)
{
    while (p < end && isDigit(*p))
        ++p;
    return p;
}

template <typename Ch> const Ch *nextG(const Ch *p, const Ch *end)
{
    while (p < end && *p != Ch('G'))
        ++p;
    return p;
}

template <> const char *nextG(const char *p, const char *end)
{
    const void *g = std::memchr(p, 'G', size_t(end - p));
    return g ? static_cast<const char *>(g) : end;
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

// The first place in [begin, end) where "G<axis> [wds]* *X([0-9]*.[0-9]*) *Y([0-9]*.[0-9]*)"
// matches, with the two captures: the leftmost match, every quantifier greedy and giving back
// only what the rest needs. [wds]*, the blanks and X follow each other in one way only; the
// first capture is its digits, any one character and digits, or else its digits alone.
template <typename Ch> bool findMove(const Ch *begin, const Ch *end, char axis, MoveWords<Ch> &w)
{
    for (const Ch *g = nextG(begin, end); end - g >= 3; g = nextG(g + 1, end)) {
        if (g[1] != Ch(axis) || g[2] != Ch(' '))
            continue;
        const Ch *p = g + 3;
        while (p < end && (*p == Ch('w') || *p == Ch('d') || *p == Ch('s')))
            ++p;
        while (p < end && *p == Ch(' '))
            ++p;
        if (p == end || *p != Ch('X'))
            continue;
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
    }
    return false;
}

constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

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

template <typename Ch> bool isBlank(Ch c)
{
    return c == Ch(' ') || (c >= Ch('\t') && c <= Ch('\r'));
}

// A capture as QString::toFloat() reads it (blanks around it ignored); one that is no number, or
// none that fits a float, is 0.
template <typename Ch> float number(const Ch *begin, const Ch *end)
{
    const Ch *b = begin, *e = end;
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    // Digits with or without a fraction: the mantissa and a power of ten are exact in double
    // precision, so their quotient is the correctly rounded double that Qt reads, and the float
    // is taken from that double as Qt takes it.
    int64_t mantissa = 0;
    int digits = 0, places = -1;
    const Ch *p = b;
    for (; p < e; ++p) {
        const unsigned d = unsigned(*p) - unsigned('0');
        if (d < 10) {
            mantissa = mantissa * 10 + int64_t(d);
            ++digits;
            if (places >= 0)
                ++places;
        } else if (*p == Ch('.') && places < 0 && digits > 0) {
            places = 0;
        } else {
            break;
        }
    }
    if (p == e && digits > 0 && digits <= 15 && places != 0)
        return float(double(mantissa) / kTens[places < 0 ? 0 : places]);
    return qtNumber(begin, end);
}

template <typename Ch> Move captured(const MoveWords<Ch> &w)
{
    return {number(w.x, w.xEnd), number(w.y, w.yEnd)};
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

// The lines of a file as a text stream in text mode reads them: every carriage return dropped,
// lines ended by line feeds, a last line without one. Plain ASCII lines are handed out as bytes;
// any other line as the locale's codec decodes it, and a file that begins with a byte order mark
// is read through a text stream throughout, as it detects the mark.
class LineSource
{
public:
    explicit LineSource(QFile &file) : m_file(file) {}

    // Calls visit(begin, end) for every line from the start, with char or ushort pointers; false
    // when the file could not be read to its end.
    template <typename Visit> bool each(Visit &&visit);

private:
    void fill();

    static constexpr size_t kChunk = 1 << 20;
    QFile &m_file;
    std::vector<char> m_buffer;
    size_t m_begin = 0, m_end = 0;
    bool m_atEnd = false, m_plain = true, m_failed = false;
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
    const qint64 got = m_file.read(m_buffer.data() + m_end, qint64(m_buffer.size() - m_end));
    if (got <= 0) {
        m_failed = got < 0;
        m_atEnd = true;
        return;
    }
    char *from = m_buffer.data() + m_end;
    char *to = from + got;
    if (std::memchr(from, '\r', size_t(got)))
        to = std::remove(from, to, '\r');
    uint64_t any = 0;
    const char *p = from;
    for (; to - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; p < to; ++p)
        any |= uint64_t(static_cast<unsigned char>(*p));
    m_plain = m_plain && (any & 0x8080808080808080u) == 0;
    m_end = size_t(to - m_buffer.data());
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
    m_atEnd = m_failed = false;
    m_plain = true;
    QString decoded;
    for (;;) {
        const char *from = m_buffer.data() + m_begin;
        const char *stop = m_buffer.data() + m_end;
        const char *feed =
            from < stop ? static_cast<const char *>(std::memchr(from, '\n', size_t(stop - from))) : nullptr;
        if (!feed && !m_atEnd) {
            fill();
            continue;
        }
        if (!feed && from == stop)
            break;
        const char *end = feed ? feed : stop;
        bool plain = true;
        for (const char *p = from; p < end && !m_plain && plain; ++p)
            plain = (*p & 0x80) == 0;
        if (plain) {
            visit(from, end);
        } else {
            decoded = codec->toUnicode(from, int(end - from), &m_state);
            visit(decoded.utf16(), decoded.utf16() + decoded.size());
        }
        m_begin = size_t(end - m_buffer.data()) + (feed ? 1 : 0);
    }
    return !m_failed;
}

// Gathers a piece's bytes and hands them to its device a large piece at a time.
class PieceWriter
{
public:
    explicit PieceWriter(QIODevice *device) : m_device(device) { m_bytes.reserve(kFlushAt + 4096); }

    // What is not written yet; append to it and call written().
    std::string &bytes() { return m_bytes; }
    void written()
    {
        if (m_bytes.size() >= kFlushAt)
            flush();
    }
    // False when a write failed.
    bool flush()
    {
        if (!m_bytes.empty() &&
            m_device->write(m_bytes.data(), qint64(m_bytes.size())) != qint64(m_bytes.size()))
            m_ok = false;
        m_bytes.clear();
        return m_ok;
    }

private:
    static constexpr size_t kFlushAt = 1 << 18;
    QIODevice *m_device;
    std::string m_bytes;
    bool m_ok = true;
};

// A line copied as it was read, as the locale's codec writes it.
class LineCopy
{
public:
    void operator()(std::string &to, const char *begin, const char *end) { to.append(begin, end); }
    void operator()(std::string &to, const ushort *begin, const ushort *end)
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

GModel::Extent GModel::readExtent(QFile &in)
{
    Extent e;
    LineSource(in).each([&](auto begin, auto end) {
        using Ch = std::remove_const_t<std::remove_pointer_t<decltype(begin)>>;
        MoveWords<Ch> w;
        Move m;
        if (findMove(begin, end, '1', w)) {
            m = captured(w);
        } else if (findMove(begin, end, '0', w)) {
            qCDebug(lcLines) << lineText(w.x, w.xEnd);
            m = captured(w);
        } else {
            return;
        }
        e.minX = std::min(e.minX, m.x);
        e.minY = std::min(e.minY, m.y);
        e.maxX = std::max(e.maxX, m.x);
        e.maxY = std::max(e.maxY, m.y);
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
    p.extent = readExtent(in);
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
    PieceWriter writer(device);
    writer.bytes() += firstLine.toStdString();
    const bool dropCorners = m_dropCorners;
    LineCopy copy;

    // A traced picture's corner marks are runs whose every cut is dropped: such a run's laser
    // lines are held back and dropped with it, so the laser never fires on the spot there.
    std::string run;
    bool holding = false;
    bool runCuts = false;
    Power runPowerState = m_powerState;
    auto endRun = [&]() {
        if (holding && runCuts)
            writer.bytes() += run;
        else if (holding)
            m_powerState = runPowerState;
        run.clear();
        holding = false;
    };
    auto point = [](std::string &to, const char *move, double x, double y, const char *end) {
        char text[2 * GNum::G_MAX + 16];
        char *at = std::copy(move, move + 4, text);
        at = GNum::g(x, at);
        *at++ = ' ';
        *at++ = 'Y';
        at = GNum::g(y, at);
        to.append(text, at).append(end);
    };

    const bool read = LineSource(in).each([&](auto begin, auto end) {
        using Ch = std::remove_const_t<std::remove_pointer_t<decltype(begin)>>;
        qCDebug(lcLines) << "current_str:" << lineText(begin, end);
        MoveWords<Ch> w;
        if (startsWith(begin, end, "M4")) {
            if (dropCorners && startsWith(begin, end, "M4 P0"))
                endRun();
            std::string &to = holding ? run : writer.bytes();
            copy(to, begin, end);
            to += '\n';
        } else if (findMove(begin, end, '0', w)) {
            endRun();
            const QPointF c = p.scaled(captured(w)) + p.position;
            point(writer.bytes(), "G0 X", c.x(), c.y(), " \n ");
            if (dropCorners) {
                holding = true;
                runCuts = false;
                runPowerState = m_powerState;
            }
        } else if (findMove(begin, end, '1', w)) {
            std::string &to = holding ? run : writer.bytes();
            const QPointF c = p.scaled(captured(w));
            const float dx = float(c.x() - m_previous.x());
            const float dy = float(c.y() - m_previous.y());
            const float d = std::sqrt(dx * dx + dy * dy);
            m_previous = c;
            if (d > kShortStep && m_powerState == Power::Low) {
                to.append(p.feedLine).append(p.highLine);
                m_powerState = Power::High;
            } else if (d <= kShortStep && m_powerState == Power::High) {
                to.append(p.feedLine).append(p.lowLine);
                m_powerState = Power::Low;
            }
            if (dropCorners && c.x() <= p.cornerMinX && c.y() <= p.cornerMinY) {
                qCDebug(lcLines) << "Ignore Gcode 1";
            } else if (dropCorners && c.x() >= p.cornerMaxX && c.y() >= p.cornerMaxY) {
                qCDebug(lcLines) << "Ignore Gcode 2";
            } else {
                runCuts = true;
                point(to, "G1 X", p.position.x() + c.x(), p.position.y() + c.y(), " \n");
            }
        } else {
            std::string &to = holding ? run : writer.bytes();
            copy(to, begin, end);
            to += '\n';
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
    QRegExp cut("G1[Ss]* *X([0-9.]*[0-9]*) *Y([0-9.]*[0-9]*)");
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
        if (cut.indexIn(line) >= 0) {
            const QVector3D p(cut.cap(1).toFloat(), cut.cap(2).toFloat(), 0);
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
        qDebug() << QString("X=%1").arg(p.x());
    }
}

void GModel::resetData()
{
    m_islands.clear();
}
