/*
 * Models what the streamer puts on the wire for a job and reads rectangles back out of captured
 * wire text. streamed rebuilds the expected stream from a job file, to be framed by kJobStart and
 * kJobEnd; lastPower, previewFrame and cutExtent parse a capture; sideGap and describeFrames
 * compare the preview's rectangle with the burnt extent for a check and its failure message.
 */
#include "jobroad.h"

#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <QList>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cmath>

namespace TestSupport {

const QByteArray kJobStart = "G90\nG0 X0 Y0\n";
const QByteArray kJobEnd = "M4 P0\nG1 F2000 X0 Y0 \nM4 P0\nG1 F2000 X0 Y0 \nend\n";

// Integer division places the shapes: for 10 x 10 the black square covers columns and rows 2 to 6
// and the grey corner 0 to 1. The result is whatever QImage::save reports, with the format taken
// from the path's suffix.
bool savePicture(const QString &path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(w / 4, h / 4, w / 2, h / 2, Qt::black);
    painter.fillRect(0, 0, w / 4, h / 4, QColor(128, 128, 128));
    painter.end();
    return image.save(path);
}

namespace {

// The number of a line's leading G word, -1 for none.
int leadingG(const QByteArray &line)
{
    // Accepts "G" or "g" and at most three digits; "G01 X5" gives 1, while "G1.5", "G0123" and
    // "GX" give -1.
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || (t.at(0) != 'G' && t.at(0) != 'g'))
        return -1;
    int i = 1;
    int value = 0;
    for (; i < t.size() && i <= 3 && std::isdigit(static_cast<unsigned char>(t.at(i))); ++i)
        value = value * 10 + (t.at(i) - '0');
    if (i == 1 || (i < t.size() && (std::isdigit(static_cast<unsigned char>(t.at(i))) || t.at(i) == '.')))
        return -1;
    return value;
}

// Lets moves that differ only in spacing, such as "G1 X1" and "G1  X1", count as repeats.
QByteArray withoutBlanks(const QByteArray &line)
{
    QByteArray out;
    for (const char c : line)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

} // namespace

QByteArray streamed(const QByteArray &job)
{
    // Trailing empty pieces go first, so the line removed next is the last real line, which never
    // reaches the wire; an empty job gives an empty result.
    QList<QByteArray> lines = job.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeLast();
    QByteArray out;
    QByteArray previous;
    bool relative = false;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Skipped lines do not update previous, so a move repeated across a comment or an M109
        // line is still dropped.
        if (line.startsWith(';') || line.startsWith("M109"))
            continue;
        // The cut is at the last ';' in the line, and a line left blank by it is skipped like an
        // empty one.
        const int comment = line.lastIndexOf(';');
        if (comment >= 0)
            line.truncate(comment);
        if (line.trimmed().isEmpty())
            continue;
        // A move that repeats the line before it, in absolute mode, stays off the wire.
        const int g = leadingG(line);
        const QByteArray bare = withoutBlanks(line);
        // The mode tested is the one before this line, and previous is updated by every kept line,
        // moves or not, so only the immediately preceding kept line can make a move a repeat.
        if (!relative && (g == 0 || g == 1) && bare == previous)
            continue;
        previous = bare;
        if (g == 90)
            relative = false;
        else if (g == 91)
            relative = true;
        out += line + "\n\n";
    }
    return out;
}

QByteArray lastPower(const QList<QByteArray> &lines)
{
    // Scans from the end, so the most recent power command wins.
    for (int i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).startsWith("M4"))
            return lines.at(i).trimmed();
    return QByteArray();
}

QByteArray lastPower(const QByteArray &wire)
{
    return lastPower(wire.split('\n'));
}

// The rectangle (mm) the bounding-box preview traces: its first circuit on the wire.
QRectF previewFrame(const QByteArray &wire)
{
    // The number pattern allows exponents, since the preview prints large values as "1.23469e+06".
    // The start point gives left and top, the first corner after it the right, and the second
    // corner the bottom, matching the order the preview circuit is sent in.
    const QRegularExpression start("G0 X(-?[0-9.e+-]+) Y(-?[0-9.e+-]+) F3000\n");
    const QRegularExpression corner("G1 X(-?[0-9.e+-]+) Y(-?[0-9.e+-]+) (F3000 )?\n");
    const QRegularExpressionMatch first = start.match(wire);
    if (!first.hasMatch())
        return QRectF();
    const QRegularExpressionMatch right = corner.match(wire, first.capturedEnd());
    const QRegularExpressionMatch bottom = corner.match(wire, right.capturedEnd());
    const QPointF topLeft(first.captured(1).toDouble(), first.captured(2).toDouble());
    return QRectF(topLeft, QPointF(right.captured(1).toDouble(), bottom.captured(2).toDouble()));
}

// The extent (mm) of what is burnt on the wire: every cutting move, and each travel's end where
// the laser is switched on next.
QRectF cutExtent(const QByteArray &wire)
{
    // Anchored at the line start with at most one leading blank; unlike previewFrame, numbers with
    // exponents are not read.
    const QRegularExpression move("^ ?G([01]) X(-?[0-9.]+) Y(-?[0-9.]+)");
    const QRegularExpression power("^ ?M4 P([0-9.]+)");
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    // Starts at the origin, so a power-on before any travel takes 0,0 into the extent.
    QPointF travelled;
    auto take = [&](const QPointF &p) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    };
    for (const QByteArray &line : wire.split('\n')) {
        const QString text = QString::fromLatin1(line);
        const QRegularExpressionMatch m = move.match(text);
        if (m.hasMatch()) {
            const QPointF p(m.captured(2).toDouble(), m.captured(3).toDouble());
            if (m.captured(1) == "1")
                take(p);
            else
                travelled = p;
        } else if (power.match(text).hasMatch() && power.match(text).captured(1).toDouble() > 0) {
            take(travelled);
        }
    }
    // Nothing burnt leaves left above right, which gives an empty rectangle.
    return left > right ? QRectF() : QRectF(QPointF(left, top), QPointF(right, bottom));
}

double sideGap(const QRectF &a, const QRectF &b)
{
    // For 0,0 to 10,10 against 1,0 to 10,10 the left sides differ by 1 and the others by 0, so the
    // gap is 1.
    return std::max({std::fabs(a.left() - b.left()), std::fabs(a.top() - b.top()),
                     std::fabs(a.right() - b.right()), std::fabs(a.bottom() - b.bottom())});
}

QString describeFrames(const QRectF &preview, const QRectF &cut)
{
    auto corners = [](const QRectF &r) {
        // Numbers use QString::arg's default formatting, so whole millimetres print without
        // decimals.
        return QString("%1,%2 to %3,%4").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
    };
    return "preview " + corners(preview) + "; cut " + corners(cut);
}

} // namespace TestSupport
