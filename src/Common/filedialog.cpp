/*
 * Both file dialogs go through ask(). It hands an Asked description to the installed hook, or
 * opens the matching QFileDialog when there is none.
 */
#include "filedialog.h"

#include <QFileDialog>

namespace {
FileDialog::Hook currentHook;

QString ask(FileDialog::Kind kind, QWidget *parent, const QString &caption, const QString &dir,
            const QString &filter)
{
    // The hook learns only whether a parent was given, not which widget. currentHook is a plain
    // global without a lock.
    if (currentHook)
        return currentHook({kind, caption, dir, filter, parent != nullptr});
    if (kind == FileDialog::Kind::Open)
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}
} // namespace

namespace FileDialog {

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(Kind::Open, parent, caption, dir, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(Kind::Save, parent, caption, dir, filter);
}

void setHook(Hook hook)
{
    currentHook = std::move(hook);
}

} // namespace FileDialog
