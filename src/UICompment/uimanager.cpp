#include "uimanager.h"

#include "Common/settings.h"
#include "UICompment/qcptitle.h"
#include "UICompment/renderarea/bd_viewform.h"

#include <QApplication>
#include <QDebug>
#include <QTranslator>

namespace {

QVariant modeValue(const char *key)
{
    return Settings::value(Settings::kPellion, QStringLiteral("mode"), QLatin1String(key));
}

} // namespace

UIManager::UIManager(QObject *parent) : QObject(parent)
{
    m_mainWindow = new QCPTitle(nullptr);
    m_viewForm = new BD_ViewForm(nullptr);

    m_showSerial = modeValue("showserial").toBool();

    connect(m_mainWindow, SIGNAL(Sig_MWin(QString)), this, SLOT(slotMWin(QString)));
    connect(m_mainWindow, SIGNAL(Sig_BDCombineFile(QStringList)), this, SLOT(slotCombinrFile(QStringList)));
    connect(m_mainWindow, SIGNAL(Sig_ToLaser(QString)), this, SLOT(slotToLaser(QString)));
    connect(m_mainWindow, SIGNAL(Sig_SerialPort(QString)), this, SLOT(slotSerialPort(QString)));
    connect(m_mainWindow, SIGNAL(Sig_Stop()), this, SLOT(slotStop()));
    connect(m_mainWindow, SIGNAL(Sig_Cancle()), this, SLOT(slotCancle()));
    connect(m_mainWindow, SIGNAL(Sig_Recover()), this, SLOT(slotRecover()));
    connect(m_mainWindow, SIGNAL(Sig_Bounding(QRectF)), this, SLOT(slotBounding(QRectF)));
    connect(m_mainWindow, SIGNAL(Sig_PrintGcode(QStringList)), this, SLOT(slotFrontEndComebine(QStringList)));
    connect(m_mainWindow, SIGNAL(Sig_SerialPortTranslate()), this, SLOT(slotSerialPortTranslate()));
    connect(m_mainWindow, SIGNAL(Sig_Print()), this, SLOT(slotPrint()));
    connect(m_mainWindow, SIGNAL(Sig_GCODE(QString)), this, SIGNAL(Sig_GCODE_ui(QString)));
    connect(this, SIGNAL(Sig_ProcessBar(bool, quint64)), m_mainWindow, SLOT(slotProcessBar(bool, quint64)));
    connect(this, SIGNAL(Sig_ConnectFaile(bool)), m_mainWindow, SLOT(slotConnectFaile(bool)));

    const QString language = modeValue("language").toString();
    QString file;
    if (language == QLatin1String("zh")) {
        file = QStringLiteral(":Language/c_zh.qm");
        m_mainWindow->slotZhAction();
    } else if (language == QLatin1String("en")) {
        file = QStringLiteral(":Language/c_en.qm");
        m_mainWindow->slotEnAction();
    }
    auto *translator = new QTranslator;
    if (!file.isEmpty() && !translator->load(file))
        qWarning() << "translation not loaded:" << file;
    QApplication::installTranslator(translator);

    m_viewForm->languageUpdate();

    // The login and guide pages are not part of this build yet: start in the main window.
    qInfo() << "no login or guide page yet: showing the main window";
    showMainWindow();
}

void UIManager::showMainWindow()
{
    m_mainWindow->setMode(modeValue("mode").toString());
    m_mainWindow->showMaximized();
}

void UIManager::slotMWin(QString cmd)
{
    if (cmd != QLatin1String("backhome"))
        return;
    qDebug() << "backhome here";
}

void UIManager::slotToLaser(QString line)
{
    emit Sig_FrontEndCMD(line);
}

void UIManager::slotCombinrFile(QStringList fileList)
{
    emit Sig_FrontEndCombine(fileList);
}

void UIManager::slotFrontEndComebine(QStringList fileList)
{
    emit Sig_FrontEndCombine(fileList);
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

void UIManager::slotBounding(QRectF rect)
{
    emit Sig_Bounding(rect);
}

void UIManager::slotSerialPortTranslate()
{
    emit Sig_SerialPortTranslate();
}

void UIManager::slotProcessBar(bool running, qulonglong percent)
{
    emit Sig_ProcessBar(running, percent);
}

void UIManager::slotFinishPersent(uint percent)
{
    emit Sig_FinishPersent(percent);
}

void UIManager::slotConnectFaile(bool connected)
{
    emit Sig_ConnectFaile(connected);
}

void UIManager::slotConnectFirstFaile(bool connected)
{
    emit Sig_ConnectFirstFaile(connected);
}

void UIManager::slotEndStopState(int state)
{
    Q_UNUSED(state)
}

void UIManager::slotServerLoad(QString cmd)
{
    if (m_mainWindow->holdUpload(cmd))
        return;
    QMetaObject::invokeMethod(m_mainWindow, "slotAddFont", Qt::DirectConnection, Q_ARG(QString, cmd));
}
