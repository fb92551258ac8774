/*
 * Runs the application's windows. It shows the login page first, then builds the other pages, the
 * wizard, the main window, the connection page and the view form in queued steps. It switches
 * between pages when their signals arrive and relays job and connection signals between those
 * windows and the rest of the program. Steps run one per event-loop turn once the login page first
 * paints or a timeout passes. Any slot that needs a window runs every remaining step first through
 * ensureBuilt. An application-wide event filter quits once a window closes and no top-level window
 * is left visible.
 */
#include "uimanager.h"

#include "Common/settings.h"
#include "Common/translation.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/aa_loadform.h"
#include "UICompment/ab_serialform.h"
#include "UICompment/ac_autocheckform.h"
#include "UICompment/ad_laserform.h"
#include "UICompment/ae_beginform.h"
#include "UICompment/af_backform.h"
#include "UICompment/ag_lastform.h"
#include "UICompment/ah_hexform.h"
#include "UICompment/loadform.h"
#include "UICompment/qcptitle.h"
#include "UICompment/renderarea/bd_viewform.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QTimer>

// The job view exists before any page, because the wizard pages, the main window and the
// connection page are all given it.
UIManager::UIManager(QObject *parent) : QObject(parent), m_jobView(new JobView(this))
{
    // slotLoadIn reads this flag to choose whether the login leads to the connection page or to
    // the guide.
    m_showSerial = Settings::read(Settings::Declared::kShowSerial);
    // The stored language first: the login page shows in it.
    Translation::install(Translation::stored());

    m_login = new AB_SerialForm(nullptr);
    connect(m_login, SIGNAL(Sig_LoadSuccessful()), this, SLOT(slotLoadIn()));
    m_login->languageUpdate();

    // Page switches close one page and show the next: only the user closing the last visible
    // window of the application (a page, a tool window), the main window or the end of a
    // firmware flash end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    // Filtering the whole application sees both the login page's first paint and every window's
    // close.
    qApp->installEventFilter(this);

    // The other windows are built once the login page has been drawn, one at a time, or at
    // once when one is asked for first.
    m_steps = {[this] { buildPages(); }, [this] { buildWizard(); }, [this] { buildMainWindow(); },
               [this] { buildConnection(); }, [this] { buildRest(); }};
    m_login->show();
    // The timer starts building even if the login's paint is never seen. If both the timer and the
    // paint fire, two chains take steps in turn, and each step still runs once, in list order.
    QTimer::singleShot(kBuildAnywayMs, this, &UIManager::buildNext);
}

// Runs step at once when everything is built; otherwise it queues step behind the build steps, and
// buildNext or ensureBuilt runs it later.
void UIManager::afterBuilt(const std::function<void()> &step)
{
    if (m_steps.isEmpty())
        step();
    else
        m_steps.append(step);
}

// Runs every remaining step synchronously and in order, even though the method is const. A step
// that reaches ensureBuilt again, as buildRest does through retranslatePages, finds only the steps
// still left.
void UIManager::ensureBuilt() const
{
    while (!m_steps.isEmpty())
        m_steps.takeFirst()();
}

void UIManager::buildNext()
{
    // Nothing is left when the other chain or ensureBuilt has already emptied the list.
    if (m_steps.isEmpty())
        return;
    // Taking one step per event-loop turn keeps the login page responsive while the heavier
    // windows are built.
    m_steps.takeFirst()();
    if (!m_steps.isEmpty())
        QTimer::singleShot(0, this, &UIManager::buildNext);
}

void UIManager::buildPages()
{
    // These three pages take no job view.
    m_guide = new AA_LoadForm(nullptr);
    m_back = new AF_BackForm(nullptr);
    m_last = new AG_LastForm(nullptr);
    connect(m_guide, SIGNAL(Sig_AA(QString)), this, SLOT(slotAA(QString)));
    connect(m_back, SIGNAL(Sig_AF(QString)), this, SLOT(slotAF(QString)));
    connect(m_last, SIGNAL(Sig_LastSuccessful()), this, SLOT(slotAGSuccessful()));
    connect(m_last, SIGNAL(Sig_LastFailed()), this, SLOT(slotAGFailed()));
}

