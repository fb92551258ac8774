/*
 * PGraphicsScene is the canvas. It holds ruler items drawn for the unit setting, a hidden size
 * tag, and picture and drawing items whose files sit in parallel lists: m_picItems matches
 * m_picPaths and m_svgItems matches m_svgPaths by index. loadImage places a new item at the rect
 * last given to setRect and copies the files the scene must own into the application folder;
 * releaseOwnCopies deletes copies that no item names any more. jobCopy snapshots the items for the
 * worker thread, setHW resizes the item the size editor was last opened for, and a lock flag
 * swallows mouse input.
 */
#include "pgraphicsscene.h"

#include "msvgitem.h"
#include "pixmapitem.h"
#include "prepareditem.h"

#include "Common/appdir.h"
#include "Common/gnum.h"
#include "Common/handedfiles.h"
#include "Common/picturecache.h"
#include "Common/settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgRenderer>

#include "Common/sceneunits.h"
#include <atomic>

namespace {
constexpr double kOrigin = SceneUnits::kOrigin;
constexpr double kRulerEnd = SceneUnits::kCanvasExtent;
const QLatin1String kInch(Settings::Value::kInch);
const QLatin1String kMillimetre(Settings::Value::kMillimetre);

// Numbers the copies that added pictures get, across every scene of the process.
std::atomic<int> copySerial{0};
} // namespace

PGraphicsScene::PGraphicsScene(QObject *parent) : QGraphicsScene(parent)
{
    drawAxis();
    m_posTag = new QGraphicsTextItem();
    m_posTag->hide();
    // The tag is a scene item kept out of m_axisItems, and removeAllItems skips it, so it survives
    // every clear.
    addItem(m_posTag);
    // The canvas lives as long as the process: its files go when the application ends.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { releaseOwnCopies(true); });
}

PGraphicsScene::~PGraphicsScene()
{
    // With everything true, every owned copy is deleted, even those still shown.
    releaseOwnCopies(true);
}

void PGraphicsScene::drawAxis()
{
    // The old ruler items are deleted first, so a redraw after a unit change does not stack two
    // sets of rulers.
    for (QGraphicsItem *item : qAsConst(m_axisItems)) {
        removeItem(item);
        delete item;
    }
    m_axisItems.clear();

    const QString unit = Settings::read(Settings::Declared::kUnit);
    // The unit recorded here lets removeContent redraw only when the setting has changed.
    m_axisUnit = unit;
    // A tick every millimetre, or every tenth of an inch.
    double step = SceneUnits::kPerMillimetre;
    if (unit == kInch) {
        QGraphicsTextItem *text = addText("-(in)");
        text->setPos(5, 5);
        m_axisItems << text;
        qDebug() << "drawAxis inch";
        // With a tick every tenth of an inch and every fifth tick labelled n/10, the labels read
        // 0, 0.5, 1 and so on; in millimetres they read 0, 5, 10.
        step = SceneUnits::kPerInch / 10;
    } else if (unit == kMillimetre) {
        QGraphicsTextItem *text = addText("-(mm)");
        text->setPos(5, 5);
        m_axisItems << text;
        qDebug() << "drawAxis mm";
    }
    // With neither unit set, the step stays at one millimetre and the ticks get no labels.
    drawRuler(true, step, unit);
    drawRuler(false, step, unit);
    m_axisItems << addEllipse(25, 25, 10, 10, QPen(), QBrush(Qt::red));
}

void PGraphicsScene::drawRuler(bool horizontal, double step, const QString &unit)
{
    // Points along the ruler (a) and across it (b), in scene coordinates.
    auto at = [horizontal](double a, double b) { return horizontal ? QPointF(a, b) : QPointF(b, a); };
    // One screen pixel wide at every zoom: a line of one scene unit fades away below 1 through
    // OpenGL.
    QPen pen(Qt::black, 0);
    pen.setCosmetic(true);
    m_axisItems << addLine(QLineF(at(kOrigin, kOrigin), at(kRulerEnd, kOrigin)), pen);
    for (int n = 0;; ++n) {
        // Each tick is rounded from n*step rather than added to the last one, so rounding error
        // does not build up along the ruler; the loop stops at the first tick at or past the
        // canvas extent.
        const int a = int(kOrigin) + qRound(n * step);
        if (a >= int(kRulerEnd))
            break;
        const bool major = n % 5 == 0;
        // Major ticks end at 20 across the ruler and minor ones at 25.
        m_axisItems << addLine(QLineF(at(a, kOrigin), at(a, major ? 20 : 25)), pen);
        if (!major)
            continue;
        QString label;
        if (unit == kInch)
            label = GNum::g(n / 10.0);
        else if (unit == kMillimetre)
            label = QString::number(n);
        else
            continue;
        QGraphicsTextItem *text = addText(label);
        text->setPos(horizontal ? QPointF(a - 10, -5) : QPointF(-2, a - 12));
        m_axisItems << text;
    }
}

