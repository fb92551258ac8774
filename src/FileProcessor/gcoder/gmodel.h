#pragma once

#include <QPointF>
#include <QString>
#include <QVector3D>
#include <QVector>

typedef QVector<QVector3D> partIsland;

// Places normalised path G-code on the work area: scales it to an item's size, moves it to the
// item's position and switches between the material's high and low power for long and short steps.
// Also reads G-code into a centred point model.
class GModel
{
public:
    GModel();

    // position: the item's top-left corner, size: its width and height, both in scene units
    // (0.1 mm) relative to the ruler origin.
    void filterGcode(QString gcodeIn, QPointF position, QPointF size, QString gcodeOut);

    void loadFile(QString path);
    void resetData();

    const QVector<QVector3D> &points() const { return m_points; }
    const QVector<partIsland> &islands() const { return m_islands; }
    QVector3D extent() const { return m_extent; }

private:
    QVector3D m_extent;
    float m_factor;
    QVector3D m_minimum;
    QVector<QVector3D> m_points;
    QVector<partIsland> m_islands;
    QPointF m_previous;
    float boundvalue;
    int m_powerState;
};
