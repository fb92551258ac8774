// The main window's roads onto the canvas: Open (a picture, an SVG or DXF drawing or a project),
// adding a picture beside the content, the phone uploads held while it may not add them, and
// Delete.

#include "qcptitle.h"

#include "Common/appdir.h"
#include "Common/filedialog.h"
#include "Common/handedfiles.h"
#include "Common/messagebox.h"
#include "Common/picturecache.h"
#include "Common/settings.h"
#include "Common/settingsaside.h"
#include "Common/workfiles.h"
#include "UICompment/openroads.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/renderarea/textform.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

void QCPTitle::on_btnOpen_clicked()
{
    if (refusedWhileBusy("open"))
        return;
    // One file at a time: an open or a save is still being read or written.
    if (m_opening) {
        qWarning() << "open refused: a file is still being read or written";
        return;
    }
    const QString dir = Settings::read(Settings::Declared::kDir);
    const QString name =
        FileDialog::getOpenFileName(this, tr("OpenFile"), dir,
                                    tr("All (*.png *.jpg *.jpeg *.svg *.dxf *.bmp *.vkp);;Image Files (*.png "
                                       "*.jpg *.jpeg *.svg *.dxf);;Project "
                                       "(*.vkp)"));
    qDebug() << "file" << name;
    SettingsAside::write(Settings::Declared::kDir, name);
    // The dialog ran an event loop of its own: a job may have begun meanwhile.
    if (name.isEmpty() || refusedWhileBusy("open"))
        return;
    QFile::remove(AppDir::file(WorkFiles::kJob));

    // The window goes on painting while the file is read; a phone upload arriving meanwhile
    // joins the new content afterwards.
    m_opening = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenRoads::Opening opening = OpenRoads::prepareAside(name);
    QApplication::restoreOverrideCursor();
    m_opening = false;
    openFile(opening, name);
    addHeldUploads();
}

void QCPTitle::openFile(OpenRoads::Opening &opening, const QString &name)
{
    if (!opening.ok()) {
        qWarning() << "open refused, the canvas stays as it was:" << opening.why;
        if (!opening.unread.isEmpty()) {
            showUnreadItems(opening.unread);
        } else if (opening.road == OpenRoads::Road::Dxf) {
            // Said in the user's language; the log has the rasteriser's own words.
            const QString why = opening.failure == OpenRoads::Failure::NoOutline
                                    ? tr("DXF图中没有可绘制的线条！")
                                    : tr("文件无法打开！");
            MessageBox::information(this, tr("提示"), (QStringList(why) + drawingNotes(opening)).join("\n"));
        } else {
            const bool drawing = opening.road == OpenRoads::Road::Svg || opening.road == OpenRoads::Road::Dxf;
            const QStringList notes =
                QStringList(drawing ? opening.why : opening.notice) + drawingNotes(opening);
            showOpenFailure(opening.failure, name, notes.join("\n").trimmed());
        }
        return;
    }
    on_btnDelet_clicked();
    if (!OpenRoads::commit(opening)) {
        qWarning() << "open failed:" << opening.why;
        showOpenFailure(OpenRoads::Failure::Unreadable);
        return;
    }
    for (const OpenRoads::Placement &item : opening.items) {
        place(item.rect);
        if (item.added)
            emit Sig_MAddFont(item.file);
        else
            emit Sig_BD_Open(item.file);
        // What the canvas did not take (it refused the item) is not kept.
        PreparedItems::forget(item.file);
    }
    const auto placed = ContentKind(opening.rasterOk);
    if (placed != ContentKind::Nothing)
        rasterOk = placed == ContentKind::Pictures;
    if (opening.readParameters)
        emit Sig_ReadParmeter();
    fileLoaded = true;
    if (!opening.imageType.isEmpty())
        emit Sig_LoadImageType(opening.imageType);
    if (!opening.unread.isEmpty())
        showUnreadItems(opening.unread);
    const QStringList notes = drawingNotes(opening);
    if (!notes.isEmpty())
        MessageBox::information(this, tr("提示"), notes.join("\n"));
}

