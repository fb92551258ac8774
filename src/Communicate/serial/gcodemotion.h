#pragma once

#include <QString>
#include <QStringList>

// What the streamer reads of a G-code line: its words, the time it can take on the machine, the
// beam and the distance mode it sets.
namespace GCodeMotion {

// The machine as the lines sent so far leave it.
struct Motion {
    double x = 0;
    double y = 0;
    bool known = false;
    double feed = 0; // mm/min, 0 unknown
    bool relative = false;
    bool inch = false;
    // A "G20" or "G21" was read.
    bool unitsSet = false;
    // The motion mode a line of bare coordinates moves in (0, 1, 2, 3), -1 none yet.
    int mode = -1;
};

// The time in seconds that a line can take on the machine, from the position and feed before
// it; the position, feed and modes are updated. A dwell's P is in milliseconds, its S in seconds;
// a line of bare coordinates moves in the mode set last ("G1" ... "X2 Y3"), an arc's time is
// that of its chord.
double lineSeconds(const QString &line, Motion &motion);

// The lines that put the machine back as the motion stood: its units (where the lines set them),
// a travel with the laser off from anywhere to where the head stood (absolute coordinates; none
// when that place was never known), then its motion mode ("G1"; an arc mode only by its feed) and
// feed, which the travel and later lines changed, and its distance mode.
QStringList travelTo(const Motion &motion);

// The distance mode after the line: "G91" anywhere on it is relative, "G90" absolute, the last
// one winning; otherwise it stays.
bool relativeAfter(const QString &line, bool relative);

// The number of the line's first G word ("G1 X2" 1, "N10 g01" 1, "G90" 90), -1 for none or a
// G word with a fraction.
int firstG(const QString &line);

// The line begins, after blanks and a line number, with "G1" in either case.
bool beginsWithG1(const QString &line);

// A line that switches the beam off: "M5", or "M3"/"M4" with a power of zero ("M4 P0",
// "M4 P0.0").
bool isLaserOff(const QString &line);
// A line that begins (after a line number) with "M3", "M4" or "M5", in any spelling ("M04").
bool isPowerLine(const QString &line);
// A line that moves the head or holds it in place for a time (an axis or arc word, "G4",
// "G28"); a power line does neither.
bool movesOrDwells(const QString &line);
// No power line at all, or one that sets the power to 0.
bool leavesLaserOff(const QString &powerLine);

QString withoutBlanks(const QString &line);

} // namespace GCodeMotion
