#include "bc_expertform.h"
#include "ui_bc_expertform.h"

#include "Common/settings.h"
#include "UICompment/jobkind.h"
#include "UICompment/jobstate.h"

#include <QDebug>
#include <QIcon>
#include <QListView>

#include <cmath>
#include <iterator>

namespace {

const char *const kLaser = "laser";
// The unpacked project's settings, in the application directory.
const char *const kProject = "ds/config.ini";

struct Material {
    const char *name;    // group in "material.ini", the English display text
    const char *display; // display text without translation and in Chinese
};
const Material kMaterialList[] = {{"Wood", "木头"}, {"Leather", "皮革"}, {"Paper", "纸张"}};
const int kMaterialCount = int(std::size(kMaterialList));

const char *const kListStyle =
    "QComboBox{border:1px solid gray;}QComboBox QAbstractItemView::item{height:25px;}";

void fill(QLineEdit *field, const QVariant &value, bool keepMissing)
{
    if (value.isValid() || !keepMissing)
        field->setText(value.toString());
}

QVariant laserValue(const char *key)
{
    return Settings::value(Settings::kConfig, kLaser, key);
}

} // namespace

BC_ExpertForm::BC_ExpertForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::BC_ExpertForm), startMode(true), weakFocusOn(false)
{
    ui->setupUi(this);
    ui->frameCarving->hide();
    // The fields start from the stored values, so that the first Start stores them again
    // instead of the form's texts; a key never stored keeps the form's text.
    loadSettings(true);
    for (QComboBox *list : {ui->comboMaterial, ui->comboBoxPicType}) {
        list->setStyleSheet(kListStyle);
        list->setView(new QListView(list));
    }
    JobKind::mark(ui->btnSlicer, ui->btnCarve);
}

BC_ExpertForm::~BC_ExpertForm()
{
    delete ui;
}

QString BC_ExpertForm::materialName(int index)
{
    return index >= 0 && index < kMaterialCount ? QString(kMaterialList[index].name) : QString();
}

int BC_ExpertForm::materialIndex(const QString &text)
{
    for (int i = 0; i < kMaterialCount; ++i) {
        if (text == kMaterialList[i].name || text == QString::fromUtf8(kMaterialList[i].display) ||
            text == tr(kMaterialList[i].display))
            return i;
    }
    return -1;
}

QString BC_ExpertForm::cappedPower(const QString &text)
{
    // Read as the cutting writers read it: with its fraction, a text that is no finite number
    // counting as 0.
    bool ok = false;
    const double power = text.toDouble(&ok);
    if (ok && std::isfinite(power)) {
        if (power > 100)
            return "100";
        if (power < 0)
            return "0";
    }
    return text;
}

void BC_ExpertForm::setButtonIcon(bool start)
{
    startMode = start;
    ui->btnStart->setIcon(QIcon(start ? ":/Source/icon/print_begin.png" : ":/Source/icon/print_stop.png"));
    ui->btnStart->setText(start ? tr("开始") : tr("暂停"));
    setElementEnable(start);
}

QString BC_ExpertForm::getMaterialType()
{
    return ui->comboMaterial->currentText();
}

void BC_ExpertForm::languageUpdate()
{
    ui->retranslateUi(this);
    loadSettings(false);
}

void BC_ExpertForm::setElementEnable(bool enable)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->btnSlicer, ui->btnCarve, ui->btnOpenPanel,
                                                       ui->frameCarving, ui->frameControl, ui->btnSetHome,
                                                       ui->btnPreview, ui->btnPointLaser, ui->btnPower})
        w->setEnabled(enable);
}

void BC_ExpertForm::setJobBusy(bool busy)
{
    m_jobBusy = busy;
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->setReadOnly(busy);
}

bool BC_ExpertForm::refusedWhileBusy()
{
    if (!m_jobBusy)
        return false;
    qWarning() << "job setting change refused: a job runs";
    JobState::showBusyNotice(this);
    return true;
}

void BC_ExpertForm::loadSettings(bool keepMissing)
{
    const int material = laserValue("m_value").toInt();
    ui->comboMaterial->setCurrentIndex(material);
    ui->comboBoxPicType->setCurrentIndex(laserValue("carv_type").toInt());
    fill(ui->lineEditCarvPiwer, laserValue("p_power"), keepMissing);
    fill(ui->lineEditCarvPixcel, laserValue("r_per_pixcel"), keepMissing);
    fill(ui->lineEditCarvSpeed, laserValue("p_move_speed"), keepMissing);
    fill(ui->lineEditCarvTime, laserValue("p_power_time"), keepMissing);
    loadMaterial(material, keepMissing);
}

void BC_ExpertForm::loadMaterial(int index, bool keepMissing)
{
    const QString group = materialName(index);
    fill(ui->lineEditPixSpeed, Settings::value(Settings::kMaterial, group, "laserSpeed"), keepMissing);
    fill(ui->lineEditSpaceSpeed, Settings::value(Settings::kMaterial, group, "laserTravelSpeed"),
         keepMissing);
    fill(ui->lineEditPower, Settings::value(Settings::kMaterial, group, "laserPowerHigh"), keepMissing);
    fill(ui->lineEditRepeat, Settings::value(Settings::kMaterial, group, "times"), keepMissing);
}

