/*
 * Builds the main window and handles its menus and modes. The tool windows are built as top-level
 * windows with no parent. The three side panels and the canvas are placed into the form's frames,
 * and the feature menu is built from the stored mode, unit and language. The panels' and tool
 * windows' signals are wired to this window's slots. A mode or unit switch passes the interlock
 * first; a refused one puts the menu checks back to the stored value, because Qt has already moved
 * the check by the time the slot runs. A language switch re-translates every window built here,
 * then sets fixed menu titles.
 */
#include "qcptitle.h"
#include "ui_qcptitle.h"

#include "Common/engravelaser.h"
#include "Common/settings.h"
#include "Common/translation.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/ba_easyform.h"
#include "UICompment/bb_easynform.h"
#include "UICompment/bc_expertform.h"
#include "UICompment/controlform.h"
#include "UICompment/gcodeform.h"
#include "UICompment/hexloadform.h"
#include "UICompment/qrencodeform.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/postionform.h"
#include "UICompment/renderarea/textform.h"
#include "Update/fvupdateconfirmdialog.h"
#include "Update/fvupdater.h"
#include "Update/fvupdatewindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QVBoxLayout>

namespace {

namespace Declared = Settings::Declared;
namespace Value = Settings::Value;

// A sub-menu of two exclusive, checkable choices.
QMenu *choiceMenu(const QString &title, QMenu *parent, QActionGroup *group, QAction *first, QAction *second)
{
    // The menu is parented to parent and goes with it. Exclusivity means checking one action
    // unchecks the other.
    auto *menu = new QMenu(title, parent);
    group->setExclusive(true);
    for (QAction *action : {first, second}) {
        group->addAction(action);
        menu->addAction(action);
    }
    return menu;
}

} // namespace

