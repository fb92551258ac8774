#pragma once

#include <QWidget>

class QTimer;
class JobView;
namespace Ui {
class AC_AutoCheckForm;
}

// The wizard's end-stop check page: homes the machine and, while the machine is connected and
// the page is up, asks for the end-stop states ("M119") every 500 ms and shows them on the
// X and Y indicators. While the streamer is busy nothing goes out from the page and the ways to
// the connection and laser pages are closed.
class AC_AutoCheckForm : public QWidget
{
    Q_OBJECT

public:
    // job: the streamer's job (an idle view without one).
    explicit AC_AutoCheckForm(QWidget *parent = nullptr, const JobView *job = nullptr);
    ~AC_AutoCheckForm() override;

    // Starts the poll when the machine is connected, otherwise tells the user.
    void timeStart();
    void setConnectState(bool);
    // 0 X pressed, 1 Y pressed, 2 X open, 3 Y open; any other value changes nothing.
    void setButtonStyle(int);
    void languageUpdate();

    // The poll's timer, for tests to read its interval and step it instead of waiting.
    QTimer *pollTimer() const { return m_pollTimer; }

signals:
    void Sig_AC(QString);
    void Sig_ToLaser(QString);

public slots:
    void slotTimeOut();

private slots:
    void on_btnPre_clicked();
    void on_btnAutoCheck_clicked();
    void on_btnAutoHome_clicked();

protected:
    // However the page is left (its buttons, the title bar, a page switch), the poll stops.
    void hideEvent(QHideEvent *event) override;

private:
    Ui::AC_AutoCheckForm *ui;
    QTimer *m_pollTimer;
    bool m_connected = false;
    bool m_noticeOpen = false;
    const JobView *m_job;
};
