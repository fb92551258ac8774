#pragma once

#include <QStringList>
#include <QWidget>

class QTimer;
class JobView;
namespace Ui {
class LoadForm;
}

// The connection page: the user picks a serial port and asks the machine link to open it.
// After the login (normal mode) a connection closes the page; as a wizard step (wizard mode)
// the page stays and its next button moves on. While the streamer is busy neither button does
// anything but tell so: a request would close the port under the job.
class LoadForm : public QWidget
{
    Q_OBJECT

public:
    // job: the streamer's job (an idle view without one).
    explicit LoadForm(QWidget *parent = nullptr, const JobView *job = nullptr);
    ~LoadForm() override;

    void setInitState(bool);
    void hideCheckBox();
    void languageUpdate();

    // The wait for the first-connection report, for tests to read its interval and step it
    // instead of waiting.
    QTimer *connectTimer() const { return m_connectTimer; }

signals:
    void Sig_SerialConnect(QString);
    void Sig_ShowLoad();
    void Sig_LoadNext();

public slots:
    void on_checkBox_toggled(bool checked);
    void slotConnectFaile(bool m);
    // The link's state (every change, not only the first connection): once the port is closed
    // or lost, the button offers to connect again.
    void slotConnectState(bool connected);
    void slotTimeOut();

private slots:
    void on_btnUpdate_clicked();
    void on_btnConnect_clicked();
    void on_btnNext_clicked();

private:
    Ui::LoadForm *ui;
    QStringList m_portList;
    QTimer *m_connectTimer;
    bool m_connectPressed = false;
    bool m_initState = false;
    // The port the connecting press named; the releasing press closes that one, whatever the
    // list shows by then.
    QString m_pressedPort;
    const JobView *m_job;
};
