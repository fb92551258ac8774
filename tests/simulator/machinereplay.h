#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// What a machine burns when it runs lines of G-code: every move made with the beam on, as a
// segment between two points, from a replay of the lines in the order the machine ran them
// (absolute and relative steps, inches, bare coordinates in the last motion mode, the feed, "G92",
// "G28", the beam's power by "M3"/"M4" with S or P and "M5"). Tests judge the link by comparing
// what the simulator ran with what the job file holds.
namespace MachineReplay {

struct Burn {
    // Each segment burnt ("x0 y0 x1 y1 F600" rounded to 1 µm, the ends in a fixed order, then
    // "rapid" or the feed in mm/min it burnt at), with how often it was burnt.
    QMap<QString, int> segments;
    // The beam's power after the last line.
    double finalPower = 0;
    // Lines run.
    int lines = 0;
};

Burn replay(const QList<QByteArray> &lines);

struct Judgement {
    // Segments of the job that were not burnt as often as the job burns them.
    int lost = 0;
    // Segments burnt that the job does not hold.
    int strays = 0;
    QString firstLost;
    QString firstStray;
};

Judgement compare(const Burn &job, const Burn &ran);

} // namespace MachineReplay