QString PGraphicsScene::ownCopy(const QString &path)
{
    // A file handed over through HandedFiles is used in place, without a copy, but it is still
    // recorded so it gets deleted later.
    if (HandedFiles::take(path)) {
        m_ownCopies << path;
        return path;
    }
    const QFileInfo info(path);
    // A missing file comes back unchanged and unrecorded, so nothing deletes it later.
    if (!info.exists())
        return path;
    // For example, photo.png with serial 7 becomes photo_item7.png; the serial is shared across
    // the process, so two scenes never pick the same name.
    QString name = QString("%1_item%2").arg(info.completeBaseName()).arg(++copySerial);
    if (info.fileName().contains('.'))
        name += "." + info.suffix();
    const QString copy = AppDir::file(name);
    // A stale file with that name is removed first, because QFile::copy does not overwrite.
    QFile::remove(copy);
    // When the copy fails, the original path is used and not recorded, so the user's file is never
    // deleted.
    if (!QFile::copy(path, copy)) {
        qWarning() << "loadImage copy failed" << path;
        return path;
    }
    m_ownCopies << copy;
    return copy;
}

void PGraphicsScene::loadImage(QString path, bool isFont)
{
    // What the opening already read of the file, as the file stands.
    const PreparedItem prepared = PreparedItems::take(path);
    // Any file without an svg suffix, in any letter case, is treated as a picture.
    if (QFileInfo(path).suffix().compare("svg", Qt::CaseInsensitive) != 0) {
        // Every added picture keeps a file of its own: the next text picture or upload
        // overwrites the shared name.
        if (isFont)
            path = ownCopy(path);
        m_picPaths.append(path);
        // Not through the pixmap cache: the working images are rewritten under the same names.
        // A large picture is shown at its item's size; the working image an opening just wrote
        // comes decoded.
        const QSize size(int(m_rect.width()), int(m_rect.height()));
        // The decoded image from the opening is reused only when it was made for exactly this rect
        // size, truncated to whole units.
        QImage shown = prepared.shownFor == size ? prepared.shown : PictureCache::shown(path, size);
        if (shown.isNull())
            shown = PictureCache::decodeForCanvas(path, size);
        const QPixmap pixmap = QPixmap::fromImage(std::move(shown));
        PixmapItem *item = new PixmapItem(nullptr);
        m_picItems.append(item);
        // The newest picture is the one slotLoadImageType later targets.
        m_lastPic = item;
        if (isFont)
            item->isFont = true;
        item->setSourceFile(path);
        connect(item, SIGNAL(Sig_ShowPos(QRectF)), this, SLOT(slotShowPos(QRectF)));
        item->setItemRect(m_rect);
        // The ratio is width over height, with a zero height giving 1.
        item->setRatio(m_rect.height() > 0 ? m_rect.width() / m_rect.height() : 1.0);
        item->setPixmap(pixmap);
        addItem(item);
        connect(item, SIGNAL(Sig_PosTag(QPointF, QString)), this, SLOT(slotPosTag(QPointF, QString)));
        connect(item, SIGNAL(Sig_HidePosTag()), this, SLOT(slotHidePosTag()));
        item->show();
        item->setPos(kOrigin, kOrigin);
        return;
    }
    // The drawing as it was opened: the job and the project read this copy, whatever becomes of
    // the user's file.
    path = ownCopy(path);
    m_svgPaths.append(path);
    mSvgItem *item = new mSvgItem(nullptr);
    if (prepared.isDrawing()) {
        item->setDrawing(prepared.renderer, prepared.region);
    } else {
        // Without a prepared drawing, the renderer and cut region are read from the copy.
        item->setDrawing(PreparedItem::canvasRenderer(path), svg2gcode::cutRegion(path));
    }
    m_svgItems.append(item);
    connect(item, SIGNAL(Sig_ShowPos(QRectF)), this, SLOT(slotShowPos(QRectF)));
    connect(item, SIGNAL(Sig_PosTag(QPointF, QString)), this, SLOT(slotPosTag(QPointF, QString)));
    connect(item, SIGNAL(Sig_HidePosTag()), this, SLOT(slotHidePosTag()));
    addItem(item);
    // The rect is where the cut runs.
    const QRectF rect = item->fitted(m_rect);
    item->setItemRect(rect);
    item->setRatio(rect.height() > 0 ? rect.width() / rect.height() : 1.0);
}

