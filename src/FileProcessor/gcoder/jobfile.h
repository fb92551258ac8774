#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

// The job file apart from the streamer: its pass count, the join of a job's pieces, the
// removal of the pieces that job preparation made, and the lines that no firmware takes.
namespace JobFile {

// No firmware takes a line longer than this; a job that would send one is refused.
constexpr int kMaxLineBytes = 4096;

// The blanks of a line: a line that holds nothing else before its comment is never sent.
inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// What the job file reader makes of one line, followed byte by byte without keeping it.
struct LineFacts {
    qint64 length = 0;
    qint64 lastSemicolon = -1;
    qint64 firstNonBlank = -1;
    char head[4] = {0, 0, 0, 0};
    // How far the line's first word is known: blanks so far, in a line number ("N30"), after
    // one, or decided (gWord tells whether it is a G word, in either case).
    enum class Lead : char { Blanks, Number, AfterNumber, Decided } lead = Lead::Blanks;
    bool gWord = false;

    // One byte of the line; neither its line end nor a carriage return.
    void add(char c)
    {
        if (length < 4)
            head[length] = c;
        if (c == ';')
            lastSemicolon = length;
        if (firstNonBlank < 0 && !isBlank(c))
            firstNonBlank = length;
        if (lead != Lead::Decided)
            follow(c);
        ++length;
    }
    // A run of such bytes.
    void add(const char *data, qint64 size);
    // The first word, after blanks and a line number, is a G word ("G1", "g1", "N30 G21").
    bool beginsWithG() const { return gWord; }
    void follow(char c);
    // A comment line, an "M109" line, or a line of blanks before its comment: never sent.
    bool skipped() const;
    // What is sent: the bytes before the last ";", or the whole line.
    qint64 sentLength() const { return lastSemicolon >= 0 ? lastSemicolon : length; }
    bool overlong() const { return !skipped() && sentLength() > kMaxLineBytes; }
};

// Follows the lines of G-code without keeping them: counts the lines that begin with "G" and
// finds the first line that would be sent longer than kMaxLineBytes.
class LineScan
{
public:
    void feed(const char *data, qint64 size);
    // Ends the last line when it had no line end.
    void finish();

    quint64 gLines() const { return m_gLines; }
    // Lines that the reader hands out: neither comments, "M109" lines nor blanks.
    quint64 commandLines() const { return m_commandLines; }
    // The first overlong line, counted from 1; 0 for none.
    quint64 overlongLine() const { return m_overlong; }

private:
    void endLine();

    LineFacts m_facts;
    quint64 m_gLines = 0;
    quint64 m_commandLines = 0;
    quint64 m_line = 0;
    quint64 m_overlong = 0;
};

// What a file or a join found.
struct Scan {
    QString why = QStringLiteral("not scanned"); // what went wrong, for the log; empty when it worked
    quint64 gLines = 0;                          // lines that begin with "G"
    quint64 commandLines = 0;                    // lines that are sent
    QString overlongFile;                        // the file that holds the first overlong line, if any
    quint64 overlongLine = 0;                    // its line number, from 1
    QString unreadableFile;                      // a piece that cannot be opened or read

    // The file could be read, or the job file written.
    bool ok() const { return why.isEmpty(); }
};

// Scans a G-code file as the job file reader reads it.
Scan scanFile(const QString &path);

// The pass count, decided piece by piece, the last piece deciding: 1 for a file that job
// preparation did not make (the self-test file, a file chosen in the G-code window); otherwise
// times for the kind "Cut", 1 for "Carve", and the previous count for any other kind.
int passCount(const QStringList &pieces, const QString &kind, int times, int previous);

// Joins the pieces into the job file: every line of every piece, passes times, then ";end".
// Lines end in "\n"; a UTF-8 byte order mark at the start of a piece and carriage returns are
// dropped. The job file is complete or absent: nothing is left when the write fails, a piece
// cannot be read or a line is overlong (the scan names either) or cancel is set.
Scan join(const QString &jobPath, const QStringList &pieces, int passes,
          const std::atomic<bool> *cancel = nullptr);

// True for the bare file names that job preparation gives its pieces.
bool isMadePiece(const QString &path);
// Deletes the pieces that job preparation made; every other file stays.
void removeMadePieces(const QStringList &pieces);

} // namespace JobFile
