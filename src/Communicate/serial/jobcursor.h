#pragma once

#include "gcodemotion.h"

#include <QString>
#include <QStringList>

#include <deque>

class GSendModel;

// The job's place in its file, apart from any port or timer: which line goes next (comments
// and a move that repeats the line before left out), what the machine was told before each line
// sent (where the head stood, the beam's power, the distance mode), the power to restore after a
// pause, and the way back to a refused line: the travel to where it starts and the lines from it
// on, sent again before the file is read on.
class JobCursor
{
public:
    explicit JobCursor(GSendModel *reader);

    // A job begins: nothing sent, nothing to send again.
    void start();
    // The next line to send ("\n"-ended as the reader gives it), or none after the last; the lines
    // of a way back come first.
    bool next(QString *line);
    // The file has been read to its end and nothing waits to be sent again.
    bool atEnd() const { return m_end && m_replay.empty(); }

    // A job line went out with the given id; `before` is the machine as the lines before it left
    // it.
    void sent(quint64 id, const QString &line, const GCodeMotion::Motion &before);
    // The job goes back to the line of that id, refused: the lines from it on are sent again.
    // False when it is not among the lines kept.
    bool rewind(quint64 id);
    // Rewound and not yet on the way back.
    bool rewound() const { return m_rewound; }
    // The refused line goes again from where it was refused: no way back.
    void noWayBack() { m_rewound = false; }
    // The refused line was sent in relative steps, or set them.
    bool refusedRelative() const;
    // A line taken by next() goes again next.
    void putBack(const QString &line) { m_replay.push_front(line); }
    // The lines that take the head, laser off, to where the refused line starts, and restore the
    // mode, feed and power it was sent with; the job then sends it (in an arc mode with the mode
    // written out) and the lines after it again.
    QStringList wayBack();

    // The last power line sent ("M4 P200"), empty when none or after the end.
    const QString &lastPower() const { return m_lastPower; }
    // The power line that goes before `next` on resume, empty when none is needed.
    QString powerToRestore(const QString &next) const;
    // The job's lines so far move in relative steps ("G91").
    bool relative() const { return m_relative; }
    // Command lines handed out by the reader, repeats included.
    quint64 lines() const { return m_lines; }
    // The id of the line rewound to last.
    quint64 rewoundTo() const { return m_from.id; }

    // So many job lines sent last are kept for a way back.
    static constexpr int kKept = 16;

private:
    struct Sent {
        quint64 id = 0;
        QString line;
        GCodeMotion::Motion before;
        QString powerBefore;
    };
    bool repeatsMove(const QString &line) const;

    GSendModel *m_reader;
    std::deque<Sent> m_sent;
    std::deque<QString> m_replay;
    Sent m_from;
    bool m_rewound = false;
    bool m_end = false;
    QString m_lastPower;
    QString m_lastMove;
    bool m_relative = false;
    quint64 m_lines = 0;
};