// job may be null; jobState then gives an idle view. Every jobState.view() call below refers to
// that one view.
QCPTitle::QCPTitle(QWidget *parent, const JobView *job) : QWidget(parent), ui(new Ui_QCPTitle), jobState(job)
{
    ui->setupUi(this);
    setWindowTitle(tr("Pellion激光雕刻"));

    m_textForm = new TextForm(nullptr);
    m_hexLoadForm = new HexLoadForm(nullptr, job);
    // A signal-to-signal connection: the flashing window's port name is passed on unchanged to
    // whoever listens to Sig_SerialConnect.
    connect(m_hexLoadForm, SIGNAL(Sig_Serial_Connect(QString)), this, SIGNAL(Sig_SerialConnect(QString)));
    m_controlForm = new ControlForm(nullptr);
    m_qrencodeForm = new QrencodeForm(nullptr);
    m_gcodeForm = new GcodeForm(nullptr);
    m_postionForm = new PostionForm(nullptr);
    m_updateWindow = new FvUpdateWindow(nullptr);
    m_confirmDialog = new FvUpdateConfirmDialog(nullptr);
    m_view = new BD_ViewForm(nullptr);

    // The three panels come from the form; they are moved into m_panelLayout inside framePan.
    m_easy = ui->easy;
    m_easyn = ui->easyn;
    m_expert = ui->expert;
    // Before the window follows the job (slotJobChanged): the canvas unlocks first.
    m_view->setJobView(&jobState.view());
    m_easyn->setJobView(&jobState.view());
    m_expert->setJobView(&jobState.view());
    m_panelLayout = new QHBoxLayout;
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);
    m_panelLayout->addWidget(m_easy);
    m_panelLayout->addWidget(m_easyn);
    m_panelLayout->addWidget(m_expert);
    // All three start hidden: which one shows is left to setMode or the mode slots.
    m_easy->hide();
    m_easyn->hide();
    m_expert->hide();
    ui->framePan->setLayout(m_panelLayout);
    auto *viewLayout = new QHBoxLayout;
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->setSpacing(0);
    viewLayout->addWidget(m_view);
    ui->frameView->setLayout(viewLayout);

    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));

    // The stored language is installed and the form retranslated inside buildMenus, before the
    // layout and connections below.
    buildMenus(Settings::read(Declared::kMode), Settings::read(Declared::kUnit), Translation::stored());

    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ui->frameCent);
    setLayout(layout);

    // Pictures from the text window go through addFont with fromText set, unlike phone uploads.
    connect(m_textForm, &TextForm::Sig_AddFont, this, [this](const QString &path) { addFont(path, true); });
    connect(m_easy, SIGNAL(Sig_BA(QString)), this, SLOT(slotBA(QString)));
    connect(m_easyn, SIGNAL(Sig_BB(QString)), this, SLOT(slotBB(QString)));
    connect(this, SIGNAL(Sig_ReadParmeter()), m_expert, SLOT(slotUpdateParmeter()));
    connect(m_expert, SIGNAL(Sig_BD(QString)), this, SLOT(slotBD(QString)));
    // The size editor's answer passes the interlock: no item changes while a job runs.
    connect(m_postionForm, SIGNAL(Sig_WH(QPointF)), this, SLOT(slotSetHW(QPointF)));
    m_textForm->setInterlock([this] { return refusedWhileBusy("text"); });
    connect(m_view, SIGNAL(Sig_CombinePrint(QStringList)), this, SLOT(slotBDCombineFile(QStringList)));
    connect(m_view, SIGNAL(Sig_PieceRefused(QString, QString)), this,
            SLOT(slotPieceRefused(QString, QString)));
    connect(m_view, SIGNAL(Sig_ShowPos(QRectF)), this, SLOT(slotShowPos(QRectF)));
    connect(this, SIGNAL(Sig_MAddFont(QString)), m_view, SLOT(slotMAddFont(QString)));
    connect(this, SIGNAL(Sig_BD_Open(QString)), m_view, SLOT(slotOpen(QString)));
    connect(this, SIGNAL(Sig_BD_Rect(QRect)), m_view, SLOT(slotRect(QRect)));
    connect(this, SIGNAL(Sig_BD_RectF(QRectF)), m_view, SLOT(slotRectF(QRectF)));
    connect(this, SIGNAL(Sig_Rencode()), m_qrencodeForm, SLOT(rencodeShow()));
    connect(this, SIGNAL(Sig_uintUpdate()), m_view, SLOT(uintUpdate()));
    connect(m_easy, SIGNAL(Sig_Preview()), this, SLOT(slotPreview()));
    // The simple mode connects the machine through the same serial-port window.
    connect(m_easy, SIGNAL(Sig_Serial()), this, SLOT(on_btnSerial_clicked()));
    // Both panels share the Cut, Carve, Start, Pause and Cancel slots. The casts give the
    // initializer list one element type.
    for (QWidget *panel : {static_cast<QWidget *>(m_easyn), static_cast<QWidget *>(m_expert)}) {
        connect(panel, SIGNAL(Sig_Cutting()), this, SLOT(slotCutting()));
        connect(panel, SIGNAL(Sig_Carve()), this, SLOT(slotCarve()));
        connect(panel, SIGNAL(Sig_Print()), this, SLOT(slotPrint()));
        connect(panel, SIGNAL(Sig_Stop()), this, SLOT(slotStop()));
        connect(panel, SIGNAL(Sig_Cancle()), this, SLOT(slotCancle()));
    }
    connect(m_expert, SIGNAL(Sig_LaserOn(QString)), this, SLOT(slotLaserOn(QString)));
    connect(m_expert, SIGNAL(Sig_Preview()), this, SLOT(slotPreview()));
    connect(m_controlForm, SIGNAL(Sig_ToLaser(QString)), this, SLOT(slotToLaser(QString)));
    connect(m_controlForm, SIGNAL(Sig_Jog(QStringList)), this, SLOT(slotJog(QStringList)));
    connect(this, SIGNAL(Sig_LoadImageType(QString)), m_view, SLOT(slotLoadImageType(QString)));
    connect(m_gcodeForm, SIGNAL(Sig_RCmds(QString)), this, SLOT(slotToLaser(QString)));
    connect(m_gcodeForm, SIGNAL(Sig_Gcode(QString)), this, SLOT(slotPrintGcode(QString)));

    // The rotation menu of the canvas goes through the interlock; every way out of the
    // application switches the laser off first.
    m_view->installEventFilter(this);
    connect(qApp, SIGNAL(aboutToQuit()), this, SLOT(slotAboutToQuit()));
    // Connected before addHeldUploads: Qt calls the slots of one signal in connection order. That
    // order is what lets held uploads come after the window has followed the change.
    connect(&jobState.view(), SIGNAL(Sig_Changed(int, int)), this, SLOT(slotJobChanged()));
    // Held uploads join the canvas once nothing runs: after the window has followed the job's
    // change, and once the canvas has handed over the pieces of a job cancelled or withdrawn
    // meanwhile.
    connect(&jobState.view(), &JobView::Sig_Changed, this, &QCPTitle::addHeldUploads);
    connect(m_view, &BD_ViewForm::Sig_CombinePrint, this, &QCPTitle::addHeldUploads);

    // Replaces the title set at the top of the constructor, and the one retranslateUi gives, with
    // the version title.
    applyTitle();
    qDebug() << "title" << windowTitle();
}