QStringList QCPTitle::drawingNotes(const OpenRoads::Opening &opening)
{
    QStringList notes;
    if (opening.scaledFrom.isValid())
        notes << tr("图形大于工作区（%1 × %2 mm），已按比例缩小以适应工作区。")
                     .arg(opening.scaledFrom.width(), 0, 'f', 1)
                     .arg(opening.scaledFrom.height(), 0, 'f', 1);
    if (!opening.notDrawn.isEmpty()) {
        QStringList kinds;
        for (const auto &kind : opening.notDrawn)
            kinds << tr("%1 个 %2").arg(kind.second).arg(kind.first);
        notes << tr("DXF图中以下对象不会被绘制，画布上不显示，也不会被加工：%1").arg(kinds.join(tr("，")));
    }
    if (opening.texts > 0 || opening.pictures > 0)
        notes << tr("图形中有 %1 段文字和 %2 张图片，它们不会被切割；请先将它们转换为路径。")
                     .arg(opening.texts)
                     .arg(opening.pictures);
    return notes;
}

void QCPTitle::showUnreadItems(const QStringList &names)
{
    qWarning() << "project items not read:" << names;
    MessageBox::information(this, tr("提示"),
                            tr("工程中以下项目无法读取，未放到画布上：\n%1").arg(names.join('\n')));
}

void QCPTitle::place(const QRectF &rect)
{
    // A project item comes back at its exact place, which may hold fractions of a unit.
    if (QRectF(rect.toRect()) == rect)
        emit Sig_BD_Rect(rect.toRect());
    else
        emit Sig_BD_RectF(rect);
}

void QCPTitle::showOpenFailure(OpenRoads::Failure failure, const QString &file, const QString &why)
{
    QString text = failure == OpenRoads::Failure::Damaged
                       ? tr("图片已损坏，无法打开：\n%1").arg(QFileInfo(file).fileName())
                   : failure == OpenRoads::Failure::TooLarge  ? tr("图片太大，无法打开！")
                   : failure == OpenRoads::Failure::NoOutline ? tr("SVG图中没有可切割的线条！")
                   : failure == OpenRoads::Failure::NoRoom ? tr("磁盘空间不足，文件无法打开！")
                                                           : tr("文件无法打开！");
    if (!why.isEmpty())
        text += "\n" + why;
    MessageBox::information(this, tr("提示"), text);
}

void QCPTitle::slotAddFont(QString path)
{
    addFont(path, false);
}

void QCPTitle::addFont(const QString &path, bool fromText)
{
    if (path.isNull())
        return;
    if (busy()) {
        // A phone upload waits for the end of the job; the text window is told no.
        if (fromText || !holdUpload(path))
            refusedWhileBusy("add");
        return;
    }
    if (m_view->content() == ContentKind::Svg) {
        // Nothing joins an SVG drawing on the canvas; what the canvas holds stays as it is.
        qWarning() << "add refused, the canvas holds an SVG drawing:" << path;
        MessageBox::information(this, tr("提示"), tr("画布上是SVG矢量图，无法添加图片！"));
        return;
    }
    // Read on a helper thread; an upload arriving meanwhile joins afterwards.
    const bool nested = m_opening;
    m_opening = true;
    const OpenRoads::Addition addition = OpenRoads::prepareAddAside(path);
    m_opening = nested;
    if (!nested)
        QTimer::singleShot(0, this, &QCPTitle::addHeldUploads);
    if (!addition.ok()) {
        qWarning() << "add refused:" << addition.why;
        HandedFiles::drop(path);
        showOpenFailure(addition.failure, path, addition.notice);
        return;
    }
    // A job may have begun while the file was read.
    if (busy()) {
        if (fromText || !holdUpload(path))
            refusedWhileBusy("add");
        return;
    }
    PreparedItems::remember(path, addition.prepared);
    place(addition.rect);
    qDebug() << path;
    fileLoaded = true;
    rasterOk = true;
    emit Sig_MAddFont(path);
    PreparedItems::forget(path);
}

void QCPTitle::tellUploadNoRoom()
{
    qWarning() << "a phone upload found no room on the disk";
    MessageBox::information(this, tr("提示"), tr("手机上传的图片无法保存：磁盘空间不足！"));
}

bool QCPTitle::holdUpload(const QString &path)
{
    if (!busy() && !m_opening)
        return false;
    qDebug() << "upload held until the job ends:" << path;
    m_heldUploads.hold(path);
    return true;
}

void QCPTitle::addHeldUploads()
{
    if (busy() || m_opening)
        return;
    for (const QString &path : m_heldUploads.take())
        slotAddFont(path);
}

void QCPTitle::on_btnDelet_clicked()
{
    if (refusedWhileBusy("delete"))
        return;
    m_view->resetAll();
    fileLoaded = false;
    PictureCache::forget(AppDir::file(WorkFiles::kPicture));
    QFile::remove(AppDir::file(WorkFiles::kPicture));
    QFile::remove(AppDir::file(WorkFiles::kText));
}
