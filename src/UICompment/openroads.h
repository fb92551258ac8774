#pragma once

#include "UICompment/renderarea/contentkind.h"
#include "UICompment/renderarea/prepareditem.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The roads by which the main window puts files on the canvas: each works out the placement
// rectangles and the working image first, so that a file that cannot be opened leaves the canvas
// and its files as they were.
namespace OpenRoads {

enum class Road { Svg, Dxf, Project, Png, Picture };
// By the file's suffix, in any case: "svg", "dxf", "vkp", "png", anything else a picture.
Road roadOf(const QString &path);

// Either side above 999: the longer side becomes 1000, the other follows the aspect, cut toward zero.
QSize cappedSize(const QSize &size);
// The same for sizes with fractions: the longer side becomes 1000.
QSizeF cappedSize(const QSizeF &size);
// Scaled down, aspect kept, so that neither side is longer than the ruled canvas.
QSize fitCanvas(const QSize &size);
QSizeF fitCanvas(const QSizeF &size);

// NoOutline: an SVG drawing without any path to cut. Damaged: a picture that its decoder would
// fill with made-up pixels (cut short, a wrong checksum, a header that claims more than the file).
// NoRoom: the working files cannot be written for want of room on the disk.
enum class Failure { None, Unreadable, TooLarge, NoOutline, Damaged, NoRoom };

struct Placement {
    QRectF rect; // whole units but for project items, which come back at their exact place
    QString file;
    bool added = false; // beside the content (Sig_MAddFont), else as the opened item (Sig_BD_Open)
};

struct Opening {
    Road road = Road::Picture;
    Failure failure = Failure::None;
    QString why;    // what went wrong, for the log
    QString notice; // what a refused picture's header declares, for the user
    QList<Placement> items;
    // The ContentKind placed, as its int: pictures allow engraving, an SVG drawing does not,
    // nothing placed leaves it unchanged.
    int rasterOk = int(ContentKind::Nothing);
    QString imageType;           // the image type word, empty for none
    bool readParameters = false; // a project: the expert panel takes over its "laser" group
    QByteArray working;          // the bytes of "24bit.jpg"
    QString workingStaged;       // where they wait to be moved into "24bit.jpg" by commit
    QFuture<QImage> decoded;     // the pixels of those bytes, decoded on a helper thread
    QImage shown;                // what the canvas shows of them at the placement size
    QString staged;              // the unpacked project, moved into "ds" by commit
    QSizeF scaledFrom;           // a drawing's own size in mm, when it was scaled down to fit
    int texts = 0;               // what a drawing shows that is not cut: texts and pictures
    int pictures = 0;
    QList<QPair<QString, int>> notDrawn; // a DXF drawing's entities that are not drawn, by kind
    QStringList unread;                  // the project's items that could not be read, by their names
    // What the canvas will show of each item, read here, under the names the canvas gets
    QList<QPair<QString, PreparedItem>> prepared;

    bool ok() const { return failure == Failure::None; }
};

// Reads, converts or unpacks the file without touching the canvas or the working files.
Opening prepare(const QString &path);
// The same on a helper thread: the calling thread goes on painting and running timers meanwhile,
// and user input waits until the file is read.
Opening prepareAside(const QString &path);
// Writes the working image or moves the unpacked project into "ds" (emptied first). The canvas
// and job preparation take the working image's pixels, and the canvas every item, from what
// prepare read.
bool commit(Opening &opening);
// Drops what prepare staged, for an opening that is not committed.
void discard(Opening &opening);

struct Addition {
    Failure failure = Failure::None;
    QString why;
    QString notice; // as Opening's
    QRect rect;
    PreparedItem prepared; // what the canvas shows of it at rect's size
    bool ok() const { return failure == Failure::None; }
};
// Sizes a picture (or SVG drawing) added beside the canvas content; a picture of 8 bits per pixel
// or fewer also gets its 32-bit copy "24bit.png".
Addition prepareAdd(const QString &path);
// The same on a helper thread, as prepareAside.
Addition prepareAddAside(const QString &path);

// Phone uploads that arrive while the main window is busy or still reads or writes a file, kept
// in the order they came until it may add them.
class HeldUploads
{
public:
    void hold(const QString &path) { m_paths.append(path); }
    // Everything held, in order; nothing is held afterwards.
    QStringList take()
    {
        QStringList paths;
        paths.swap(m_paths);
        return paths;
    }

private:
    QStringList m_paths;
};

} // namespace OpenRoads
