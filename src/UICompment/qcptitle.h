#pragma once

#include "UICompment/jobstate.h"
#include "UICompment/openroads.h"

#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class BA_EasyForm;
class BB_EasynForm;
class BC_ExpertForm;
class BD_ViewForm;
class ControlForm;
class FvUpdateConfirmDialog;
class FvUpdateWindow;
class GcodeForm;
class HexLoadForm;
class JobView;
class QrencodeForm;
class PostionForm;
class QActionGroup;
class QHBoxLayout;
class QMenu;
class TextForm;
class Ui_QCPTitle;

// The main window: tool bar, feature menu, the side panels and the canvas view page. It builds
// the tool windows it opens, switches the interface mode, the language and the ruler unit, and
// runs jobs on the machine through the window manager.
//
// The slots are split by concern: construction, menus and modes in qcptitle.cpp; job control,
// progress and the interlock in qcptitle_job.cpp; opening files, adding pictures and the held
// phone uploads in qcptitle_open.cpp; saving projects in qcptitle_project.cpp.
class QCPTitle : public QWidget
{
    Q_OBJECT
public:
    // job: the streamer's job, as every window sees it (an idle view without one).
    explicit QCPTitle(QWidget *parent = nullptr, const JobView *job = nullptr);
    ~QCPTitle() override;

    // Shows the simple panels for "normal", the expert panel for "expert", none otherwise.
    void setMode(QString mode);
    // The language menu's switch ("zh" or "en"): stored, installed and re-applied to every
    // window this one built; the serial-port window follows through Sig_SerialPortTranslate.
    void switchLanguage(const QString &language);
    // The same without storing it: the stored language (or none) at start-up.
    void applyLanguage(const QString &language);

    // The interlock: true, after a notice naming nothing but the refusal, while the streamer is
    // not idle (a job or preview runs, is paused or is prepared) or the canvas prepares pieces.
    // Every change of the canvas, of the head's position or of the link asks it first.
    bool refusedWhileBusy(const char *what);
    bool busy() const;
    // A phone upload that arrives while busy, or while an opened file is still being read, is
    // kept and added when the job or the opening is over; true when it was kept.
    bool holdUpload(const QString &path);
    // A phone upload was refused for want of room on the disk: the user is told here.
    void tellUploadNoRoom();

    // Empties a folder without following links (the project's staging and unpacking folders).
    bool removeDirWithContent(const QString &folder);

    BD_ViewForm *viewForm() const { return m_view; }
    int jobStateValue() const { return jobState.value(); }
    // No job or preview on the streamer, as it last reported.
    bool streamerIdle() const { return jobState.streamerIdle(); }

    bool fileLoaded = false;
    bool serialConnected = false;
    bool rasterOk = false;

public slots:
    void slotZhAction();
    void slotEnAction();
    void slotProcessBar(bool running, qulonglong percent);
    void slotConnectFaile(bool connected);
    // The streamer refused a request (why: a JobLifecycle::Refusal, origin: a JobLifecycle::Origin as
    // int); this window tells of its own.
    void slotRefused(QString request, int why, int origin, QString detail, quint64 line);
    void slotLaserOn(QString line);
    void slotToLaser(QString line);
    void slotPrintGcode(QString file);
    void slotCancle();
    void slotAddFont(QString path);
    // The streamer stopped a job or preview (FrontEnd::Sig_JobStopped); this window tells of
    // its own (owner: a JobLifecycle::Origin as int).
    void slotJobStopped(int why, QString detail, quint64 percent, quint64 lines, int owner);
    // A jog of the jog panel: its lines go out together or not at all.
    void slotJog(QStringList lines);

signals:
    void Sig_uintUpdate();
    void Sig_SerialPortTranslate();
    void Sig_ToLaser(QString);
    void Sig_BD_Open(QString);
    void Sig_MAddFont(QString);
    void Sig_BD_Rect(QRect);
    // A placement rectangle with fractions (a project item at its saved place).
    void Sig_BD_RectF(QRectF);
    void Sig_LoadImageType(QString);
    void Sig_ReadParmeter();
    void Sig_MWin(QString);
    void Sig_BDCombineFile(QStringList);
    void Sig_PrintGcode(QStringList);
    void Sig_SerialPort(QString);
    void Sig_Stop();
    void Sig_Recover();
    void Sig_Cancle();
    void Sig_Bounding(QRectF);
    void Sig_Rencode();
    void Sig_Print();
    void Sig_GCODE(QString);
    // The flashing window closed without flashing: the port name to attach again (empty).
    void Sig_SerialConnect(QString);
    // Start: the pieces of a job are about to be prepared (FrontEnd::slotPrepare).
    void Sig_Prepare();
    // The prepared job is given up before its pieces were handed over (FrontEnd::slotWithdraw).
    void Sig_Withdraw();
    // The application quits: the laser goes off where it may be on (FrontEnd::slotQuit).
    void Sig_Quit();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void slotExpert();
    void slotCoustom();
    void slotInchAction();
    void slotMMAction();
    void slotGcodeMode();
    void slotHexLoad();
    void on_btnText_clicked();
    void on_btnSerial_clicked();
    void on_btnQrcode_clicked();
    void on_btnOpen_clicked();
    void on_btnDelet_clicked();
    void on_btnSave_clicked();

