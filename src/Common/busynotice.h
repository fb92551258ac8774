#pragma once

class QWidget;

// The notice of a request refused because the streamer is busy (a job or preview runs, is
// paused or is prepared): the same from every window, the serial-port window included.
namespace BusyNotice {

void show(QWidget *parent);

// True, after a warning naming the request and the notice, when busy: the caller drops the
// request. False, and nothing shown, otherwise.
bool refused(bool busy, QWidget *parent, const char *what);

} // namespace BusyNotice
