#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Every modal notice of the application goes through here, so that tests can see it
// without a box blocking them.
namespace MessageBox {

struct Shown {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QString informativeText;
    bool hasParent;
};

// A QMessageBox::information box with one OK button.
void information(QWidget *parent, const QString &title, const QString &text);
// A box of the given icon with a main text, an informative text below it and one OK button,
// opened without a parent window.
void show(QMessageBox::Icon icon, const QString &title, const QString &text, const QString &informativeText);

// The box that information() and show() open, not yet shown: it carries a look of its own (dark
// text on a light ground) that no style sheet of the window it belongs to overrides.
QMessageBox *build(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                   const QString &informativeText = QString());

// With a hook installed, boxes are handed to it instead of being shown. An empty hook restores them.
using Hook = std::function<void(const Shown &)>;
void setHook(Hook hook);

// Makes the failures that code below the windows reports (FailureReport) notices: a box of
// show(), information or critical.
void tellFailures();

} // namespace MessageBox