    void slotPrint();
    // The job's view changed: the looks follow it, and a job this window asked for begins to
    // be prepared.
    void slotJobChanged();
    void slotStop();
    void slotPreview();
    void slotCutting();
    void slotCarve();
    void slotBDCombineFile(QStringList fileList);
    // A piece of the job being prepared could not be made.
    void slotPieceRefused(QString piece, QString reason);
    void slotShowPos(QRectF rect);
    // The size editor's answer, for the canvas.
    void slotSetHW(QPointF size);
    void slotBA(QString word);
    void slotBB(QString word);
    void slotBD(QString word);
    // Switches the laser off before the application goes, when it may be on (the streamer
    // knows: Sig_Quit).
    void slotAboutToQuit();

private:
    void buildMenus(const QString &mode, const QString &unit, const QString &language);
    void setMenuTitles(bool english);
    // "PellionV" and the installed version; the form's own title is that of another release.
    void applyTitle();
    void setStartLook(bool start);
    // Back to idle: progress hidden, Start buttons in their start look.
    void endJob();
    // Adds a picture to the canvas: the text window's (fromText), or an upload, which a busy
    // window holds until the job ends.
    void addFont(const QString &path, bool fromText);
    // Adds the phone uploads held meanwhile, once the window is neither busy nor reading or
    // writing a file: after every change of the job, every handing over of a job's pieces and
    // every file read or written.
    void addHeldUploads();
    void showJogPanel();
    // Sends a line that must pass the interlock.
    void sendLine(const QString &line);
    // The interface-mode checks back to the stored mode.
    void restoreModeChecks();
    void setUnit(const QString &unit);
    void restoreUnitChecks();
    // The expert panel's picture-type list follows "Config.ini" [laser] "carv_type".
    void syncPictureType();

    // Places what Open read, or says why it cannot.
    void openFile(OpenRoads::Opening &opening, const QString &name);
    // A damaged picture is named by its file; a refused drawing's reason follows the notice.
    void showOpenFailure(OpenRoads::Failure failure, const QString &file = QString(),
                         const QString &why = QString());
    void showUnreadItems(const QStringList &names);
    // What an opened drawing's user must know: it was scaled down to fit, it holds texts or
    // pictures that are not cut, entities of a DXF drawing that are not drawn.
    QStringList drawingNotes(const OpenRoads::Opening &opening);
    // Sends the placement rectangle of the next item to the canvas.
    void place(const QRectF &rect);
    // Runs a project write on a helper thread, uploads held meanwhile.
    bool writingAside(const std::function<bool()> &work);

    Ui_QCPTitle *ui;

    TextForm *m_textForm;
    HexLoadForm *m_hexLoadForm;
    ControlForm *m_controlForm;
    QrencodeForm *m_qrencodeForm;
    GcodeForm *m_gcodeForm;
    PostionForm *m_postionForm;
    // Built once and never shown here; each deletes itself if it is ever closed.
    QPointer<FvUpdateWindow> m_updateWindow;
    QPointer<FvUpdateConfirmDialog> m_confirmDialog;
    BD_ViewForm *m_view;
    BA_EasyForm *m_easy;
    BB_EasynForm *m_easyn;
    BC_ExpertForm *m_expert;
    QHBoxLayout *m_panelLayout;

    QActionGroup *m_languageGroup;
    QActionGroup *m_modeGroup;
    QActionGroup *m_unitGroup;
    QMenu *m_languageMenu;
    QMenu *m_modeMenu;
    QMenu *m_unitMenu;

    JobState jobState;
    // Why pieces of the job being prepared were refused; such a job is not started.
    QStringList m_refusedPieces;
    // Open, an added picture or a save reads or writes its file on a helper thread.
    bool m_opening = false;
    OpenRoads::HeldUploads m_heldUploads;
    // The job kind (the canvas's print kind) of a Start this window asked the streamer for and
    // whose pieces are not asked for yet; -1 when there is none.
    int m_startKind = -1;
};