void PGraphicsScene::replacePicture(int index, const QString &file, const QRectF &rect)
{
    PixmapItem *old = m_picItems.value(index);
    if (!old)
        return;
    m_rect = rect;
    // loadImage always appends the new item and path at the end; both are moved back into slot
    // index, so the parallel lists stay aligned and the old item keeps its place.
    loadImage(old->isFont ? file : ownCopy(file), old->isFont);
    PixmapItem *item = m_picItems.takeLast();
    item->imageType = old->imageType;
    m_picItems[index] = item;
    m_picPaths[index] = m_picPaths.takeLast();
    // The size editor follows the replacement instead of pointing at a deleted item.
    if (m_edited == old)
        m_edited = item;
    removeItem(old);
    delete old;
}

void PGraphicsScene::setRect(QRectF rect)
{
    m_rect = rect;
}

QGraphicsItem *PGraphicsScene::editTarget() const
{
    // The item the size editor was opened for, while it is still on the canvas.
    for (mSvgItem *item : m_svgItems)
        if (item == m_edited)
            return item;
    for (PixmapItem *item : m_picItems)
        if (item == m_edited)
            return item;
    // When the edited item is gone, the first drawing is used, then the first picture.
    if (!m_svgItems.isEmpty())
        return m_svgItems.first();
    if (!m_picItems.isEmpty())
        return m_picItems.first();
    return nullptr;
}

void PGraphicsScene::setHW(QPointF m)
{
    QGraphicsItem *target = editTarget();
    // The rect keeps its top-left corner; the height follows the ratio.
    if (mSvgItem *svg = dynamic_cast<mSvgItem *>(target)) {
        // With a ratio of 2 and m of (100, 80), the item becomes 100 by 50, because ResetRect
        // keeps only the width.
        svg->ResetRect(QRectF(svg->itemRect().topLeft(), QSizeF(m.x(), m.y())));
        // The size editor shows the size the item took.
        emit Sig_ShowPos(svg->itemRect());
    } else if (PixmapItem *pic = dynamic_cast<PixmapItem *>(target)) {
        pic->ResetRect(QRectF(pic->itemRect().topLeft(), QSizeF(m.x(), m.y())));
        emit Sig_ShowPos(pic->itemRect());
    }
}

QGraphicsItem *PGraphicsScene::contentAt(const QPointF &point) const
{
    // items(point) lists the topmost item first, and each parent chain is walked so a child counts
    // as its content item; rulers and the tag give null.
    for (QGraphicsItem *item : items(point)) {
        for (QGraphicsItem *top = item; top; top = top->parentItem())
            if (m_picItems.contains(dynamic_cast<PixmapItem *>(top)) ||
                m_svgItems.contains(dynamic_cast<mSvgItem *>(top)))
                return top;
    }
    return nullptr;
}

void PGraphicsScene::removeAllItems()
{
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        // Children go with their parents, so only top-level items are deleted here.
        if (item == m_posTag || item->parentItem())
            continue;
        removeItem(item);
        delete item;
    }
    // The rulers were deleted with everything else, so their list is emptied; removeContent then
    // redraws them.
    m_axisItems.clear();
    forgetContent();
}

