/*
 * Checks, for each panel widget named in the table, the text it shows when built with no language
 * switch and after a switch to English or Chinese. The data function turns every table row into
 * three test rows. The test builds the panel, may call its languageUpdate through the concrete
 * class, and reads the visible text with shown(). Two more tests scan the translation files for
 * guessed entries and check that the jog panel's title bar follows the window title.
 */
#include "panelfixture.h"
#include "testsupport.h"

#include "UICompment/ba_easyform.h"
#include "UICompment/bb_easynform.h"
#include "UICompment/bc_expertform.h"
#include "UICompment/controlform.h"
#include "UICompment/titlebar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using namespace PanelFixture;
using namespace TestSupport;

namespace {

// Any name other than the three listed builds a ControlForm, so the table's "ControlForm" rows
// reach the last line.
QWidget *makePanel(const QString &name)
{
    if (name == "BA_EasyForm")
        return new BA_EasyForm;
    if (name == "BB_EasynForm")
        return new BB_EasynForm;
    if (name == "BC_ExpertForm")
        return new BC_ExpertForm;
    return new ControlForm;
}

// The panels' languageUpdate is no slot: call it through the class.
void languageUpdate(QWidget *panel)
{
    // qobject_cast matches exactly one of the panel types; a widget of none of these types is left
    // as it is.
    if (auto *p = qobject_cast<BA_EasyForm *>(panel))
        p->languageUpdate();
    else if (auto *p = qobject_cast<BB_EasynForm *>(panel))
        p->languageUpdate();
    else if (auto *p = qobject_cast<BC_ExpertForm *>(panel))
        p->languageUpdate();
    else if (auto *p = qobject_cast<ControlForm *>(panel))
        p->languageUpdate();
}

// The text a user sees on a widget: a button's or label's text, a field's text, the window
// title ("title"), or a list entry ("item<n>").
QString shown(QWidget *panel, const QString &object)
{
    // "title" reads the panel's window title, not a child object called title.
    if (object == "title")
        return panel->windowTitle();
    // List entries are written "item<n>:<combo>". For "item2:comboMaterial" the part before the
    // colon loses its four-letter prefix to give index 2, and the part after names the combo box.
    if (object.startsWith("item")) {
        const QStringList parts = object.split(":");
        return child<QComboBox>(panel, parts.at(1))->itemText(parts.at(0).mid(4).toInt());
    }
    // Any other object must be a button, a label or a line edit, checked in that order.
    QWidget *w = child(panel, object);
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    return qobject_cast<QLineEdit *>(w)->text();
}

// One widget's expected text in the three states the test produces.
struct Row {
    const char *panel;
    const char *object;
    const char *source; // built without translation, no switch
    // en and zh are read after languageUpdate with that language active. Rows where zh differs
    // from source, such as the jog title or the speed units, show that the Chinese file replaces
    // the built-in text rather than echoing it.
    const char *en;
    const char *zh;
};

const Row kRows[] = {
    {"BA_EasyForm", "btnPannel", "操作台  >>>", "Control Panel", "操作台"},
    {"BA_EasyForm", "btnConnect", "连接串口", "Connect Machine", "连接串口"},
    {"BA_EasyForm", "btnBackHome", "退出", "Back", "退出"},
    {"BA_EasyForm", "btnAddText", "添加文字", "Add Text", "添加文字"},
    {"BA_EasyForm", "btnSetHome", "设置雕刻起始点", "Set Home", "设置雕刻起始点"},
    {"BA_EasyForm", "btnMateril", "雕刻预览", "Bounding Preview", "雕刻预览"},
    {"BA_EasyForm", "btnNext", "下一步", "Next Step", "下一步"},
    {"BA_EasyForm", "title", "Form", "Form", "Form"},
    {"BB_EasynForm", "btnPannel", "操作台 >>>", "Control Panel", "操作台"},
    {"BB_EasynForm", "btnPre", "上一步", "Back", "上一步"},
    {"BB_EasynForm", "btnSlice", "切割", "Cut", "切割"},
    {"BB_EasynForm", "btnDraw", "雕刻", "Engrave", "雕刻"},
    {"BB_EasynForm", "btnStart", "开始", "Start", "开始"},
    {"BB_EasynForm", "btnStop", "停止", "Stop", "停止"},
    {"ControlForm", "btnYa", "Y+", "Y+", "Y+"},
    {"ControlForm", "btnXp", "X-", "X-", "X-"},
    {"ControlForm", "btnHome", "复位", "Home", "复位"},
    {"ControlForm", "btnXa", "X+", "X+", "X+"},
    {"ControlForm", "btnYp", "Y-", "Y-", "Y-"},
    {"ControlForm", "title", "操控台", "ControlPanel", "控制台"},
    {"BC_ExpertForm", "btnOpenPanel", "操作台>>>", "Control Panel", "操作台"},
    {"BC_ExpertForm", "btnPower", "弱光聚焦", "Weak Focusing", "弱光聚焦"},
    {"BC_ExpertForm", "btnPointLaser", "点射", "Click to Laser", "点射"},
    {"BC_ExpertForm", "btnSlicer", "切割", "Cut", "切割"},
    {"BC_ExpertForm", "btnCarve", "雕刻", "Engrave", "雕刻"},
    {"BC_ExpertForm", "btnSetHome", "设置雕刻起始点", "Set Engraving Starting Point", "设置雕刻起始点"},
    {"BC_ExpertForm", "btnPreview", "边框预览", "Preview Engraving Area", "边框预览"},
    {"BC_ExpertForm", "btnStart", "开始", "Start", "开始"},
    {"BC_ExpertForm", "btnStop", "停止", "Stop", "停止"},
    {"BC_ExpertForm", "labelMaterial", "雕刻材料", "Material", "切割材料"},
    {"BC_ExpertForm", "item0:comboMaterial", "木头", "Wood", "木头"},
    {"BC_ExpertForm", "item1:comboMaterial", "皮革", "Leather", "皮革"},
    {"BC_ExpertForm", "item2:comboMaterial", "纸张", "Paper", "纸张"},
    {"BC_ExpertForm", "labelRepeat", "重复次数", "Repetition", "重复次数"},
    {"BC_ExpertForm", "labelRepeatUnit", "次", " ", "次"},
    {"BC_ExpertForm", "labelPower", "激光光强", "Laser Intensity", "激光光强"},
    {"BC_ExpertForm", "labelPowerUnit", "%", "%", "%"},
    {"BC_ExpertForm", "labelPixSpeed", "像素速度", "Speed over Pixels", "像素速度"},
    {"BC_ExpertForm", "labelPixSpeedUnit", "mm/min", "mm/min", "毫米/分钟"},
    {"BC_ExpertForm", "labelSpaceSpeed", "空程速度", "Travel Speed", "空程速度"},
    {"BC_ExpertForm", "labelSpaceSpeedUnit", "mm/min", "mm/min", "毫米/分钟"},
    {"BC_ExpertForm", "labelPicType", "图片处理", "Pic Type", "图片处理"},
    {"BC_ExpertForm", "item0:comboBoxPicType", "黑白", "WhiteBlack", "黑白"},
    {"BC_ExpertForm", "item1:comboBoxPicType", "灰度", "Gray", "灰度"},
    {"BC_ExpertForm", "labelCarvSpeed", "移动速度", "Print Speed", "移动速度"},
    {"BC_ExpertForm", "labelCarvPiwer", "功率设置", "Laser Power", "功率设置"},
    {"BC_ExpertForm", "labelCarvTime", "烧刻时间", "Engraving Time", "烧刻时间"},
    {"BC_ExpertForm", "labelCarvTimeUnit", "毫秒", "ms", "毫秒"},
    {"BC_ExpertForm", "labelCarvPixcel", "间隔像素", "Pixel Interval", "间隔像素"},
    {"BC_ExpertForm", "labelCarvPixcelUnit", "像素", "pixel", "像素"},
};

} // namespace

