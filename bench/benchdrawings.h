#pragma once

// The drawings the cut and open benchmarks share: a grid of 10,000 small paths, a map of paths of
// every length and a sheet of playing cards.

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>

struct Lcg {
    uint32_t seed;
    double next() // [0, 1)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1 << 24);
    }
};

// A grid of small circles, rounded rectangles and curves.
inline QByteArray smallPaths(int paths)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'>\n";
    for (int i = 0; i < paths; ++i) {
        const int x = (i % 100) * 10, y = (i / 100) * 10;
        if (i % 3 == 0)
            svg += QString("<circle cx='%1' cy='%2' r='4'/>\n").arg(x + 5).arg(y + 5).toLatin1();
        else if (i % 3 == 1)
            svg += QString("<rect x='%1' y='%2' width='8' height='6' rx='2'/>\n")
                       .arg(x + 1)
                       .arg(y + 2)
                       .toLatin1();
        else
            svg +=
                QString("<path d='M%1 %2 c2 -6 6 -6 8 0 s-4 6 -8 0z'/>\n").arg(x + 1).arg(y + 5).toLatin1();
    }
    return svg + "</svg>\n";
}

// A map: wavy contour lines round a few hills, long rivers, roads of straight stretches, small
// symbols and lettering-like strokes; paths of every length, as a drawing comes.
inline QByteArray mapDrawing(int paths)
{
    Lcg random{4242};
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='400mm' height='300mm' "
                     "viewBox='0 0 4000 3000'>\n";
    int written = 0;
    auto path = [&](const QString &d) {
        svg += QString("<path d='%1' fill='none' stroke='black'/>\n").arg(d).toLatin1();
        ++written;
    };
    const int contours = paths * 3 / 10, rivers = paths / 20, roads = paths / 10;
    for (int i = 0; i < contours; ++i) {
        const double cx = 400 + (i % 7) * 500 + random.next() * 100, cy = 400 + (i % 5) * 550;
        const double r = 20 + (i / 35) * 14 + random.next() * 6;
        QString d;
        const int steps = 24;
        for (int k = 0; k <= steps; ++k) {
            const double a = 2 * M_PI * k / steps;
            const double rr = r * (1 + 0.15 * std::sin(3 * a + i) + 0.05 * std::sin(7 * a));
            d += QString(k == 0 ? "M%1 %2" : " S%1 %2 %3 %4")
                     .arg(cx + rr * std::cos(a), 0, 'f', 1)
                     .arg(cy + rr * std::sin(a), 0, 'f', 1);
            if (k > 0)
                d = d.arg(cx + rr * std::cos(a + 0.1), 0, 'f', 1).arg(cy + rr * std::sin(a + 0.1), 0, 'f', 1);
        }
        path(d + " Z");
    }
    for (int i = 0; i < rivers; ++i) {
        double x = random.next() * 4000, y = 0;
        QString d = QString("M%1 %2").arg(x, 0, 'f', 1).arg(y);
        for (int k = 0; k < 40; ++k) {
            x += (random.next() - 0.5) * 120;
            y += 75;
            d += QString(" Q%1 %2 %3 %4")
                     .arg(x + 30, 0, 'f', 1)
                     .arg(y - 40, 0, 'f', 1)
                     .arg(x, 0, 'f', 1)
                     .arg(y, 0, 'f', 1);
        }
        path(d);
    }
    for (int i = 0; i < roads; ++i) {
        double x = random.next() * 4000, y = random.next() * 3000;
        QString d = QString("M%1 %2").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1);
        for (int k = 0; k < 6; ++k) {
            x += (random.next() - 0.5) * 300;
            y += (random.next() - 0.5) * 300;
            d += QString(" L%1 %2").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1);
        }
        path(d);
    }
    // symbols and lettering fill up the rest
    for (int i = 0; written < paths; ++i) {
        const double x = random.next() * 3900, y = random.next() * 2900;
        if (i % 3 == 0)
            svg += QString("<circle cx='%1' cy='%2' r='%3' fill='none' stroke='black'/>\n")
                       .arg(x, 0, 'f', 1)
                       .arg(y, 0, 'f', 1)
                       .arg(3 + random.next() * 8, 0, 'f', 1)
                       .toLatin1(),
                ++written;
        else if (i % 3 == 1)
            path(QString("M%1 %2 l8 -14 l8 14 z").arg(x, 0, 'f', 1).arg(y, 0, 'f', 1));
        else
            path(QString("M%1 %2 c4 -12 12 -12 14 -2 s-8 10 -2 14 l6 -10")
                     .arg(x, 0, 'f', 1)
                     .arg(y, 0, 'f', 1));
    }
    return svg + "</svg>\n";
}