void PGraphicsScene::removeContent()
{
    // Only the items' own: the rulers are most of the scene.
    for (PixmapItem *item : qAsConst(m_picItems)) {
        removeItem(item);
        delete item;
    }
    for (mSvgItem *item : qAsConst(m_svgItems)) {
        removeItem(item);
        delete item;
    }
    forgetContent();
    // The rulers are redrawn when removeAllItems left none or the unit setting differs from the
    // one drawn.
    if (m_axisItems.isEmpty() || Settings::read(Settings::Declared::kUnit) != m_axisUnit)
        drawAxis();
}

void PGraphicsScene::forgetContent()
{
    m_posTag->hide();
    m_picItems.clear();
    m_svgItems.clear();
    m_picPaths.clear();
    m_svgPaths.clear();
    m_lastPic = nullptr;
    m_edited = nullptr;
    // The path lists were cleared just before this call, so no copy counts as in use and all of
    // them are deleted.
    releaseOwnCopies();
}

void PGraphicsScene::releaseOwnCopies(bool everything)
{
    QStringList kept;
    for (const QString &copy : qAsConst(m_ownCopies)) {
        // A copy is kept only while some item's path still names it.
        if (!everything && (m_picPaths.contains(copy) || m_svgPaths.contains(copy)))
            kept << copy;
        else
            QFile::remove(copy);
    }
    m_ownCopies = kept;
}

void PGraphicsScene::roateItem(double angle)
{
    if (!m_svgItems.isEmpty()) {
        mSvgItem *item = m_svgItems.first();
        const QRectF r = item->itemRect();
        // Only the first drawing turns, or the first picture when there is no drawing. It turns to
        // the absolute angle about the centre of its rect, truncated to whole units.
        item->setTransformOriginPoint(int(r.x() + r.width() / 2), int(r.y() + r.height() / 2));
        item->setRotation(angle);
    } else if (!m_picItems.isEmpty()) {
        PixmapItem *item = m_picItems.first();
        const QRectF r = item->itemRect();
        item->setTransformOriginPoint(int(r.x() + r.width() / 2), int(r.y() + r.height() / 2));
        item->setRotation(angle);
        item->update();
    }
}

CanvasJob PGraphicsScene::jobCopy() const
{
    CanvasJob job;
    for (int i = 0; i < m_svgItems.size(); ++i)
        job.svgItems.append({m_svgPaths.value(i), m_svgItems[i]->itemRect(), m_svgItems[i]->pos(), false});
    for (int i = 0; i < m_picItems.size(); ++i)
        job.picItems.append(
            {m_picPaths.value(i), m_picItems[i]->itemRect(), m_picItems[i]->pos(), m_picItems[i]->isFont});
    return job;
}

void PGraphicsScene::slotPosTag(QPointF pos, QString text)
{
    m_posTag->setPos(pos);
    m_posTag->setPlainText(text);
    m_posTag->show();
    update();
}

void PGraphicsScene::slotHidePosTag()
{
    m_posTag->hide();
}

void PGraphicsScene::slotShowPos(QRectF rect)
{
    // The emitting item is remembered so that setHW resizes that item; on a direct call sender()
    // is null and editTarget falls back to the first item.
    m_edited = sender();
    emit Sig_ShowPos(rect);
}

void PGraphicsScene::slotLoadImageType(QString imageType)
{
    // The newest picture receives the type through the scene's signal.
    if (m_lastPic)
        connect(this, SIGNAL(Sig_LoadImageType(QString)), m_lastPic, SLOT(slotLoadImageType(QString)));
    emit Sig_LoadImageType(imageType);
}

void PGraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // While the canvas is locked, mouse events are accepted and dropped, so no item can be
    // selected, moved or resized.
    if (m_locked) {
        event->accept();
        return;
    }
    QGraphicsScene::mousePressEvent(event);
}

void PGraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void PGraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    QGraphicsScene::mouseReleaseEvent(event);
}

void PGraphicsScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked) {
        event->accept();
        return;
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
}

void PGraphicsScene::drawBackground(QPainter *painter, const QRectF &)
{
    // Nothing is drawn here; the warning fires whenever the painter is not the OpenGL2 engine, as
    // on the raster fallback.
    if (!painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::OpenGL2)
        qWarning()
            << "OpenGLScene: drawBackground needs a QGLWidget to be set as viewport on the graphics view";
}
