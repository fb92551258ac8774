#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <future>

// Raster-engraving G-code of one picture: the head visits the pixels row by row in a serpentine
// and burns every dark pixel with a power that follows its grey level. Never shown; the job
// preparation worker calls it on its own thread, so it creates no widget itself.
class Bitmap2Gcode : public QWidget
{
    Q_OBJECT
public:
    explicit Bitmap2Gcode(QWidget *parent = nullptr);
    // Waits for the debug copy still being written.
    ~Bitmap2Gcode() override;

    void LoadImageW(QString picture);
    void LoadImageW(QString picture, int grayscale);

public slots:
    QImage Image2Halftone(QImage src);
    void ExportGrayPix(QImage src, QString savefile);
    QImage GrayScalePicture(QImage src, int grayscale);
    void ExportGcode(QPointF position, QPointF size, QString savepath);

public:
    // Why the last picture or piece was refused (too large, or placed beyond the canvas);
    // empty when it was not. A refused piece is not written.
    QString refusal() const { return m_refusal; }

private:
    // The dithered copy of a picture; its debug copy is written beside the export when
    // inBackground is set, and at once otherwise.
    QImage dithered(const QImage &src, bool inBackground);
    void waitForCopy();

    QImage m_picture;
    QPointF m_position;
    QPointF m_size;
    int m_grayscale = 0;
    bool m_laserOn = false;
    QString m_loadRefusal;
    QString m_refusal;
    std::future<void> m_copyWritten;
};
