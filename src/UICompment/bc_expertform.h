#pragma once

#include "UICompment/startpauseguard.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace Ui {
class BC_ExpertForm;
}

class JobView;
class QLineEdit;
namespace ProjectFormat {
struct LaserGroup;
}

// Side panel of the expert mode: the laser parameters of cutting (per material, in
// "material.ini") and of engraving ("Config.ini" [laser]), the job kind, and the machine
// actions (point laser, weak focusing, origin, preview, jog panel, start, pause, stop).
class BC_ExpertForm : public QWidget
{
    Q_OBJECT

public:
    explicit BC_ExpertForm(QWidget *parent = nullptr);
    ~BC_ExpertForm() override;

    // Start look (true) or pause look (false) of the Start button. The other controls are
    // usable exactly while the start look shows, so a refused or ended job leaves them usable.
    void setButtonIcon(bool start);
    // The material list's display text.
    QString getMaterialType();
    void languageUpdate();
    void setElementEnable(bool enable);
    // The streamer's job, handed by the window that holds the panel (an idle view before).
    // While the streamer is busy the job's kind, material and fields are those of the Start:
    // the fields are read-only, the kind and list choices refused with the busy notice, and
    // nothing is stored.
    void setJobView(const JobView *job);

    // The material list's current index and its material name ("Wood", "Leather", "Paper" or
    // empty for no selection).
    static QString materialName(int index);
    // The index of the material whose display text is `text` in any interface language, or -1.
    static int materialIndex(const QString &text);
    // A cut power above 100 becomes "100", one below 0 "0"; other texts stay as typed.
    static QString cappedPower(const QString &text);

signals:
    void Sig_Cutting();
    void Sig_Carve();
    void Sig_BD(QString word);
    void Sig_Print();
    void Sig_Stop();
    void Sig_Cancle();
    void Sig_Preview();
    void Sig_LaserOn(QString line);

public slots:
    // Takes the laser parameters of the project unpacked into "ds".
    void slotUpdateParmeter();

private slots:
    void on_btnSlicer_clicked();
    void on_btnCarve_clicked();
    void on_btnOpenPanel_clicked();
    void on_btnStart_clicked();
    void on_btnStop_clicked();
    void on_btnPreview_clicked();
    void on_btnSetHome_clicked();
    void on_comboMaterial_activated(int index);
    void on_comboBoxPicType_activated(int index);
    void on_btnPointLaser_pressed();
    void on_btnPointLaser_released();
    void on_btnPower_clicked();

    void on_lineEditRepeat_returnPressed();
    void on_lineEditRepeat_editingFinished();
    void on_lineEditPower_returnPressed();
    void on_lineEditPower_editingFinished();
    void on_lineEditPixSpeed_returnPressed();
    void on_lineEditPixSpeed_editingFinished();
    void on_lineEditSpaceSpeed_returnPressed();
    void on_lineEditSpaceSpeed_editingFinished();
    void on_lineEditCarvSpeed_returnPressed();
    void on_lineEditCarvSpeed_editingFinished();
    void on_lineEditCarvPiwer_returnPressed();
    void on_lineEditCarvPiwer_editingFinished();
    void on_lineEditCarvTime_returnPressed();
    void on_lineEditCarvTime_editingFinished();
    void on_lineEditCarvPixcel_returnPressed();
    void on_lineEditCarvPixcel_editingFinished();

    // Cut save: the cut page's values under the current material, and the material.
    void on_btnOK1_clicked();
    // Engrave save: the engrave page's values.
    void on_btnOK2_clicked();

private:
    // Fills both pages from the settings. With keepMissing a missing key keeps its field's
    // text; otherwise it empties the field.
    void loadSettings(bool keepMissing);
    // Fills the cut fields from "material.ini" [material name of index].
    void loadMaterial(int index, bool keepMissing);
    // The power field's text after the cap, written back into the field.
    QString powerText();
    void storeMaterialValue(const QString &key, const QString &value);
    void storeLaserValue(const QString &key, const QVariant &value);
    // While a project's values are taken over, the writes wait in a batch and go to each file
    // in one write on a helper thread (a write waits for the disk, which a busy machine makes
    // slow); a write that fails is told as every other.
    struct PendingWrite {
        QString file, group, key;
        QVariant value;
    };
    void store(const QString &file, const QString &group, const QString &key, const QVariant &value);
    void writeBatch(const QList<PendingWrite> &writes);
    QList<PendingWrite> *m_batch = nullptr;
    void applyCutProject(const ProjectFormat::LaserGroup &project);
    void applyCarveProject(const ProjectFormat::LaserGroup &project);

    bool refusedWhileBusy();

    Ui::BC_ExpertForm *ui;
    const JobView *m_job;
    bool startMode;
    StartPauseGuard m_startGuard;
    bool weakFocusOn;
};