QString BC_ExpertForm::powerText()
{
    const QString power = cappedPower(ui->lineEditPower->text());
    if (power != ui->lineEditPower->text())
        ui->lineEditPower->setText(power);
    return power;
}

void BC_ExpertForm::storeMaterialValue(const QString &key, const QString &value)
{
    if (m_jobBusy)
        return;
    Settings::setValueOrTell(Settings::kMaterial, materialName(ui->comboMaterial->currentIndex()), key,
                             value);
}

void BC_ExpertForm::storeLaserValue(const QString &key, const QVariant &value)
{
    if (m_jobBusy)
        return;
    Settings::setValueOrTell(Settings::kConfig, kLaser, key, value);
}

void BC_ExpertForm::on_btnOK1_clicked()
{
    const QString repeat = ui->lineEditRepeat->text();
    const QString pixSpeed = ui->lineEditPixSpeed->text();
    const QString travelSpeed = ui->lineEditSpaceSpeed->text();
    const QString power = powerText();
    storeMaterialValue("times", repeat);
    storeMaterialValue("laserPowerHigh", power);
    storeMaterialValue("laserSpeed", pixSpeed);
    storeMaterialValue("laserTravelSpeed", travelSpeed);
    const int index = ui->comboMaterial->currentIndex();
    storeLaserValue("material", materialName(index));
    storeLaserValue("m_value", index);
}

void BC_ExpertForm::on_btnOK2_clicked()
{
    const QString pixel = ui->lineEditCarvPixcel->text();
    storeLaserValue("p_power", ui->lineEditCarvPiwer->text());
    storeLaserValue("r_per_pixcel", pixel);
    storeLaserValue("v_per_pixcel", pixel);
    storeLaserValue("p_move_speed", ui->lineEditCarvSpeed->text());
    storeLaserValue("p_power_time", ui->lineEditCarvTime->text());
}

void BC_ExpertForm::on_comboMaterial_activated(int index)
{
    if (refusedWhileBusy()) {
        ui->comboMaterial->setCurrentIndex(laserValue("m_value").toInt());
        return;
    }
    loadMaterial(index, false);
    storeLaserValue("material", materialName(index));
    storeLaserValue("m_value", index);
}

void BC_ExpertForm::on_comboBoxPicType_activated(int index)
{
    if (refusedWhileBusy()) {
        ui->comboBoxPicType->setCurrentIndex(laserValue("carv_type").toInt());
        return;
    }
    storeLaserValue("carv_type", index);
}

void BC_ExpertForm::on_btnSlicer_clicked()
{
    if (refusedWhileBusy())
        return;
    emit Sig_Cutting();
    ui->frameControl->show();
    ui->frameCarving->hide();
    JobKind::mark(ui->btnSlicer, ui->btnCarve);
    JobKind::store(JobKind::Cut);
}

void BC_ExpertForm::on_btnCarve_clicked()
{
    if (refusedWhileBusy())
        return;
    emit Sig_Carve();
    ui->frameControl->hide();
    ui->frameCarving->show();
    JobKind::mark(ui->btnCarve, ui->btnSlicer);
    JobKind::store(JobKind::Carve);
}

void BC_ExpertForm::on_btnOpenPanel_clicked()
{
    emit Sig_BD("showpannel");
}

void BC_ExpertForm::on_btnStart_clicked()
{
    if (!startMode) {
        emit Sig_Stop();
        return;
    }
    on_btnOK1_clicked();
    on_btnOK2_clicked();
    // The main window answers a job it starts with setButtonIcon(false), which locks the
    // controls; a refused Start leaves them usable.
    emit Sig_Print();
}

void BC_ExpertForm::on_btnStop_clicked()
{
    emit Sig_Cancle();
    setElementEnable(true);
}

void BC_ExpertForm::on_btnPreview_clicked()
{
    emit Sig_Preview();
}

void BC_ExpertForm::on_btnSetHome_clicked()
{
    emit Sig_LaserOn("G92 X0 Y0");
}

void BC_ExpertForm::on_btnPointLaser_pressed()
{
    bool ok = false;
    const int power = ui->lineEditPower->text().toInt(&ok);
    emit Sig_LaserOn(tr("M4 P%1").arg(ok ? power : 0));
}

void BC_ExpertForm::on_btnPointLaser_released()
{
    emit Sig_LaserOn("M4 P0");
}

void BC_ExpertForm::on_btnPower_clicked()
{
    emit Sig_LaserOn(weakFocusOn ? "M4 P0" : "M4 P25");
    weakFocusOn = !weakFocusOn;
}

void BC_ExpertForm::on_lineEditRepeat_returnPressed()
{
    storeMaterialValue("times", ui->lineEditRepeat->text());
}

