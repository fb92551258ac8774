#include "messagebox.h"

#include "failurereport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMutex>

#include <memory>

namespace {
QMutex hookLock;
MessageBox::Hook currentHook;

// A box's own style sheet wins over the ones of the windows above it, which may colour every
// label and every background of their page. Its buttons carry their own: an ancestor's rule
// for every widget would reach them before the box's.
const char kLook[] = "QMessageBox{background-color:rgb(240,240,240);}"
                     "QMessageBox QLabel{color:rgb(20,20,20);background-color:transparent;}";
const char kButtonLook[] = "QPushButton{color:rgb(20,20,20);background-color:rgb(225,225,225);"
                           "border:1px solid rgb(120,120,120);min-width:72px;min-height:24px;padding:0 8px;}"
                           "QPushButton:hover{background-color:rgb(200,215,235);}"
                           "QPushButton:pressed{background-color:rgb(180,195,215);}";

bool handOver(const MessageBox::Shown &box)
{
    MessageBox::Hook hook;
    {
        QMutexLocker lock(&hookLock);
        hook = currentHook;
    }
    if (!hook)
        return false;
    hook(box);
    return true;
}
} // namespace

namespace MessageBox {

void information(QWidget *parent, const QString &title, const QString &text)
{
    if (handOver({QMessageBox::Information, title, text, QString(), parent != nullptr}))
        return;
    std::unique_ptr<QMessageBox> box(build(parent, QMessageBox::Information, title, text));
    box->exec();
}

void show(QMessageBox::Icon icon, const QString &title, const QString &text, const QString &informativeText)
{
    if (handOver({icon, title, text, informativeText, false}))
        return;
    std::unique_ptr<QMessageBox> box(build(nullptr, icon, title, text, informativeText));
    box->exec();
}

QMessageBox *build(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                   const QString &informativeText)
{
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setInformativeText(informativeText);
    box->setStyleSheet(QLatin1String(kLook));
    // The button speaks the interface's language, which Qt's own texts do not.
    if (QAbstractButton *ok = box->button(QMessageBox::Ok))
        ok->setText(QCoreApplication::translate("MessageBox", "OK"));
    for (QAbstractButton *button : box->buttons())
        button->setStyleSheet(QLatin1String(kButtonLook));
    return box;
}

void setHook(Hook hook)
{
    QMutexLocker lock(&hookLock);
    currentHook = std::move(hook);
}

void tellFailures()
{
    FailureReport::setTeller([](const FailureReport::Failure &failure) {
        const bool error = failure.weight == FailureReport::Weight::Error;
        show(error ? QMessageBox::Critical : QMessageBox::Information, failure.title, failure.text,
             failure.detail);
    });
}

} // namespace MessageBox
