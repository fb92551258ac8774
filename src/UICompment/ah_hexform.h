#pragma once

#include <QWidget>

class HexLoadForm;
class JobView;
namespace Ui {
class AH_HexForm;
}

// The wizard's first page: opens a firmware-flashing window of its own, or moves on. Neither
// while the streamer is busy: the flash and the connection page would reach the machine.
class AH_HexForm : public QWidget
{
    Q_OBJECT

public:
    // job: the streamer's job (an idle view without one).
    explicit AH_HexForm(QWidget *parent = nullptr, const JobView *job = nullptr);
    ~AH_HexForm() override;

    void languageUpdate();

signals:
    void Sig_AHNextStep();

private slots:
    void on_btnHex_clicked();
    void on_btnNext_clicked();

private:
    Ui::AH_HexForm *ui;
    HexLoadForm *m_hexLoad;
    const JobView *m_job;
};
