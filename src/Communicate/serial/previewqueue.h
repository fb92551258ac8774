#pragma once

#include <QCoreApplication>
#include <QQueue>
#include <QRectF>
#include <QString>

// The bounding-box preview's lines still to go: the frame of a rectangle traced twice with the
// weak beam, the laser off and the park at its end, and the power to restore after a pause.
class PreviewQueue
{
    // The lines' texts are the streamer's.
    Q_DECLARE_TR_FUNCTIONS(FrontEnd)
public:
    // The lines that trace the rectangle (scene units) are added.
    void fill(const QRectF &rect);
    void set(const QQueue<QString> &lines) { m_lines = lines; }
    void clear() { m_lines.clear(); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // The next line; a power line among them is remembered.
    QString take();
    // A refused line goes again next.
    void putBack(const QString &line) { m_lines.prepend(line); }
    // A pause switched the weak beam off: its power goes again before the next line, unless that
    // line sets a power itself.
    void restorePower();

private:
    QQueue<QString> m_lines;
    QString m_power;
};
