/*
 * Reads G-code files block by block through readText, which drops a leading UTF-8 mark and
 * carriage returns. Each line is followed by LineFacts and LineScan without being kept. scanFile
 * counts a file's G lines and command lines and finds its first overlong line. join copies pieces
 * into a PieceFile job, passes times over, scanning each block as it is written. An unreadable
 * piece, an overlong line, a write failure or cancel returns before the commit. passCount and
 * isMadePiece decide the pass count and which files job preparation made.
 */
#include "jobfile.h"

#include "Common/piecefile.h"
#include "Common/settingkeys.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

#include <cstring>
#include <vector>

namespace JobFile {

namespace {
constexpr qint64 kBlock = 1 << 20;
const char kBom[] = "\xEF\xBB\xBF";

// Reads a G-code file by blocks as text: without a leading UTF-8 byte order mark and without
// carriage returns. Calls take(data, size) for every block; returns false when it cannot be
// opened or take asks to stop. nonEmpty tells whether the file held any byte at all.
template <typename Take> bool readText(const QString &path, bool &nonEmpty, Take take)
{
    nonEmpty = false;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // One megabyte buffer per call, reused for every block.
    std::vector<char> buffer(static_cast<size_t>(kBlock));
    bool first = true;
    for (;;) {
        // A negative count is a read error; zero is the end of the file.
        const qint64 got = in.read(buffer.data(), kBlock);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        nonEmpty = true;
        char *begin = buffer.data();
        char *end = begin + got;
        if (first) {
            first = false;
            // A mark split over two reads is not worth caring for: a block is a megabyte.
            if (got >= 3 && std::memcmp(begin, kBom, 3) == 0)
                begin += 3;
        }
        // Carriage returns are removed in place, and the copy is skipped when the block holds
        // none.
        char *out = end;
        if (std::memchr(begin, '\r', size_t(end - begin))) {
            out = begin;
            for (char *p = begin; p < end; ++p)
                if (*p != '\r')
                    *out++ = *p;
        }
        // A block made only of carriage returns reaches take with nothing, yet nonEmpty is already
        // true; join relies on that.
        if (out > begin && !take(begin, qint64(out - begin)))
            return false;
    }
}
} // namespace

bool LineFacts::skipped() const
{
    // Only a semicolon in the very first byte counts here; " ;x" is caught by the last rule, where
    // the first non-blank and the last semicolon are both at 1.
    if (length > 0 && head[0] == ';')
        return true;
    if (length >= 4 && std::memcmp(head, "M109", 4) == 0)
        return true;
    // An empty or all-blank line has no non-blank byte and is skipped. "G1 X1 ;c" has its first
    // non-blank at 0, before the semicolon at 6, so it is sent.
    return firstNonBlank < 0 || (lastSemicolon >= 0 && firstNonBlank >= lastSemicolon);
}

void LineFacts::follow(char c)
{
    // Example "N30 G21": N enters Number, the digits stay there, the blank moves to AfterNumber,
    // and G decides with gWord true. "N30G1" also decides on G, from Number. gWord is set only by
    // the deciding byte, since a decided lead returns early.
    const bool g = c == 'G' || c == 'g';
    switch (lead) {
    case Lead::Blanks:
        if (c == 'N' || c == 'n')
            lead = Lead::Number;
        else if (!isBlank(c))
            lead = Lead::Decided;
        break;
    case Lead::Number:
        if (isBlank(c))
            lead = Lead::AfterNumber;
        else if (c < '0' || c > '9')
            lead = Lead::Decided;
        break;
    case Lead::AfterNumber:
        if (!isBlank(c))
            lead = Lead::Decided;
        break;
    case Lead::Decided:
        return;
    }
    gWord = lead == Lead::Decided && g;
}

// Same facts as adding byte by byte. Positions found in this run are offset by the length so far,
// and a semicolon in a later run replaces an earlier one, so lastSemicolon stays the line's last.
void LineFacts::add(const char *data, qint64 size)
{
    if (size <= 0)
        return;
    for (qint64 i = 0; i < size && lead != Lead::Decided; ++i)
        follow(data[i]);
    for (qint64 i = 0; i < size && length + i < 4; ++i)
        head[length + i] = data[i];
    if (const void *semicolon = memrchr(data, ';', size_t(size)))
        lastSemicolon = length + (static_cast<const char *>(semicolon) - data);
    for (qint64 i = 0; firstNonBlank < 0 && i < size; ++i)
        if (!isBlank(data[i]))
            firstNonBlank = length + i;
    length += size;
}

// A line split across blocks keeps building the same m_facts until its '\n' arrives.
void LineScan::feed(const char *data, qint64 size)
{
    const char *p = data;
    const char *end = data + size;
    while (p < end) {
        const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        m_facts.add(p, (lineEnd ? lineEnd : end) - p);
        if (!lineEnd)
            return;
        endLine();
        p = lineEnd + 1;
    }
}

void LineScan::finish()
{
    // A file ending in '\n' leaves length 0 here, so no extra line is counted.
    if (m_facts.length > 0)
        endLine();
}

void LineScan::endLine()
{
    // m_line counts every line, skipped ones included, so overlongLine is a file line number.
    ++m_line;
    if (m_facts.beginsWithG())
        ++m_gLines;
    if (!m_facts.skipped())
        ++m_commandLines;
    if (m_overlong == 0 && m_facts.overlong())
        m_overlong = m_line;
    m_facts = LineFacts();
}

Scan scanFile(const QString &path)
{
    Scan scan;
    LineScan lines;
    bool nonEmpty = false;
    const bool read = readText(path, nonEmpty, [&lines](const char *data, qint64 size) {
        lines.feed(data, size);
        return true;
    });
    // Counts gathered before a read failure are still finished and returned.
    scan.why = read ? QString() : path + QStringLiteral(" cannot be read");
    lines.finish();
    scan.gLines = lines.gLines();
    scan.commandLines = lines.commandLines();
    if (lines.overlongLine() > 0) {
        scan.overlongFile = path;
        scan.overlongLine = lines.overlongLine();
    }
    return scan;
}

// The last piece decides; an empty list returns previous. Example: ["printsvg_1.gcode", "x.gcode"]
// gives 1 whatever the kind.
int passCount(const QStringList &pieces, const QString &kind, int times, int previous)
{
    int passes = previous;
    for (const QString &piece : pieces) {
        if (!isMadePiece(piece))
            passes = 1;
        else if (kind == QLatin1String(Settings::Value::kCut))
            passes = times;
        else if (kind == QLatin1String(Settings::Value::kCarve))
            passes = 1;
    }
    return passes;
}

Scan join(const QString &jobPath, const QStringList &pieces, int passes, const std::atomic<bool> *cancel)
{
    Scan scan;
    // The old job is removed first, so a failed open leaves no stale job. With passes 0 or less,
    // only ";end" is written.
    QFile::remove(jobPath);
    PieceFile job(jobPath);
    if (!job.open()) {
        qWarning() << "job file cannot be created:" << jobPath << job.errorString();
        scan.why = QStringLiteral("the job file %1 cannot be created: %2").arg(jobPath, job.errorString());
        return scan;
    }
    QIODevice *out = job.device();
    const auto cancelled = [cancel]() { return cancel && cancel->load(); };
    bool written = true;
    for (int pass = 0; pass < passes && written; ++pass) {
        for (const QString &piece : pieces) {
            LineScan lines;
            char last = '\n';
            bool nonEmpty = false;
            bool text = false;
            bool stopped = false;
            const bool read = readText(piece, nonEmpty, [&](const char *data, qint64 size) {
                text = true;
                lines.feed(data, size);
                // The last byte of the piece's text tells whether its final line lacks a line end.
                last = data[size - 1];
                if (out->write(data, size) != size)
                    written = false;
                // The block is written before the overlong check, but the early return below skips
                // the commit.
                stopped = !written || cancelled() || lines.overlongLine() > 0;
                return !stopped;
            });
            // A stopped callback also makes readText return false; only a failure that was not
            // asked for refuses the piece.
            if (!read && !stopped) {
                // A job without one of its pieces would burn something else than was asked for.
                qWarning() << "job refused: the piece" << piece << "cannot be read";
                scan.unreadableFile = piece;
                scan.why = QStringLiteral("the piece %1 cannot be read").arg(piece);
                return scan;
            }
            // A last line without its line end gets one; a piece that holds bytes but no text
            // (carriage returns only) is one empty line.
            if (written && nonEmpty && (!text || last != '\n'))
                written = out->write("\n", 1) == 1;
            lines.finish();
            if (lines.overlongLine() > 0) {
                scan.overlongFile = piece;
                scan.overlongLine = lines.overlongLine();
                scan.why =
                    QStringLiteral("line %1 of %2 is too long to send").arg(scan.overlongLine).arg(piece);
                return scan;
            }
            if (cancelled()) {
                scan.why = QStringLiteral("cancelled");
                return scan;
            }
            // Leaves this pass; the outer loop's condition ends the rest.
            if (!written)
                break;
            // Counts add up per pass: three passes over a piece with 10 command lines give 30.
            scan.gLines += lines.gLines();
            scan.commandLines += lines.commandLines();
        }
    }
    if (written)
        written = out->write(";end\n", 5) == 5;
    if (!written || !job.commit()) {
        // The error comes from the device when a write failed, and from the job file when the
        // commit failed.
        const QString error = written ? job.errorString() : out->errorString();
        qWarning() << "job file cannot be written:" << jobPath << error;
        scan.why = QStringLiteral("the job file %1 cannot be written: %2").arg(jobPath, error);
        return scan;
    }
    // Clears the "not scanned" default, which is what makes ok() true.
    scan.why.clear();
    return scan;
}

bool isMadePiece(const QString &path)
{
    // Only bare names match: "printsvg_3.gcode" does, "dir/printsvg_3.gcode" does not.
    static const QRegularExpression madePiece(QStringLiteral("^print(svg|pic)_[0-9]+\\.gcode$"));
    return madePiece.match(path).hasMatch();
}

void removeMadePieces(const QStringList &pieces)
{
    for (const QString &piece : pieces)
        if (isMadePiece(piece))
            QFile::remove(piece);
}

} // namespace JobFile
