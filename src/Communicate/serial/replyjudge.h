#pragma once

#include <QString>
#include <QStringView>
#include <QVector>

// The rules by which a reply text of the firmware is judged, apart from any port or window.
namespace ReplyJudge {

enum class Kind {
    Empty,           // nothing to judge
    Banner,          // the firmware's start banner ("start...")
    EndStopReport,   // the line of an end-stop report that holds "y_min:": it answers "M119"
    Acknowledgement, // begins with "oMG"
    Other            // anything else: it refuses its line
};

// True for the start banner: "start" at the front of the line, after any noise bytes (below
// 0x20 or above 0x7e) that a board sends while it resets.
bool isBanner(QStringView line);

// The answers that a reply text holds, in order, one per line (a line ends at a line feed or a
// carriage return): Banner, EndStopReport, Acknowledgement or Other. A line's leading blanks
// are dropped first; a line of blanks answers nothing, nor do the other lines of an end-stop
// report (its heading, "x_min:", "open", "TRIGGERED").
QVector<Kind> answers(const QString &text);

// The end-stop state that one line of an end-stop report gives, or -1 for none:
// 0 X pressed, 1 Y pressed, 2 X open, 3 Y open.
int endStopState(const QString &line);
// The end-stop states that a reply text gives, in order: none unless it holds "y_min:".
QVector<int> endStopStates(const QString &text);

// Reply bytes are judged once they end a line; a text that never does is judged anyway once
// it has grown this long.
constexpr int kMaxPendingReply = 4096;

} // namespace ReplyJudge
