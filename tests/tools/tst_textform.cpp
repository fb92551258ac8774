/*
 * Exercises TextForm, a frameless dialog that previews text in a chosen font family and one of 23
 * size entries. It stores both choices by index in the font section of Pellion.ini. On OK it draws
 * the text into font1.jpg in the application folder and then emits Sig_AddFont with that path. The
 * helpers rebuild what the picture should hold: nominalPicture gives its least size from font
 * metrics, referenceInk draws the same lines on a roomy canvas, and inkOf measures dark pixels.
 * The tests therefore compare pictures by size and ink rather than by bytes, and they wait with
 * QTRY because the picture can arrive after the click.
 */
#include "testsupport.h"

#include "Common/appdir.h"
#include "Common/settings.h"
#include "UICompment/renderarea/textform.h"
#include "UICompment/titlebar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtMath>

using namespace TestSupport;

namespace {

bool showAndWait(QWidget &window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// qFatal stops the whole run when a name is missing, so callers use the result without null checks
// and a renamed widget fails at once.
template <typename T> T *child(TextForm &form, const char *name)
{
    T *w = form.findChild<T *>(name);
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// An invalid QVariant skips its key, letting a row store only a family, only a size, or neither.
// Values are written as given, so out-of-range and non-numeric sizes reach the form.
void storeFont(const QVariant &family, const QVariant &size)
{
    if (family.isValid())
        Settings::setValue("Pellion.ini", "font", "font", family);
    if (size.isValid())
        Settings::setValue("Pellion.ini", "font", "font_size", size);
}

// Metrics are taken against a 1 x 1 ARGB32 image so they use an image's resolution, the kind of
// device the picture is drawn on, rather than the screen's. The probe is made once and reused.
QFontMetricsF pictureMetrics(const QFont &font)
{
    static const QImage probe(1, 1, QImage::Format_ARGB32);
    return QFontMetricsF(font, &probe);
}

// The least size of the picture for `text` in `family` at `pointSize`: as wide as its widest line,
// the font's height and 3 pixels for each line.
QSize nominalPicture(const QString &family, int pointSize, const QString &text)
{
    QFont font(family);
    font.setPointSize(pointSize);
    const QFontMetricsF metrics = pictureMetrics(font);
    const QStringList lines = text.split("\n");
    qreal width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    // Each line takes the font height plus 3. "Hi\n" splits into "Hi" and an empty line, so the
    // height is 2 * (height + 3) while the width is that of "Hi". Both sides round up.
    return QSize(qCeil(width), qCeil(lines.size() * (metrics.height() + 3)));
}

// The box of a picture's dark pixels and how many there are.
struct Ink {
    QRect box;
    int dark = 0;
};
// Gray below 128 counts as ink. Uniting 1 x 1 rects grows the box from the null rect, so an image
// with no ink gives an empty box and a count of 0.
Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.dark;
            }
    return ink;
}

// The text drawn line by line with room on every side: the ink the picture must hold.
Ink referenceInk(const QString &family, int pointSize, const QString &text)
{
    QFont font(family);
    font.setPointSize(pointSize);
    const QFontMetricsF metrics = pictureMetrics(font);
    const QStringList lines = text.split("\n");
    const QSize nominal = nominalPicture(family, pointSize, text);
    // A margin of a line height plus 20 pixels leaves room for strokes that reach past the advance
    // or above the ascent, so the reference ink is not clipped.
    const int margin = int(metrics.height()) + 20;
    QImage canvas(nominal + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setFont(font);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(margin, margin + metrics.ascent() + i * (metrics.height() + 3)), lines[i]);
    painter.end();
    return inkOf(canvas);
}

// A stricter threshold than inkOf's: only pixels with gray below 64 count.
bool hasDarkPixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 64)
                return true;
    return false;
}

