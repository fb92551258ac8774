#include "replyjudge.h"

namespace ReplyJudge {

namespace {
const QString kAck = QStringLiteral("oMG");
const QString kBanner = QStringLiteral("start");
} // namespace

bool isBanner(QStringView line)
{
    int i = 0;
    while (i < line.size() && (line.at(i).unicode() < 0x20 || line.at(i).unicode() > 0x7e))
        ++i;
    return line.mid(i).startsWith(kBanner);
}

Kind judge(const QString &text)
{
    if (text.isEmpty())
        return Kind::Empty;
    if (isBanner(text))
        return Kind::Banner;
    if (text.contains(QLatin1String("y_min:")))
        return Kind::EndStopReport;
    if (text.startsWith(kAck))
        return Kind::Acknowledgement;
    return Kind::Other;
}

QVector<Kind> answers(const QString &text)
{
    QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() <= 1)
        return {text.startsWith(kAck) ? Kind::Acknowledgement : Kind::Other};
    QVector<Kind> result;
    for (const QStringRef &line : qAsConst(lines)) {
        if (line.trimmed().isEmpty())
            continue;
        if (isBanner(QStringView(line.unicode(), line.size())))
            result << Kind::Banner;
        else
            result << (line.startsWith(kAck) ? Kind::Acknowledgement : Kind::Other);
    }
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
