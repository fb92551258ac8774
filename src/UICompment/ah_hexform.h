#pragma once

#include <QWidget>

class HexLoadForm;
namespace Ui {
class AH_HexForm;
}

// The wizard's first page: opens a firmware-flashing window of its own, or moves on.
class AH_HexForm : public QWidget
{
    Q_OBJECT

public:
    explicit AH_HexForm(QWidget *parent = nullptr);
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
};
