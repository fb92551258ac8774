#include "startup.h"

#include "Common/appdir.h"
#include "Common/settings.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "UICompment/uimanager.h"
#include "Update/fvupdater.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    auto *manager = new UIManager(nullptr);
    auto *serialPort = new CPSerialPort(nullptr);
    auto *frontEnd = new FrontEnd(nullptr, serialPort);

    QCoreApplication::setOrganizationName(QStringLiteral("Varn"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("varn.cn"));

    {
        QSettings update(AppDir::file(Settings::kConfig), QSettings::IniFormat);
        update.beginGroup(QStringLiteral("update"));
        const QString feedUrl = update.value(QStringLiteral("url")).toString();
        update.endGroup();
        FvUpdater::sharedUpdater()->SetFeedURL(feedUrl);
        FvUpdater::sharedUpdater()->CheckForUpdatesSilent();
    }

    Startup::connectMachine(manager, frontEnd, serialPort);
    frontEnd->start();

    return app.exec();
}
