/*
 * Hosts the canvas: a PGraphicsScene in a graphics view, a context menu with rotation and drag or
 * select modes, zoom buttons and a progress strip. Placement, open, add, rotate, resize, clear and
 * unit changes each pass through refused(), which turns them away while the canvas is locked. The
 * lock holds while a requested cut or carve list is pending on the worker thread (m_pending) or
 * the JobView reports busy. requestJob counts a request up and sends a copy of the scene's job to
 * FileProcessThread; slotCombinePrint counts it down and relays the finished list. m_contentKind
 * keeps an SVG drawing apart from pictures.
 */
#include "bd_viewform.h"
#include "ui_bd_viewform.h"

#include "fileprocessthread.h"
#include "msvgitem.h"
#include "pgraphicsscene.h"
#include "pixmapitem.h"

#include "Common/appdir.h"
#include "Common/handedfiles.h"
#include "Common/messagebox.h"
#include "Common/picturelimits.h"
#include "Common/sceneunits.h"
#include "Common/settings.h"
#include "Common/translation.h"
#include "Common/workfiles.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/projectformat.h"
#include "UICompment/shownmovie.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QMenu>
#include <QMovie>
#include <QThread>
#include <QTransform>

#include <algorithm>

// One line per progress shown: off unless asked for ("pellion.progress.bar.debug=true").
Q_LOGGING_CATEGORY(lcProgressBar, "pellion.progress.bar", QtInfoMsg)

namespace {
// Shared by the context menu and its rotate submenu.
const char *const kMenuStyle =
    "QMenu{font: 10pt \"微软雅黑\"; color: white; background-color: rgb(97, 96, 101);}"
    "QMenu::item{padding-left: 20px; height: 32px; width: 230px;"
    " background-color: transparent;}"
    "QMenu::item:selected{background-color: rgb(117, 116, 121);}";

} // namespace

// m_job starts as the idle view, so isLocked can ask it before setJobView is called.
BD_ViewForm::BD_ViewForm(QWidget *parent) : QWidget(parent), m_ui(new Ui_BD_ViewForm), m_job(JobView::idle())
{
    // Registered so CanvasJob can travel through the queued, string-based connections to the
    // worker thread below.
    qRegisterMetaType<CanvasJob>("CanvasJob");
    m_ui->setupUi(this);

    m_contextMenu = new QMenu(this);
    m_rotateMenu = new QMenu(tr("旋转"), m_contextMenu);
    m_dragAction = new QAction(tr("拖拽"), this);
    m_selectAction = new QAction(tr("选择"), this);
    m_roate90 = new QAction(tr("90"), this);
    m_roate180 = new QAction(tr("180"), this);
    m_roate270 = new QAction(tr("270"), this);
    QActionGroup *modes = new QActionGroup(this);
    modes->setExclusive(true);
    m_dragAction->setCheckable(true);
    m_selectAction->setCheckable(true);
    modes->addAction(m_dragAction);
    modes->addAction(m_selectAction);
    // Within the exclusive group only one mode is checked; select starts checked.
    m_selectAction->setChecked(true);

    m_workerThread = new QThread();
    // The worker has no parent so it can move to its own thread; the destructor quits and waits
    // for that thread before deleting both.
    m_worker = new FileProcessThread(nullptr);
    m_worker->moveToThread(m_workerThread);
    m_workerThread->start(QThread::InheritPriority);

    connect(m_dragAction, SIGNAL(triggered()), this, SLOT(slotDrag()));
    connect(m_selectAction, SIGNAL(triggered()), this, SLOT(slotSelect()));
    connect(m_roate90, SIGNAL(triggered()), this, SLOT(slotRoat90()));
    connect(m_roate180, SIGNAL(triggered()), this, SLOT(slotRoat180()));
    connect(m_roate270, SIGNAL(triggered()), this, SLOT(slotRoat270()));
    // Across threads these connections are queued: the worker gets the job copy later, and its
    // result comes back through Sig_CombinePrint.
    connect(this, SIGNAL(Sig_Carv(CanvasJob)), m_worker, SLOT(slotCarveFile(CanvasJob)));
    connect(this, SIGNAL(Sig_Cut(CanvasJob)), m_worker, SLOT(slotCuttingFile(CanvasJob)));
    connect(m_worker, SIGNAL(Sig_CombinePrint(QStringList)), this, SLOT(slotCombinePrint(QStringList)));
    connect(m_worker, SIGNAL(Sig_PieceRefused(QString, QString)), this,
            SIGNAL(Sig_PieceRefused(QString, QString)));

    // The scene has no parent; the destructor detaches it from the view before deleting it.
    m_pScene = new PGraphicsScene(nullptr);
    m_ui->graphicsView->useOpenGLViewportWhenShown();
    m_ui->graphicsView->setScene(m_pScene);
    // The canvas is shown from its rulers on, also when it is smaller than the view.
    m_ui->graphicsView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ui->frameStatus->hide();

    connect(m_pScene, SIGNAL(Sig_ShowPos(QRectF)), this, SLOT(slotShowPos(QRectF)));

    m_movie = new QMovie(":/Source/gif/wait2.gif", QByteArray(), this);
    m_ui->labelMovie->hide();
    // It plays while the page shows it, during a job's preparation.
    new ShownMovie(m_movie, m_ui->labelMovie);

    m_contextMenu->setStyleSheet(kMenuStyle);
    m_rotateMenu->setStyleSheet(kMenuStyle);
    m_ui->graphicsView->setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));

    // Relayed to the scene, which is where slotLoadImageType's own emit ends up.
    connect(this, SIGNAL(Sig_LoadImageType(QString)), m_pScene, SLOT(slotLoadImageType(QString)));
}

