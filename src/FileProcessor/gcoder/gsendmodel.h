#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

#include "jobfile.h"

class QTextCodec;

// Reads a G-code job file for the streamer: one command line per call, cleaned of comments,
// with empty, blank, comment and "M109" lines skipped, and "end" after the last one (the file's
// last line included, with or without a line end). Holds no more than one line in memory, and
// of a line never more than the longest line a firmware takes.
class GSendModel : public QObject
{
    Q_OBJECT
public:
    explicit GSendModel(QObject *parent = nullptr);

    // Opens the file, counts its command lines and rewinds.
    void SetTargetFile(QString path);
    // The same for a file whose command lines are already counted.
    void SetTargetFile(QString path, quint64 commandLines);
    // The next command line with "\n" appended, or "end".
    QString readOneLine();
    // Progress in percent: the command lines handed out of all the file holds, from 1 to 100
    // (100 once the last one is handed out).
    quint64 getPersent() const;
    // Forgets the file: the next readOneLine() returns "end".
    void reset();

    // The first line of the file given last that is too long to be sent (counted from 1), 0
    // for none; only SetTargetFile(path) looks for one.
    quint64 overlongLine() const { return m_overlong; }

private:
    void open(const QString &path);
    bool atEnd();
    void nextLine();
    QString endOfFile();

    QFile m_file;
    QString m_fileName;
    QTextCodec *m_codec = nullptr;
    QByteArray m_block;
    int m_blockPos = 0;
    // The line last read: its first bytes (as many as can be sent, and one more) and its facts.
    QByteArray m_line;
    JobFile::LineFacts m_facts;
    quint64 m_commandTotal = 0;
    quint64 m_handed = 0;
    quint64 m_overlong = 0;
    QString m_lastLine;
};
