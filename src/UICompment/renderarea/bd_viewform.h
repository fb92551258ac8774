#pragma once

#include "canvasjob.h"
#include "contentkind.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class FileProcessThread;
class JobView;
class PGraphicsScene;
class QGraphicsItem;
class QAction;
class QMenu;
class QMovie;
class QThread;
class Ui_BD_ViewForm;

// The canvas view page: the scene in an OpenGL view with zoom, drag and select modes, rotation
// of the picture, the busy animation while a job is prepared and the progress of a running job.
// It owns the job-preparation worker and its thread.
class BD_ViewForm : public QWidget
{
    Q_OBJECT
public:
    explicit BD_ViewForm(QWidget *parent = nullptr);
    ~BD_ViewForm() override;

    void setPrintKind(int kind) { printKind = kind; }
    void getCuttingFile();
    void getCarveFile();
    // The union of the item rects relative to the ruler origin; empty on an empty canvas.
    QRectF getBounding();
    void setShow(bool show, unsigned int percent);
    void showProcess(bool show);
    void resetAll();
    void languageUpdate();

    // True from a cut or carve request until its piece list is back; the canvas does not
    // change in that time.
    bool isPreparing() const { return m_pending > 0; }
    // The main window's word whenever its job state changes: while a job runs or is paused the
    // items are locked as they are while a job is prepared.
    // The job the canvas stays locked for while it is busy (the idle view until set).
    void setJobView(const JobView *job);
    bool isLocked() const;

    PGraphicsScene *scene() const { return m_pScene; }
    FileProcessThread *worker() const { return m_worker; }
    ContentKind content() const { return m_contentKind; }
    int contentKind() const { return int(m_contentKind); }
    QString currentFile() const { return m_currentFile; }
    double zoomFactor() const { return m_zoom; }

    // 0 cut, 1 engrave.
    int printKind = 0;

public slots:
    void slotRect(QRect rect);
    void slotRectF(QRectF rect);
    void slotOpen(QString file);
    void slotMAddFont(QString file);
    void slotRoat90();
    void slotRoat180();
    void slotRoat270();
    // Copies every item's file into the project's staging folder and writes its group; false
    // when a copy or a group could not be written.
    bool slotSaveAs(QString);
    void slotCombinePrint(QStringList list);
    void slotSetHW(QPointF m);
    void slotShowPos(QRectF rect);
    void uintUpdate();
    void slotLoadImageType(QString imageType);

signals:
    void Sig_CombinePrint(QStringList);
    // From the job preparation worker: a piece that was refused, and why.
    void Sig_PieceRefused(QString piece, QString reason);
    void Sig_Carv(CanvasJob);
    void Sig_Cut(CanvasJob);
    void Sig_ShowPos(QRectF);
    void Sig_LoadImageType(QString);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void slotSelect();
    void slotDrag();
    void on_btnReset_clicked();
    void on_btnZoomOut_clicked();
    void on_btnZoomIn_clicked();

private:
    bool refused(const char *change) const;
    // Locks or frees the scene as isLocked says; a unit change that waited follows once free.
    void updateLock();
    void requestJob(bool cut);
    void rotate(int angle);
    void zoomTo(double factor);

    Ui_BD_ViewForm *m_ui;
    QMenu *m_contextMenu;
    QMenu *m_rotateMenu;
    QAction *m_dragAction;
    QAction *m_selectAction;
    QAction *m_roate90;
    QAction *m_roate180;
    QAction *m_roate270;
    QString m_currentFile;
    ContentKind m_contentKind = ContentKind::Nothing;
    double m_zoom = 1.0;
    PGraphicsScene *m_pScene;
    QThread *m_workerThread;
    FileProcessThread *m_worker;
    QMovie *m_movie;
    int m_pending = 0;
    const JobView *m_job;
    bool m_unitWaiting = false;
    // The item under the pointer while the canvas menu is open (none: the menu was opened beside
    // every item).
    QGraphicsItem *m_menuTarget = nullptr;
};
