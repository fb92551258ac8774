/*
 * Builds the application in order. Settings are placed first. Then the window manager, the
 * serial-port window and the streamer are made and wired, quitting on signals is set up, and the
 * streamer is started. The update check and the web server wait until the windows are built. The
 * three objects are made with no parent.
 */
#include "startup.h"

#include "Common/messagebox.h"
#include "Common/settings.h"
#include "Communicate/serial/cpserialport.h"
#include "Communicate/serial/frontend.h"
#include "Server/httpserver/httplistener.h"
#include "Server/httpserver/httpsessionstore.h"
#include "Server/httpserver/staticfilecontroller.h"
#include "Server/listenstate.h"
#include "Server/requestrouter.h"
#include "Server/webfiles.h"
#include "UICompment/uimanager.h"
#include "Update/fvupdater.h"

#include <QApplication>
#include <QDebug>
#include <QSettings>

namespace {

// The phone-upload web server, from "etc/webapp.ini" of the working directory, or else of the
// application directory.
void startWebServer(QApplication &app, UIManager *manager)
{
    // Parented to the application, so it outlives every component it is handed; each component is
    // built while its own group (files, sessions, listener) is open.
    auto *webSettings = new QSettings(WebFiles::settingsFile(), QSettings::IniFormat, &app);
    webSettings->beginGroup(QStringLiteral("files"));
    RequestRouter::staticFileControler = new StaticFileController(webSettings, &app);
    qDebug()
        << QObject::tr("this root doc path:%1").arg(webSettings->value(QStringLiteral("path")).toString());
    webSettings->endGroup();
    webSettings->beginGroup(QStringLiteral("sessions"));
    RequestRouter::sessionStore = new HttpSessionStore(webSettings, &app);
    webSettings->endGroup();
    webSettings->beginGroup(QStringLiteral("listener"));
    // Handed to the listener; its two signals reach the window manager's upload slots below.
    auto *router = new RequestRouter(nullptr);
    ListenState::record(*new HttpListener(webSettings, router, &app));
    webSettings->endGroup();
    QObject::connect(router, SIGNAL(Sig_ServerLoad(QString)), manager, SLOT(slotServerLoad(QString)));
    QObject::connect(router, SIGNAL(Sig_ServerNoRoom()), manager, SLOT(slotServerNoRoom()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MessageBox::tellFailures();
    Startup::placeSettings();

    auto *manager = new UIManager(nullptr);
    auto *serialPort = new CPSerialPort(nullptr, manager->jobView());
    auto *frontEnd = new FrontEnd(nullptr, serialPort);

    QCoreApplication::setOrganizationName(QStringLiteral("Varn"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("varn.cn"));

    // Connected before start(), so whatever the streamer emits as it starts already reaches the
    // windows.
    Startup::connectMachine(manager, frontEnd, serialPort);
    Startup::quitOnSignals(frontEnd);
    frontEnd->start();

    // The update check and the phone-upload web server once the windows stand: the login page
    // needs neither.
    manager->afterBuilt([&app, manager] {
        // The lambda holds app by reference, which stays valid because app lives until main
        // returns after exec().
        FvUpdater::sharedUpdater()->SetFeedURL(Settings::read(Settings::Declared::kUrl));
        FvUpdater::sharedUpdater()->CheckForUpdatesSilent();
        startWebServer(app, manager);
    });

    return app.exec();
}
