/*
 * Replays G-code lines the way a machine would run them and tallies every beam-on move as a keyed
 * segment; compare then sets two such tallies side by side. replay strips comments from each line
 * and reads its letter-value words. It keeps the position, units, relative mode, motion mode, feed
 * and power from line to line. It counts a segment only when the power is positive and the point
 * actually moves.
 */
#include "machinereplay.h"

#include <cctype>
#include <cmath>
#include <utility>

namespace MachineReplay {

namespace {
// A segment and how fast it burns: "rapid", or its feed in mm/min.
QString key(double x0, double y0, double x1, double y1, int mode, double feed)
{
    // Rounds to 1 µm with three decimals, so 1.23456 becomes "1.235".
    const auto r = [](double v) { return QString::number(std::round(v * 1000) / 1000, 'f', 3); };
    // Putting the ends in order makes a move burnt in either direction give the same key:
    // (5,0)→(1,2) is keyed "1.000 2.000 5.000 0.000".
    if (std::make_pair(x1, y1) < std::make_pair(x0, y0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // G0 moves are keyed as rapid whatever the feed; others use the rounded feed, so 599.6 gives
    // "F600".
    const QString speed = mode == 0 ? QStringLiteral("rapid") : 'F' + QString::number(std::round(feed));
    return r(x0) + ' ' + r(y0) + ' ' + r(x1) + ' ' + r(y1) + ' ' + speed;
}
} // namespace

Burn replay(const QList<QByteArray> &lines)
{
    Burn burn;
    double x = 0, y = 0, power = 0, feed = 0;
    bool relative = false, inch = false;
    int mode = -1;
    for (QByteArray line : lines) {
        const int semicolon = line.indexOf(';');
        if (semicolon >= 0)
            line.truncate(semicolon);
        line = line.trimmed().toUpper();
        // Blank and END lines are not counted in burn.lines.
        if (line.isEmpty() || line == "END")
            continue;
        ++burn.lines;
        bool hasX = false, hasY = false, setPosition = false, home = false, powerWord = false;
        int m = -1;
        double nx = 0, ny = 0, p = -1, s = -1, f = -1;
        int i = 0;
        while (i < line.size()) {
            const char letter = line.at(i);
            if (letter == '(') {
                const int close = line.indexOf(')', i);
                // An unclosed parenthesis hides the rest of the line.
                i = close < 0 ? line.size() : close + 1;
                continue;
            }
            if (letter < 'A' || letter > 'Z') {
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < line.size() && line.at(j) == ' ')
                ++j;
            int k = j;
            while (k < line.size() && (std::isdigit(uchar(line.at(k))) || line.at(k) == '.' ||
                                       line.at(k) == '-' || line.at(k) == '+'))
                ++k;
            const double value = line.mid(j, k - j).toDouble();
            // A letter with no digits reads as 0 and the scan moves on by one character, so a bare
            // "G" selects motion mode 0.
            i = k > j ? k : i + 1;
            switch (letter) {
            case 'G': {
                const int g = int(value);
                // G0 to G3 set a motion mode that stays in force for later lines with bare
                // coordinates.
                if (g >= 0 && g <= 3)
                    mode = g;
                else if (g == 90)
                    relative = false;
                else if (g == 91)
                    relative = true;
                else if (g == 20)
                    inch = true;
                else if (g == 21)
                    inch = false;
                else if (g == 92)
                    setPosition = true;
                else if (g == 28)
                    home = true;
                break;
            }
            case 'M':
                m = int(value);
                if (m == 5)
                    power = 0;
                powerWord = m == 3 || m == 4;
                break;
            case 'X':
                hasX = true;
                nx = value;
                break;
            case 'Y':
                hasY = true;
                ny = value;
                break;
            case 'F':
                f = value;
                break;
            case 'P':
                p = value;
                break;
            case 'S':
                s = value;
                break;
            default:
                break;
            }
        }
        if (powerWord)
            power = p >= 0 ? p : (s >= 0 ? s : power);
        // The scale is taken after this line's G20 or G21, so a unit change applies to the same
        // line's coordinates and feed.
        const double scale = inch ? 25.4 : 1;
        if (f > 0)
            feed = f * scale;
        if (home) {
            x = y = 0;
            continue;
        }
        if (setPosition) {
            x = hasX ? nx * scale : x;
            y = hasY ? ny * scale : y;
            continue;
        }
        // A line that sets the power with M3 or M4 never moves, even if it carries X or Y.
        if (mode < 0 || powerWord || (!hasX && !hasY))
            continue;
        // In relative mode, from x=10 the word X2 gives 12; in absolute mode a missing axis keeps
        // its current value.
        const double tx = relative ? x + (hasX ? nx * scale : 0) : (hasX ? nx * scale : x);
        const double ty = relative ? y + (hasY ? ny * scale : 0) : (hasY ? ny * scale : y);
        if (power > 0 && (tx != x || ty != y))
            ++burn.segments[key(x, y, tx, ty, mode, feed)];
        x = tx;
        y = ty;
    }
    burn.finalPower = power;
    return burn;
}

Judgement compare(const Burn &job, const Burn &ran)
{
    Judgement j;
    for (auto it = job.segments.begin(); it != job.segments.end(); ++it) {
        // A segment missing from ran counts as 0, so a job count of 3 against 1 gives 2 lost;
        // extra burns of a job segment are not strays.
        const int missing = it.value() - ran.segments.value(it.key());
        if (missing > 0) {
            j.lost += missing;
            // QMap iterates in key order, so firstLost is the smallest lost key.
            if (j.firstLost.isEmpty())
                j.firstLost = it.key();
        }
    }
    for (auto it = ran.segments.begin(); it != ran.segments.end(); ++it) {
        if (job.segments.contains(it.key()))
            continue;
        j.strays += it.value();
        if (j.firstStray.isEmpty())
            j.firstStray = it.key();
    }
    return j;
}

} // namespace MachineReplay