void UIManager::buildWizard()
{
    // The four wizard pages share the same job view.
    m_autoCheck = new AC_AutoCheckForm(nullptr, m_jobView);
    m_laser = new AD_LaserForm(nullptr, m_jobView);
    m_begin = new AE_BeginForm(nullptr, m_jobView);
    m_hex = new AH_HexForm(nullptr, m_jobView);
    connect(m_autoCheck, SIGNAL(Sig_AC(QString)), this, SLOT(slotAC(QString)));
    connect(m_autoCheck, SIGNAL(Sig_ToLaser(QString)), this, SLOT(slotToLaser(QString)));
    connect(m_laser, SIGNAL(Sig_AD(QString)), this, SLOT(slotAD(QString)));
    connect(m_laser, SIGNAL(Sig_ToLaser(QString)), this, SLOT(slotToLaser(QString)));
    connect(m_begin, SIGNAL(Sig_AE(QString)), this, SLOT(slotAE(QString)));
    connect(m_hex, SIGNAL(Sig_AHNextStep()), this, SLOT(slotAHNextStep()));
    // The test job page follows its job's progress.
    connect(this, SIGNAL(Sig_ProcessBar(bool, quint64)), m_begin, SLOT(slotProcessBar(bool, quint64)));
    connect(this, SIGNAL(Sig_Refused(QString, int, int, QString, quint64)), m_begin,
            SLOT(slotRefused(QString, int, int, QString, quint64)));
    connect(this, SIGNAL(Sig_JobStopped(int, QString, quint64, quint64, int)), m_begin,
            SLOT(slotJobStopped(int, QString, quint64, quint64, int)));
    // A job's requests name the window they come from, which then owns the job.
    const int wizard = int(JobLifecycle::Origin::Wizard);
    // The wizard's origin travels with its combine request, which makes the wizard the owner of
    // the resulting job.
    connect(m_begin, &AE_BeginForm::Sig_PrintTestFile, this,
            [this, wizard](QStringList fileList) { slotCombinrFile(fileList, wizard); });
}

void UIManager::buildMainWindow()
{
    m_mainWindow = new QCPTitle(nullptr, m_jobView);
    connect(m_mainWindow, SIGNAL(Sig_MWin(QString)), this, SLOT(slotMWin(QString)));
    connect(m_mainWindow, SIGNAL(Sig_ToLaser(QString)), this, SLOT(slotToLaser(QString)));
    connect(m_mainWindow, SIGNAL(Sig_SerialPort(QString)), this, SLOT(slotSerialPort(QString)));
    connect(m_mainWindow, SIGNAL(Sig_Stop()), this, SLOT(slotStop()));
    connect(m_mainWindow, SIGNAL(Sig_Cancle()), this, SLOT(slotCancle()));
    connect(m_mainWindow, SIGNAL(Sig_Recover()), this, SLOT(slotRecover()));
    connect(m_mainWindow, SIGNAL(Sig_SerialPortTranslate()), this, SLOT(slotSerialPortTranslate()));
    connect(m_mainWindow, SIGNAL(Sig_Print()), this, SLOT(slotPrint()));
    // A signal-to-signal connection, so G-code goes out without passing through a slot.
    connect(m_mainWindow, SIGNAL(Sig_GCODE(QString)), this, SIGNAL(Sig_GCODE_ui(QString)));
    // The flashing window closed without flashing: attach the streamer again.
    connect(m_mainWindow, SIGNAL(Sig_SerialConnect(QString)), this, SLOT(slotSerialConnect(QString)));
    connect(this, SIGNAL(Sig_ProcessBar(bool, quint64)), m_mainWindow, SLOT(slotProcessBar(bool, quint64)));
    connect(this, SIGNAL(Sig_ConnectFaile(bool)), m_mainWindow, SLOT(slotConnectFaile(bool)));
    // Refusals and stops go to both windows that start jobs; each tells of its own.
    connect(this, SIGNAL(Sig_Refused(QString, int, int, QString, quint64)), m_mainWindow,
            SLOT(slotRefused(QString, int, int, QString, quint64)));
    connect(this, SIGNAL(Sig_JobStopped(int, QString, quint64, quint64, int)), m_mainWindow,
            SLOT(slotJobStopped(int, QString, quint64, quint64, int)));
    const int main = int(JobLifecycle::Origin::MainWindow);
    // The main window's combine, G-code print and bounding requests all carry the main window's
    // origin.
    connect(m_mainWindow, &QCPTitle::Sig_BDCombineFile, this,
            [this, main](QStringList fileList) { slotCombinrFile(fileList, main); });
    connect(m_mainWindow, &QCPTitle::Sig_PrintGcode, this,
            [this, main](QStringList fileList) { slotFrontEndComebine(fileList, main); });
    connect(m_mainWindow, &QCPTitle::Sig_Bounding, this,
            [this, main](QRectF rect) { slotBounding(rect, main); });
    connect(m_mainWindow, SIGNAL(Sig_Prepare()), this, SLOT(slotPrepare()));
    connect(m_mainWindow, SIGNAL(Sig_Withdraw()), this, SIGNAL(Sig_FrontEndWithdraw()));
    connect(m_mainWindow, SIGNAL(Sig_Quit()), this, SIGNAL(Sig_FrontEndQuit()));
}

