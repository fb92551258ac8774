/*
 * Reads G-code lines word by word to estimate how long each can take on the machine and to tell
 * what it does to the head, the beam and the distance mode. Most functions walk a line through
 * forEachWord with a lambda that returns false to stop early. lineSeconds carries one Motion from
 * call to call, so lines must be given to it in the order they are sent. travelTo turns that
 * Motion back into lines, and the beam tests all rest on beamWord, which looks only at the first
 * word after a line number.
 */
#include "gcodemotion.h"

#include "Common/sceneunits.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace GCodeMotion {

namespace {
// The guesses where a line does not tell: a move from an unknown position travels this far, at
// this feed when none was given (mm, mm/min).
const double kUnknownTravel = 500;
// A home move ("G28") counts as 500 mm at this feed: 500 / (1000 / 60) = 30 seconds.
const double kDefaultRapidFeed = 1000;
const double kDefaultFeed = 100;

// Calls take(letter, value, fraction) for every word of the line, its letter in upper case;
// comments (after ";" and in parentheses) are left out.
template <typename Take> void forEachWord(const QString &line, Take take)
{
    const int n = line.size();
    int i = 0;
    while (i < n) {
        const QChar c = line.at(i);
        if (c == QLatin1Char(';'))
            return;
        // A parenthesis that never closes hides the rest of the line.
        if (c == QLatin1Char('(')) {
            const int close = line.indexOf(QLatin1Char(')'), i + 1);
            if (close < 0)
                return;
            i = close + 1;
            continue;
        }
        // Anything that is not a letter outside a word, such as a stray digit or "*", is stepped
        // over one character at a time.
        if (!c.isLetter()) {
            ++i;
            continue;
        }
        // Blanks between the letter and its number are allowed, so "G 1" reads as G1.
        int j = i + 1;
        while (j < n && line.at(j).isSpace())
            ++j;
        int k = j;
        bool fraction = false;
        while (k < n) {
            const QChar d = line.at(k);
            if (d == QLatin1Char('.'))
                fraction = true;
            else if (!d.isDigit() && !((d == QLatin1Char('-') || d == QLatin1Char('+')) && k == j))
                break;
            ++k;
        }
        bool ok = false;
        // A letter with no number after it ("M" alone) leaves ok false: the word is skipped and
        // reading goes on at the next character.
        const double value = k > j ? line.mid(j, k - j).toDouble(&ok) : 0;
        i = k > j ? k : i + 1;
        if (ok && !take(c.toUpper(), value, fraction))
            return;
    }
}
} // namespace

double lineSeconds(const QString &line, Motion &motion)
{
    bool move = false;
    bool motionWord = false;
    bool home = false;
    bool setPosition = false;
    bool dwellWord = false;
    double dwell = 0;
    bool hasX = false, hasY = false;
    double x = 0, y = 0;
    forEachWord(line, [&](QChar letter, double value, bool) {
        switch (letter.unicode()) {
        case 'G': {
            // The number is truncated, so a G word with a fraction counts as its whole part here.
            const int g = int(value);
            if (g >= 0 && g <= 3) {
                motionWord = true;
                motion.mode = g;
            } else if (g == 4) {
                dwellWord = true;
            } else if (g == 28) {
                home = true;
            } else if (g == 92) {
                setPosition = true;
            } else if (g == 90) {
                motion.relative = false;
            } else if (g == 91) {
                motion.relative = true;
            } else if (g == 20 || g == 21) {
                motion.inch = g == 20;
                motion.unitsSet = true;
            }
            break;
        }
        case 'X':
            hasX = true;
            x = value;
            break;
        case 'Y':
            hasY = true;
            y = value;
            break;
        case 'F':
            // Only an inch mode already read applies: on "G20 F10" the feed is scaled to
            // millimetres, on "F10 G20" it is not.
            if (value > 0)
                motion.feed = value * (motion.inch ? SceneUnits::kMillimetresPerInch : 1);
            break;
        case 'P':
            // P and S count only after a "G4" on the same line: "G4 P500" gives 0.5 seconds, "P500
            // G4" gives 0.
            if (dwellWord)
                dwell = std::abs(value) / 1000;
            break;
        case 'S':
            if (dwellWord)
                dwell = std::abs(value);
            break;
        default:
            break;
        }
        return true;
    });
    // A dwell line's time is its dwell alone; any coordinates on it are not read.
    if (dwellWord)
        return dwell;
    const double scale = motion.inch ? SceneUnits::kMillimetresPerInch : 1;
    if (home) {
        motion.known = false;
        return kUnknownTravel / (kDefaultRapidFeed / 60);
    }
    // "G92" moves nothing; the place becomes known only once both axes have been given.
    if (setPosition) {
        motion.x = hasX ? x * scale : motion.x;
        motion.y = hasY ? y * scale : motion.y;
        motion.known = motion.known || (hasX && hasY);
        return 0;
    }
    // A line of bare coordinates moves in the mode set last.
    move = motionWord || (motion.mode >= 0 && !dwellWord);
    if (!move || (!hasX && !hasY))
        return 0;
    const bool rapid = motion.mode == 0;
    double distance = 0;
    if (motion.relative) {
        distance = std::hypot(hasX ? x * scale : 0, hasY ? y * scale : 0);
        motion.x += hasX ? x * scale : 0;
        motion.y += hasY ? y * scale : 0;
    } else {
        const double tx = hasX ? x * scale : motion.x;
        const double ty = hasY ? y * scale : motion.y;
        // Known at (0, 0), "G1 X3 Y4 F600" travels 5 mm at 10 mm/s, which is 0.5 seconds; from an
        // unknown place it counts as 500 mm.
        distance = motion.known ? std::hypot(tx - motion.x, ty - motion.y) : kUnknownTravel;
        motion.x = tx;
        motion.y = ty;
        // A relative move never makes an unknown place known.
        if (hasX && hasY)
            motion.known = true;
    }
    const double feed = motion.feed > 0 ? motion.feed : (rapid ? kDefaultRapidFeed : kDefaultFeed);
    return distance / (feed / 60);
}