void BC_ExpertForm::on_lineEditRepeat_editingFinished()
{
    on_btnOK1_clicked();
}

void BC_ExpertForm::on_lineEditPower_returnPressed()
{
    storeMaterialValue("laserPowerHigh", powerText());
}

void BC_ExpertForm::on_lineEditPower_editingFinished()
{
    on_btnOK1_clicked();
}

void BC_ExpertForm::on_lineEditPixSpeed_returnPressed()
{
    storeMaterialValue("laserSpeed", ui->lineEditPixSpeed->text());
}

void BC_ExpertForm::on_lineEditPixSpeed_editingFinished()
{
    on_btnOK1_clicked();
}

void BC_ExpertForm::on_lineEditSpaceSpeed_returnPressed()
{
    storeMaterialValue("laserTravelSpeed", ui->lineEditSpaceSpeed->text());
}

void BC_ExpertForm::on_lineEditSpaceSpeed_editingFinished()
{
    on_btnOK1_clicked();
}

void BC_ExpertForm::on_lineEditCarvSpeed_returnPressed()
{
    storeLaserValue("p_move_speed", ui->lineEditCarvSpeed->text());
}

void BC_ExpertForm::on_lineEditCarvSpeed_editingFinished()
{
    on_btnOK2_clicked();
}

void BC_ExpertForm::on_lineEditCarvPiwer_returnPressed()
{
    storeLaserValue("p_power", ui->lineEditCarvPiwer->text());
}

void BC_ExpertForm::on_lineEditCarvPiwer_editingFinished()
{
    on_btnOK2_clicked();
}

void BC_ExpertForm::on_lineEditCarvTime_returnPressed()
{
    storeLaserValue("p_power_time", ui->lineEditCarvTime->text());
}

void BC_ExpertForm::on_lineEditCarvTime_editingFinished()
{
    on_btnOK2_clicked();
}

void BC_ExpertForm::on_lineEditCarvPixcel_returnPressed()
{
    const QString pixel = ui->lineEditCarvPixcel->text();
    storeLaserValue("r_per_pixcel", pixel);
    storeLaserValue("v_per_pixcel", pixel);
}

void BC_ExpertForm::on_lineEditCarvPixcel_editingFinished()
{
    on_btnOK2_clicked();
}

void BC_ExpertForm::slotUpdateParmeter()
{
    const QVariant type = Settings::value(kProject, kLaser, "type");
    bool ok = false;
    const int kind = type.toInt(&ok);
    if (!type.isValid() || !ok) {
        qWarning() << "project without laser parameters, kept the panel's" << Settings::path(kProject);
        return;
    }
    if (kind == 0)
        applyCutProject();
    else if (kind == 1)
        applyCarveProject();
}

void BC_ExpertForm::applyCutProject()
{
    auto project = [](const char *key) { return Settings::value(kProject, kLaser, key).toString(); };
    // The material's group name, written beside the display text, does not follow the language.
    const QString key = project("materialKey");
    const QString material = project("material");
    const int index = materialIndex(key) >= 0 ? materialIndex(key) : materialIndex(material);
    if (index < 0) {
        qWarning() << "project material unknown, cutting values not taken:" << material;
        return;
    }
    const QString times = project("times");
    const QString power = cappedPower(project("laserPowerHigh"));
    const QString speed = project("laserSpeed");
    const QString travelSpeed = project("laserTravelSpeed");
    storeLaserValue("times", times);
    storeLaserValue("laserPowerHigh", power);
    storeLaserValue("laserPowerLow", project("laserPowerLow"));
    storeLaserValue("laserSpeed", speed);
    storeLaserValue("laserTravelSpeed", travelSpeed);
    ui->comboMaterial->setCurrentIndex(index);
    ui->lineEditPower->setText(power);
    ui->lineEditRepeat->setText(times);
    ui->lineEditSpaceSpeed->setText(travelSpeed);
    ui->lineEditPixSpeed->setText(speed);
    on_btnOK1_clicked();
}

void BC_ExpertForm::applyCarveProject()
{
    auto project = [](const char *key) { return Settings::value(kProject, kLaser, key); };
    const int picType = project("carv_type").toInt();
    const QString time = project("p_power_time").toString();
    const QString speed = project("p_move_speed").toString();
    const QString power = project("p_power").toString();
    const QString pixel = project("r_per_pixcel").toString();
    storeLaserValue("carv_type", picType);
    storeLaserValue("p_power_time", time);
    storeLaserValue("p_move_speed", speed);
    storeLaserValue("p_power", power);
    storeLaserValue("r_per_pixcel", pixel);
    ui->comboBoxPicType->setCurrentIndex(picType);
    ui->lineEditCarvTime->setText(time);
    ui->lineEditCarvSpeed->setText(speed);
    ui->lineEditCarvPiwer->setText(power);
    ui->lineEditCarvPixcel->setText(pixel);
    on_btnOK2_clicked();
}
