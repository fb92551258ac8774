#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>

class BD_ViewForm;
class QCPTitle;

// The window manager: builds the pages and the main window, applies the stored language,
// decides which top-level window is visible and relays every request between the windows and
// the machine link in both directions.
class UIManager : public QObject
{
    Q_OBJECT
public:
    explicit UIManager(QObject *parent = nullptr);

    QCPTitle *mainWindow() const { return m_mainWindow; }
    BD_ViewForm *hiddenView() const { return m_viewForm; }

signals:
    void Sig_FrontEndCombine(QStringList);
    void Sig_FrontEndCMD(QString);
    void Sig_SerialPort(QString);
    void Sig_SerialConnect(QString);
    void Sig_Print();
    void Sig_Stop();
    void Sig_Cancle();
    void Sig_Recover();
    void Sig_Bounding(QRectF);
    void Sig_GCODE_ui(QString);
    void Sig_SerialPortTranslate();
    void Sig_ProcessBar(bool, qulonglong);
    void Sig_FinishPersent(uint);
    void Sig_ConnectFaile(bool);
    void Sig_ConnectFirstFaile(bool);

public slots:
    void slotMWin(QString cmd);

    void slotToLaser(QString line);
    void slotCombinrFile(QStringList fileList);
    void slotFrontEndComebine(QStringList fileList);
    void slotSerialPort(QString m);
    void slotSerialConnect(QString m);
    void slotPrint();
    void slotStop();
    void slotCancle();
    void slotRecover();
    void slotBounding(QRectF rect);
    void slotSerialPortTranslate();
    void slotProcessBar(bool running, qulonglong percent);
    void slotFinishPersent(uint percent);
    void slotConnectFaile(bool connected);
    void slotConnectFirstFaile(bool connected);
    void slotEndStopState(int state);
    void slotServerLoad(QString cmd);

private:
    void showMainWindow();

    QCPTitle *m_mainWindow;
    BD_ViewForm *m_viewForm;
    bool m_showSerial = false;
};
