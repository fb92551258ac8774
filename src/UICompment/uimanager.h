#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class AA_LoadForm;
class AB_SerialForm;
class AC_AutoCheckForm;
class AD_LaserForm;
class AE_BeginForm;
class AF_BackForm;
class AG_LastForm;
class AH_HexForm;
class BD_ViewForm;
class JobView;
class LoadForm;
class QCPTitle;

// The window manager: builds the pages and the main window, applies the stored language,
// decides which top-level window is visible and relays every request between the windows and
// the machine link in both directions.
class UIManager : public QObject
{
    Q_OBJECT
public:
    explicit UIManager(QObject *parent = nullptr);

    // The windows other than the login page are built after it shows; asking for one builds
    // them all at once.
    QCPTitle *mainWindow() const { return (ensureBuilt(), m_mainWindow); }
    AB_SerialForm *loginPage() const { return m_login; }
    AA_LoadForm *guidePage() const { return (ensureBuilt(), m_guide); }
    LoadForm *connectionPage() const { return (ensureBuilt(), m_connection); }
    BD_ViewForm *hiddenView() const { return (ensureBuilt(), m_viewForm); }
    // Runs step once every window is built: at once when they are.
    void afterBuilt(const std::function<void()> &step);
    // The streamer's job as every window sees it; the streamer reports to it
    // (slotStreamerState).
    const JobView *jobView() const { return m_jobView; }

signals:
    // A piece list, with the JobLifecycle::Origin (as int) of the window that sent it.
    void Sig_FrontEndCombine(QStringList, int origin = 0);
    void Sig_FrontEndCMD(QString);
    void Sig_SerialPort(QString);
    void Sig_SerialConnect(QString);
    void Sig_Print();
    void Sig_Stop();
    void Sig_Cancle();
    void Sig_Recover();
    // The bounding rectangle, with the JobLifecycle::Origin (as int) of the window that sent it.
    void Sig_Bounding(QRectF, int origin = 0);
    void Sig_GCODE_ui(QString);
    void Sig_SerialPortTranslate();
    void Sig_ProcessBar(bool, qulonglong);
    void Sig_FinishPersent(uint);
    void Sig_ConnectFaile(bool);
    void Sig_ConnectFirstFaile(bool);
    void Sig_Refused(QString, int, int, QString, quint64);
    // The streamer's stop reports.
    void Sig_JobStopped(int, QString, quint64, quint64, int);
    // To the streamer: a window's Start before its pieces are made (with the window's
    // JobLifecycle::Origin as int), a prepared job given up, the application quitting.
    void Sig_FrontEndPrepare(int origin = 0);
    void Sig_FrontEndWithdraw();
    void Sig_FrontEndQuit();

public slots:
    void slotAA(QString cmd);
    void slotLoadIn();
    void slotAC(QString cmd);
    void slotAD(QString cmd);
    void slotAE(QString cmd);
    void slotAF(QString cmd);
    void slotAGSuccessful();
    void slotAGFailed();
    void slotAHNextStep();
    void slotLoadNext();
    void slotShowLoad();
    void slotMWin(QString cmd);

    void slotToLaser(QString line);
    // A job's piece list and a preview, with the FrontEnd::Origin (as int) of the window that
    // asked for them.
    void slotCombinrFile(QStringList fileList, int origin);
    void slotFrontEndComebine(QStringList fileList, int origin);
    void slotSerialPort(QString m);
    void slotSerialConnect(QString m);
    void slotPrint();
    void slotStop();
    void slotCancle();
    void slotRecover();
    void slotBounding(QRectF rect, int origin);
    void slotSerialPortTranslate();
    void slotProcessBar(bool running, qulonglong percent);
    void slotFinishPersent(uint percent);
    void slotConnectFaile(bool connected);
    void slotConnectFirstFaile(bool connected);
    // The streamer refused a request (a job start, a preview).
    void slotRefused(QString request, int why, int origin, QString detail, quint64 line);
    void slotEndStopState(int state);
    // The streamer's state and the job's owner (FrontEnd::Sig_State), for the job's view.
    void slotStreamerState(int state, int owner);
    void slotJobStopped(int why, QString detail, quint64 percent, quint64 lines, int owner);
    void slotServerLoad(QString cmd);
    // A phone upload refused with 507 (RequestRouter::Sig_ServerNoRoom).
    void slotServerNoRoom();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // The main window's Start, as its own.
    void slotPrepare();
    // Ends the application when the user closed the last visible window.
    void slotQuitWhenNoWindow();
    // A language switch in the main window: the pages take the new language too.
    void slotPagesTranslate();

private:
    // Re-applies the texts of the pages in the installed language.
    void retranslatePages();
    void ensureBuilt() const;
    void buildNext();
    void buildPages();
    void buildWizard();
    void buildMainWindow();
    void buildConnection();
    void buildRest();
    // Shows `next`, then hides `last`: a window is always visible during a switch.
    static void switchTo(QWidget *last, QWidget *next);

    // Should the login page not be drawn (no display), the other windows are built after this.
    static constexpr int kBuildAnywayMs = 500;

    JobView *m_jobView;
    AA_LoadForm *m_guide = nullptr;
    AB_SerialForm *m_login = nullptr;
    AC_AutoCheckForm *m_autoCheck = nullptr;
    AD_LaserForm *m_laser = nullptr;
    AE_BeginForm *m_begin = nullptr;
    AF_BackForm *m_back = nullptr;
    AG_LastForm *m_last = nullptr;
    AH_HexForm *m_hex = nullptr;
    QCPTitle *m_mainWindow = nullptr;
    LoadForm *m_connection = nullptr;
    BD_ViewForm *m_viewForm = nullptr;
    // What is still to be built, in order; ensureBuilt() const builds it on demand.
    mutable QList<std::function<void()>> m_steps;
    bool m_buildBegun = false;
    bool m_showSerial = false;
};