// A sheet of playing cards as a card game's artwork comes: 4706 x 2710 px, 67 cards with rounded
// corners in rows, each holding its pips (suit shapes of cubic curves) and corner indices, some
// 3,280 paths and 560 KB in all.
inline QByteArray cardSheet()
{
    Lcg random{67};
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4706' height='2710' "
                     "viewBox='0 0 4706 2710'>\n";
    // a heart, a spade-like leaf and a diamond, about 40 px, drawn about (x, y)
    auto pip = [&](double x, double y, int kind, double size) {
        const double k = size / 40;
        // each template's numbers in order: the start point, then the steps in units of k
        auto shape = [&](const char *pattern, double y0, std::initializer_list<double> steps) {
            QString d = QString(pattern).arg(x, 0, 'f', 3).arg(y + y0 * k, 0, 'f', 3);
            for (double step : steps)
                d = d.arg(step * k, 0, 'f', 3);
            return d;
        };
        QString d;
        if (kind == 0)
            d = shape("M%1 %2c-%3 -%4 -%5 -%6 -%7 -%8c%9 -%10 %11 %12 %13 %14z", 14,
                      {8, 10, 22, 18, 10, 28, 12, 10, 20, 10, 10, 28});
        else if (kind == 1)
            d = shape("M%1 %2c%3 %4 %5 %6 %7 %8s-%9 %10 -%11 %12c-%13 0 -%14 -%15 -%16 -%17z", -18,
                      {6, 10, 18, 16, 16, 28, 10, 8, 16, 2, 10, 16, 2, 16, 28});
        else
            d = shape("M%1 %2q%3 %4 %5 %6q-%7 %8 -%9 %10q-%11 -%12 -%13 -%14q%15 -%16 %17 -%18z", -18,
                      {4, 10, 13, 18, 9, 8, 13, 18, 4, 10, 13, 18, 9, 8, 13, 18});
        svg += QString("<path class='pip suit%1' d='%2' fill='#c00' stroke='none'/>\n")
                   .arg(kind)
                   .arg(d)
                   .toLatin1();
    };
    const double cardW = 360, cardH = 500, gapX = 32, gapY = 42;
    for (int card = 0; card < 67; ++card) {
        const double cx = 24 + (card % 12) * (cardW + gapX), cy = 30 + (card / 12) * (cardH + gapY);
        svg += QString("<g id='card%1'>\n<rect x='%2' y='%3' width='%4' height='%5' rx='18' fill='#fff' "
                       "stroke='#000'/>\n")
                   .arg(card)
                   .arg(cx)
                   .arg(cy)
                   .arg(cardW)
                   .arg(cardH)
                   .toLatin1();
        const int kind = card % 3;
        // corner indices: a letter-like stroke and a small pip in two corners
        for (int corner = 0; corner < 2; ++corner) {
            const double ix = corner ? cx + cardW - 30 : cx + 30, iy = corner ? cy + cardH - 60 : cy + 60;
            svg +=
                QString("<path d='M%1 %2c4 -14 12 -14 16 0s-2 18 -8 22l10 0' fill='none' stroke='#000'/>\n")
                    .arg(ix - 8)
                    .arg(iy - 20)
                    .toLatin1();
            pip(ix, iy + 18, kind, 16);
        }
        // the pips of the face, in a grid of 4 x 11 with a little play
        for (int row = 0; row < 11; ++row)
            for (int col = 0; col < 4; ++col)
                pip(cx + 75 + col * 70 + random.next() * 4, cy + 45 + row * 41, kind, 26);
        svg += "</g>\n";
    }
    return svg + "</svg>\n";
}
