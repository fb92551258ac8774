#include "messagebox.h"

#include <QMutex>

namespace {
QMutex hookLock;
MessageBox::Hook currentHook;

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
    QMessageBox::information(parent, title, text);
}

void show(QMessageBox::Icon icon, const QString &title, const QString &text, const QString &informativeText)
{
    if (handOver({icon, title, text, informativeText, false}))
        return;
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.setInformativeText(informativeText);
    box.exec();
}

void setHook(Hook hook)
{
    QMutexLocker lock(&hookLock);
    currentHook = std::move(hook);
}

} // namespace MessageBox