BD_ViewForm::~BD_ViewForm()
{
    m_workerThread->quit();
    m_workerThread->wait();
    delete m_worker;
    delete m_workerThread;
    m_ui->graphicsView->setScene(nullptr);
    delete m_pScene;
    delete m_ui;
}

bool BD_ViewForm::refused(const char *change) const
{
    // True, with the change's name logged, only while locked; each changing slot returns at once
    // on true.
    if (!isLocked())
        return false;
    qWarning() << "canvas busy, refused:" << change;
    return true;
}

void BD_ViewForm::slotRect(QRect rect)
{
    // Turned into a floating rect so both entries meet the same refusal check.
    slotRectF(QRectF(rect.x(), rect.y(), rect.width(), rect.height()));
}

void BD_ViewForm::slotRectF(QRectF rect)
{
    if (refused("placement"))
        return;
    m_pScene->setRect(rect);
}

void BD_ViewForm::slotOpen(QString file)
{
    if (refused("open"))
        return;
    // The current file is recorded even when content is already there; a second open onto a filled
    // canvas loads nothing.
    m_currentFile = file;
    if (m_contentKind != ContentKind::Nothing)
        return;
    // Chosen by suffix alone, case-insensitive: "a.SVG" counts as Svg, any other suffix as
    // Pictures.
    m_contentKind = QFileInfo(file).suffix().compare("svg", Qt::CaseInsensitive) == 0 ? ContentKind::Svg
                                                                                      : ContentKind::Pictures;
    m_pScene->loadImage(file, false);
}

void BD_ViewForm::slotMAddFont(QString file)
{
    if (refused("add")) {
        // Both refusals pass the file to HandedFiles::drop, since it will not be loaded.
        HandedFiles::drop(file);
        return;
    }
    m_currentFile = file;
    if (m_contentKind == ContentKind::Svg) {
        HandedFiles::drop(file);
        return;
    }
    // True marks an addition beside existing content; slotOpen passes false.
    m_pScene->loadImage(file, true);
    m_contentKind = ContentKind::Pictures;
}

void BD_ViewForm::slotRoat90()
{
    rotate(90);
}

void BD_ViewForm::slotRoat180()
{
    rotate(180);
}

void BD_ViewForm::slotRoat270()
{
    rotate(270);
}

