#include "openroads.h"

#include "Common/appdir.h"
#include "Common/aside.h"
#include "Common/engravelaser.h"
#include "Common/image32.h"
#include "Common/picturecache.h"
#include "Common/picturelimits.h"
#include "Common/piecefile.h"
#include "Common/sceneunits.h"
#include "Common/settings.h"
#include "Common/workfiles.h"
#include "FileProcessor/bitmap2gcode/ditherahead.h"
#include "FileProcessor/dxf2svg/dxf2bmg.h"
#include "FileProcessor/svg2gcode/svg2gcode.h"
#include "UICompment/projectfiles.h"
#include "UICompment/projectformat.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>

// One line per item of an opened project: off unless asked for ("pellion.project.items.debug=true").
Q_LOGGING_CATEGORY(lcProjectItems, "pellion.project.items", QtInfoMsg)

namespace OpenRoads {

namespace {

const int kRulerOrigin = int(SceneUnits::kOrigin);

Opening failed(Road road, Failure failure, const QString &why)
{
    Opening opening;
    opening.road = road;
    opening.failure = failure;
    opening.why = why;
    return opening;
}

// Sizes a picture file from its header and looks for damage; a refusal says why, and *notice
// (when given) what the header declares, for the user.
Failure checkPicture(const QString &path, QString *why, QString *notice = nullptr)
{
    const PictureLimits::Examined examined = PictureLimits::examine(path);
    *why = examined.why;
    if (notice)
        *notice = examined.notice;
    switch (examined.verdict) {
    case PictureLimits::Verdict::Taken:
        return Failure::None;
    case PictureLimits::Verdict::TooLarge:
        return Failure::TooLarge;
    case PictureLimits::Verdict::Damaged:
        return Failure::Damaged;
    case PictureLimits::Verdict::Unreadable:
        break;
    }
    return Failure::Unreadable;
}

// Sizes and decodes a picture file, turned as its EXIF orientation says; a refusal says why.
Failure loadPicture(const QString &path, QImage *image, QString *why, QString *notice)
{
    const Failure failure = checkPicture(path, why, notice);
    if (failure != Failure::None)
        return failure;
    *image = PictureLimits::decode(path, QSize(), why);
    return image->isNull() ? Failure::Damaged : Failure::None;
}

// The placement size of an opened picture, capped whatever its colour format (a drawn DXF
// drawing, one pixel a scene unit, is not); never larger than the canvas.
QSize openedSize(const QImage &image, bool capped)
{
    return fitCanvas(capped ? cappedSize(image.size()) : image.size());
}

// The working image is written beside its name first, so that what waits for the disk is not the
// window; commit puts it in place.
QString stagedWorking()
{
    return AppDir::file(QString(WorkFiles::kPicture) + ".part");
}

// 32-bit RGB with every transparent part laid over white.
QImage ontoWhite(const QImage &image)
{
    if (image.hasAlphaChannel())
        qDebug() << "The image has alpha channel!";
    return Image32::onWhite(image).convertToFormat(QImage::Format_RGB32);
}

Opening openPicture(Road road, const QString &path)
{
    QImage image;
    QString why, notice;
    const Failure failure = loadPicture(path, &image, &why, &notice);
    if (failure != Failure::None) {
        Opening refused = failed(road, failure, why);
        refused.notice = notice;
        return refused;
    }
    const QSize placed = openedSize(image, road != Road::Dxf);
    const QSize size = image.size();
    Opening opening;
    opening.road = road;
    {
        const QImage working = ontoWhite(image);
        image = QImage();
        QBuffer buffer(&opening.working);
        buffer.open(QIODevice::WriteOnly);
        if (!working.save(&buffer, "JPG"))
            return failed(road, Failure::Unreadable, path + " cannot be written as the working image");
    }
    PieceFile staged(stagedWorking(), PieceFile::Older::Kept);
    if (!staged.writeWhole(opening.working))
        return failed(road, staged.noRoom() ? Failure::NoRoom : Failure::Unreadable,
                      "the working image cannot be written: " + staged.path() + ": " + staged.errorString());
    opening.workingStaged = staged.path();
    // The canvas and the engraving see the working image as it is written, not the picture.
    opening.decoded = PictureCache::decodeAside(opening.working);
    opening.shown =
        placed == size ? opening.decoded.result() : PictureCache::decodeForCanvas(opening.working, placed);
    opening.items << Placement{QRect(QPoint(0, 0), placed), AppDir::file(WorkFiles::kPicture), false};
    opening.rasterOk = int(ContentKind::Pictures);
    opening.imageType = "24bit";
    return opening;
}

// The drawing at its own size (one scene unit is 0.1 mm), as far as its cut runs; scaled down to
// the canvas when it is larger, with its own size in notes->scaledFrom. The drawing as it was
// read waits in *prepared for the canvas.
Failure svgSize(const QString &path, QSize *size, QString *why, Opening *notes, PreparedItem *prepared)
{
    QString unread;
    *prepared = PreparedItem::drawing(path, &unread);
    if (!prepared->isDrawing()) {
        *why = path + " is not a readable SVG drawing: " + unread;
        return Failure::Unreadable;
    }
    const svg2gcode::CutRegion &region = prepared->region;
    notes->texts = region.texts;
    notes->pictures = region.pictures;
    if (!region.isValid()) {
        *why = path + " holds no outline to cut";
        return Failure::NoOutline;
    }
    // The longer side at its own size, the other as the cut's extent has it (the item follows
    // the extent, as the placement filter does).
    const QSizeF extent = region.extent;
    const QSizeF mm = region.millimetres * SceneUnits::kPerMillimetre;
    const QSizeF drawn = extent.width() >= extent.height()
                             ? QSizeF(mm.width(), mm.width() * extent.height() / extent.width())
                             : QSizeF(mm.height() * extent.width() / extent.height(), mm.height());
    const QSizeF fitted = fitCanvas(drawn);
    if (fitted != drawn)
        notes->scaledFrom = region.millimetres;
    *size = QSize(qMax(1, qRound(fitted.width())), qMax(1, qRound(fitted.height())));
    return Failure::None;
}

Opening openSvg(const QString &path)
{
    QSize size;
    QString why;
    Opening opening;
    PreparedItem prepared;
    const Failure failure = svgSize(path, &size, &why, &opening, &prepared);
    if (failure != Failure::None) {
        Opening refused = failed(Road::Svg, failure, why);
        refused.texts = opening.texts;
        refused.pictures = opening.pictures;
        return refused;
    }
    opening.road = Road::Svg;
    opening.items << Placement{QRect(QPoint(kRulerOrigin, kRulerOrigin), size), path, false};
    opening.prepared << qMakePair(path, prepared);
    opening.rasterOk = int(ContentKind::Svg);
    return opening;
}

Opening openDxf(const QString &path)
{
    const QString drawn = QDir::current().absoluteFilePath(WorkFiles::kDxfBitmap);
    QFile::remove(drawn);
    Dxf2Bmg rasteriser;
    rasteriser.setFile(path.toUtf8().toStdString());
    QList<QPair<QString, int>> notDrawn;
    for (const auto &kind : rasteriser.notDrawn())
        notDrawn << qMakePair(QString::fromStdString(kind.first), kind.second);
    Opening opening;
    if (!rasteriser.refusal().isEmpty()) {
        const bool empty = rasteriser.refusalKind() == Dxf2Bmg::Refusal::NothingToDraw;
        opening = failed(Road::Dxf, empty ? Failure::NoOutline : Failure::Unreadable, rasteriser.refusal());
    } else {
        opening = openPicture(Road::Dxf, drawn);
        if (!opening.ok())
            opening.why = path + " could not be drawn: " + opening.why;
        opening.scaledFrom = rasteriser.scaledFrom();
    }
    opening.notDrawn = notDrawn;
    return opening;
}

// A project's item file as the canvas will show it: a picture that is whole, decoded for its
// placement, a drawing that reads. Empty when it cannot be shown.
PreparedItem readItem(const QString &file, bool svg, const QSizeF &placed)
{
    QString why;
    PreparedItem item;
    bool readable = false;
    if (svg) {
        QSize size;
        // A drawing without an outline is shown all the same; its cut is refused at Start.
        Opening notes;
        readable = svgSize(file, &size, &why, &notes, &item) != Failure::Unreadable;
    } else if (checkPicture(file, &why) == Failure::None) {
        item = PreparedItem::picture(file, QSize(int(placed.width()), int(placed.height())));
        readable = true;
    }
    if (!readable)
        qWarning() << "project item skipped:" << why;
    return readable ? item : PreparedItem();
}

Opening openProject(const QString &path)
{
    const QString staged = AppDir::file(WorkFiles::kProjectUnpacked);
    if (!ProjectFormat::unpack(path, staged))
        return failed(Road::Project, Failure::Unreadable, path + " is not a readable project");

    Opening opening;
    opening.road = Road::Project;
    opening.staged = staged;
    opening.imageType = "vkp";
    opening.readParameters = true;
    bool svgSent = false, picSent = false;
    const ProjectFormat::Items read = ProjectFormat::readItems(staged);
    opening.unread = read.unread;
    for (const ProjectFormat::Item &item : read.items) {
        const QString name = QFileInfo(item.file).fileName();
        const QString file = AppDir::file(QString(WorkFiles::kProjectOpened) + "/" + name);
        qCDebug(lcProjectItems) << "Get the file:" << file;
        const QSizeF size = fitCanvas(item.rect.size());
        const PreparedItem prepared = readItem(item.file, item.svg, size);
        if (!prepared.isDrawing() && !prepared.isPicture()) {
            opening.unread << name;
            continue;
        }
        const int shift = item.svg ? kRulerOrigin : -kRulerOrigin;
        opening.items << Placement{QRectF(item.rect.topLeft() + QPointF(shift, shift), size), file,
                                   item.added};
        opening.prepared << qMakePair(file, prepared);
        (item.svg ? svgSent : picSent) = true;
    }
    opening.rasterOk = int(svgSent   ? ContentKind::Svg
                           : picSent ? ContentKind::Pictures
                                     : ContentKind::Nothing);
    if (opening.items.isEmpty() && !opening.unread.isEmpty()) {
        // Nothing of it can be shown: the canvas stays as it was.
        discard(opening);
        opening.failure = Failure::Unreadable;
        opening.why = path + " holds no item that can be read";
    }
    return opening;
}

} // namespace

Road roadOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "svg")
        return Road::Svg;
    if (suffix == "dxf")
        return Road::Dxf;
    if (suffix == "vkp")
        return Road::Project;
    if (suffix == "png")
        return Road::Png;
    return Road::Picture;
}

