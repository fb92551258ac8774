#include "testsupport.h"

#include "Common/messagebox.h"
#include "Communicate/serial/cpserialport.h"
#include "UICompment/qcptitle.h"
#include "UICompment/renderarea/bd_viewform.h"
#include "UICompment/uimanager.h"
#include "Update/fvupdateconfirmdialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTextDocument>

using namespace TestSupport;

#ifdef PELLION_NO_LANGUAGE
static const char kStartLanguage[] = "";
#else
static const char kStartLanguage[] = "en";
#endif

// Every window of the application as a user meets it: its texts in the language chosen last,
// after any number of switches, and text that stands out from its ground, in the windows
// themselves and in the notices they open.
class TestWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void expertFieldsHoldTheStoredValues();
    void lastLanguageWins();
    void noticesReadable_data();
    void noticesReadable();
    void fieldsReadable_data();
    void fieldsReadable();
    void progressReadable_data();
    void progressReadable();

private:
    QList<QWidget *> windows() const;
    void windowRows() const;

    TestDirs m_dirs;
    UIManager *m_manager = nullptr;
    CPSerialPort *m_serial = nullptr;
};

namespace {

// Every text a user can read in a window: its title, labels, buttons, fields, lists, group
// titles, tool tips and the menus it carries.
QStringList textsOf(QWidget *window)
{
    QStringList texts{window->windowTitle(), window->toolTip()};
    for (QWidget *widget : window->findChildren<QWidget *>())
        texts << widget->toolTip();
    auto plain = [](const QString &text) {
        if (!Qt::mightBeRichText(text))
            return text;
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    };
    for (QLabel *label : window->findChildren<QLabel *>())
        texts << plain(label->text());
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        texts << button->text();
    for (QLineEdit *field : window->findChildren<QLineEdit *>())
        if (!qobject_cast<QComboBox *>(field->parentWidget()))
            texts << field->text() << field->placeholderText();
    // Port and font names are names, not texts of a language.
    for (QComboBox *list : window->findChildren<QComboBox *>())
        if (!list->inherits("CQComoBox") && !list->inherits("QFontComboBox"))
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
    for (QGroupBox *group : window->findChildren<QGroupBox *>())
        texts << group->title();
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        texts << menu->title();
        for (QAction *action : menu->actions())
            texts << action->text() << action->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

bool hasChinese(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}\\x{ff01}-\\x{ff5e}]"));
    return han.match(text).hasMatch();
}

// English words in a text of the Chinese interface. A Chinese sentence may name a button or an
// address; units, axis letters, "Gcode", the application's name and the name of the English
// language in the language menu are aside.
QStringList englishWords(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QStringList aside{"mm", "min", "inch", "ms", "Gcode", "PellionV", "Pellion", "English"};
    QStringList words;
    if (hasChinese(text))
        return words;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString found = it.next().captured();
        if (!aside.contains(found))
            words << found;
    }
    return words;
}

// Relative luminance and contrast ratio of two colours, as the web's accessibility guidelines
// define them.
double luminance(QRgb colour)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
           0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in a picture of it: its commonest colour is the ground, and the
// pixel that stands out most from it is the core of a glyph.
double textContrast(const QImage &picture)
{
    QMap<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(ground, it.key()));
    return best;
}

// The part of a shown window's picture where the widget's text stands, inside its frame.
QImage textArea(const QImage &window, QWidget *widget)
{
    QRect area(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    area = area.adjusted(4, 4, -4, -4);
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        area = QRect(field->mapTo(field->window(), field->contentsRect().topLeft()),
                     field->contentsRect().size())
                   .adjusted(2, 2, -2, -2);
    return window.copy(area);
}

} // namespace

void TestWindows::initTestCase()
{
    QVERIFY(m_dirs.isValid());
    // A stored language (none: a fresh installation's Chinese interface) and a fresh
    // installation's values, so every field holds a text.
    QSettings pellion(m_dirs.appFile("Pellion.ini"), QSettings::IniFormat);
    pellion.setValue("mode/language", kStartLanguage);
    pellion.sync();
    QVERIFY(QFile::copy(QString(PELLION_SETTINGS) + "/Config.ini", m_dirs.appFile("Config.ini")));
    QVERIFY(QFile::copy(QString(PELLION_SETTINGS) + "/material.ini", m_dirs.appFile("material.ini")));
    QFile::setPermissions(m_dirs.appFile("Config.ini"), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(m_dirs.appFile("material.ini"), QFile::ReadOwner | QFile::WriteOwner);
    // In the order of start-up: the serial-port window is built under the stored language.
    m_manager = new UIManager(nullptr);
    m_serial = new CPSerialPort(nullptr);
    connect(m_manager, SIGNAL(Sig_SerialPortTranslate()), m_serial, SLOT(slotSerialPortTranslate()));
}

void TestWindows::cleanupTestCase()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        window->hide();
}