// Stands in for the Chinese translation of the window.
class ChineseLabels : public QTranslator
{
public:
    // Answers only for the TextForm context and only the five listed sources. An empty result
    // elsewhere lets Qt fall back to the source text, which is why entry 16 keeps "48".
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QByteArray(context) != "TextForm")
            return QString();
        static const QHash<QByteArray, QString> texts = {
            {"Form", "添加文字"}, {"5", "八号"}, {"5.5", "七号"}, {"10.5", "五号"}, {"42", "初号"}};
        return texts.value(source);
    }
    // QTranslator reports itself empty when nothing is loaded; returning false marks this one as
    // holding texts.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestTextForm : public QObject
{
    Q_OBJECT
private slots:
    // The bar's label starts empty while the window title is already "Form". The size combo has 23
    // fixed, non-editable entries, showing 10 at a time, and the OK and cancel buttons carry fixed
    // Chinese texts.
    void windowCarriesTheTitleBar()
    {
        TestDirs dirs;
        TextForm form;
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
        auto *bar = form.findChild<TitleBar *>();
        QVERIFY(bar);
        auto *layout = qobject_cast<QVBoxLayout *>(form.layout());
        QVERIFY(layout);
        QCOMPARE(layout->itemAt(0)->widget(), bar);
        QCOMPARE(layout->itemAt(1)->widget()->objectName(), QString("frameText"));
        QCOMPARE(layout->contentsMargins(), QMargins());
        // the form's title comes before the bar, which shows it from the next change on
        QCOMPARE(form.windowTitle(), QString("Form"));
        QCOMPARE(bar->findChild<QLabel *>("whiteLabel")->text(), QString());
        QCOMPARE(form.windowIcon().pixmap(16).toImage(),
                 QIcon(":/Source/icon/logo.png").pixmap(16).toImage());
        QVERIFY(!child<QToolButton>(form, "btnBlod")->icon().isNull());
        auto *sizes = child<QComboBox>(form, "comboBoxFontSize");
        QCOMPARE(sizes->count(), 23);
        QCOMPARE(sizes->styleSheet(), QString("QComboBox{color:black;}"));
        QCOMPARE(sizes->maxVisibleItems(), 10);
        QVERIFY(!sizes->isEditable());
        QCOMPARE(child<QPushButton>(form, "btnOk")->text(), QString("确认"));
        QCOMPARE(child<QPushButton>(form, "btnCancle")->text(), QString("取消"));
    }

    // With nothing stored the window takes the application's font, not the machine's first
    // family (here a mathematical font).
    void withoutSettingsApplicationFontAndSmallestSize()
    {
        TestDirs dirs;
        TextForm form;
        auto *families = child<QFontComboBox>(form, "fontComboBox");
        QVERIFY(families->count() > 0);
        // QFontInfo gives the family actually resolved for the application font, which is what the
        // combo must show.
        QCOMPARE(families->currentText(), QFontInfo(QApplication::font()).family());
        // Entry 0 is the smallest size and gives a 5 point preview.
        QCOMPARE(child<QComboBox>(form, "comboBoxFontSize")->currentIndex(), 0);
        const QFont preview = child<QPlainTextEdit>(form, "plainTextEdit")->font();
        QCOMPARE(preview.family(), families->currentText());
        QCOMPARE(preview.pointSize(), 5);
        // nothing is written until the user chooses
        QVERIFY(!QFile::exists(dirs.appFile("Pellion.ini")));
    }

    // Rows store a family index and a size index. A size outside 0..22 (including 23, just past
    // the last entry) or a non-numeric size falls back to entry 0 and its 5 point preview. A
    // family index past the list falls back to 0 while a valid size of 5 still applies, giving 10
    // points. Entry 7 previews at 14 and entry 22 at 180.
    void storedEntriesAreSelected_data()
    {
        QTest::addColumn<QVariant>("family");
        QTest::addColumn<QVariant>("size");
        QTest::addColumn<int>("familyIndex");
        QTest::addColumn<int>("sizeIndex");
        QTest::addColumn<int>("preview");
        QTest::newRow("stored") << QVariant(1) << QVariant(7) << 1 << 7 << 14;
        QTest::newRow("last size") << QVariant(0) << QVariant(22) << 0 << 22 << 180;
        QTest::newRow("size too big") << QVariant(1) << QVariant(23) << 1 << 0 << 5;
        QTest::newRow("size negative") << QVariant(1) << QVariant(-1) << 1 << 0 << 5;
        // -1: the entry of the application's font
        QTest::newRow("size not a number") << QVariant() << QVariant("big") << -1 << 0 << 5;
        QTest::newRow("family out of list") << QVariant(100000) << QVariant(5) << 0 << 5 << 10;
    }
    void storedEntriesAreSelected()
    {
        QFETCH(QVariant, family);
        QFETCH(QVariant, size);
        QFETCH(int, familyIndex);
        QFETCH(int, sizeIndex);
        QFETCH(int, preview);
        TestDirs dirs;
        storeFont(family, size);
        TextForm form;
        auto *families = child<QFontComboBox>(form, "fontComboBox");
        QVERIFY(families->count() > 1);
        // A row of -1 resolves its expected entry here because the application font's place in the
        // list differs between machines.
        if (familyIndex < 0)
            familyIndex = families->findText(QFontInfo(QApplication::font()).family());
        QCOMPARE(families->currentIndex(), familyIndex);
        QCOMPARE(child<QComboBox>(form, "comboBoxFontSize")->currentIndex(), sizeIndex);
        const QFont font = child<QPlainTextEdit>(form, "plainTextEdit")->font();
        QCOMPARE(font.pointSize(), preview);
        QCOMPARE(font.family(), families->itemText(familyIndex));
    }

    // Each entry has a label, a preview point size that drops the label's fraction (5.5 gives 5,
    // 10.5 gives 10), and a larger point size used only for the picture, such as 18 for entry 0
    // and 259 for entry 18. Row names join the index and the label, as in "3: 7.5".
    void sizeEntryGivesPreviewAndPictureSize_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("preview");
        QTest::addColumn<int>("picture");
        const struct {
            const char *label;
            int preview, picture;
        } rows[] = {{"5", 5, 18},      {"5.5", 5, 19},    {"6.5", 6, 23},   {"7.5", 7, 27},  {"9", 9, 32},
                    {"10.5", 10, 37},  {"12", 12, 43},    {"14", 14, 50},   {"15", 15, 54},  {"16", 16, 57},
                    {"18", 18, 64},    {"22", 22, 79},    {"24", 24, 86},   {"26", 26, 93},  {"36", 36, 129},
                    {"42", 42, 151},   {"48", 48, 172},   {"56", 56, 201},  {"72", 72, 259}, {"96", 96, 345},
                    {"120", 120, 432}, {"150", 150, 540}, {"180", 180, 648}};
        int index = 0;
        for (const auto &row : rows) {
            QTest::addRow("%d: %s", index, row.label)
                << index << QString(row.label) << row.preview << row.picture;
            ++index;
        }
    }
    void sizeEntryGivesPreviewAndPictureSize()
    {
        QFETCH(int, index);
        QFETCH(int, preview);
        QFETCH(int, picture);
        TestDirs dirs;
        TextForm form;
        QVERIFY(showAndWait(form));
        auto *sizes = child<QComboBox>(form, "comboBoxFontSize");
        choose(sizes, index);
        QTEST(sizes->currentText(), "label");
        QCOMPARE(child<QPlainTextEdit>(form, "plainTextEdit")->font().pointSize(), preview);
        // Choosing a size stores both keys as indexes: the chosen size and the current family,
        // even though only the size changed.
        QCOMPARE(Settings::value("Pellion.ini", "font", "font_size").toString(), QString::number(index));
        QCOMPARE(Settings::value("Pellion.ini", "font", "font").toInt(),
                 child<QFontComboBox>(form, "fontComboBox")->currentIndex());

        QSignalSpy spy(&form, SIGNAL(Sig_AddFont(QString)));
        QTest::keyClicks(child<QPlainTextEdit>(form, "plainTextEdit"), "Ab");
        QTest::mouseClick(child<QPushButton>(form, "btnOk"), Qt::LeftButton);
        QTRY_COMPARE(spy.count(), 1);
        // The path is the application folder plus font1.jpg; the signal can come after the click,
        // hence QTRY_COMPARE.
        QCOMPARE(spy.at(0).at(0).toString(), dirs.app() + "/font1.jpg");
        QImage image(dirs.appFile("font1.jpg"), "JPEG");
        QVERIFY(!image.isNull());
        const QString family = child<QFontComboBox>(form, "fontComboBox")->currentText();
        // At least a line of the picture's point size, and the text's whole ink at that size.
        const QSize nominal = nominalPicture(family, picture, "Ab");
        // The picture may exceed the nominal size by at most 4 pixels in width and 2 in height.
        QVERIFY2(image.width() >= nominal.width() && image.height() >= nominal.height() &&
                     image.width() <= nominal.width() + 4 && image.height() <= nominal.height() + 2,
                 qPrintable(QString("%1 x %2 for %3 x %4")
                                .arg(image.width())
                                .arg(image.height())
                                .arg(nominal.width())
                                .arg(nominal.height())));
        const QRect ink = inkOf(image).box, expected = referenceInk(family, picture, "Ab").box;
        // The ink box must match the text drawn alone at the picture's size to within a pixel on
        // each side.
        QVERIFY(qAbs(ink.width() - expected.width()) <= 1 && qAbs(ink.height() - expected.height()) <= 1);
    }

    // The picture holds the whole text, every word and every stroke, in every installed family
    // and from the smallest to the largest size.
    void wholeTextInEveryFontAndSize_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        // A fresh QFontComboBox lists the families for the rows, so each row's index must pick the
        // same family in the form's combo. Every family is crossed with entries 0, 12 and 18 and
        // three texts: Latin mixed with CJK, Latin with digits, and two lines with descenders, an
        // accent and brackets.
        const QFontComboBox list;
        for (int f = 0; f < list.count(); ++f)
            for (int size : {0, 12, 18})
                for (const QString &text : {QString::fromUtf8("Pellion 你好"), QString("Hello World 12345"),
                                            QString::fromUtf8("fj Åg\n(yW)")})
                    QTest::addRow("%s, entry %d, %s", qPrintable(list.itemText(f)), size, qPrintable(text))
                        << f << size << text;
    }
    void wholeTextInEveryFontAndSize()
    {
        QFETCH(int, family);
        QFETCH(int, size);
        QFETCH(QString, text);
        TestDirs dirs;
        // Storing the indexes before building the form is how the row's family and size reach it;
        // the size check after OK confirms the stored entry was taken.
        storeFont(family, size);
        TextForm form;
        QVERIFY(showAndWait(form));
        QSignalSpy spy(&form, SIGNAL(Sig_AddFont(QString)));
        child<QPlainTextEdit>(form, "plainTextEdit")->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(form, "btnOk"), Qt::LeftButton);
        QTRY_COMPARE(spy.count(), 1);
        const QImage image(dirs.appFile("font1.jpg"), "JPEG");
        QVERIFY(!image.isNull());
        const QString name = child<QFontComboBox>(form, "fontComboBox")->currentText();
        QCOMPARE(child<QComboBox>(form, "comboBoxFontSize")->currentIndex(), size);
        // The picture's point sizes of the entries 0, 12 and 18.
        const int points = QMap<int, int>{{0, 18}, {12, 86}, {18, 259}}.value(size);
        const Ink got = inkOf(image), expected = referenceInk(name, points, text);
        const QString seen =
            QString("ink %1 x %2 (%3 pixels), drawn alone %4 x %5 (%6 pixels), picture %7 x %8")
                .arg(got.box.width())
                .arg(got.box.height())
                .arg(got.dark)
                .arg(expected.box.width())
                .arg(expected.box.height())
                .arg(expected.dark)
                .arg(image.width())
                .arg(image.height());
        // Box sides may differ by 2 pixels, and the dark pixel count must fall strictly between 90
        // and 110 percent of the reference's.
        QVERIFY2(qAbs(got.box.width() - expected.box.width()) <= 2 &&
                     qAbs(got.box.height() - expected.box.height()) <= 2,
                 qPrintable(seen));
        QVERIFY2(got.dark > expected.dark * 0.9 && got.dark < expected.dark * 1.1, qPrintable(seen));
    }

    void pictureIsBlackTextOnWhite()
    {
        TestDirs dirs;
        // Entry 10, labelled 18, is drawn in the picture at 64 points.
        storeFont(0, 10);
        TextForm form;
        QVERIFY(showAndWait(form));
        QSignalSpy spy(&form, SIGNAL(Sig_AddFont(QString)));
        QTest::mouseClick(child<QToolButton>(form, "btnBlod"), Qt::LeftButton); // preview only
        QTest::keyClicks(child<QPlainTextEdit>(form, "plainTextEdit"), "Hi");
        // Return adds an empty second line, so the text becomes "Hi\n" and the picture two lines
        // high.
        QTest::keyClick(child<QPlainTextEdit>(form, "plainTextEdit"), Qt::Key_Return);
        QTest::mouseClick(child<QPushButton>(form, "btnOk"), Qt::LeftButton);
        QTRY_COMPARE(spy.count(), 1);
        // A successful OK hides the form but keeps its text.
        QVERIFY(!form.isVisible());
        QCOMPARE(child<QPlainTextEdit>(form, "plainTextEdit")->toPlainText(), QString("Hi\n"));

        QImage image(dirs.appFile("font1.jpg"), "JPEG");
        const QString family = child<QFontComboBox>(form, "fontComboBox")->currentText();
        // "Hi" and an empty second line: two line heights, the width of the word
        const QSize nominal = nominalPicture(family, 64, "Hi\n");
        QVERIFY(image.width() >= nominal.width() && image.width() <= nominal.width() + 4);
        QVERIFY(image.height() >= nominal.height() && image.height() <= nominal.height() + 2);
        // More than 1.9 single-line heights shows that the empty trailing line is kept rather than
        // trimmed.
        QVERIFY(image.height() > nominalPicture(family, 64, "Hi").height() * 19 / 10);
        // The corners are near white, and only the top half holds ink; the bottom quarter lies
        // inside the empty line and has none.
        QVERIFY(qGray(image.pixel(0, 0)) > 240);
        QVERIFY(qGray(image.pixel(image.width() - 1, image.height() - 1)) > 240);
        QVERIFY(hasDarkPixel(image.copy(0, 0, image.width(), image.height() / 2)));
        QVERIFY(!hasDarkPixel(image.copy(0, image.height() * 3 / 4, image.width(), image.height() / 4)));

        // the picture is made with the regular weight whatever the preview shows
        QImage regular(dirs.appFile("font1.jpg"));
        // OK hid the form, so it is shown again before the second round.
        QVERIFY(showAndWait(form));
        // The first picture was made with bold on; this click turns it off, and the second picture
        // must equal the first pixel for pixel.
        QTest::mouseClick(child<QToolButton>(form, "btnBlod"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form, "btnOk"), Qt::LeftButton);
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(QImage(dirs.appFile("font1.jpg")), regular);
    }

    // A large text is drawn off the window's thread: the click returns before the picture is
    // there, and the picture follows. Entry 18 (259 points in the picture) stays well inside what
    // the canvas takes in any family, so no notice comes instead of the picture.
    void largeTextDrawnAside()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        storeFont(0, 18);
        TextForm form;
        QVERIFY(showAndWait(form));
        const QString text = "Large text\nin two lines";
        const QSize nominal =
            nominalPicture(child<QFontComboBox>(form, "fontComboBox")->currentText(), 259, text);
        // The nominal area is checked against half of 4000 * 4000, 8,000,000 pixels, before
        // anything is clicked.
        QVERIFY2(qint64(nominal.width()) * nominal.height() < 4000LL * 4000LL / 2,
                 qPrintable(QString("%1 x %2").arg(nominal.width()).arg(nominal.height())));
        QSignalSpy spy(&form, SIGNAL(Sig_AddFont(QString)));
        child<QPlainTextEdit>(form, "plainTextEdit")->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(form, "btnOk"), Qt::LeftButton);
        QCOMPARE(boxes.count(), 0);
        // Right after the click, the form reports isRendering, has emitted nothing and has
        // disabled OK until the picture is done.
        QVERIFY(form.isRendering());
        QCOMPARE(spy.count(), 0);
        QVERIFY(!child<QPushButton>(form, "btnOk")->isEnabled());
        // Waits up to 30 seconds for the drawing; afterwards isRendering is false and the file
        // loads as an image.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 30000);
        QVERIFY(!form.isRendering());
        QVERIFY(!QImage(dirs.appFile("font1.jpg")).isNull());
    }

    void emptyTextSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        // Text made only of newlines is refused like empty text.
        QTest::newRow("newlines only") << "\n\n";
    }
    void emptyTextSendsNothing()
    {
        QFETCH(QString, text);
        TestDirs dirs;
        MessageBoxSpy boxes;
        // A file written beforehand shows that the refused OK leaves font1.jpg untouched.
        QVERIFY(writeFile(dirs.appFile("font1.jpg"), "earlier"));
        TextForm form;
        QVERIFY(showAndWait(form));
        QSignalSpy spy(&form, SIGNAL(Sig_AddFont(QString)));
        child<QPlainTextEdit>(form, "plainTextEdit")->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(form, "btnOk"), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        // Exactly one notice, titled 提示 with the text 请输入文字, with a parent; the form stays open.
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.shown("提示", "请输入文字"));
        QVERIFY(boxes.boxes().at(0).hasParent);
        QVERIFY(form.isVisible());
        QCOMPARE(readFile(dirs.appFile("font1.jpg")), QByteArray("earlier"));
    }

    void unsavedPictureSendsNothing_data()
    {
        // Three ways the picture goes unsaved. One is a folder named font1.jpg. The other two are
        // at entry 22: 100 newlines followed by an x, and four lines of 30 W.
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        // a folder in the picture's place can be neither removed nor overwritten
        QTest::newRow("folder in the way") << true << 0 << "text"
                                           << "文字图片保存失败";
        // 100 lines of the largest size are higher than a JPEG file can be
        QTest::newRow("too high for JPEG") << false << 22 << QString(100, '\n') + "x"
                                           << "文字太大，请减小字号或减少文字！";
        // within a JPEG file's sides, but more than the canvas takes
        QTest::newRow("more than the canvas takes")
            << false << 22 << (QString(30, 'W') + "\n").repeated(4) << "文字太大，请减小字号或减少文字！";
    }
    void unsavedPictureSendsNothing()
    {
        QFETCH(bool, blocked);
        QFETCH(int, size);
        QFETCH(QString, text);
        QFETCH(QString, notice);
        TestDirs dirs;
        MessageBoxSpy boxes;
        // The folder is made before the form exists, and it must still be a folder after the
        // failed save.
        if (blocked)
            QVERIFY(QDir(dirs.app()).mkdir("font1.jpg"));
        storeFont(0, size);
        TextForm form;
        QVERIFY(showAndWait(form));
        QSignalSpy spy(&form, SIGNAL(Sig_AddFont(QString)));
        child<QPlainTextEdit>(form, "plainTextEdit")->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(form, "btnOk"), Qt::LeftButton);
        // The notice can come after the click, so the test waits for it; no signal is sent and the
        // form stays open.
        QTRY_COMPARE(boxes.count(), 1);
        QCOMPARE(spy.count(), 0);
        QVERIFY(boxes.shown("提示", notice));
        QVERIFY(form.isVisible());
        QCOMPARE(QFileInfo(dirs.appFile("font1.jpg")).isDir(), blocked);
    }

    void choosingAFamilyStoresBothEntries()
    {
        TestDirs dirs;
        // Entry 9 is labelled 16, so choosing family 1 gives a 16 point preview in that family.
        storeFont(0, 9);
        TextForm form;
        QVERIFY(showAndWait(form));
        auto *families = child<QFontComboBox>(form, "fontComboBox");
        QVERIFY(families->count() > 1);
        choose(families, 1);
        const QFont preview = child<QPlainTextEdit>(form, "plainTextEdit")->font();
        QCOMPARE(preview.family(), families->itemText(1));
        QCOMPARE(preview.pointSize(), 16);
        // The whole file is compared, so it must hold only the font section with both keys, font
        // first and the size still 9.
        QCOMPARE(readFile(dirs.appFile("Pellion.ini")), QByteArray("[font]\nfont=1\nfont_size=9\n"));

        // the next window starts with the stored entries
        TextForm next;
        // A form built afterwards selects the stored indexes at construction.
        QCOMPARE(child<QFontComboBox>(next, "fontComboBox")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(next, "comboBoxFontSize")->currentIndex(), 9);
    }

    void boldTogglesThePreviewOnly()
    {
        TestDirs dirs;
        TextForm form;
        QVERIFY(showAndWait(form));
        auto *edit = child<QPlainTextEdit>(form, "plainTextEdit");
        auto *bold = child<QToolButton>(form, "btnBlod");
        QTest::mouseClick(bold, Qt::LeftButton);
        // 75 is QFont::Bold and 50 QFont::Normal on the weight scale these checks use.
        QCOMPARE(edit->font().weight(), 75);
        // a family choice gives the regular weight and leaves the flag set
        choose(child<QFontComboBox>(form, "fontComboBox"), 1);
        QCOMPARE(edit->font().weight(), 50);
        // The family change reset the preview to 50 but left the flag on, so this click turns the
        // flag off, still 50, and the next turns it back on, giving 75.
        QTest::mouseClick(bold, Qt::LeftButton);
        QCOMPARE(edit->font().weight(), 50);
        QTest::mouseClick(bold, Qt::LeftButton);
        QCOMPARE(edit->font().weight(), 75);
        // a size choice keeps the weight
        choose(child<QComboBox>(form, "comboBoxFontSize"), 3);
        QCOMPARE(edit->font().weight(), 75);
        // Entry 3, labelled 7.5, previews at 7 points.
        QCOMPARE(edit->font().pointSize(), 7);
    }

    void languageSwitchKeepsTheChosenSize()
    {
        TestDirs dirs;
        TextForm form;
        QVERIFY(showAndWait(form));
        auto *sizes = child<QComboBox>(form, "comboBoxFontSize");
        choose(sizes, 5);
        ChineseLabels chinese;
        // Entry 5, labelled 10.5, was chosen before. The translator is installed only around
        // languageUpdate, so the new labels come from that call alone.
        QCoreApplication::installTranslator(&chinese);
        form.languageUpdate();
        QCoreApplication::removeTranslator(&chinese);
        // The entries are rebuilt with the same count. Entry 16 has no translation and keeps "48",
        // and the selection stays on entry 5, now shown as 五号.
        QCOMPARE(sizes->count(), 23);
        QCOMPARE(sizes->itemText(0), QString("八号"));
        QCOMPARE(sizes->itemText(15), QString("初号"));
        QCOMPARE(sizes->itemText(16), QString("48"));
        QCOMPARE(sizes->currentIndex(), 5);
        QCOMPARE(sizes->currentText(), QString("五号"));
        QCOMPARE(form.windowTitle(), QString("添加文字"));
        QCOMPARE(form.findChild<TitleBar *>()->findChild<QLabel *>("whiteLabel")->text(),
                 QString("添加文字"));
        // the preview keeps its font
        QCOMPARE(child<QPlainTextEdit>(form, "plainTextEdit")->font().pointSize(), 10);
    }

    void cancelHidesAndKeepsTheText()
    {
        TestDirs dirs;
        TextForm form;
        QVERIFY(showAndWait(form));
        QSignalSpy spy(&form, SIGNAL(Sig_AddFont(QString)));
        QTest::keyClicks(child<QPlainTextEdit>(form, "plainTextEdit"), "kept");
        // Cancel hides the form without drawing or signalling, and showing it again finds the
        // typed text still there.
        QTest::mouseClick(child<QPushButton>(form, "btnCancle"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(spy.count(), 0);
        QVERIFY(!QFile::exists(dirs.appFile("font1.jpg")));
        form.show();
        QCOMPARE(child<QPlainTextEdit>(form, "plainTextEdit")->toPlainText(), QString("kept"));
    }
};

PELLION_TEST_MAIN(TestTextForm)
#include "tst_textform.moc"
