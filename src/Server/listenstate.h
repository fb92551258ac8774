#pragma once

#include <QString>

class HttpListener;

// What became of the phone server's port, for the QR window: start-up records the listener
// once it is built.
namespace ListenState {

struct State {
    bool known = false;     // nothing recorded yet
    bool listening = false; // bound to its port
    bool portTaken = false; // the bind failed because another program holds the port
    int port = 0;           // the port listened on, or the one asked for
    QString error;          // the system's text when the bind failed
};

void record(const HttpListener &listener);
State current();
// Forgets what was recorded (tests).
void clear();

} // namespace ListenState
