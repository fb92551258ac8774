#pragma once

#include "UICompment/jobstate.h"

#include <QWidget>

class HexLoadForm;
namespace Ui {
class AH_HexForm;
}

// The wizard's first page: opens a firmware-flashing window of its own, or moves on. Neither
// while the streamer is busy: the flash and the connection page would reach the machine.
class AH_HexForm : public QWidget
{
    Q_OBJECT

public:
    explicit AH_HexForm(QWidget *parent = nullptr);
    ~AH_HexForm() override;

    void languageUpdate();

public slots:
    // The streamer's state (FrontEnd::Sig_State).
    void slotStreamerState(int state);

signals:
    void Sig_AHNextStep();

private slots:
    void on_btnHex_clicked();
    void on_btnNext_clicked();

private:
    Ui::AH_HexForm *ui;
    HexLoadForm *m_hexLoad;
    JobState m_job;
};