void QCPTitle::applyTitle()
{
    // For example, a stored version "2.1" gives "PellionV2.1"; an empty one gives just "PellionV".
    const QString version = Settings::read(Declared::kVersion);
    setWindowTitle(QStringLiteral("PellionV") + version);
}

QCPTitle::~QCPTitle()
{
    // Only the form object is deleted here; child widgets and layouts go with the QWidget
    // teardown.
    delete ui;
}

void QCPTitle::buildMenus(const QString &mode, const QString &unit, const QString &language)
{
    // Every sub-menu and action below is appended to this one menu, in this order: language, mode,
    // G-code, firmware, unit, download.
    QMenu *feature = ui->btnMenu->getMenu();

    m_languageGroup = new QActionGroup(this);
    m_languageMenu = choiceMenu(tr("语言"), feature, m_languageGroup, ui->zhAction, ui->enAction);
    connect(ui->zhAction, SIGNAL(triggered()), this, SLOT(slotZhAction()));
    connect(ui->enAction, SIGNAL(triggered()), this, SLOT(slotEnAction()));

    // Without a stored language the Chinese interface shows.
    Translation::install(language);
    if (Translation::known(language)) {
        // A known language other than English checks the Chinese action. An unknown or empty one
        // checks neither action.
        const bool english = language == QLatin1String(Value::kEnglish);
        (english ? ui->enAction : ui->zhAction)->setChecked(true);
        if (english)
            m_languageMenu->setTitle(tr("Language"));
    }
    // Run after install, so the form's texts come from the translation just installed.
    ui->retranslateUi(this);
    feature->addMenu(m_languageMenu);

    m_modeGroup = new QActionGroup(this);
    m_modeMenu = choiceMenu(tr("界面选择"), feature, m_modeGroup, ui->expertAction, ui->coustomAction);
    // A stored mode that is neither value leaves both actions unchecked.
    if (mode == QLatin1String(Value::kNormal))
        ui->coustomAction->setChecked(true);
    else if (mode == QLatin1String(Value::kExpert))
        ui->expertAction->setChecked(true);
    connect(ui->expertAction, SIGNAL(triggered()), this, SLOT(slotExpert()));
    connect(ui->coustomAction, SIGNAL(triggered()), this, SLOT(slotCoustom()));
    feature->addMenu(m_modeMenu);

    connect(ui->gcodeAction, SIGNAL(triggered()), this, SLOT(slotGcodeMode()));
    connect(ui->firmwareAaction, SIGNAL(triggered()), this, SLOT(slotHexLoad()));
    feature->addAction(ui->gcodeAction);
    feature->addAction(ui->firmwareAaction);

    m_unitGroup = new QActionGroup(this);
    m_unitMenu = choiceMenu(tr("刻度尺单位"), feature, m_unitGroup, ui->mmAction, ui->inchAction);
    // As with the mode, an unknown stored unit leaves both actions unchecked.
    if (unit == QLatin1String(Value::kInch))
        ui->inchAction->setChecked(true);
    else if (unit == QLatin1String(Value::kMillimetre))
        ui->mmAction->setChecked(true);
    connect(ui->mmAction, SIGNAL(triggered()), this, SLOT(slotMMAction()));
    connect(ui->inchAction, SIGNAL(triggered()), this, SLOT(slotInchAction()));
    feature->addMenu(m_unitMenu);

    // The update check is connected straight to the shared updater and does not pass the
    // interlock.
    connect(ui->downloadAction, SIGNAL(triggered()), FvUpdater::sharedUpdater(),
            SLOT(CheckForUpdatesNotSilent()));
    feature->addAction(ui->downloadAction);
}

