#include "busynotice.h"

#include "Common/messagebox.h"

#include <QCoreApplication>
#include <QDebug>

namespace BusyNotice {

void show(QWidget *parent)
{
    // The texts keep the context under which the translations hold them.
    MessageBox::information(parent, QCoreApplication::translate("JobState", "注意"),
                            QCoreApplication::translate("JobState", "雕刻进行中，请先停止当前任务！"));
}

bool refused(bool busy, QWidget *parent, const char *what)
{
    if (!busy)
        return false;
    qWarning() << "the streamer is busy, refused:" << what;
    show(parent);
    return true;
}

} // namespace BusyNotice
