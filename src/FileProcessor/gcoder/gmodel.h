#pragma once

#include <QPointF>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <vector>

class QFile;
class QIODevice;

typedef QVector<QVector3D> partIsland;

// Places normalised path G-code on the work area: scales it to an item's size, moves it to the
// item's position and switches between the material's high and low power for long and short steps.
// Also reads G-code into a centred point model.
class GModel
{
public:
    GModel();

    // position: the item's top-left corner, size: its width and height, both in scene units
    // (0.1 mm) relative to the ruler origin. A drawing that would be placed beyond the canvas
    // gives no piece; refusal() says why.
    void filterGcode(QString gcodeIn, QPointF position, QPointF size, QString gcodeOut);

    // Whether the cutting points at the top-left and bottom-right corners of the drawing's extent
    // are dropped: on for a traced picture, whose corner marks must not be burnt. Off at first.
    void SetCornerMarks(bool drop) { m_dropCorners = drop; }

    // Why the last call wrote no piece (its input unreadable, its piece unwritable or beyond the
    // canvas); empty when it wrote one.
    QString refusal() const { return m_refusal; }

    void loadFile(QString path);
    void resetData();

    const QVector<QVector3D> &points() const { return m_points; }
    const QVector<partIsland> &islands() const { return m_islands; }
    QVector3D extent() const { return m_extent; }

private:
    struct Extent {
        float minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
        float width() const { return maxX - minX; }
        float height() const { return maxY - minY; }
    };
    struct Placement;

    // The extent of the moves in; *read is false when in could not be read to its end.
    Extent readExtent(QFile &in, bool *read);
    // Writes firstLine and the placed lines of in to device; false when a read or write failed.
    bool placeLines(QFile &in, QIODevice *device, const QString &firstLine, const Placement &placement);
    // Records why no piece was written, and logs it.
    void refuse(const QString &why, const QString &gcodeOut);

    QVector3D m_extent;
    float m_factor;
    QVector3D m_minimum;
    QVector<QVector3D> m_points;
    QVector<partIsland> m_islands;
    QPointF m_previous;
    float boundvalue;
    // Which power line is in force: the high one (also before any was written) or the low one.
    enum class Power { High, Low };
    Power m_powerState;
    bool m_dropCorners = false;
    QString m_refusal;
    // Kept from call to call: fresh memory costs more than the work done in it.
    std::vector<char> m_lineBuffer, m_pieceBuffer, m_runBuffer;
};