QSize cappedSize(const QSize &size)
{
    const int w = size.width(), h = size.height();
    if (w <= 999 && h <= 999)
        return size;
    const double r = double(w) / double(h);
    if (r > 1)
        return QSize(1000, int(1000 / r));
    return QSize(int(r * 1000), 1000);
}

QSizeF cappedSize(const QSizeF &size)
{
    const double w = size.width(), h = size.height();
    if (w <= 999 && h <= 999)
        return size;
    return w > h ? QSizeF(1000, 1000 * h / w) : QSizeF(1000 * w / h, 1000);
}

QSizeF fitCanvas(const QSizeF &size)
{
    const double longer = qMax(size.width(), size.height());
    if (longer <= PictureLimits::kCanvasUnits)
        return size;
    return size * (PictureLimits::kCanvasUnits / longer);
}

QSize fitCanvas(const QSize &size)
{
    const int limit = PictureLimits::kCanvasUnits;
    const int longer = qMax(size.width(), size.height());
    if (longer <= limit)
        return size;
    const double scale = double(limit) / longer;
    return QSize(qMax(1, int(size.width() * scale)), qMax(1, int(size.height() * scale)));
}

Opening prepare(const QString &path)
{
    switch (roadOf(path)) {
    case Road::Svg:
        return openSvg(path);
    case Road::Dxf:
        return openDxf(path);
    case Road::Project:
        return openProject(path);
    case Road::Png:
        return openPicture(Road::Png, path);
    case Road::Picture:
        break;
    }
    return openPicture(Road::Picture, path);
}

