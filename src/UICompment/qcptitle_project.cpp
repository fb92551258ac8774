// The main window's project save: the staging folder "project" with its "laser" group and the
// canvas items, packed into the file the user chooses.

#include "qcptitle.h"

#include "Common/appdir.h"
#include "Common/filedialog.h"
#include "Common/messagebox.h"
#include "UICompment/bc_expertform.h"
#include "UICompment/projectfiles.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "Zipunzip/zipunzip.h"

#include <QDebug>
#include <QDir>

bool QCPTitle::removeDirWithContent(const QString &folder)
{
    return ProjectFiles::removeDirWithContent(folder);
}

void QCPTitle::on_btnSave_clicked()
{
    const QString folder = AppDir::file("project");
    QDir().mkpath(folder);
    removeDirWithContent(folder);

    const QString material = m_expert->getMaterialType();
    const QString materialKey = BC_ExpertForm::materialName(BC_ExpertForm::materialIndex(material));
    const ProjectFiles::LaserGroup laser =
        ProjectFiles::readLaserGroup(m_view->printKind, material, materialKey);
    if (!ProjectFiles::writeLaserGroup(folder + "/config.ini", laser)) {
        MessageBox::information(this, tr("提示"), tr("工程保存失败！"));
        return;
    }
    m_view->slotSaveAs("rr");

    const QString name = FileDialog::getSaveFileName(this, tr("保存工程"), ".", "Project (*.vkp)");
    if (name.isEmpty())
        return;
    if (!ZipUnzip().zip(folder, name)) {
        qWarning() << "project not saved:" << name;
        MessageBox::information(this, tr("提示"), tr("工程保存失败！"));
    }
}
