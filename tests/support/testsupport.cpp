/*
 * Builds the helpers that the QtTest executables share: temporary folders that AppDir and the
 * working directory point at, hooks that catch MessageBox notices and answer FileDialog questions,
 * timer stepping, and a runTests() that fails a run on broken string connections or unseen
 * notices. guardNotices() installs a counting hook; a MessageBoxSpy replaces it while it lives and
 * reinstalls it on destruction, and g_unseenNotices carries the count into runTests(). Most of the
 * rest builds picture files byte by byte whose headers claim sizes they do not hold, plus
 * EXIF-oriented photos and a check of how a decoder turned them. FileSizeLimit and ReadOnlyFolder
 * change a process limit or a folder's rights and restore them on destruction.
 */
#include "testsupport.h"

#include "Common/appdir.h"

#include <QStringList>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <csignal>
#include <cstdio>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

// The old working directory is taken in the initializer list, before setCurrent() moves away from
// it, so that the destructor can go back there.
TestDirs::TestDirs() : m_oldCwd(QDir::currentPath())
{
    QDir root(m_tmp.path());
    root.mkpath("app");
    root.mkpath("work");
    AppDir::setOverride(app());
    QDir::setCurrent(work());
}

TestDirs::~TestDirs()
{
    // Runs in the destructor body, before m_tmp is destroyed and removes the folders, so the
    // process never keeps a removed working directory.
    QDir::setCurrent(m_oldCwd);
    AppDir::setOverride(QString());
}

QString TestDirs::app() const
{
    return m_tmp.path() + "/app";
}

QString TestDirs::work() const
{
    return m_tmp.path() + "/work";
}

namespace {
// Notices shown while no spy looked: a test would wait for ever on each, so none is opened and
// the run fails.
int g_unseenNotices = 0;
} // namespace

