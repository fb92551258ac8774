#pragma once

#include "QPotrace/qxpotrace.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <thread>

class QPainter;

// Traces a picture into outlines and writes them as an SVG drawing. Two 3 x 3 marks at the
// top-left and bottom-right corners make the drawing span the whole picture. Never shown; the
// job preparation worker calls it on its own thread.
class Bitmap2Svg : public QWidget
{
    Q_OBJECT
public:
    explicit Bitmap2Svg(QWidget *parent = nullptr);

    void SetBintmap(QString path);
    void OutPutSvg(QString fileName);
    void PaintSvg(QPainter &painter);

    // Why the last picture was refused (too large to decode); empty when it was not. A refused
    // picture leaves no outlines.
    QString refusal() const { return m_refusal; }
    // The trace found more than the corner marks: there is something to cut.
    bool hasOutline() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void saveMarkedCopy(const QImage &image);

    QImage m_picture;
    QxPotrace m_potrace;
    QString m_refusal;
    std::thread m_saving;
};
