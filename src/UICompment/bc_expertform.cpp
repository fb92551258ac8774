/*
 * Backs the expert page with the cutting and engraving values kept in the settings files.
 * loadSettings and loadMaterial fill the fields, and the OK, return and editing-finished handlers
 * write them back; every write is skipped while the streamer is busy. store either writes at once
 * through setValueOrTell or, while slotUpdateParmeter has set m_batch, collects the write, so that
 * writeBatch writes each file and group once on a helper thread. Start stores both panels and then
 * signals Print. The combo index of a material picks its group in kMaterialList.
 */
#include "bc_expertform.h"
#include "ui_bc_expertform.h"

#include "Common/aside.h"
#include "Common/busynotice.h"
#include "Common/engravelaser.h"
#include "Common/settings.h"
#include "Common/settingsaside.h"
#include "Communicate/serial/jobview.h"
#include "UICompment/jobkind.h"
#include "UICompment/projectformat.h"

#include <QDebug>
#include <QIcon>
#include <QListView>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using namespace Settings;
using Settings::Group::kLaser;
// The unpacked project's settings, in the application directory.
const char *const kProject = kProjectOpened;

// One material entry, with its position in kMaterialList used as both the combo index and the
// stored material index.
struct Material {
    const char *name;    // group in "material.ini", the English display text
    const char *display; // display text without translation and in Chinese
};
// Index 1, for example, reads and writes the "Leather" group and matches "皮革" or its translation.
const Material kMaterialList[] = {{"Wood", "木头"}, {"Leather", "皮革"}, {"Paper", "纸张"}};
// std::size counts the array, so a new entry extends materialName and materialIndex alike.
const int kMaterialCount = int(std::size(kMaterialList));

const char *const kListStyle =
    "QComboBox{border:1px solid gray;}QComboBox QAbstractItemView::item{height:25px;}";

// With keepMissing, an invalid (never stored) value leaves the field's text as it is; without it,
// the field gets the value's text, which is empty for an invalid value.
void fill(QLineEdit *field, const QVariant &value, bool keepMissing)
{
    if (value.isValid() || !keepMissing)
        field->setText(value.toString());
}

} // namespace

BC_ExpertForm::BC_ExpertForm(QWidget *parent)
    : QWidget(parent), ui(new Ui::BC_ExpertForm), m_job(JobView::idle()), startMode(true), weakFocusOn(false)
{
    ui->setupUi(this);
    // Cutting is the first kind, so the engraving frame starts hidden, in step with the mark
    // below.
    ui->frameCarving->hide();
    // The fields start from the stored values, so that the first Start stores them again
    // instead of the form's texts; a key never stored keeps the form's text.
    loadSettings(true);
    for (QComboBox *list : {ui->comboMaterial, ui->comboBoxPicType}) {
        list->setStyleSheet(kListStyle);
        // A QListView as the popup lets the stylesheet's 25px item height apply to the drop-down
        // rows.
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
    // Any index out of range, including the -1 of a combo with no current entry, gives an empty
    // group name.
    return index >= 0 && index < kMaterialCount ? QString(kMaterialList[index].name) : QString();
}

int BC_ExpertForm::materialIndex(const QString &text)
{
    for (int i = 0; i < kMaterialCount; ++i) {
        // Accepts the group name, the Chinese text, or that text translated into the current
        // language; "皮革" gives 1, and no match gives -1.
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
    // Clamps only a parsed finite number: "150" becomes "100" and "-5" becomes "0", while "80.5"
    // and "abc" come back unchanged.
    const double power = text.toDouble(&ok);
    // A text that parses to infinity or NaN is returned as it was, not clamped.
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
    m_startGuard.faceShown(start);
    ui->btnStart->setIcon(QIcon(start ? ":/Source/icon/print_begin.png" : ":/Source/icon/print_stop.png"));
    ui->btnStart->setText(start ? tr("开始") : tr("暂停"));
    // The controls follow the look: the start look enables them and the pause look locks them.
    setElementEnable(start);
}

QString BC_ExpertForm::getMaterialType()
{
    return ui->comboMaterial->currentText();
}

void BC_ExpertForm::languageUpdate()
{
    ui->retranslateUi(this);
    // Without keepMissing, a key never stored empties its field here, replacing the text that
    // retranslateUi just restored.
    loadSettings(false);
    // The form's text is the Start of an idle job.
    ui->btnStart->setText(startMode ? tr("开始") : tr("暂停"));
}

void BC_ExpertForm::setElementEnable(bool enable)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->btnSlicer, ui->btnCarve, ui->btnOpenPanel,
                                                       ui->frameCarving, ui->frameControl, ui->btnSetHome,
                                                       ui->btnPreview, ui->btnPointLaser, ui->btnPower})
        w->setEnabled(enable);
}