void BD_ViewForm::rotate(int angle)
{
    // Only a canvas holding pictures turns; an SVG drawing or an empty canvas is left alone.
    if (refused("rotate") || m_contentKind != ContentKind::Pictures || m_pScene->picItems().isEmpty())
        return;
    // The picture the menu was opened on turns; from elsewhere the selected pictures, or the last
    // one when none is selected. Each keeps its kind, its place among the items and the top-left
    // corner of its rect, and every other item stays.
    QList<PixmapItem *> turning;
    if (m_menuTarget) {
        // Compared, never followed: the item may have left the canvas while the menu was open.
        for (PixmapItem *item : m_pScene->picItems())
            if (static_cast<QGraphicsItem *>(item) == m_menuTarget)
                turning << item;
        if (turning.isEmpty())
            return;
    } else {
        for (PixmapItem *item : m_pScene->picItems())
            if (item->isSelected())
                turning << item;
        if (turning.isEmpty())
            turning << m_pScene->picItems().last();
    }
    for (PixmapItem *item : qAsConst(turning)) {
        // The index pairs the item with its path; value() gives an empty path when the index is
        // -1.
        const int index = m_pScene->picItems().indexOf(item);
        const QString file = m_pScene->picPaths().value(index);
        const QRectF r = item->itemRect();
        const QPointF corner = SceneUnits::fromOrigin(item->pos() + r.topLeft());
        // For 90 and 270 width and height swap: a 40×20 picture at corner (10,5) gets scope (10,5)
        // 20×40, while 180 keeps 40×20.
        const QRectF scope =
            angle == 180 ? QRectF(corner, r.size()) : QRectF(corner, QSizeF(r.height(), r.width()));
        if (angle == 90)
            qDebug() << "fScope: " << scope;

        // The turned image goes to a work file named from the angle; the source file is only read.
        const QString copy = AppDir::file(QString(WorkFiles::kRotated).arg(angle));
        const QImage image = PictureLimits::load(file);
        QTransform turn;
        turn.rotate(angle);
        if (image.isNull() || !image.transformed(turn, Qt::FastTransformation).save(copy)) {
            // The item stays as it is: no copy left from an earlier turn stands in for it.
            qWarning() << "rotation refused, the picture cannot be read or turned:" << file;
            MessageBox::information(this, tr("提示"), tr("文件无法打开！"));
            continue;
        }
        m_currentFile = copy;
        // The item at the same index is swapped for the copy, placed in scope.
        m_pScene->replacePicture(index, copy, scope);
    }
}

void BD_ViewForm::resetAll()
{
    if (refused("clear"))
        return;
    m_contentKind = ContentKind::Nothing;
    m_pScene->removeContent();
    m_ui->graphicsView->update();
    m_pScene->update();
    repaint();
}

