/*
 * Sorts each line of a firmware reply into a Kind and reads end-stop states out of a report.
 * answers splits on carriage returns and line feeds, strips leading blanks, and skips empty lines
 * and report lines that lack "y_min:". It then tests each remaining line for the banner, "y_min:",
 * other report lines and the "oMG" prefix, in that order. endStopStates splits on line feeds only
 * and maps each trimmed line through endStopState.
 */
#include "replyjudge.h"

#include <QRegularExpression>

namespace ReplyJudge {

namespace {
const QString kAck = QStringLiteral("oMG");
const QString kBanner = QStringLiteral("start");

bool isLead(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(' ') ||
           c == QLatin1Char('\t');
}

// The lines of an end-stop report other than its "y_min:" line.
bool isReportLine(QStringView line)
{
    const QStringView t = line.trimmed();
    return t.startsWith(QLatin1String("Reporting endstop")) || t.startsWith(QLatin1String("x_min")) ||
           t == QLatin1String("open") || t == QLatin1String("TRIGGERED");
}
} // namespace

bool isBanner(QStringView line)
{
    int i = 0;
    // Skips every character outside printable ASCII, so a banner preceded by reset noise bytes
    // still counts.
    while (i < line.size() && (line.at(i).unicode() < 0x20 || line.at(i).unicode() > 0x7e))
        ++i;
    return line.mid(i).startsWith(kBanner);
}

QVector<Kind> answers(const QString &text)
{
    QVector<Kind> result;
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    // A CRLF pair yields an empty piece between its two characters, which the blank check below
    // drops.
    for (const QStringRef &raw : text.splitRef(lineEnd)) {
        QStringView line(raw.unicode(), raw.size());
        int lead = 0;
        while (lead < line.size() && isLead(line.at(lead)))
            ++lead;
        line = line.mid(lead);
        if (line.trimmed().isEmpty())
            continue;
        if (isBanner(line))
            result << Kind::Banner;
        else if (line.contains(QLatin1String("y_min:")))
            result << Kind::EndStopReport;
        else if (isReportLine(line))
            continue;
        else if (line.startsWith(kAck))
            result << Kind::Acknowledgement;
        else
            result << Kind::Other;
    }
    return result;
}

QVector<int> endStopStates(const QString &text)
{
    QVector<int> states;
    if (!text.contains(QLatin1String("y_min:")))
        return states;
    // Only line feeds split here; trimming removes a trailing carriage return, so "open\r" still
    // gives 2.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const int state = endStopState(line.trimmed());
        if (state >= 0)
            states << state;
    }
    return states;
}

int endStopState(const QString &line)
{
    if (line == QLatin1String("open"))
        return 2;
    if (line == QLatin1String("TRIGGERED"))
        return 0;
    // Checked after the exact matches, so a bare "TRIGGERED" gives 0 (X) while "y_min: TRIGGERED"
    // gives 1. TRIGGERED is tested before open.
    if (line.contains(QLatin1String("y_min:"))) {
        if (line.contains(QLatin1String("TRIGGERED")))
            return 1;
        if (line.contains(QLatin1String("open")))
            return 3;
    }
    return -1;
}

} // namespace ReplyJudge
