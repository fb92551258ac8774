#pragma once

#include <QWidget>

namespace Ui {
class FirmSettingForm;
}

// A machine-settings window: end-stop indicators and the weak focusing power. Nothing opens
// it and it carries no behaviour of its own.
class FirmSettingForm : public QWidget
{
    Q_OBJECT

public:
    explicit FirmSettingForm(QWidget *parent = nullptr);
    ~FirmSettingForm() override;

private:
    Ui::FirmSettingForm *ui;
};