void BC_ExpertForm::setJobView(const JobView *job)
{
    m_job = JobView::orIdle(job);
    // On each job change every line edit turns read-only while the streamer is busy and editable
    // again once it is idle.
    connect(m_job, &JobView::Sig_Changed, this, [this]() {
        for (QLineEdit *field : findChildren<QLineEdit *>())
            field->setReadOnly(m_job->busy());
    });
}

bool BC_ExpertForm::refusedWhileBusy()
{
    return BusyNotice::refused(m_job->busy(), this, "job setting change");
}

void BC_ExpertForm::loadSettings(bool keepMissing)
{
    const int material = read(Declared::kMaterialIndex);
    // The stored index picks the combo entry and, through loadMaterial, the material group the
    // cutting fields come from.
    ui->comboMaterial->setCurrentIndex(material);
    const EngraveLaser engrave = EngraveLaser::current();
    ui->comboBoxPicType->setCurrentIndex(engrave.pictureIndex());
    fill(ui->lineEditCarvPiwer, engrave.power, keepMissing);
    fill(ui->lineEditCarvPixcel, engrave.rowStep, keepMissing);
    fill(ui->lineEditCarvSpeed, engrave.moveSpeed, keepMissing);
    fill(ui->lineEditCarvTime, engrave.powerTime, keepMissing);
    loadMaterial(material, keepMissing);
}

void BC_ExpertForm::loadMaterial(int index, bool keepMissing)
{
    // An unknown index gives an empty group name, which is passed on as it is.
    const QString group = materialName(index);
    fill(ui->lineEditPixSpeed, stored(Declared::kSpeed, group), keepMissing);
    fill(ui->lineEditSpaceSpeed, stored(Declared::kTravelSpeed, group), keepMissing);
    fill(ui->lineEditPower, stored(Declared::kPowerHigh, group), keepMissing);
    fill(ui->lineEditRepeat, stored(Declared::kTimes, group), keepMissing);
}

QString BC_ExpertForm::powerText()
{
    const QString power = cappedPower(ui->lineEditPower->text());
    // The field is rewritten only when capping changed the text, so what is shown matches what is
    // stored; "120" turns into "100".
    if (power != ui->lineEditPower->text())
        ui->lineEditPower->setText(power);
    return power;
}

void BC_ExpertForm::storeMaterialValue(const QString &key, const QString &value)
{
    // A busy streamer drops the write without telling anyone; only refusedWhileBusy shows the
    // notice.
    if (m_job->busy())
        return;
    // The value goes to the group of the material now selected in the combo, not to the stored
    // material.
    store(kMaterial, materialName(ui->comboMaterial->currentIndex()), key, value);
}

void BC_ExpertForm::storeLaserValue(const QString &key, const QVariant &value)
{
    if (m_job->busy())
        return;
    store(kConfig, kLaser, key, value);
}

void BC_ExpertForm::store(const QString &file, const QString &group, const QString &key,
                          const QVariant &value)
{
    // m_batch is non-null only inside slotUpdateParmeter, which points it at a local list and
    // clears it before writing.
    if (m_batch)
        m_batch->append({file, group, key, value});
    else
        setValueOrTell(file, group, key, value);
}

namespace {

// The values of one file and group that a batch changes, in the order they were first asked for.
struct Place {
    QString file, group;
    QList<QPair<QString, QVariant>> values;
    // Set on the helper thread; true when nothing was left to write or setValues succeeded.
    bool written = false;
};

} // namespace