void UIManager::buildConnection()
{
    m_connection = new LoadForm(nullptr, m_jobView);
    connect(m_connection, SIGNAL(Sig_SerialConnect(QString)), this, SLOT(slotSerialConnect(QString)));
    connect(m_connection, SIGNAL(Sig_ShowLoad()), this, SLOT(slotShowLoad()));
    connect(m_connection, SIGNAL(Sig_LoadNext()), this, SLOT(slotLoadNext()));
    // The two failure signals reach different slots of the connection page.
    connect(this, SIGNAL(Sig_ConnectFirstFaile(bool)), m_connection, SLOT(slotConnectFaile(bool)));
    connect(this, SIGNAL(Sig_ConnectFaile(bool)), m_connection, SLOT(slotConnectState(bool)));
}

// Must be the last step: it uses m_mainWindow, and retranslatePages calls languageUpdate on every
// page built by the earlier steps.
void UIManager::buildRest()
{
    m_viewForm = new BD_ViewForm(nullptr);
    // The main window's switch installs the stored language's translation.
    m_mainWindow->applyLanguage(Translation::stored());
    retranslatePages();
    // From now on every switch in the main window reaches the pages as well.
    connect(m_mainWindow, SIGNAL(Sig_SerialPortTranslate()), this, SLOT(slotPagesTranslate()));
}

bool UIManager::eventFilter(QObject *watched, QEvent *event)
{
    // The login page is on the screen: the other windows follow.
    if (event->type() == QEvent::Paint && watched == m_login && !m_steps.isEmpty() && !m_buildBegun) {
        // The flag keeps later paints of the login page from starting more chains.
        m_buildBegun = true;
        QTimer::singleShot(0, this, &UIManager::buildNext);
    }
    // A closing top-level window schedules the check for the next turn, after the close has taken
    // effect. A page switch has shown its next window by then.
    if (event->type() == QEvent::Close && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow())
        QTimer::singleShot(0, this, SLOT(slotQuitWhenNoWindow()));
    // The filter never consumes an event.
    return QObject::eventFilter(watched, event);
}

void UIManager::slotQuitWhenNoWindow()
{
    // Windows that still exist but are hidden do not keep the application running.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return;
    qDebug() << "last window closed";
    QCoreApplication::quit();
}

void UIManager::retranslatePages()
{
    ensureBuilt();
    m_guide->languageUpdate();
    m_login->languageUpdate();
    m_autoCheck->languageUpdate();
    m_laser->languageUpdate();
    m_begin->languageUpdate();
    m_back->languageUpdate();
    m_connection->languageUpdate();
    m_last->languageUpdate();
    m_hex->languageUpdate();
    m_viewForm->languageUpdate();
}

void UIManager::slotPagesTranslate()
{
    retranslatePages();
}

void UIManager::switchTo(QWidget *last, QWidget *next)
{
    // The next page is shown before the last one is hidden, so the quit check always finds a
    // visible window.
    next->show();
    last->hide();
}

void UIManager::slotLoadIn()
{
    ensureBuilt();
    // The login leads to the connection page when the serial page is enabled, and to the guide
    // otherwise.
    QWidget *next = m_showSerial ? static_cast<QWidget *>(m_connection) : static_cast<QWidget *>(m_guide);
    next->show();
    // Closing the login schedules the quit check, which finds the page just shown.
    m_login->close();
}

void UIManager::slotAA(QString cmd)
{
    ensureBuilt();
    if (cmd == QLatin1String("next")) {
        switchTo(m_guide, m_hex);
    } else if (cmd == QLatin1String("show")) {
        // The mode is read from settings each time the main window is shown.
        m_mainWindow->setMode(Settings::read(Settings::Declared::kMode));
        m_mainWindow->showMaximized();
        m_guide->hide();
    }
}

void UIManager::slotAHNextStep()
{
    ensureBuilt();
    m_connection->setInitState(true);
    m_connection->hideCheckBox();
    switchTo(m_hex, m_connection);
}

void UIManager::slotLoadNext()
{
    ensureBuilt();
    m_connection->hideCheckBox();
    switchTo(m_connection, m_autoCheck);
    // The auto-check timer starts only after its page is on the screen.
    m_autoCheck->timeStart();
}

void UIManager::slotShowLoad()
{
    ensureBuilt();
    // The guide comes back only while the main window is not showing.
    if (m_mainWindow->isHidden())
        m_guide->show();
}