// The windows a user can open, with the main window's tool windows and the serial-port window.
// The window manager's own canvas page, the converters and the download confirmation are never
// shown.
QList<QWidget *> TestWindows::windows() const
{
    static const QStringList neverShown{"BD_ViewForm", "Svg2GcodeP", "Bitmap2Gcode", "Bitmap2Svg",
                                        "FvUpdateConfirmDialog"};
    QList<QWidget *> found;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (!qobject_cast<QMenu *>(window) && !window->inherits("QMessageBox") &&
            !window->inherits("QComboBoxPrivateContainer") && !window->inherits("QTipLabel") &&
            !neverShown.contains(window->metaObject()->className()))
            found << window;
    std::sort(found.begin(), found.end(), [](QWidget *a, QWidget *b) {
        return qstrcmp(a->metaObject()->className(), b->metaObject()->className()) < 0;
    });
    return found;
}

void TestWindows::windowRows() const
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("mode");
    const QList<QWidget *> all = windows();
    for (int i = 0; i < all.size(); ++i) {
        const QByteArray name = all.at(i)->metaObject()->className();
        if (qobject_cast<QCPTitle *>(all.at(i))) {
            QTest::newRow(name + " expert") << i << "expert";
            QTest::newRow(name + " simple") << i << "normal";
        } else {
            QTest::newRow(name) << i << QString();
        }
    }
}

// Under a stored language the expert panel reloads its fields from the settings at start-up: a
// fresh installation's values, not empty texts that the first Start would store.
void TestWindows::expertFieldsHoldTheStoredValues()
{
    const QList<QPair<const char *, const char *>> fields{
        {"lineEditRepeat", "1"},        {"lineEditPower", "100"},      {"lineEditPixSpeed", "400"},
        {"lineEditSpaceSpeed", "2000"}, {"lineEditCarvSpeed", "1200"}, {"lineEditCarvPiwer", "95"},
        {"lineEditCarvTime", "6"},      {"lineEditCarvPixcel", "1"}};
    for (const auto &field : fields) {
        auto *edit = m_manager->mainWindow()->findChild<QLineEdit *>(field.first);
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString(field.second));
    }
}

// Every text of every window in the language shown, at start-up and after any number of
// switches: no Chinese in the English interface, no English word in the Chinese one. The
// download confirmation, which the checker shows, is read too, and it names the button that
// stands below it.
void TestWindows::lastLanguageWins()
{
    QCPTitle *main = m_manager->mainWindow();
    const QStringList switches{kStartLanguage, "zh", "en", "en", "zh", "en", "zh"};
    for (int i = 0; i < switches.size(); ++i) {
        const QString language = switches.at(i);
        if (i > 0) {
            if (language == "zh")
                main->slotZhAction();
            else
                main->slotEnAction();
        }
        QCOMPARE(
            QSettings(m_dirs.appFile("Pellion.ini"), QSettings::IniFormat).value("mode/language").toString(),
            language);
        // What the installed translation tells the widgets, as the event loop hands it on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // The checker builds its confirmation when it shows one, under the language of the moment.
        std::unique_ptr<FvUpdateConfirmDialog> confirmation(new FvUpdateConfirmDialog(nullptr));
        QList<QWidget *> all = windows();
        all << confirmation.get();
        QStringList wrong;
        for (QWidget *window : all) {
            const QString name = window->metaObject()->className();
            for (const QString &text : textsOf(window)) {
                if (language == "en" && hasChinese(text))
                    wrong << name + ": " + text;
                if (language != "en" && !englishWords(text).isEmpty())
                    wrong << name + ": " + text;
            }
            if (auto *buttons = window->findChild<QDialogButtonBox *>("confirmButtonBox")) {
                const QString ok = buttons->button(QDialogButtonBox::Ok)->text().remove('&');
                const QString told = window->findChild<QLabel *>("whenYouClickOkLabel")->text();
                if (!told.contains(ok))
                    wrong << name + ": \"" + told + "\" above \"" + ok + "\"";
            }
        }
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(),
                 qPrintable((language.isEmpty() ? QString("no language") : language) + " after " +
                            QString::number(i) + " switches:\n" + wrong.join('\n')));
    }
}

void TestWindows::noticesReadable_data()
{
    windowRows();
}

