#include "bitmap2gcode.h"

#include "ditherahead.h"
#include "rasterpiece.h"

#include "Common/appdir.h"
#include "Common/engravelaser.h"
#include "Common/failurereport.h"
#include "Common/image32.h"
#include "Common/picturecache.h"
#include "Common/picturelimits.h"
#include "Common/piecefile.h"
#include "Common/sceneunits.h"
#include "Common/threadpriority.h"
#include "Common/workfiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPainter>
#include <QRectF>

#include <climits>

namespace {

// A size of the item in whole pixels; anything below one pixel (or not a number) gives 0.
int pixels(double size)
{
    return size >= 1.0 && size < double(INT_MAX) ? int(size) : 0;
}

// A debug copy of a converted picture; nothing reads it back. Written whole or not at all.
void saveCopy(const QImage &picture, const QString &path)
{
    PieceFile file(path);
    if (!file.open() || !picture.save(file.device(), "PNG", 100) || !file.commit())
        qWarning() << "the converted picture cannot be written:" << path;
}

} // namespace

Bitmap2Gcode::Bitmap2Gcode(QWidget *parent) : QWidget(parent)
{
}

Bitmap2Gcode::~Bitmap2Gcode()
{
    waitForCopy();
}

void Bitmap2Gcode::waitForCopy()
{
    if (m_copyWritten.valid())
        m_copyWritten.get();
}

void Bitmap2Gcode::LoadImageW(QString picture)
{
    // Sized from its header first: a small file can claim a picture far too large to decode.
    // An unreadable file is a null picture; one too large is refused. The working image that
    // an opening just wrote comes decoded.
    m_loadRefusal.clear();
    m_picture = PictureCache::decoded(picture);
    if (m_picture.isNull())
        m_picture = PictureLimits::loadCapped(picture, &m_loadRefusal);
    if (!m_loadRefusal.isEmpty())
        qWarning().noquote() << "picture refused:" << m_loadRefusal;
    // Transparent parts show the white canvas, so they engrave as white, not as the
    // colour (often black) stored under them.
    m_picture = Image32::onWhite(m_picture);
}

void Bitmap2Gcode::LoadImageW(QString picture, int grayscale)
{
    LoadImageW(picture);
    m_grayscale = grayscale;
}

void Bitmap2Gcode::ExportGcode(QPointF position, QPointF size, QString savepath)
{
    m_position = position;
    m_size = size;
    m_refusal = m_loadRefusal;
    QString why;
    if (m_refusal.isEmpty() && !PictureLimits::onCanvas(QRectF(position, QSizeF(size.x(), size.y())), &why))
        m_refusal = why;
    if (!m_refusal.isEmpty()) {
        qWarning().noquote() << "no piece" << savepath << "written:" << m_refusal;
        return;
    }
    const int carveType = EngraveLaser::current().whole().pictureType;
    // (the picture is shared, not copied: nothing below changes it)
    if (carveType == EngraveLaser::Plain)
        ExportGrayPix(m_picture, savepath);
    else if (carveType == EngraveLaser::Dithered)
        ExportGrayPix(dithered(m_picture, true), savepath);
}

void Bitmap2Gcode::ExportGrayPix(QImage src, QString savefile)
{
    PieceFile file(savefile);
    if (!file.open()) {
        m_refusal = QString("%1 cannot be written: %2").arg(savefile, file.errorString());
        qWarning().noquote() << "no piece" << savefile << "written:" << m_refusal;
        // Runs on the job preparation thread: the windows tell it on theirs.
        FailureReport::tell(FailureReport::Weight::Error, tr("提示"), tr("无法创建文件"));
        return;
    }
    const int width = pixels(m_size.x());
    const int height = pixels(m_size.y());
    const QImage scaled = src.isNull() || width == 0 || height == 0
                              ? QImage()
                              : src.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    RasterPiece::Params params;
    // Scene units are 0.1 mm, whatever unit the rulers show.
    params.origin = SceneUnits::toMillimetres(m_position);
    const EngraveLaser::Whole laser = EngraveLaser::current().whole();
    params.dwell = laser.powerTime;
    params.rowStep = laser.rowStep;
    params.columnStep = laser.columnStep;
    params.power = laser.power;
    bool complete = false;
    m_laserOn = RasterPiece::write(scaled, params, file.device(), &complete);
    qDebug() << "export finish!!";
    // A piece cut short can end with the laser on: leave none rather than that one.
    QString why;
    if (!complete) {
        why = "the disk took only part of it";
        file.discard();
    } else if (!file.commit()) {
        why = file.errorString();
    }
    if (!why.isEmpty()) {
        m_refusal = QString("%1 cannot be written: %2").arg(savefile, why);
        qWarning().noquote() << "no piece" << savefile << "written:" << m_refusal;
    }
}

QImage Bitmap2Gcode::GrayScalePicture(QImage src, int grayscale)
{
    Q_UNUSED(grayscale)
    return dithered(src, false);
}

QImage Bitmap2Gcode::dithered(const QImage &src, bool inBackground)
{
    qDebug() << QString("format = %1").arg(int(src.format()));
    QImage result = DitherAhead::take(src);
    if (result.isNull())
        result = RasterPiece::dither(src);
    const QString path = AppDir::file(WorkFiles::kDithered);
    if (!inBackground) {
        waitForCopy();
        saveCopy(result, path);
        return result;
    }
    // The copy of a large photo takes longer to write than the piece: the job does not wait for
    // it. Copies are written one after the other, the newest last, at a low priority.
    m_copyWritten =
        std::async(std::launch::async, [earlier = std::move(m_copyWritten), result, path]() mutable {
            lowerThreadPriority();
            if (earlier.valid())
                earlier.get();
            saveCopy(result, path);
        });
    return result;
}

QImage Bitmap2Gcode::Image2Halftone(QImage src)
{
    const QImage result = RasterPiece::halftone(src);
    saveCopy(result, AppDir::file("hi.png"));
    return result;
}
