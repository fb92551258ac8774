#include "jobroad.h"

#include <QImage>
#include <QList>
#include <QPainter>

namespace TestSupport {

const QByteArray kJobStart = "G90\nG0 X0 Y0\n";
const QByteArray kJobEnd = "G1 F2000 X0 Y0 \nM4 P0\nG1 F2000 X0 Y0 \nend\n";

bool savePicture(const QString &path, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(w / 4, h / 4, w / 2, h / 2, Qt::black);
    painter.fillRect(0, 0, w / 4, h / 4, QColor(128, 128, 128));
    painter.end();
    return image.save(path);
}

QByteArray streamed(const QByteArray &job)
{
    QList<QByteArray> lines = job.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeLast();
    QByteArray out;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(';') || line.startsWith("M109"))
            continue;
        const int comment = line.lastIndexOf(';');
        if (comment >= 0)
            line.truncate(comment);
        if (line.trimmed().isEmpty())
            continue;
        out += line + "\n\n";
    }
    return out;
}

QByteArray lastPower(const QByteArray &wire)
{
    const QList<QByteArray> lines = wire.split('\n');
    for (int i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).startsWith("M4"))
            return lines.at(i).trimmed();
    return QByteArray();
}

} // namespace TestSupport