void BC_ExpertForm::writeBatch(const QList<PendingWrite> &writes)
{
    QList<Place> places;
    for (const PendingWrite &write : writes) {
        // A linear search keeps places in the order their file and group were first asked for.
        auto place = std::find_if(places.begin(), places.end(), [&write](const Place &p) {
            return p.file == write.file && p.group == write.group;
        });
        if (place == places.end())
            place = places.insert(places.end(), Place{write.file, write.group, {}, false});
        // A later write of a key replaces the earlier one and moves it to the end: a=1, b=2, a=3
        // for one group leave b=2, a=3.
        place->values.erase(
            std::remove_if(place->values.begin(), place->values.end(),
                           [&write](const QPair<QString, QVariant> &v) { return v.first == write.key; }),
            place->values.end());
        place->values << qMakePair(write.key, write.value);
    }
    // On a helper thread, one write per file and group (a write waits for the disk); values the
    // file already holds are not written again.
    runAside([&places] {
        // Writes asked for before land first, so the file holds what the windows last wrote.
        SettingsAside::flush();
        for (Place &place : places) {
            {
                // The reader lives in its own scope, so it is gone before setValues writes the
                // same file.
                QSettings file(Settings::path(place.file), QSettings::IniFormat);
                file.beginGroup(place.group);
                // Values are compared as text, so a stored "50" and a new 50 count as equal and
                // are dropped.
                place.values.erase(std::remove_if(place.values.begin(), place.values.end(),
                                                  [&file](const QPair<QString, QVariant> &v) {
                                                      const QVariant stored = file.value(v.first);
                                                      return stored.isValid() &&
                                                             stored.toString() == v.second.toString();
                                                  }),
                                   place.values.end());
            }
            // An emptied list counts as written, so a place whose values all matched is not
            // retried.
            place.written =
                place.values.isEmpty() || Settings::setValues(place.file, place.group, place.values);
        }
        return true;
    });
    // A write that failed is asked for again value by value, so that it is told.
    for (const Place &place : qAsConst(places))
        if (!place.written)
            for (const auto &value : place.values)
                setValueOrTell(place.file, place.group, value.first, value.second);
}

void BC_ExpertForm::on_btnOK1_clicked()
{
    const QString repeat = ui->lineEditRepeat->text();
    const QString pixSpeed = ui->lineEditPixSpeed->text();
    const QString travelSpeed = ui->lineEditSpaceSpeed->text();
    // powerText may rewrite the power field with its capped value before it is stored.
    const QString power = powerText();
    storeMaterialValue(Key::kTimes, repeat);
    storeMaterialValue(Key::kPowerHigh, power);
    storeMaterialValue(Key::kSpeed, pixSpeed);
    storeMaterialValue(Key::kTravelSpeed, travelSpeed);
    const int index = ui->comboMaterial->currentIndex();
    // Records in the laser group which material these values belong to, both by name and by index.
    storeLaserValue(Key::kMaterial, materialName(index));
    storeLaserValue(Key::kMaterialIndex, index);
}

void BC_ExpertForm::on_btnOK2_clicked()
{
    const QString pixel = ui->lineEditCarvPixcel->text();
    storeLaserValue(Key::kEngravePower, ui->lineEditCarvPiwer->text());
    // One pixel field sets both steps, so row and column step stay equal.
    storeLaserValue(Key::kRowStep, pixel);
    storeLaserValue(Key::kColumnStep, pixel);
    storeLaserValue(Key::kMoveSpeed, ui->lineEditCarvSpeed->text());
    storeLaserValue(Key::kPowerTime, ui->lineEditCarvTime->text());
}

void BC_ExpertForm::on_comboMaterial_activated(int index)
{
    if (refusedWhileBusy()) {
        // A refused choice puts the combo back on the stored index, so the combo and the fields
        // still agree.
        ui->comboMaterial->setCurrentIndex(read(Declared::kMaterialIndex));
        return;
    }
    // Loading without keepMissing empties the fields the new material never stored.
    loadMaterial(index, false);
    storeLaserValue(Key::kMaterial, materialName(index));
    storeLaserValue(Key::kMaterialIndex, index);
}

