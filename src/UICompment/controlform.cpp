/*
 * Turns button clicks and the arrow and space keys into G-code lines for the machine. A jog emits
 * "G91" followed by one move of kStep millimetres at feed 3000 as a single request, and home emits
 * one "G28 X Y" line. The keys call the same slots as the buttons, so both paths emit identical
 * lines.
 */
#include "controlform.h"
#include "ui_controlform.h"

#include "UICompment/titlebar.h"

#include <QIcon>
#include <QKeyEvent>

namespace {

// Millimetres per jog; the feed 3000 mm/min stands in the templates.
const int kStep = 10;

} // namespace

ControlForm::ControlForm(QWidget *parent) : QWidget(parent), ui(new Ui::ControlForm)
{
    ui->setupUi(this);
    TitleBar::frame(this, ui->framePannel);
    setWindowTitle("操控台");
    setWindowIcon(QIcon(":/Source/icon/logo.png"));
}

ControlForm::~ControlForm()
{
    delete ui;
}

void ControlForm::languageUpdate()
{
    ui->retranslateUi(this);
}

void ControlForm::keyPressEvent(QKeyEvent *event)
{
    // Left jogs X negative, Right X positive, Up Y positive and Down Y negative; after the switch
    // the event still reaches the base class.
    switch (event->key()) {
    case Qt::Key_Left:
        on_btnXp_clicked();
        break;
    case Qt::Key_Right:
        on_btnXa_clicked();
        break;
    case Qt::Key_Up:
        on_btnYa_clicked();
        break;
    case Qt::Key_Down:
        on_btnYp_clicked();
        break;
    case Qt::Key_Space:
        on_btnHome_clicked();
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void ControlForm::jog(const QString &move)
{
    // With kStep 10, the template "G1 X-%1 F3000" becomes "G1 X-10 F3000", sent after "G91" so the
    // move is relative.
    emit Sig_Jog(QStringList{tr("G91"), move.arg(kStep)});
}

void ControlForm::on_btnXp_clicked()
{
    jog(tr("G1 X-%1 F3000"));
}

void ControlForm::on_btnXa_clicked()
{
    jog(tr("G1 X%1 F3000"));
}

void ControlForm::on_btnYa_clicked()
{
    jog(tr("G1 Y%1 F3000"));
}

void ControlForm::on_btnYp_clicked()
{
    jog(tr("G1 Y-%1 F3000"));
}

void ControlForm::on_btnHome_clicked()
{
    emit Sig_ToLaser(tr("G28 X Y"));
}
