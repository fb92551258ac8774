#include "replyjudge.h"

namespace ReplyJudge {

namespace {
const QString kAck = QStringLiteral("oMG");
}

Kind judge(const QString &text)
{
    if (text.isEmpty())
        return Kind::Empty;
    if (text.startsWith(QLatin1String("start")))
        return Kind::Banner;
    if (text.contains(QLatin1String("y_min:")))
        return Kind::EndStopReport;
    if (text.startsWith(kAck))
        return Kind::Acknowledgement;
    return Kind::Other;
}

QVector<bool> answers(const QString &text)
{
    QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() <= 1)
        return {text.startsWith(kAck)};
    QVector<bool> result;
    for (const QStringRef &line : qAsConst(lines))
        if (!line.trimmed().isEmpty())
            result << line.startsWith(kAck);
    return result;
}

int endStopState(const QString &line)
{
    if (line == QLatin1String("open"))
        return 2;
    if (line == QLatin1String("TRIGGERED"))
        return 0;
    if (line.contains(QLatin1String("y_min:"))) {
        if (line.contains(QLatin1String("TRIGGERED")))
            return 1;
        if (line.contains(QLatin1String("open")))
            return 3;
    }
    return -1;
}

} // namespace ReplyJudge
