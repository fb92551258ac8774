#pragma once

#include <QWidget>

namespace Ui {
class AD_LaserForm;
}

// The wizard's laser check page: one toggle switches the weak focusing beam on ("M4 P25")
// and off ("M4 P0").
class AD_LaserForm : public QWidget
{
    Q_OBJECT

public:
    explicit AD_LaserForm(QWidget *parent = nullptr);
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

private:
    Ui::AD_LaserForm *ui;
    bool m_laserOn = false;
};
