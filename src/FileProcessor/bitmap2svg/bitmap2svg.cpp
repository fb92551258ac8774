#include "bitmap2svg.h"

#include "Common/appdir.h"
#include "Common/image32.h"
#include "Common/picturelimits.h"
#include "Common/sidebyside.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Opaque black squares of 3 x 3 pixels at the top-left and bottom-right corners.
void paintCornerMarks(QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    const auto mark = [&image](int i, int fromColumn, int toColumn) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(i));
        for (int j = std::max(0, fromColumn); j <= toColumn; ++j)
            row[j] = qRgba(0, 0, 0, 255);
    };
    for (int i = 0; i < std::min(h, 3); ++i)
        mark(i, 0, std::min(w - 1, 2));
    for (int i = std::max(0, h - 3); i < h; ++i)
        mark(i, w - 3, w - 1);
}

// From so many outlines on, the document's path data is written in parts side by side.
constexpr int kPartsFrom = 4096;
constexpr int kMostParts = 8;

using Polygons = QList<QxPotrace::Polygon>;
// Every outline in the order it is drawn: each region's boundary, then its holes.
using Outlines = std::vector<const QPolygonF *>;

Outlines outlinesOf(const Polygons &polygons)
{
    Outlines outlines;
    for (const QxPotrace::Polygon &polygon : polygons) {
        outlines.push_back(&polygon.boundary);
        for (const QPolygonF &hole : polygon.holes)
            outlines.push_back(&hole);
    }
    return outlines;
}

struct Document {
    QString title, description;
};

// The generator's document of the outlines [from, to), each an open subpath, on device.
bool write(QIODevice *device, const QString &fileName, const Document &doc, const Outlines &outlines,
           size_t from, size_t to)
{
    QSvgGenerator generator;
    if (device)
        generator.setOutputDevice(device);
    else
        generator.setFileName(fileName);
    generator.setSize(QSize(200, 200));
    generator.setViewBox(QRect(0, 0, 200, 200));
    generator.setTitle(doc.title);
    generator.setDescription(doc.description);
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    painter.setPen(Qt::NoPen);
    QPainterPath path;
    for (size_t k = from; k < to; ++k)
        path.addPolygon(*outlines[k]);
    painter.drawPath(path);
    return painter.end();
}

// Where the path data of a document written by write() lies: [first, second); empty when it
// holds no path element.
std::pair<int, int> pathData(const QByteArray &document)
{
    const int element = document.indexOf("<path ");
    const int start = element < 0 ? -1 : document.indexOf(" d=\"", element);
    const int end = start < 0 ? -1 : document.indexOf('"', start + 4);
    if (end < 0)
        return {0, 0};
    return {start + 4, end};
}

// The ends of the parts, of about as many points each. The generator joins the elements of one
// path with a blank; a part may end only where the path does not end on a lone move (a one-point
// outline, which the next outline's move would replace).
std::vector<size_t> partEnds(const Outlines &outlines, int parts)
{
    qint64 points = 0;
    for (const QPolygonF *outline : outlines)
        points += outline->size();
    std::vector<size_t> ends;
    bool lastIsMove = false;
    qint64 done = 0;
    for (size_t k = 0; k < outlines.size(); ++k) {
        done += outlines[k]->size();
        if (!outlines[k]->isEmpty())
            lastIsMove = outlines[k]->size() == 1;
        const qint64 part = qint64(ends.size());
        if (part + 1 < parts && !lastIsMove && done >= points * (part + 1) / parts)
            ends.push_back(k + 1);
    }
    ends.push_back(outlines.size());
    return ends;
}