void UIManager::slotAC(QString cmd)
{
    ensureBuilt();
    if (cmd == QLatin1String("pre")) {
        m_connection->setInitState(true);
        m_connection->hideCheckBox();
        switchTo(m_autoCheck, m_connection);
    } else if (cmd == QLatin1String("next")) {
        switchTo(m_autoCheck, m_laser);
    }
}

void UIManager::slotAD(QString cmd)
{
    ensureBuilt();
    if (cmd == QLatin1String("pre")) {
        switchTo(m_laser, m_autoCheck);
        m_autoCheck->timeStart();
    } else if (cmd == QLatin1String("next")) {
        switchTo(m_laser, m_begin);
    }
}

void UIManager::slotAE(QString cmd)
{
    ensureBuilt();
    if (cmd == QLatin1String("pre"))
        switchTo(m_begin, m_laser);
    else if (cmd == QLatin1String("next"))
        switchTo(m_begin, m_last);
}

void UIManager::slotAGSuccessful()
{
    ensureBuilt();
    switchTo(m_last, m_guide);
}

void UIManager::slotAGFailed()
{
    ensureBuilt();
    switchTo(m_last, m_back);
}

void UIManager::slotAF(QString cmd)
{
    ensureBuilt();
    if (cmd == QLatin1String("back"))
        switchTo(m_back, m_guide);
}

void UIManager::slotMWin(QString cmd)
{
    ensureBuilt();
    if (cmd != QLatin1String("backhome"))
        return;
    switchTo(m_mainWindow, m_guide);
    qDebug() << "backhome here";
}

void UIManager::slotToLaser(QString line)
{
    emit Sig_FrontEndCMD(line);
}

void UIManager::slotPrepare()
{
    // A prepare request always carries the main window's origin.
    emit Sig_FrontEndPrepare(int(JobLifecycle::Origin::MainWindow));
}

void UIManager::slotCombinrFile(QStringList fileList, int origin)
{
    emit Sig_FrontEndCombine(fileList, origin);
}

void UIManager::slotFrontEndComebine(QStringList fileList, int origin)
{
    emit Sig_FrontEndCombine(fileList, origin);
}

void UIManager::slotSerialPort(QString m)
{
    emit Sig_SerialPort(m);
}

void UIManager::slotSerialConnect(QString m)
{
    qDebug() << "slotSerialConnect";
    emit Sig_SerialConnect(m);
}

void UIManager::slotPrint()
{
    emit Sig_Print();
}

void UIManager::slotStop()
{
    emit Sig_Stop();
}

void UIManager::slotCancle()
{
    emit Sig_Cancle();
}

void UIManager::slotRecover()
{
    emit Sig_Recover();
}

void UIManager::slotBounding(QRectF rect, int origin)
{
    emit Sig_Bounding(rect, origin);
}

void UIManager::slotSerialPortTranslate()
{
    emit Sig_SerialPortTranslate();
}

void UIManager::slotProcessBar(bool running, qulonglong percent)
{
    // The receivers of Sig_ProcessBar are connected by build steps, so building first keeps the
    // signal from going unheard.
    ensureBuilt();
    emit Sig_ProcessBar(running, percent);
}

void UIManager::slotFinishPersent(uint percent)
{
    emit Sig_FinishPersent(percent);
}

void UIManager::slotRefused(QString request, int why, int origin, QString detail, quint64 line)
{
    ensureBuilt();
    emit Sig_Refused(request, why, origin, detail, line);
}

// The result goes to the main window and the connection page through the signal, and directly to
// the auto-check and test-job pages.
void UIManager::slotConnectFaile(bool connected)
{
    ensureBuilt();
    emit Sig_ConnectFaile(connected);
    m_autoCheck->setConnectState(connected);
    m_begin->setConnectState(connected);
}

void UIManager::slotConnectFirstFaile(bool connected)
{
    ensureBuilt();
    emit Sig_ConnectFirstFaile(connected);
}

void UIManager::slotEndStopState(int state)
{
    ensureBuilt();
    m_autoCheck->setButtonStyle(state);
}

void UIManager::slotStreamerState(int state, int owner)
{
    // No build is needed: the job view is created in the constructor.
    m_jobView->report(state, owner);
}

void UIManager::slotJobStopped(int why, QString detail, quint64 percent, quint64 lines, int owner)
{
    ensureBuilt();
    emit Sig_JobStopped(why, detail, percent, lines, owner);
}

void UIManager::slotServerLoad(QString cmd)
{
    ensureBuilt();
    // When the main window holds the upload itself, nothing more is done; otherwise cmd is passed
    // to slotAddFont.
    if (m_mainWindow->holdUpload(cmd))
        return;
    m_mainWindow->slotAddFont(cmd);
}

void UIManager::slotServerNoRoom()
{
    ensureBuilt();
    m_mainWindow->tellUploadNoRoom();
}