void QCPTitle::setMode(QString mode)
{
    // Everything is hidden first, so at most one panel set shows afterwards. "normal" shows only
    // the first simple panel. An unknown mode returns with every panel and both buttons hidden,
    // and without the repaint.
    m_easy->hide();
    m_easyn->hide();
    m_expert->hide();
    ui->btnSerial->hide();
    ui->btnText->hide();
    if (mode == QLatin1String(Value::kNormal)) {
        m_easy->show();
    } else if (mode == QLatin1String(Value::kExpert)) {
        m_expert->show();
        ui->btnSerial->show();
        ui->btnText->show();
    } else {
        return;
    }
    ui->frameTool->repaint();
}

void QCPTitle::syncPictureType()
{
    // The expert panel's picture-type list shows what the engraving will use.
    if (auto *list = m_expert->findChild<QComboBox *>(QStringLiteral("comboBoxPicType"))) {
        // When the expert panel has no list of that name, nothing happens.
        list->setCurrentIndex(EngraveLaser::current().pictureIndex());
    }
}

void QCPTitle::restoreModeChecks()
{
    const QString stored = Settings::read(Declared::kMode);
    // Exclusivity is lifted so that both actions can end unchecked when the stored mode is neither
    // value. It is restored at once.
    m_modeGroup->setExclusive(false);
    ui->expertAction->setChecked(stored == QLatin1String(Value::kExpert));
    ui->coustomAction->setChecked(stored == QLatin1String(Value::kNormal));
    m_modeGroup->setExclusive(true);
}

void QCPTitle::slotExpert()
{
    // The panels hold the running job's Start, Pause and Stop.
    if (refusedWhileBusy("interface mode")) {
        // The triggered action is already checked by Qt, so the checks are reset to the stored
        // mode rather than left showing the refused choice.
        restoreModeChecks();
        return;
    }
    // The mode is stored before the panels change; syncPictureType runs before the expert panel
    // shows, so it appears with the list already set.
    Settings::writeOrTell(Declared::kMode, Value::kExpert);
    m_easy->hide();
    m_easyn->hide();
    ui->btnSerial->show();
    ui->btnText->show();
    ui->frameTool->repaint();
    syncPictureType();
    m_expert->show();
}

void QCPTitle::slotCoustom()
{
    if (refusedWhileBusy("interface mode")) {
        restoreModeChecks();
        return;
    }
    Settings::writeOrTell(Declared::kMode, Value::kNormal);
    // The simple panels offer no picture-type choice: simple mode engraves by grey level.
    Settings::writeOrTell(Declared::kPictureType, int(EngraveLaser::Dithered));
    syncPictureType();
    m_easy->show();
    m_easyn->hide();
    ui->btnSerial->hide();
    ui->btnText->hide();
    ui->frameTool->repaint();
    m_expert->hide();
}

void QCPTitle::slotZhAction()
{
    switchLanguage(Value::kChinese);
}

void QCPTitle::slotEnAction()
{
    switchLanguage(Value::kEnglish);
}

void QCPTitle::switchLanguage(const QString &language)
{
    // Stored first; applyLanguage alone is the start-up path that does not store.
    Settings::writeOrTell(Declared::kLanguage, language);
    applyLanguage(language);
}