void BC_ExpertForm::on_comboBoxPicType_activated(int index)
{
    if (refusedWhileBusy()) {
        // As with the material, a refused change puts the picture type back on the stored one.
        ui->comboBoxPicType->setCurrentIndex(EngraveLaser::current().pictureIndex());
        return;
    }
    storeLaserValue(Key::kPictureType, index);
}

void BC_ExpertForm::on_btnSlicer_clicked()
{
    if (refusedWhileBusy())
        return;
    emit Sig_Cutting();
    ui->frameControl->show();
    ui->frameCarving->hide();
    JobKind::mark(ui->btnSlicer, ui->btnCarve);
    // The kind is stored after the signal and the frame switch, so the stored kind follows the
    // kind now marked.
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
    if (!m_startGuard.mayStart()) {
        qInfo() << "Start dropped: the button changed its face a moment ago";
        return;
    }
    // Both panels are stored before Print, so the job reads the values shown; while busy these
    // stores are dropped.
    on_btnOK1_clicked();
    on_btnOK2_clicked();
    // The main window answers a job it starts with setButtonIcon(false), which locks the
    // controls; a refused Start leaves them usable.
    emit Sig_Print();
}

void BC_ExpertForm::on_btnStop_clicked()
{
    emit Sig_Cancle();
    // Cancel frees the controls at once, without waiting for setButtonIcon.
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
    // A power text that is not a whole number, such as "80.5" or "abc", fires the beam at P0.
    const int power = ui->lineEditPower->text().toInt(&ok);
    emit Sig_LaserOn(tr("M4 P%1").arg(ok ? power : 0));
}

void BC_ExpertForm::on_btnPointLaser_released()
{
    emit Sig_LaserOn("M4 P0");
}

void BC_ExpertForm::on_btnPower_clicked()
{
    // The flag flips after the send: the first press sends "M4 P25" and the next "M4 P0".
    emit Sig_LaserOn(weakFocusOn ? "M4 P0" : "M4 P25");
    weakFocusOn = !weakFocusOn;
}

void BC_ExpertForm::on_lineEditRepeat_returnPressed()
{
    // Return also ends editing, so the editingFinished handler then stores the whole panel as
    // well.
    storeMaterialValue(Key::kTimes, ui->lineEditRepeat->text());
}

void BC_ExpertForm::on_lineEditRepeat_editingFinished()
{
    on_btnOK1_clicked();
}

void BC_ExpertForm::on_lineEditPower_returnPressed()
{
    storeMaterialValue(Key::kPowerHigh, powerText());
}

void BC_ExpertForm::on_lineEditPower_editingFinished()
{
    on_btnOK1_clicked();
}

void BC_ExpertForm::on_lineEditPixSpeed_returnPressed()
{
    storeMaterialValue(Key::kSpeed, ui->lineEditPixSpeed->text());
}

void BC_ExpertForm::on_lineEditPixSpeed_editingFinished()
{
    on_btnOK1_clicked();
}

void BC_ExpertForm::on_lineEditSpaceSpeed_returnPressed()
{
    storeMaterialValue(Key::kTravelSpeed, ui->lineEditSpaceSpeed->text());
}

void BC_ExpertForm::on_lineEditSpaceSpeed_editingFinished()
{
    on_btnOK1_clicked();
}

void BC_ExpertForm::on_lineEditCarvSpeed_returnPressed()
{
    storeLaserValue(Key::kMoveSpeed, ui->lineEditCarvSpeed->text());
}

void BC_ExpertForm::on_lineEditCarvSpeed_editingFinished()
{
    on_btnOK2_clicked();
}

void BC_ExpertForm::on_lineEditCarvPiwer_returnPressed()
{
    storeLaserValue(Key::kEngravePower, ui->lineEditCarvPiwer->text());
}

