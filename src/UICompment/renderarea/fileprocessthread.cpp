#include "fileprocessthread.h"

#include "FileProcessor/bitmap2gcode/bitmap2gcode.h"
#include "FileProcessor/bitmap2svg/bitmap2svg.h"
#include "FileProcessor/gcoder/gmodel.h"
#include "FileProcessor/svg2gcode/svg2gcodep.h"

#include "Common/appdir.h"
#include "Common/workfiles.h"

#include <QDebug>
#include <QFile>
#include <QLoggingCategory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Lines per item prepared: off unless asked for ("pellion.cut.items.debug=true").
Q_LOGGING_CATEGORY(lcItems, "pellion.cut.items", QtInfoMsg)

namespace {
// What the preparation freed goes back to the system: the heap keeps large freed stretches
// otherwise, hundreds of MB after a traced photo.
void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void logItem(const char *list, const CanvasJobItem &item, int count)
{
    qCDebug(lcItems) << list << "filename:" << item.file;
    qCDebug(lcItems) << list << ".size():" << count;
    qCDebug(lcItems) << "m.width():" << item.rect.width() << "m.height():" << item.rect.height()
                     << "m.x():" << item.rect.x() << "m.y():" << item.rect.y() << "f.x():" << item.pos.x()
                     << "f.y():" << item.pos.y();
}
} // namespace

FileProcessThread::FileProcessThread(QObject *parent)
    : QObject(parent), m_bitmap2Svg(new Bitmap2Svg(nullptr)), m_bitmap2Gcode(new Bitmap2Gcode(nullptr)),
      m_svg2Gcode(new Svg2GcodeP(nullptr)), m_gModel(new GModel())
{
}

FileProcessThread::~FileProcessThread()
{
    delete m_gModel;
    delete m_svg2Gcode;
    delete m_bitmap2Gcode;
    delete m_bitmap2Svg;
}

void FileProcessThread::cutDrawing(const QString &svgFile, const QString &pathGcode,
                                   const CanvasJobItem &item, const QString &piece)
{
    // A piece left from an earlier preparation must not stand in for one that fails now.
    QFile::remove(piece);
    // curves as fine as the item's size needs
    m_svg2Gcode->SetCutSize(item.size());
    m_svg2Gcode->SvgToGcode(svgFile, pathGcode);
    m_gModel->filterGcode(pathGcode, item.position(), item.size(), piece);
}

void FileProcessThread::reportRefusal(const QString &piece, std::initializer_list<QString> reasons)
{
    for (const QString &reason : reasons)
        if (!reason.isEmpty()) {
            qWarning().noquote() << "piece" << piece << "refused:" << reason;
            emit Sig_PieceRefused(piece, reason);
            return;
        }
}

void FileProcessThread::slotCuttingFile(CanvasJob job)
{
    QFile::remove(AppDir::file(WorkFiles::kJob));
    QStringList fileList;
    for (int i = 0; i < job.svgItems.size(); ++i) {
        const CanvasJobItem &item = job.svgItems[i];
        const QString gcode = tr(WorkFiles::kDrawingPath).arg(i);
        const QString piece = tr(WorkFiles::kDrawingPiece).arg(i);
        qCDebug(lcItems) << gcode;
        logItem("m_svgItems", item, job.svgItems.size());
        fileList << piece;
        m_svg2Gcode->SetCloseLine(false);
        m_svg2Gcode->SetTracedOutlines(false);
        m_gModel->SetCornerMarks(false);
        cutDrawing(item.file, gcode, item, piece);
        reportRefusal(piece, {m_svg2Gcode->refusal(), m_gModel->refusal()});
        QFile::remove(gcode);
    }
    for (int i = 0; i < job.picItems.size(); ++i) {
        const CanvasJobItem &item = job.picItems[i];
        const QString gcode = tr(WorkFiles::kPicturePath).arg(i);
        const QString piece = tr(WorkFiles::kPicturePiece).arg(i);
        qCDebug(lcItems) << gcode;
        logItem("m_picItems", item, job.picItems.size());
        m_bitmap2Svg->SetBintmap(item.file);
        m_bitmap2Svg->OutPutSvg(WorkFiles::kTraced);
        // Traced outlines are open polygons that stop one stretch short of their start, so
        // every picture's outline is closed, opened or added.
        m_svg2Gcode->SetCloseLine(true);
        m_svg2Gcode->SetTracedOutlines(true);
        // The tracer's corner marks set the extent and are not burnt.
        m_gModel->SetCornerMarks(true);
        if (!m_bitmap2Svg->refusal().isEmpty()) {
            QFile::remove(piece);
            reportRefusal(piece, {m_bitmap2Svg->refusal()});
        } else if (!m_bitmap2Svg->hasOutline()) {
            // Its cut would only move the head about.
            QFile::remove(piece);
            reportRefusal(piece, {tr("%1 holds no outline to cut").arg(item.file)});
        } else {
            cutDrawing(WorkFiles::kTraced, gcode, item, piece);
            reportRefusal(piece, {m_svg2Gcode->refusal(), m_gModel->refusal()});
        }
        fileList << piece;
        QFile::remove(gcode);
        QFile::remove(WorkFiles::kTraced);
    }
    emit Sig_CombinePrint(fileList);
    returnFreedMemory();
}

void FileProcessThread::slotCarveFile(CanvasJob job)
{
    QFile::remove(AppDir::file(WorkFiles::kJob));
    QStringList fileList;
    for (int i = 0; i < job.picItems.size(); ++i) {
        const CanvasJobItem &item = job.picItems[i];
        const QString gcode = tr(WorkFiles::kPicturePath).arg(i);
        const QString piece = tr(WorkFiles::kPicturePiece).arg(i);
        qCDebug(lcItems) << "slotCarveFile filename:" << item.file;
        QFile::remove(piece);
        m_bitmap2Gcode->LoadImageW(item.file);
        m_bitmap2Gcode->ExportGcode(item.position(), item.size(), piece);
        reportRefusal(piece, {m_bitmap2Gcode->refusal()});
        QFile::remove(gcode);
        fileList << piece;
    }
    emit Sig_CombinePrint(fileList);
    returnFreedMemory();
}
