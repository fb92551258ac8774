// The main window's project save: the staging folder with its "laser" group and the
// canvas items, packed into the file the user chooses. The writing runs on a helper thread.

#include "qcptitle.h"

#include "Common/appdir.h"
#include "Common/aside.h"
#include "Common/filedialog.h"
#include "Common/messagebox.h"
#include "Common/workfiles.h"
#include "UICompment/bc_expertform.h"
#include "UICompment/projectfiles.h"
#include "UICompment/projectformat.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/pgraphicsscene.h"

#include <QDebug>
#include <QTimer>

bool QCPTitle::removeDirWithContent(const QString &folder)
{
    return ProjectFiles::removeDirWithContent(folder);
}

bool QCPTitle::writingAside(const std::function<bool()> &work)
{
    // Uploads arriving meanwhile join the canvas afterwards.
    m_opening = true;
    const bool done = runAside(work);
    m_opening = false;
    QTimer::singleShot(0, this, &QCPTitle::addHeldUploads);
    return done;
}

void QCPTitle::on_btnSave_clicked()
{
    // One file at a time: an open or a save is still being written.
    if (m_opening) {
        qWarning() << "save refused: a file is still being read or written";
        return;
    }
    const QString folder = AppDir::file(WorkFiles::kProjectStaging);
    const int kind = m_view->printKind;
    const QString material = m_expert->getMaterialType();
    const QString materialKey = BC_ExpertForm::materialName(BC_ExpertForm::materialIndex(material));
    const CanvasJob job = m_view->scene()->jobCopy();

    // A project without some of its items or values would be reported as saved: nothing is
    // packed, and an older file of the chosen name stays as it was.
    const bool staged = writingAside([=] {
        return ProjectFormat::stage(folder, ProjectFormat::currentLaser(kind, material, materialKey), job);
    });
    QString name;
    bool packed = true;
    if (staged) {
        name = FileDialog::getSaveFileName(this, tr("保存工程"), ".", "Project (*.vkp)");
        if (!name.isEmpty())
            packed = writingAside([&] { return ProjectFormat::pack(folder, name); });
    }

    if (!staged) {
        qWarning() << "project not saved: it could not be staged in" << folder;
        MessageBox::information(this, tr("提示"), tr("工程保存失败！"));
    } else if (!packed) {
        qWarning() << "project not saved:" << name;
        MessageBox::information(this, tr("提示"), tr("工程保存失败！"));
    }
}
