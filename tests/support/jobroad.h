#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

namespace TestSupport {

// A whole job: the picture it engraves and what it puts on the wire, as the engraver simulator
// receives it.

// A w x h picture, white with a black middle and a grey top-left corner.
bool savePicture(const QString &path, int w, int h);

// The streamer's start of every job.
extern const QByteArray kJobStart;
// The streamer switches the laser off and parks at the end of the file; the main window's cancel
// switches it off and parks again; the streamer's last word is "end".
extern const QByteArray kJobEnd;

// The lines of a job file as the streamer sends them: no empty, blank or comment lines, no
// "M109", a trailing comment cut off, no move repeating the line before it (in absolute mode), and
// never the last line. A job line keeps its line end and the serial-port window adds one, so each
// goes out with two.
QByteArray streamed(const QByteArray &job);

// The last power command ("M4 ...") on the wire, trimmed; empty when there is none.
QByteArray lastPower(const QList<QByteArray> &lines);
QByteArray lastPower(const QByteArray &wire);

// The rectangle (mm) the bounding-box preview traces: its first circuit on the wire.
QRectF previewFrame(const QByteArray &wire);
// The extent (mm) of what is burnt on the wire: every cutting move, and each travel's end where
// the laser is switched on next.
QRectF cutExtent(const QByteArray &wire);
// The largest distance between the sides of two rectangles.
double sideGap(const QRectF &a, const QRectF &b);
// "preview l,t to r,b; cut l,t to r,b", for a failure message.
QString describeFrames(const QRectF &preview, const QRectF &cut);

} // namespace TestSupport