// The same document as one generator writes: each part's path data from a generator of its own,
// side by side, joined into the first part's document. False, with nothing written, where a part
// gives no path data.
bool writeInParts(const QString &fileName, const Document &doc, const Outlines &outlines, int parts)
{
    const std::vector<size_t> ends = partEnds(outlines, parts);
    std::vector<QByteArray> texts(ends.size());
    std::vector<std::pair<int, int>> data(ends.size());
    runSideBySide(int(ends.size()), [&](int k) {
        const size_t part = size_t(k);
        QBuffer buffer(&texts[part]);
        if (write(&buffer, QString(), doc, outlines, part == 0 ? 0 : ends[part - 1], ends[part]))
            data[part] = pathData(texts[part]);
        // only the path data of the later parts is kept
        if (part > 0)
            texts[part] = texts[part].mid(data[part].first, data[part].second - data[part].first);
    });
    for (const auto &d : data)
        if (d.second <= d.first)
            return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "cannot write" << fileName;
        return true;
    }
    const QByteArray &first = texts[0];
    const qint64 dataEnd = data[0].second;
    bool written = file.write(first.constData(), dataEnd) == dataEnd;
    for (size_t k = 1; k < texts.size(); ++k)
        written = written && file.putChar(' ') && file.write(texts[k]) == texts[k].size();
    written =
        written && file.write(first.constData() + dataEnd, first.size() - dataEnd) == first.size() - dataEnd;
    if (!written)
        qWarning() << "cannot write" << fileName << file.errorString();
    return true;
}

} // namespace

Bitmap2Svg::Bitmap2Svg(QWidget *parent) : QWidget(parent)
{
}

// Written beside the trace, which waits for it at its end.
void Bitmap2Svg::saveMarkedCopy(const QImage &image)
{
    const QString file = AppDir::file("hg.jpg");
    const auto save = [image, file] {
        if (!image.save(file))
            qWarning() << "the marked copy cannot be written:" << file;
    };
    try {
        m_saving = std::thread(save);
    } catch (const std::system_error &) {
        save();
    }
}

void Bitmap2Svg::SetBintmap(QString path)
{
    // Sized from its header first: a small file can claim a picture far too large to decode.
    QImage image = PictureLimits::loadCapped(path, &m_refusal);
    if (!m_refusal.isEmpty())
        qWarning().noquote() << "picture refused:" << m_refusal;
    qDebug() << QString("format = %1").arg(int(image.format()));
    qDebug() << "w:" << image.width();
    qDebug() << "h:" << image.height();
    if (!image.isNull()) {
        // The marks and the bitmap conversion work on 32-bit pixels.
        image = Image32::toArgbWords(image);
        paintCornerMarks(image);
        saveMarkedCopy(image);
    }
    m_picture = image;
    const bool traced = m_potrace.trace(m_picture);
    if (m_saving.joinable())
        m_saving.join();
    if (!traced)
        qWarning() << "the picture cannot be traced, its outline stays empty:" << path;
}

bool Bitmap2Svg::hasOutline() const
{
    // A mark is 3 x 3 pixels in its corner; what it touches makes its outline larger.
    const auto isMark = [this](const QRectF &r) {
        const bool small = r.width() <= 4 && r.height() <= 4;
        const bool topLeft = r.left() <= 1 && r.top() <= 1;
        const bool bottomRight = r.right() >= m_picture.width() - 1 && r.bottom() >= m_picture.height() - 1;
        return small && (topLeft || bottomRight);
    };
    for (const QxPotrace::Polygon &polygon : m_potrace.polygons())
        if (!isMark(polygon.boundary.boundingRect()))
            return true;
    return false;
}

void Bitmap2Svg::OutPutSvg(QString fileName)
{
    const Document doc{tr("Corvane Svg Generate"),
                       tr("An SVG drawing created by the SVG Generator Provide by corvane.")};
    const Polygons polygons = m_potrace.polygons();
    const Outlines outlines = outlinesOf(polygons);
    const int parts = sideBySideParts(outlines.size(), kPartsFrom, kMostParts);
    if (parts > 1 && writeInParts(fileName, doc, outlines, parts))
        return;
    if (!write(nullptr, fileName, doc, outlines, 0, outlines.size()))
        qWarning() << "cannot write" << fileName;
}

void Bitmap2Svg::PaintSvg(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    QPainterPath path;
    for (const QxPotrace::Polygon &polygon : m_potrace.polygons()) {
        path.addPolygon(polygon.boundary);
        for (const QPolygonF &hole : polygon.holes)
            path.addPolygon(hole);
    }
    painter.drawPath(path);
}

void Bitmap2Svg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintSvg(painter);
}