void QCPTitle::applyLanguage(const QString &language)
{
    // One translation at a time: an entry the new one lacks must not answer from the old one.
    Translation::install(language);
    ui->retranslateUi(this);
    applyTitle();

    m_easy->languageUpdate();
    m_easyn->languageUpdate();
    m_expert->languageUpdate();
    m_textForm->languageUpdate();
    m_hexLoadForm->languageUpdate();
    m_controlForm->languageUpdate();
    m_gcodeForm->languageUpdate();
    m_qrencodeForm->languageUpdate();
    m_view->languageUpdate();
    m_postionForm->languageUpdate();
    // A QPointer: it is null once the update window has deleted itself, hence the check. The
    // confirm dialog gets no update here.
    if (m_updateWindow)
        m_updateWindow->languageUpdate();
    // The serial-port window is not built here; it follows this signal.
    emit Sig_SerialPortTranslate();

    // Any language other than English gets the Chinese titles.
    setMenuTitles(language == QLatin1String(Value::kEnglish));
}

void QCPTitle::setMenuTitles(bool english)
{
    // Fixed texts: the titles do not follow the translators.
    if (english) {
        m_languageMenu->setTitle(QStringLiteral("Language"));
        m_modeMenu->setTitle(QStringLiteral("Select Interface"));
        m_unitMenu->setTitle(QStringLiteral("Scale Unit"));
    } else {
        m_languageMenu->setTitle(QStringLiteral("语言"));
        m_modeMenu->setTitle(QStringLiteral("界面选择"));
        m_unitMenu->setTitle(QStringLiteral("刻度单位"));
    }
}

void QCPTitle::slotInchAction()
{
    qDebug() << "slotInchAction";
    setUnit(Value::kInch);
}

void QCPTitle::slotMMAction()
{
    qDebug() << "slotMMAction";
    setUnit(Value::kMillimetre);
}

void QCPTitle::setUnit(const QString &unit)
{
    // A refusal resets the unit checks the same way the mode slots do. An accepted change is
    // stored and reaches the canvas's uintUpdate through Sig_uintUpdate.
    if (refusedWhileBusy("unit change")) {
        restoreUnitChecks();
        return;
    }
    Settings::writeOrTell(Declared::kUnit, unit);
    emit Sig_uintUpdate();
}

void QCPTitle::restoreUnitChecks()
{
    const QString unit = Settings::read(Declared::kUnit);
    // As in restoreModeChecks, exclusivity is off while both checks are set from the stored unit.
    m_unitGroup->setExclusive(false);
    ui->inchAction->setChecked(unit == QLatin1String(Value::kInch));
    ui->mmAction->setChecked(unit == QLatin1String(Value::kMillimetre));
    m_unitGroup->setExclusive(true);
}

void QCPTitle::slotGcodeMode()
{
    // Opening the G-code window needs no interlock. Its lines go through slotToLaser and its files
    // through slotPrintGcode, which both check.
    m_gcodeForm->show();
}

void QCPTitle::slotHexLoad()
{
    // Flashing detaches the streamer from the port: never under a job or a preview.
    if (refusedWhileBusy("firmware update"))
        return;
    // Emitted directly, not through sendLine, because the interlock has just been passed.
    emit Sig_ToLaser(QStringLiteral("disconnect"));
    m_hexLoadForm->show();
    m_hexLoadForm->activateWindow();
}

void QCPTitle::on_btnText_clicked()
{
    m_textForm->activateWindow();
    m_textForm->show();
}

void QCPTitle::on_btnSerial_clicked()
{
    // The serial-port window is shown by whoever handles Sig_SerialPort with "show".
    emit Sig_SerialPort(QStringLiteral("show"));
}

void QCPTitle::on_btnQrcode_clicked()
{
    // The QR window's rencodeShow runs before the window is shown.
    emit Sig_Rencode();
    m_qrencodeForm->show();
    m_qrencodeForm->activateWindow();
}

void QCPTitle::closeEvent(QCloseEvent *event)
{
    Q_UNUSED(event)
    // The laser is switched off on the way out (slotAboutToQuit).
    QCoreApplication::quit();
}

void QCPTitle::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // drawn with the next frame: a repaint here would draw the canvas at once, again
    update();
    // The panels are scheduled too, since they sit in frames this window lays out.
    m_easy->update();
    m_easyn->update();
    m_expert->update();
}

void QCPTitle::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Every change event, whatever its type, schedules a repaint of this window after the base
    // handling.
    update();
}

void QCPTitle::showJogPanel()
{
    // Showing the jog panel passes no interlock; each of its jogs is checked in slotJog.
    m_controlForm->show();
}
