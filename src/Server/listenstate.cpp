/*
 * Keeps the listener's outcome in one mutex-guarded copy: record() overwrites it, current()
 * returns a copy, and clear() restores the defaults, with known false.
 */
#include "listenstate.h"

#include "Server/httpserver/httplistener.h"

#include <QMutex>

namespace {

QMutex mutex;
ListenState::State state;

} // namespace

namespace ListenState {

void record(const HttpListener &listener)
{
    QMutexLocker lock(&mutex);
    state.known = true;
    state.listening = listener.isListening();
    state.portTaken = !state.listening && listener.serverError() == QAbstractSocket::AddressInUseError;
    // A failed bind has no bound port, so the port from the settings is reported instead.
    state.port = state.listening ? int(listener.serverPort()) : listener.settings().port;
    state.error = state.listening ? QString() : listener.errorString();
}

State current()
{
    QMutexLocker lock(&mutex);
    return state;
}

void clear()
{
    QMutexLocker lock(&mutex);
    state = State();
}

} // namespace ListenState
