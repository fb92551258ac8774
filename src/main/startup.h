#pragma once

class QObject;

// The connections that start-up makes between the window manager, the streamer and the
// serial-port window, in their order.
namespace Startup {

void connectMachine(QObject *manager, QObject *frontEnd, QObject *serialPort);

// SIGTERM, SIGINT and SIGHUP end Pellion as quitting does: the streamer switches the laser off
// first.
void quitOnSignals(QObject *frontEnd);

// Puts the settings files a fresh installation starts from (":/settings/") into the application
// directory, each only when it is absent: a file that is there is the user's and stays as it is,
// unless it cannot be read: that one is renamed aside first, and the user is told once the event
// loop runs.
void placeSettings();

} // namespace Startup
