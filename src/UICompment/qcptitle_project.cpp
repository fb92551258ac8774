// The main window's project save: the staging folder "project" with its "laser" group and the
// canvas items, packed into the file the user chooses.

#include "qcptitle.h"

#include "Common/appdir.h"
#include "Common/filedialog.h"
#include "Common/messagebox.h"
#include "Common/settings.h"
#include "UICompment/bc_expertform.h"
#include "UICompment/projectfiles.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "Zipunzip/zipunzip.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

bool QCPTitle::removeDirWithContent(const QString &folder)
{
    return ProjectFiles::removeDirWithContent(folder);
}

void QCPTitle::on_btnSave_clicked()
{
    const QString folder = AppDir::file("project");
    // Entries that cannot be deleted stay (each is logged); a stale copy of this save's names
    // then fails its copy below.
    if (!QDir().mkpath(folder) || !removeDirWithContent(folder))
        qWarning() << "project: the staging folder is not empty:" << folder;

    const QString material = m_expert->getMaterialType();
    const QString materialKey = BC_ExpertForm::materialName(BC_ExpertForm::materialIndex(material));
    const ProjectFiles::LaserGroup laser =
        ProjectFiles::readLaserGroup(m_view->printKind, material, materialKey);
    // A project without some of its items or values would be reported as saved: nothing is
    // packed, and an older file of the chosen name stays as it was.
    const bool staged = QFileInfo(folder).isDir() &&
                        ProjectFiles::writeLaserGroup(Settings::kProjectSaved, laser) &&
                        m_view->slotSaveAs("rr");
    if (!staged) {
        qWarning() << "project not saved: it could not be staged in" << folder;
        MessageBox::information(this, tr("提示"), tr("工程保存失败！"));
        return;
    }

    const QString name = FileDialog::getSaveFileName(this, tr("保存工程"), ".", "Project (*.vkp)");
    if (name.isEmpty())
        return;
    if (!ZipUnzip().zip(folder, name)) {
        qWarning() << "project not saved:" << name;
        MessageBox::information(this, tr("提示"), tr("工程保存失败！"));
    }
}
