#pragma once

class QObject;

// The connections that start-up makes between the window manager, the streamer and the
// serial-port window, in their order.
namespace Startup {

void connectMachine(QObject *manager, QObject *frontEnd, QObject *serialPort);

} // namespace Startup
