/*
 * Builds the machine-settings window from its form, framed by the title bar and carrying the
 * application icon, with no logic of its own.
 */
#include "firmsettingform.h"
#include "ui_firmsettingform.h"

#include "UICompment/titlebar.h"

#include <QIcon>

FirmSettingForm::FirmSettingForm(QWidget *parent) : QWidget(parent), ui(new Ui::FirmSettingForm)
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->frameSerial);
    setWindowIcon(QIcon(QStringLiteral(":/Source/icon/logo.png")));
}

FirmSettingForm::~FirmSettingForm()
{
    delete ui;
}