void guardNotices()
{
    MessageBox::tellFailures();
    // Any earlier hook is replaced; a MessageBoxSpy's destructor calls this again to put the
    // counting hook back.
    MessageBox::setHook([](const MessageBox::Shown &box) {
        ++g_unseenNotices;
        fprintf(stderr, "FAIL! Notice nobody closes: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
    });
}

MessageBoxSpy::MessageBoxSpy()
{
    MessageBox::setHook([this](const MessageBox::Shown &box) { m_boxes.append(box); });
}

MessageBoxSpy::~MessageBoxSpy()
{
    guardNotices();
}

bool MessageBoxSpy::shown(const QString &title, const QString &text) const
{
    for (const MessageBox::Shown &box : m_boxes)
        if (box.title == title && box.text == text)
            return true;
    return false;
}

FileDialogAnswers::FileDialogAnswers()
{
    FileDialog::setHook([this](const FileDialog::Asked &asked) {
        m_asked.append(asked);
        // Answers are consumed in order; with the queue empty the dialog gets an empty name, which
        // the caller takes as a cancel.
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

FileDialogAnswers::~FileDialogAnswers()
{
    FileDialog::setHook(FileDialog::Hook());
}

QStringList tree(const QString &dir)
{
    QStringList all;
    // Hidden and System bring in dot files and broken links; without FollowSymlinks a linked
    // folder is listed but not entered.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        all << QDir(dir).relativeFilePath(it.next());
    // Sorting makes the list comparable with an expected list whatever order the file system
    // returns.
    all.sort();
    return all;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file and an empty file both give an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write, for example under a FileSizeLimit, counts as failure even though the file was
    // opened and truncated.
    return f.write(data) == data.size();
}

void choose(QComboBox *box, int index)
{
    box->setFocus();
    // When the entry is already current, a key first moves away from it so that the loops below
    // press back onto it and the entry is activated. Example: current 0, index 0: Down goes to 1,
    // then Up returns to 0; current 3, index 3: Up to 2, then Down to 3.
    if (box->currentIndex() == index)
        QTest::keyClick(box, index > 0 ? Qt::Key_Up : Qt::Key_Down);
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentIndex(), index);
}

int hold(QTimer *timer)
{
    if (!timer || !timer->isActive())
        return 0;
    const int interval = timer->interval();
    // An hour (3600000 ms) is far beyond any test's run, so the timer in effect ticks only through
    // fire(); the caller gets the old interval to restore it.
    timer->setInterval(60 * 60 * 1000);
    return interval;
}

bool fire(QTimer *timer)
{
    if (!timer || !timer->isActive())
        return false;
    // A repeating timer keeps running with its current interval, so a held timer stays held after
    // a step.
    if (timer->isSingleShot())
        timer->stop();
    // timeout() is a private signal: emitted through the meta-object, as the timer itself does.
    return QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

QString sourcePath(const QString &relative)
{
    return QString::fromLocal8Bit(qgetenv("PELLION_SOURCE_DIR")) + "/" + relative;
}

namespace {
bool isBrokenConnection(const QString &line)
{
    // Matches the warnings Qt prints for a string-based connect() whose signal or slot is not
    // found.
    return line.contains("QObject::connect") &&
           (line.contains("No such signal") || line.contains("No such slot") ||
            line.contains("Parentheses expected"));
}
} // namespace

int runTests(QObject *testObject, int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // QtTest keeps Qt's messages to itself while it runs, so a second log in a file is
    // read afterwards; a caller's own -o choice is left alone.
    QTemporaryDir logDir;
    const QString logPath = logDir.path() + "/messages.txt";
    // When the caller already passed -o, no second log is added and broken connections go
    // unchecked; only failed tests and unseen notices count then.
    const bool ownLog = !args.contains("-o") && logDir.isValid();
    if (ownLog)
        args << "-o"
             << "-,txt"
             << "-o" << logPath + ",txt";

    const int failed = QTest::qExec(testObject, args);
    if (!ownLog)
        return failed != 0 ? failed : (g_unseenNotices != 0 ? 1 : 0);

    int broken = 0;
    const QStringList lines = QString::fromUtf8(readFile(logPath)).split('\n');
    for (const QString &line : lines) {
        if (isBrokenConnection(line)) {
            ++broken;
            fprintf(stderr, "FAIL! Broken connection: %s\n", qPrintable(line.trimmed()));
        }
    }
    if (failed != 0)
        return failed;
    // Example: all tests pass (failed 0) but two lines name a missing slot, so broken is 2 and the
    // run exits with 1.
    return broken != 0 || g_unseenNotices != 0 ? 1 : 0;
}

namespace {

// The checksum a PNG chunk carries, computed bit by bit with no table; the start value and the
// final inversion belong to the algorithm.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A chunk is the big-endian data length, the type, the data and a checksum over type and data; the
// length does not count the type.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray length(4, '\0'), crc(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), length.data());
    const QByteArray body = QByteArray(type) + data;
    qToBigEndian<quint32>(crc32(body), crc.data());
    return length + body + crc;
}

} // namespace

static QByteArray claimedPngOf(quint32 width, quint32 height, char depth, char type, char interlace)
{
    // The PNG header's 13 bytes: width and height big-endian at 0 and 4, then bit depth, colour
    // type, compression and filter method, and interlace at 12; compression and filter stay 0.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = depth;
    header[9] = type;
    header[12] = interlace;
    // A first row of pixel data, so that the header reads like any PNG's; qCompress puts a length
    // before the zlib stream.
    const QByteArray row = qCompress(QByteArray(64, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", row) +
           pngChunk("IEND", QByteArray());
}

// A small grey JPEG whose frame declares width x height and whose first scan holds 4 zero bytes.
static QByteArray claimedJpeg(quint16 width, quint16 height, bool progressive, char frameMarker = 0)
{
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    writer.setProgressiveScanWrite(progressive);
    writer.write(grey);
    // Walks the segments after the two-byte start marker; each segment's length counts its own two
    // length bytes but not the marker's two, hence the step of 2 + length. Example: a segment at
    // 20 with length 17 puts the next one at 39.
    for (int at = 2; at + 4 <= bytes.size();) {
        const uchar marker = uchar(bytes[at + 1]);
        const int length = qFromBigEndian<quint16>(bytes.constData() + at + 2);
        if (marker == 0xc0 || marker == 0xc2) {
            // In the frame header, height and width follow the marker, the length and one
            // precision byte, at segment offsets 5 and 7.
            qToBigEndian<quint16>(height, bytes.data() + at + 5);
            qToBigEndian<quint16>(width, bytes.data() + at + 7);
            if (frameMarker)
                bytes[at + 1] = frameMarker;
        }
        if (marker == 0xda)
            return bytes.left(at + 2 + length) + QByteArray(4, '\0') + "\xff\xd9";
        at += 2 + length;
    }
    return bytes;
}

// A GIF of a 2-colour table whose screen and first frame declare these sizes; the frame's LZW
// data is a clear code, one pixel and the end code.
QByteArray claimedGif(quint16 screenWidth, quint16 screenHeight, quint16 frameWidth, quint16 frameHeight)
{
    QByteArray b("GIF89a");
    // GIF stores its sizes little-endian, low byte first.
    auto put16 = [&b](quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); };
    put16(screenWidth);
    put16(screenHeight);
    b.append("\x80\x00\x00", 3).append("\x00\x00\x00\xff\xff\xff", 6).append(',');
    put16(0);
    put16(0);
    put16(frameWidth);
    put16(frameHeight);
    // Packed: no local table; LZW minimum code size 2; codes 4, 0, 5 in 3 bits each.
    return b.append("\x00\x02\x02\x44\x01\x00\x3b", 7);
}

// A BMP's file and information headers, with room for a palette of that many colours after them.
static QByteArray bmpHeaders(qint32 width, qint32 height, quint16 bits, quint32 compression, int colours,
                             int pixelBytes)
{
    // 14 bytes of file header and 40 of information header, then 4 bytes per palette colour.
    // Example: 2 colours put the pixels at 62.
    const int offset = 54 + 4 * colours;
    QByteArray b(offset, '\0');
    auto put32 = [&b](int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); };
    auto put16 = [&b](int at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    // The file size in the header counts pixelBytes that the caller may or may not append.
    put32(2, quint32(offset + pixelBytes));
    put32(10, quint32(offset));
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, bits);
    put32(30, compression);
    put32(46, quint32(colours));
    return b;
}

// A BMP of two palette colours whose run-length coded (RLE8) pixels end at once.
static QByteArray claimedRunBmp(qint32 width, qint32 height)
{
    // 8 bits a pixel, compression 1 and a 2-colour palette; the second palette entry starts at 54
    // + 4 = 58.
    QByteArray b = bmpHeaders(width, height, 8, 1, 2, 2);
    b[58] = b[59] = b[60] = char(0xff); // the second colour white
    return b + QByteArray("\x00\x01", 2);
}

QByteArray claimedPng(quint32 width, quint32 height)
{
    return claimedPngOf(width, height, 1, 0, 0);
}

QByteArray claimedBmp(qint32 width, qint32 height)
{
    // 1000 bytes of pixels against what the header needs: 26 pixels at 3 bytes is 78, padded to 80
    // a row, so 4000 rows want 320000 bytes.
    return bmpHeaders(width, height, 24, 0, 0, 1000) + QByteArray(1000, '\0');
}

QByteArray pictureBytes(const char *format, const QSize &size, bool progressive)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * x + y) % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray damagedPicture(const QString &kind)
{
    if (kind == "cut jpeg")
        return pictureBytes("JPG").left(pictureBytes("JPG").size() * 3 / 5);
    if (kind == "cut png")
        return pictureBytes("PNG").chopped(40);
    if (kind == "png checksum") {
        QByteArray png = pictureBytes("PNG");
        // indexOf finds the chunk type; 4 more bytes reach the chunk's data and 100 more land
        // inside it; XOR with 0x55 always changes the byte.
        const int data = png.indexOf("IDAT") + 4 + 100;
        png[data] = char(png[data] ^ 0x55);
        return png;
    }
    if (kind == "bmp header")
        return claimedBmp(26, 4000);
    // An unknown kind gives an empty array.
    return QByteArray();
}

QList<HostilePicture> hostilePictures()
{
    return {
        {"PNG of 40000 x 40000", claimedPng(40000, 40000), true},
        {"PNG of 1 x 2000000000", claimedPng(1, 2000000000), true},
        {"PNG of 4000 x 4000, 1-bit", claimedPng(4000, 4000), false},
        {"PNG of 4000 x 4000, 16-bit RGBA interlaced", claimedPngOf(4000, 4000, 16, 6, 1), false},
        {"PNG of 16000000 x 1", claimedPng(16000000, 1), false},
        {"JPEG of 65535 x 65535", claimedJpeg(65535, 65535, false), true},
        {"JPEG of 4000 x 4000", claimedJpeg(4000, 4000, false), false},
        {"progressive JPEG of 4000 x 4000", claimedJpeg(4000, 4000, true), false},
        {"arithmetic JPEG of 4000 x 4000", claimedJpeg(4000, 4000, false, char(0xc9)), false},
        {"BMP of 40000 x 40000", claimedBmp(40000, 40000).left(300), true},
        {"BMP of 2147483647 x 2147483647", claimedBmp(2147483647, 2147483647).left(300), true},
        {"BMP of 4000 x 4000, 24-bit", claimedBmp(4000, 4000).left(300), false},
        {"BMP of 4000 x 4000, run-length coded", claimedRunBmp(4000, 4000), false},
        {"BMP of 4000 x 4000 top-down, run-length coded", claimedRunBmp(4000, -4000), false},
        {"GIF of 65535 x 65535", claimedGif(65535, 65535, 1, 1), true},
        {"GIF of 4000 x 4000, a 1 x 1 frame", claimedGif(4000, 4000, 1, 1), false},
        {"GIF frame of 4000 x 4000", claimedGif(0, 0, 4000, 4000), false},
    };
}

QByteArray withOrientation(const QByteArray &jpeg, int orientation)
{
    QByteArray exif("\xff\xe1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2a\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00"
                    "\x00\x00\x00\x00",
                    36);
    // Byte 29 is the last byte of the entry's two-byte value field; in big-endian order it alone
    // holds values 1 to 8.
    exif[29] = char(orientation);
    // The segment goes right after the two-byte start marker, ahead of every segment the writer
    // made.
    return jpeg.left(2) + exif + jpeg.mid(2);
}

QByteArray orientedPhoto(int orientation, const QSize &stored)
{
    QImage image(stored, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A fifth of each side: with the default 40 x 30 a mark is 8 x 6 pixels, so showsUpright's
    // samples at 0.1 and 0.9 of each side land inside the marks.
    const int w = stored.width() / 5, h = stored.height() / 5;
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(stored.width() - w, 0, w, h, Qt::blue);
    painter.fillRect(0, stored.height() - h, w, h, Qt::green);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 95 keeps the marks' colours near enough for showsUpright's tolerance of 60 a
    // channel.
    image.save(&buffer, "JPG", 95);
    return withOrientation(bytes, orientation);
}

bool showsUpright(const QImage &image, int orientation, QString *why)
{
    // Where a point of the stored picture (as fractions of its sides) is shown.
    const auto shown = [orientation](double x, double y) {
        switch (orientation) {
        case 2:
            return QPointF(1 - x, y);
        case 3:
            return QPointF(1 - x, 1 - y);
        case 4:
            return QPointF(x, 1 - y);
        case 5:
            return QPointF(y, x);
        case 6:
            return QPointF(1 - y, x);
        case 7:
            return QPointF(1 - y, 1 - x);
        case 8:
            return QPointF(y, 1 - x);
        default:
            return QPointF(x, y);
        }
    };
    const struct {
        QPointF at;
        QColor colour;
    } marks[] = {
        {{0.1, 0.1}, Qt::red}, {{0.9, 0.1}, Qt::blue}, {{0.1, 0.9}, Qt::green}, {{0.9, 0.9}, Qt::white}};
    QStringList seen;
    // A null picture is never upright; its samples are invalid colours, still listed in *why.
    bool upright = !image.isNull();
    for (const auto &mark : marks) {
        const QPointF f = shown(mark.at.x(), mark.at.y());
        const QColor c = image.isNull()
                             ? QColor()
                             : image.pixelColor(int(f.x() * image.width()), int(f.y() * image.height()));
        // Each channel may be off by less than 60, enough for JPEG's loss and for scaling.
        const bool near = qAbs(c.red() - mark.colour.red()) < 60 &&
                          qAbs(c.green() - mark.colour.green()) < 60 &&
                          qAbs(c.blue() - mark.colour.blue()) < 60;
        upright = upright && near;
        seen << QString("%1 at (%2, %3)").arg(c.name()).arg(f.x()).arg(f.y());
    }
    if (why)
        *why = QString("%1 x %2: %3").arg(image.width()).arg(image.height()).arg(seen.join(", "));
    return upright;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // With the signal ignored, a write past the limit fails with EFBIG instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = qint64(limit.rlim_cur);
    // Only the soft limit changes; the hard limit stays as it was, and the destructor puts back
    // the saved soft limit.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_previous);
    setrlimit(RLIMIT_FSIZE, &limit);
}

namespace {
// Raises or drops the calling thread's right to write where the permissions say no.
bool setOverride(bool on)
{
    // Version 3 takes two data words; pid 0 in the header addresses the calling thread. The
    // capability lies in the first word, so data[0] alone is changed.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    if (on)
        data[0].effective |= 1u << CAP_DAC_OVERRIDE;
    else
        data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    // capset changes only the calling thread's capabilities, so other threads keep theirs.
    return syscall(SYS_capset, &header, data) == 0;
}
} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &folder) : m_folder(folder), m_mode(QFile::permissions(folder))
{
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
        return;
    // Permissions do not bind a root process that holds the override capability, so a root process
    // must drop it; isValid() then depends on that drop.
    m_dropped = geteuid() == 0 && setOverride(false);
    m_valid = geteuid() != 0 || m_dropped;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The capability is given back before the mode is restored, in the reverse order of the
    // constructor.
    if (m_dropped)
        setOverride(true);
    QFile::setPermissions(m_folder, m_mode);
}

} // namespace TestSupport