namespace {
QString coordinate(double value)
{
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}
} // namespace

QStringList travelTo(const Motion &motion)
{
    const double scale = motion.inch ? SceneUnits::kMillimetresPerInch : 1;
    QStringList lines;
    if (motion.unitsSet)
        lines << (motion.inch ? QStringLiteral("G20") : QStringLiteral("G21"));
    // The travel is in absolute coordinates, so "G90" comes before it and "G91" is restored only
    // at the end.
    lines << QStringLiteral("G90");
    if (motion.known)
        lines << QStringLiteral("G0 X%1 Y%2").arg(coordinate(motion.x / scale), coordinate(motion.y / scale));
    // A line of bare coordinates after it moves in the mode it was sent in, at its feed. An arc
    // mode cannot be set without its axes ("G2" alone is refused): only its feed comes back.
    QStringList modeAndFeed;
    if (motion.mode == 1)
        modeAndFeed << QStringLiteral("G1");
    // Motion holds mm/min; the feed goes back out in the units the lines set.
    if (motion.feed > 0)
        modeAndFeed << QLatin1Char('F') + coordinate(motion.feed / scale);
    if (!modeAndFeed.isEmpty())
        lines << modeAndFeed.join(QLatin1Char(' '));
    if (motion.relative)
        lines << QStringLiteral("G91");
    return lines;
}

bool relativeAfter(const QString &line, bool relative)
{
    forEachWord(line, [&relative](QChar letter, double value, bool fraction) {
        // A G word with a fraction does not change the distance mode.
        if (letter == QLatin1Char('G') && !fraction) {
            if (value == 91)
                relative = true;
            else if (value == 90)
                relative = false;
        }
        return true;
    });
    return relative;
}

int firstG(const QString &line)
{
    int g = -1;
    forEachWord(line, [&g](QChar letter, double value, bool fraction) {
        if (letter != QLatin1Char('G'))
            return true;
        // Only the first G word is read; one with a fraction or out of 0 to 999 gives -1.
        g = fraction || value < 0 || value > 999 ? -1 : int(value);
        return false;
    });
    return g;
}

bool beginsWithG1(const QString &line)
{
    // Unlike forEachWord, no blank is allowed between the "G" and the "1".
    static const QRegularExpression g1(QStringLiteral("^\\s*(?:[Nn]\\d+\\s*)?[Gg]1"));
    return g1.match(line).hasMatch();
}

namespace {
// The beam word that begins a line, after a line number: 3, 4 or 5 for "M3", "M04", "n10 m5";
// 0 for none. power, when asked for, takes the P or S value after it.
int beamWord(const QString &line, std::optional<double> *power)
{
    int code = -1;
    forEachWord(line, [&code, power](QChar letter, double value, bool fraction) {
        if (code < 0) {
            if (letter == QLatin1Char('N'))
                return true;
            const bool beam =
                letter == QLatin1Char('M') && !fraction && (value == 3 || value == 4 || value == 5);
            code = beam ? int(value) : 0;
            // Reading stops at the first word that is not a line number, unless it is a beam word
            // and a power is asked for.
            return beam && power;
        }
        // The first P or S wins: "M3 S0 P200" has power 0.
        if ((letter == QLatin1Char('P') || letter == QLatin1Char('S')) && !power->has_value())
            *power = value;
        return true;
    });
    return std::max(code, 0);
}
} // namespace

bool isLaserOff(const QString &line)
{
    std::optional<double> power;
    const int code = beamWord(line, &power);
    // "M3" with no power word is not off.
    return code == 5 || (code != 0 && power && *power == 0);
}

bool isPowerLine(const QString &line)
{
    return beamWord(line, nullptr) != 0;
}

bool movesOrDwells(const QString &line)
{
    if (isPowerLine(line))
        return false;
    bool moves = false;
    forEachWord(line, [&moves](QChar letter, double value, bool fraction) {
        // The flag is set anew for each word, and the walk stops at the first word that moves or
        // dwells.
        moves = QStringLiteral("XYZIJ").contains(letter) ||
                (letter == QLatin1Char('G') && !fraction && (value == 4 || value == 28));
        return !moves;
    });
    return moves;
}

bool leavesLaserOff(const QString &powerLine)
{
    // An empty string stands for no power line sent yet.
    return powerLine.isEmpty() || isLaserOff(powerLine);
}

QString withoutBlanks(const QString &line)
{
    // Lines compared this way match regardless of spacing: "G1 X2" equals "G1X2".
    QString out;
    out.reserve(line.size());
    for (const QChar c : line)
        if (!c.isSpace())
            out += c;
    return out;
}

} // namespace GCodeMotion
