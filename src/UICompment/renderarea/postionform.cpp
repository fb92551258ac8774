#include "postionform.h"
#include "ui_postionform.h"

#include "Common/gnum.h"
#include "Common/sceneunits.h"
#include "Common/settings.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QtMath>

namespace {

// A field's value when it is a finite number greater than 0.
bool positiveValue(const QLineEdit *edit, double *value)
{
    bool ok = false;
    *value = edit->text().toDouble(&ok);
    return ok && qIsFinite(*value) && *value > 0;
}

} // namespace

PostionForm::PostionForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::PostionForm), m_refWidth(1.0), m_refHeight(1.0)
{
    ui->setupUi(this);
    TitleBar *bar = TitleBar::frame(this, ui->framePos);
    // The bar's white title would vanish on the window's light grey.
    if (auto *title = bar->findChild<QLabel *>(QStringLiteral("whiteLabel")))
        title->setStyleSheet(QStringLiteral("QLabel{color:rgb(20,20,20);}"));
    setWindowTitle(tr("PositionEdit"));
    setWindowIcon(QIcon(":/Source/icon/logo.png"));
}

PostionForm::~PostionForm()
{
    delete ui;
}

double PostionForm::unitScale()
{
    return Settings::read(Settings::Declared::kUnit) == QLatin1String(Settings::Value::kInch)
               ? SceneUnits::kPerInch
               : SceneUnits::kPerMillimetre;
}

void PostionForm::setUIElement(QRectF rect)
{
    const double scale = unitScale();
    ui->lineEditW->setText(GNum::g(rect.width() / scale));
    ui->lineEditH->setText(GNum::g(rect.height() / scale));
    // The references keep the rounding of the shown texts.
    m_refWidth = ui->lineEditW->text().toDouble();
    m_refHeight = ui->lineEditH->text().toDouble();
}

void PostionForm::languageUpdate()
{
    // The fields keep the size they show: the form's own texts are zeros.
    const QString width = ui->lineEditW->text(), height = ui->lineEditH->text();
    ui->retranslateUi(this);
    ui->lineEditW->setText(width);
    ui->lineEditH->setText(height);
}

void PostionForm::followRatio(const QLineEdit *source, QLineEdit *target, double numerator,
                              double denominator)
{
    // A reference of 0 gives no ratio: the other field is left as it is.
    if (!(numerator > 0) || !(denominator > 0))
        return;
    target->setText(GNum::g(numerator / denominator * source->text().toDouble()));
}

void PostionForm::on_lineEditW_editingFinished()
{
    followRatio(ui->lineEditW, ui->lineEditH, m_refHeight, m_refWidth);
}

void PostionForm::on_lineEditH_editingFinished()
{
    followRatio(ui->lineEditH, ui->lineEditW, m_refWidth, m_refHeight);
}

void PostionForm::on_btnCertern_clicked()
{
    double width = 0;
    double height = 0;
    if (!positiveValue(ui->lineEditW, &width) || !positiveValue(ui->lineEditH, &height)) {
        qDebug() << "size rejected" << ui->lineEditW->text() << ui->lineEditH->text();
        return;
    }
    const double scale = unitScale();
    emit Sig_WH(QPointF(width * scale, height * scale));
}
