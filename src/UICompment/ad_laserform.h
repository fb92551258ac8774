#pragma once

#include <QWidget>

class JobView;
namespace Ui {
class AD_LaserForm;
}

// The wizard's laser check page: one toggle switches the weak focusing beam on ("M4 P25")
// and off ("M4 P0"). Leaving the page switches a beam it left on off; while the streamer is
// busy the beam does not go on and the way back is closed.
class AD_LaserForm : public QWidget
{
    Q_OBJECT

public:
    // job: the streamer's job (an idle view without one).
    explicit AD_LaserForm(QWidget *parent = nullptr, const JobView *job = nullptr);
    ~AD_LaserForm() override;

    void languageUpdate();

signals:
    void Sig_AD(QString);
    void Sig_ToLaser(QString);

private slots:
    void on_btnPre_clicked();
    void on_btnLaser_clicked();
    void on_btnNext_clicked();
    // The application is quitting: a beam this page switched on is switched off.
    void slotQuit();

protected:
    // However the page is left (its buttons, the title bar, a page switch), the beam goes off.
    void hideEvent(QHideEvent *event) override;

private:
    void beamOff();

    Ui::AD_LaserForm *ui;
    bool m_laserOn = false;
    const JobView *m_job;
};