class TestPanelTexts : public QObject
{
    Q_OBJECT
private slots:
    void languageSwitchAppliesTexts_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("expected");
        for (const Row &row : kRows) {
            const QString tag = QString("%1 %2 ").arg(row.panel, row.object);
            // Tags join panel, object and state, for example "BC_ExpertForm btnStart zh", so a
            // failure names the widget. The "none" state passes an empty language.
            QTest::newRow(qPrintable(tag + "none")) << "" << row.panel << row.object << QString(row.source);
            QTest::newRow(qPrintable(tag + "en")) << "en" << row.panel << row.object << QString(row.en);
            QTest::newRow(qPrintable(tag + "zh")) << "zh" << row.panel << row.object << QString(row.zh);
        }
    }
    // Built without a translation the panels show their source texts; a switch re-applies them.
    void languageSwitchAppliesTexts()
    {
        QFETCH(QString, lang);
        QFETCH(QString, panel);
        QFETCH(QString, object);
        QFETCH(QString, expected);
        TestDirs dirs;
        // The panel is built before any Language is set up, so it starts with its source texts.
        std::unique_ptr<QWidget> form(makePanel(panel));
        Language language(lang);
        // With no language nothing is re-applied, which is how the "none" rows see the texts the
        // panel was built with.
        if (!lang.isEmpty())
            languageUpdate(form.get());
        QCOMPARE(shown(form.get(), object), expected);
    }

    // Guesses of the translation tool ("初号 {90?}") are no translations: they would show in
    // place of the source text.
    void noGuessedTranslations_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("zh") << "Language/c_zh.ts";
        QTest::newRow("en") << "Language/c_en.ts";
    }
    void noGuessedTranslations()
    {
        QFETCH(QString, file);
        // The file is read from the source tree. The non-empty check makes a missing or unreadable
        // file fail instead of passing with no matches.
        const QString ts = QString::fromUtf8(readFile(sourcePath(file)));
        QVERIFY(!ts.isEmpty());
        // Matches one translation element whose text ends in a braced group closing with "?}". The
        // classes stop at "<", so one match cannot span two elements.
        const QRegularExpression guess("<translation[^>]*>[^<]*\\{[^}<]*\\?\\}</translation>");
        const QRegularExpressionMatch match = guess.match(ts);
        // On failure the message shows the first offending element.
        QVERIFY2(!match.hasMatch(), qPrintable(match.captured()));
    }

    // The jog panel's own title stands until the first switch, and its title bar follows.
    void jogTitleUntilTheFirstSwitch()
    {
        ControlForm form;
        // The title bar's "whiteLabel" shows the window title, so both are compared before and
        // after the switch.
        auto *bar = form.findChild<TitleBar *>();
        QVERIFY(bar);
        QCOMPARE(form.windowTitle(), QString("操控台"));
        QCOMPARE(bar->findChild<QLabel *>("whiteLabel")->text(), QString("操控台"));
        Language zh("zh");
        form.languageUpdate();
        QCOMPARE(form.windowTitle(), QString("控制台"));
        QCOMPARE(bar->findChild<QLabel *>("whiteLabel")->text(), QString("控制台"));
    }
};

PELLION_TEST_MAIN(TestPanelTexts)
#include "tst_paneltexts.moc"
