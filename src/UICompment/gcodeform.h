#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QList>
#include <QString>
#include <QWidget>

namespace Ui {
class GcodeForm;
}

// The G-code window: shows a chosen G-code file, sends one typed line to the machine and streams
// the chosen file as a job, both through the main window.
class GcodeForm : public QWidget
{
    Q_OBJECT
public:
    explicit GcodeForm(QWidget *parent = nullptr);
    ~GcodeForm() override;

    void languageUpdate();

    // The file that Finish streams: the path the last Load dialog returned.
    static QString chosenFile();
    // The copy Finish streams in place of the application folder's own job file, which the
    // streamer replaces before it reads its pieces.
    static QString jobCopyName() { return QStringLiteral("gcodeform.gcode"); }
    // Most of one file the view shows, in lines and in bytes; a longer file is still streamed
    // whole, and the window tells how many lines it holds.
    static constexpr int kMaxShownLines = 10000;
    static constexpr qint64 kMaxShownBytes = 1024 * 1024;

    // What a Load read of its file: the text the view shows of it.
    struct ShownPart {
        bool opened = false;
        QString text;
        int lines = 0;
        bool whole = true;
    };

signals:
    void Sig_RCmds(QString);
    void Sig_Gcode(QString);

private slots:
    void on_btnLoad_clicked();
    void on_btnClear_clicked();
    void on_btnInput_clicked();
    void on_btnFinish_clicked();

private:
    struct Pending {
        int load = 0;
        QString file;
        QFuture<ShownPart> part;
        int at = 0; // the characters of part the view shows already
    };
    // Characters a slice adds to the view: each takes a few milliseconds.
    static constexpr int kSliceChars = 32 * 1024;
    static constexpr qint64 kProgressAfterMs = 500;

    // Adds the next slice of the oldest load that has been read, and goes on later.
    void showNextSlice();
    void shown(const Pending &load);
    void showProgress(int percent);
    void showLineCount(int shown, qint64 total);

    Ui::GcodeForm *ui;
    // Counts the loads and clears, so that a count that comes late is shown only for its file.
    int m_loads = 0;
    QList<Pending> m_pending;  // in the order of the Loads
    QElapsedTimer m_loadClock; // since the first Load still being shown
};
