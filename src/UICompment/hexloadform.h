#pragma once

#include <QStringList>
#include <QWidget>

class HexLoadBase;
class JobView;
class QMovie;
class QThread;
namespace Ui {
class HexLoadForm;
}

// The firmware-flashing window: checks that the chosen port is free, has its worker run the
// programmer on the firmware image "Pellion.hex", and after a successful flash stores the port,
// tells the user to reconnect the USB cable and quits the application. No flash starts while the
// streamer is busy.
class HexLoadForm : public QWidget
{
    Q_OBJECT

public:
    // job: the streamer's job (an idle view without one).
    explicit HexLoadForm(QWidget *parent = nullptr, const JobView *job = nullptr);
    ~HexLoadForm() override;

    void languageUpdate();

signals:
    void Sig_Process(QString, QString);
    // Emitted with an empty port name when the window closes without having flashed: the
    // machine link, detached before the window opened, takes the serial port's replies again.
    void Sig_Serial_Connect(QString);

public slots:
    void UpdateSerial();
    void slotFinishHexLoad();
    void slotFailedHexLoad(QString reason);

private slots:
    void on_btnLoad_clicked();
    // The application does not end while the programmer writes the board.
    void slotAboutToQuit();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void setFlashing(bool flashing);

    Ui::HexLoadForm *ui;
    QString m_hexFile;
    QStringList m_portList;
    QMovie *m_movie;
    QThread *m_thread;
    HexLoadBase *m_worker;
    // The port of the running flash; it is the one stored when the flash succeeds.
    QString m_flashPort;
    bool m_flashing = false;
    const JobView *m_job;
};