// A notice opened from a window carries that window's style sheets down the cascade; its text
// must still stand out.
void TestWindows::noticesReadable()
{
    QFETCH(int, index);
    QWidget *page = windows().at(index);
    // From the window itself and from a widget deep inside it.
    QList<QWidget *> parents{page};
    const QList<QWidget *> inside = page->findChildren<QWidget *>();
    if (!inside.isEmpty())
        parents << inside.last();
    for (QWidget *parent : parents) {
        std::unique_ptr<QMessageBox> box(MessageBox::build(
            parent, QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("原始密码错误！")));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const QImage picture = box->grab().toImage();
        const QLabel *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(text);
        const double ratio =
            textContrast(picture.copy(QRect(text->mapTo(box.get(), QPoint(0, 0)), text->size())));
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QString("notice text %1 : 1 from %2").arg(ratio).arg(parent->objectName())));
        for (QAbstractButton *button : box->findChildren<QAbstractButton *>()) {
            if (!button->isVisible())
                continue;
            const double buttonRatio = textContrast(picture.copy(
                QRect(button->mapTo(box.get(), QPoint(0, 0)), button->size()).adjusted(4, 4, -4, -4)));
            QVERIFY2(buttonRatio >= 4.5,
                     qPrintable(
                         QString("notice button %1 : 1 from %2").arg(buttonRatio).arg(parent->objectName())));
        }
    }
}

void TestWindows::fieldsReadable_data()
{
    windowRows();
}

// Every label, button and field with a text, in its window as it is shown.
void TestWindows::fieldsReadable()
{
    QFETCH(int, index);
    QFETCH(QString, mode);
    QWidget *page = windows().at(index);
    if (auto *main = qobject_cast<QCPTitle *>(page)) {
        // The side panel of the mode, and the progress of a running job below the canvas.
        main->setMode(mode);
        main->findChild<BD_ViewForm *>()->setShow(true, 40);
    }
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QCoreApplication::processEvents(); // the layouts and scrolls that showing asked for
    const QImage picture = page->grab().toImage();
    if (qEnvironmentVariableIsSet("DUMP"))
        picture.save("/tmp/window-" + QString(QTest::currentDataTag()).replace(' ', '_') + ".png");
    QStringList poor;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->width() < 16 || widget->height() < 16)
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->pixmap(Qt::ReturnByValue).isNull() ? label->text() : QString();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->icon().isNull() ? button->text() : QString();
        else if (auto *field = qobject_cast<QLineEdit *>(widget))
            text = field->text();
        else if (auto *bar = qobject_cast<QProgressBar *>(widget))
            text = bar->isTextVisible() ? bar->text() : QString();
        if (text.trimmed().isEmpty())
            continue;
        const double ratio = textContrast(textArea(picture, widget));
        if (ratio < 4.5 && qEnvironmentVariableIsSet("DUMP"))
            textArea(picture, widget).save("/tmp/poor-" + widget->objectName() + ".png");
        if (ratio < 4.5)
            poor << widget->objectName() + " \"" + text + "\": " + QString::number(ratio, 'f', 2) + " : 1";
    }
    page->hide();
    QVERIFY2(poor.isEmpty(), qPrintable(poor.join('\n')));
}

void TestWindows::progressReadable_data()
{
    QTest::addColumn<int>("percent");
    QTest::newRow("beside the bar") << 10;
    QTest::newRow("at its end") << 50;
    QTest::newRow("over the bar") << 90;
}

// The running job's percentage below the canvas, against what lies under it: the bar drawn
// without its text tells which pixels are the text's.
void TestWindows::progressReadable()
{
    QFETCH(int, percent);
    QCPTitle *main = nullptr;
    for (QWidget *window : windows())
        if (auto *found = qobject_cast<QCPTitle *>(window))
            main = found;
    QVERIFY(main);
    main->setMode("normal");
    main->findChild<BD_ViewForm *>()->setShow(true, percent);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    auto *bar = main->findChild<BD_ViewForm *>()->findChild<QProgressBar *>("progressBar");
    QVERIFY(bar && bar->isVisible() && bar->isTextVisible());
    QCoreApplication::processEvents(); // the layouts and scrolls that showing asked for
    const QImage with = bar->grab().toImage();
    bar->setTextVisible(false);
    const QImage without = bar->grab().toImage();
    bar->setTextVisible(true);
    if (qEnvironmentVariableIsSet("DUMP")) {
        with.save(QString("/tmp/progress-%1.png").arg(percent));
        without.save(QString("/tmp/progress-%1-bare.png").arg(percent));
    }
    main->hide();
    double best = 1.0;
    int differing = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++differing;
                best = std::max(best, contrast(with.pixel(x, y), without.pixel(x, y)));
            }
    QVERIFY2(differing > 20, "no percentage drawn");
    QVERIFY2(best >= 4.5, qPrintable(QString("percentage %1 : 1").arg(best)));
}

PELLION_TEST_MAIN(TestWindows)
#include "tst_windows.moc"
