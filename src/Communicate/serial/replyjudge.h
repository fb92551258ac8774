#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

// The rules by which a reply text of the firmware is judged, apart from any port or window.
namespace ReplyJudge {

enum class Kind {
    Empty,           // nothing to judge
    Banner,          // the firmware's start banner ("start...")
    EndStopReport,   // holds "y_min:"; never an acknowledgement
    Acknowledgement, // begins with "oMG"
    Other            // anything else: the current line is sent again
};

// The kind of one reply text; the rules are tried in the order of the enum.
Kind judge(const QString &text);

// True for the start banner: "start" at the front of the line, after any noise bytes (below
// 0x20 or above 0x7e) that a board sends while it resets.
bool isBanner(QStringView line);

// The answers that an acknowledgement or other reply text holds, in order: Acknowledgement,
// Other, or Banner for a line that begins with "start". A text of one line is one answer; in a
// text of several lines every line that holds more than blanks is one.
QVector<Kind> answers(const QString &text);

// The end-stop state that one line of an end-stop report gives, or -1 for none:
// 0 X pressed, 1 Y pressed, 2 X open, 3 Y open.
int endStopState(const QString &line);

// Reply bytes are judged once they end a line; a text that never does is judged anyway once
// it has grown this long.
constexpr int kMaxPendingReply = 4096;

} // namespace ReplyJudge
