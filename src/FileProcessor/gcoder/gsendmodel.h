#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QTextStream>

// Reads a G-code job file for the streamer: one command line per call, cleaned of comments,
// with empty lines, comment lines and "M109" lines skipped, and "end" after the file's last
// line (which is never handed out). Holds no more than one line in memory.
class GSendModel : public QObject
{
    Q_OBJECT
public:
    explicit GSendModel(QObject *parent = nullptr);

    // Opens the file, counts its lines that begin with "G" and rewinds.
    void SetTargetFile(QString path);
    // The next command line with "\n" appended, or "end".
    QString readOneLine();
    // Progress in percent, from 1 to 100.
    quint64 getPersent() const;
    // Forgets the file: the next readOneLine() returns "end".
    void reset();

private:
    QString nextCandidate();
    QString endOfFile();

    QFile m_file;
    QTextStream m_stream;
    QString m_fileName;
    quint64 m_commandTotal = 1;
    quint64 m_handed = 0;
    QString m_lastLine;
};
