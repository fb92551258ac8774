#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every file dialog of the application goes through here, so that tests can answer it
// without a dialog blocking them.
namespace FileDialog {

enum class Kind { Open, Save };

struct Asked {
    Kind kind;
    QString caption;
    QString dir;
    QString filter;
    bool hasParent;
};

// QFileDialog::getOpenFileName: one existing file, or an empty name when cancelled.
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);
// QFileDialog::getSaveFileName without options, or an empty name when cancelled.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter);

// With a hook installed, the hook answers every dialog instead of the user. An empty hook
// restores the dialogs.
using Hook = std::function<QString(const Asked &)>;
void setHook(Hook hook);

} // namespace FileDialog