QRectF BD_ViewForm::getBounding()
{
    // Works on a copy of the scene's job, SVG and picture items together; an empty canvas gives a
    // null QRectF.
    const CanvasJob job = m_pScene->jobCopy();
    QVector<CanvasJobItem> all = job.svgItems;
    all += job.picItems;
    if (all.isEmpty()) {
        qDebug() << "getBounding empty canvas";
        return QRectF();
    }
    // Starting from the first rect, not zeros, keeps the origin out; e.g. (10,10,20,20) and
    // (40,5,10,10) give (10,5,40,25).
    QRectF first = all.first().placed();
    double left = first.left(), top = first.top(), right = first.right(), bottom = first.bottom();
    for (const CanvasJobItem &item : qAsConst(all)) {
        const QRectF r = item.placed();
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    qDebug() << "toplx" << left << "toply" << top << "bottx" << right << "botty" << bottom;
    return QRectF(left, top, right - left, bottom - top);
}

void BD_ViewForm::uintUpdate()
{
    qDebug() << "uintUpdate";
    // The rulers follow the stored unit once the piece list is back.
    m_unitWaiting = refused("unit change");
    if (m_unitWaiting)
        return;
    // The items stay as they are; only the rulers follow the new unit.
    m_pScene->drawAxis();
    m_pScene->update();
    m_ui->graphicsView->showOrigin();
}

void BD_ViewForm::on_btnReset_clicked()
{
    zoomTo(1.0);
}

void BD_ViewForm::on_btnZoomOut_clicked()
{
    // The scale rises by 0.1 here, with no upper bound.
    zoomTo(m_zoom + 0.1);
}

void BD_ViewForm::on_btnZoomIn_clicked()
{
    // The scale falls by 0.1 but never below 0.1; e.g. 0.15 goes to 0.1.
    zoomTo(std::max(m_zoom - 0.1, 0.1));
}

void BD_ViewForm::zoomTo(double factor)
{
    m_zoom = factor;
    // The transform is replaced, not multiplied, so the factor is absolute and reset gives exactly
    // 1.0.
    m_ui->graphicsView->setTransform(QTransform::fromScale(m_zoom, m_zoom));
    // Zoomed from the rulers' corner: they stay in view.
    m_ui->graphicsView->showOrigin();
}

void BD_ViewForm::getCuttingFile()
{
    requestJob(true);
}

void BD_ViewForm::getCarveFile()
{
    requestJob(false);
}

void BD_ViewForm::requestJob(bool cut)
{
    // The worker gets a copy of the canvas; the canvas stays locked until the list is back.
    ++m_pending;
    m_pScene->setLocked(true);
    const CanvasJob job = m_pScene->jobCopy();
    if (cut)
        emit Sig_Cut(job);
    else
        emit Sig_Carv(job);
    m_ui->labelMovie->show();
}

void BD_ViewForm::setJobView(const JobView *job)
{
    m_job = JobView::orIdle(job);
    // updateLock runs now and again on each Sig_Changed, so the scene's lock follows the job.
    connect(m_job, &JobView::Sig_Changed, this, &BD_ViewForm::updateLock);
    updateLock();
}

bool BD_ViewForm::isLocked() const
{
    return m_pending > 0 || m_job->busy();
}

void BD_ViewForm::updateLock()
{
    m_pScene->setLocked(isLocked());
    // A unit change refused while locked is replayed once the lock lifts.
    if (!isLocked() && m_unitWaiting)
        uintUpdate();
}

void BD_ViewForm::slotCombinePrint(QStringList list)
{
    // The count never goes below zero; only the reply that empties it recomputes the lock, since
    // the JobView may still be busy.
    if (m_pending > 0 && --m_pending == 0)
        updateLock();
    m_ui->labelMovie->hide();
    emit Sig_CombinePrint(list);
}

void BD_ViewForm::setShow(bool show, unsigned int percent)
{
    if (!show) {
        // Hiding still stores the percent in the bar.
        m_ui->progressBar->setValue(int(percent));
        m_ui->frameStatus->hide();
        return;
    }
    m_ui->frameStatus->show();
    m_ui->progressBar->setValue(int(percent));
    // Printed only when the lcProgressBar category is enabled for debug.
    qCDebug(lcProgressBar) << tr("current persent %1").arg(percent);
}

void BD_ViewForm::showProcess(bool show)
{
    // The process label takes the bar's place in the same status frame.
    if (show) {
        m_ui->frameStatus->show();
        m_ui->progressBar->hide();
        m_ui->labelProcess->show();
        m_ui->labelProcess->repaint();
    } else {
        m_ui->frameStatus->hide();
        m_ui->progressBar->hide();
        m_ui->labelProcess->hide();
    }
}

void BD_ViewForm::slotSetHW(QPointF m)
{
    if (refused("resize"))
        return;
    m_pScene->setHW(m);
}

void BD_ViewForm::slotShowPos(QRectF rect)
{
    emit Sig_ShowPos(rect);
}

void BD_ViewForm::slotLoadImageType(QString imageType)
{
    emit Sig_LoadImageType(imageType);
}

void BD_ViewForm::slotSelect()
{
    m_ui->graphicsView->setDragMode(QGraphicsView::RubberBandDrag);
}

void BD_ViewForm::slotDrag()
{
    m_ui->graphicsView->setDragMode(QGraphicsView::ScrollHandDrag);
}

void BD_ViewForm::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is rebuilt on each open.
    m_contextMenu->clear();
    m_rotateMenu->addAction(m_roate90);
    m_rotateMenu->addAction(m_roate180);
    m_rotateMenu->addAction(m_roate270);
    m_contextMenu->addMenu(m_rotateMenu);
    m_contextMenu->addAction(m_dragAction);
    m_contextMenu->addAction(m_selectAction);
    // The menu acts on the item under the pointer.
    const QPoint inView = m_ui->graphicsView->viewport()->mapFrom(this, event->pos());
    // A pointer outside the viewport leaves no target, so rotation falls back to the selected
    // pictures.
    m_menuTarget = m_ui->graphicsView->viewport()->rect().contains(inView)
                       ? m_pScene->contentAt(m_ui->graphicsView->mapToScene(inView))
                       : nullptr;
    m_contextMenu->exec(event->globalPos());
    // Cleared after exec returns, so only actions triggered from this menu use the target.
    m_menuTarget = nullptr;
    event->accept();
}

void BD_ViewForm::languageUpdate()
{
    m_ui->retranslateUi(this);
    const QString language = Translation::stored();
    m_pScene->drawAxis();
    m_pScene->update();
    // Any stored language other than English gets the Chinese texts.
    const bool zh = language != QLatin1String(Settings::Value::kEnglish);
    m_rotateMenu->setTitle(zh ? QStringLiteral("旋转") : QStringLiteral("Roate"));
    m_dragAction->setText(zh ? QStringLiteral("拖拽") : QStringLiteral("Drag"));
    m_selectAction->setText(zh ? QStringLiteral("选择") : QStringLiteral("Select"));
}

bool BD_ViewForm::slotSaveAs(QString)
{
    const QString folder = AppDir::file(WorkFiles::kProjectStaging);
    // The items are written even when the folder cannot be made, and the result is then false; the
    // passed name is not used.
    const bool made = QDir().mkpath(folder);
    return ProjectFormat::writeItems(folder, m_pScene->jobCopy()) && made;
}