Opening prepareAside(const QString &path)
{
    return runAside([path] { return prepare(path); });
}

bool commit(Opening &opening)
{
    const QList<QPair<QString, PreparedItem>> prepared = opening.prepared;
    if (!opening.workingStaged.isEmpty()) {
        const QString file = AppDir::file(WorkFiles::kPicture);
        PictureCache::forget(file);
        QFile::remove(file);
        const bool placed = QFile::rename(opening.workingStaged, file);
        if (!placed)
            QFile::remove(opening.workingStaged);
        opening.workingStaged.clear();
        if (!placed) {
            opening.why = "the working image cannot be written: " + file;
            return false;
        }
        const QSize size = opening.items.isEmpty() ? QSize() : opening.items.first().rect.size().toSize();
        PictureCache::remember(file, opening.working, opening.decoded, opening.shown, size);
        // A grey engraving starts from the dithered picture: made while the user sets up.
        if (EngraveLaser::current().whole().pictureType == EngraveLaser::Dithered)
            DitherAhead::start(file);
    }
    bool moved = true;
    if (!opening.staged.isEmpty()) {
        const QString opened = AppDir::file(WorkFiles::kProjectOpened);
        QDir().mkpath(opened);
        ProjectFiles::removeDirWithContent(opened);
        const QDir from(opening.staged);
        for (const QString &name :
             from.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            moved = QDir().rename(from.filePath(name), opened + "/" + name) && moved;
        discard(opening);
        if (!moved)
            opening.why = "the project cannot be moved into " + opened;
    }
    // The canvas takes what was read as the files stand now.
    for (const auto &item : prepared)
        if (moved)
            PreparedItems::remember(item.first, item.second);
    opening.prepared.clear();
    return moved;
}

void discard(Opening &opening)
{
    if (!opening.workingStaged.isEmpty()) {
        QFile::remove(opening.workingStaged);
        opening.workingStaged.clear();
    }
    opening.prepared.clear();
    if (opening.staged.isEmpty())
        return;
    ProjectFiles::removeDirWithContent(opening.staged);
    QDir().rmdir(opening.staged);
    opening.staged.clear();
}

Addition prepareAdd(const QString &path)
{
    Addition addition;
    if (QFileInfo(path).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
        QSize size;
        Opening notes;
        addition.failure = svgSize(path, &size, &addition.why, &notes, &addition.prepared);
        addition.rect = QRect(QPoint(0, 0), size);
        return addition;
    }
    QImage image;
    addition.failure = loadPicture(path, &image, &addition.why, &addition.notice);
    if (!addition.ok())
        return addition;
    if (image.depth() <= 8) {
        const QString copy = AppDir::file(WorkFiles::kPictureCopy);
        QFile::remove(copy);
        if (!image.convertToFormat(QImage::Format_ARGB32_Premultiplied).save(copy))
            qWarning() << "the 32-bit copy cannot be written:" << copy;
    }
    addition.rect = QRect(QPoint(0, 0), fitCanvas(cappedSize(image.size())));
    const QSize placed = addition.rect.size();
    addition.prepared.shown = placed == image.size() ? image : PictureCache::decodeForCanvas(path, placed);
    addition.prepared.shownFor = placed;
    return addition;
}

Addition prepareAddAside(const QString &path)
{
    return runAside([path] { return prepareAdd(path); });
}

} // namespace OpenRoads