void BC_ExpertForm::on_lineEditCarvPiwer_editingFinished()
{
    on_btnOK2_clicked();
}

void BC_ExpertForm::on_lineEditCarvTime_returnPressed()
{
    storeLaserValue(Key::kPowerTime, ui->lineEditCarvTime->text());
}

void BC_ExpertForm::on_lineEditCarvTime_editingFinished()
{
    on_btnOK2_clicked();
}

void BC_ExpertForm::on_lineEditCarvPixcel_returnPressed()
{
    const QString pixel = ui->lineEditCarvPixcel->text();
    storeLaserValue(Key::kRowStep, pixel);
    // As in on_btnOK2_clicked, one pixel value goes to both the row and the column step.
    storeLaserValue(Key::kColumnStep, pixel);
}

void BC_ExpertForm::on_lineEditCarvPixcel_editingFinished()
{
    on_btnOK2_clicked();
}

void BC_ExpertForm::slotUpdateParmeter()
{
    ProjectFormat::LaserGroup project;
    // Without a readable laser group the panel keeps its values and nothing is written.
    if (!ProjectFormat::readLaserGroup(kProject, &project)) {
        qWarning() << "project without laser parameters, kept the panel's" << Settings::path(kProject);
        return;
    }
    QList<PendingWrite> batch;
    // While m_batch points at the local list, every store below is collected rather than written;
    // it is cleared before writeBatch so later edits write at once.
    m_batch = &batch;
    // Type 0 takes the cutting values and 1 the engraving values; any other type collects nothing
    // and writeBatch gets an empty list.
    if (project.type == 0)
        applyCutProject(project);
    else if (project.type == 1)
        applyCarveProject(project);
    m_batch = nullptr;
    writeBatch(batch);
}

void BC_ExpertForm::applyCutProject(const ProjectFormat::LaserGroup &project)
{
    // The material's group name, written beside the display text, does not follow the language.
    const int index = materialIndex(project.materialKey) >= 0 ? materialIndex(project.materialKey)
                                                              : materialIndex(project.material);
    // A project whose material matches no entry leaves the cutting values and fields untouched.
    if (index < 0) {
        qWarning() << "project material unknown, cutting values not taken:" << project.material;
        return;
    }
    const QString power = cappedPower(project.powerHigh);
    // These go to the laser group; on_btnOK1_clicked below then writes the material group from the
    // fields, all into the same batch.
    storeLaserValue(Key::kTimes, project.times);
    storeLaserValue(Key::kPowerHigh, power);
    storeLaserValue(Key::kPowerLow, project.powerLow);
    storeLaserValue(Key::kSpeed, project.speed);
    storeLaserValue(Key::kTravelSpeed, project.travelSpeed);
    // Setting the index from code does not emit activated, so loadMaterial does not run and
    // overwrite the fields set next.
    ui->comboMaterial->setCurrentIndex(index);
    ui->lineEditPower->setText(power);
    ui->lineEditRepeat->setText(project.times);
    ui->lineEditSpaceSpeed->setText(project.travelSpeed);
    ui->lineEditPixSpeed->setText(project.speed);
    on_btnOK1_clicked();
}

void BC_ExpertForm::applyCarveProject(const ProjectFormat::LaserGroup &project)
{
    storeLaserValue(Key::kPictureType, project.carvType);
    storeLaserValue(Key::kPowerTime, project.powerTime);
    storeLaserValue(Key::kMoveSpeed, project.moveSpeed);
    storeLaserValue(Key::kEngravePower, project.power);
    // Only the row step comes from the project here; on_btnOK2_clicked then writes the pixel field
    // to both row and column step.
    storeLaserValue(Key::kRowStep, project.perPixel);
    // The project's carvType is used directly as the picture type combo index.
    ui->comboBoxPicType->setCurrentIndex(project.carvType);
    ui->lineEditCarvTime->setText(project.powerTime);
    ui->lineEditCarvSpeed->setText(project.moveSpeed);
    ui->lineEditCarvPiwer->setText(project.power);
    ui->lineEditCarvPixcel->setText(project.perPixel);
    on_btnOK2_clicked();
}
