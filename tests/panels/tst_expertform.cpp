/*
 * Exercises the expert panel BC_ExpertForm against its two settings files: Config.ini (group
 * laser: engrave values, material choice, job kind) and material.ini (one group of cut values per
 * material). Every test starts in fresh TestDirs and builds the form, then drives it by typing,
 * clicking and choosing, and reads the files back through Settings or as raw bytes. The tests
 * cover what construction and Start store, how Return and focus loss save a field with power
 * capped to 100, the one notice per write failure, project files read from ds/config.ini, the
 * point laser's on and off lines, and the locking of controls while a job runs.
 */
#include "panelfixture.h"
#include "testsupport.h"

#include "Common/settings.h"
#include "UICompment/bc_expertform.h"
#include "UICompment/startpauseguard.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QSettings>

using namespace PanelFixture;
using namespace TestSupport;

namespace {

// The style sheet of the chosen job-kind button and of the other one. Comparing them tells which
// page the form shows.
const QString kChosen = "QPushButton{background-color:rgb(107,106,110);}";
const QString kOther = "QPushButton{background-color:rgb(87,86,90);}";

// The eight fields with the texts of the form.
const QList<QPair<QString, QString>> kFormTexts = {
    {"lineEditRepeat", "1"},        {"lineEditPower", "100"},      {"lineEditPixSpeed", "400"},
    {"lineEditSpaceSpeed", "2000"}, {"lineEditCarvSpeed", "1200"}, {"lineEditCarvPiwer", "95"},
    {"lineEditCarvTime", "6"},      {"lineEditCarvPixcel", "1"}};

// The controls that Start locks while a job runs.
const QStringList kLocked = {"btnSlicer",  "btnCarve",   "btnOpenPanel",  "frameCarving", "frameControl",
                             "btnSetHome", "btnPreview", "btnPointLaser", "btnPower"};

// A missing key reads as an invalid QVariant, which toString turns into an empty string. Tests
// that must tell "never stored" apart use isValid on Settings::value instead.
QString config(const QString &key)
{
    return Settings::value("Config.ini", "laser", key).toString();
}

QString material(const QString &group, const QString &key)
{
    return Settings::value("material.ini", group, key).toString();
}

QString field(QWidget *panel, const QString &name)
{
    return child<QLineEdit>(panel, name)->text();
}

// Replaces a field's text by typing, as a user does, and ends with Return unless told otherwise.
void type(QWidget *panel, const QString &name, const QString &text, bool andReturn = true)
{
    // Clearing first makes the typed text replace the old value instead of adding to it. The
    // Return press is what makes the field save. With andReturn false the text stays unsaved until
    // the field loses the focus.
    auto *edit = child<QLineEdit>(panel, name);
    edit->clear();
    QTest::keyClicks(edit, text);
    if (andReturn)
        QTest::keyClick(edit, Qt::Key_Return);
}

// The unpacked project's [laser] group.
void writeProject(const TestDirs &dirs, const QVariantMap &laser)
{
    // Project values are read by slotUpdateParmeter from ds/config.ini under the app folder, group
    // laser. QSettings writes the file out when project is destroyed at the end of this function.
    QDir().mkpath(dirs.appFile("ds"));
    QSettings project(dirs.appFile("ds/config.ini"), QSettings::IniFormat);
    project.beginGroup("laser");
    for (auto it = laser.begin(); it != laser.end(); ++it)
        project.setValue(it.key(), it.value());
}

// Called before the form is built, so the form starts from these Wood values and not from its
// defaults.
void storeWood(const QString &times, const QString &power, const QString &speed, const QString &travel)
{
    Settings::setValue("material.ini", "Wood", "times", times);
    Settings::setValue("material.ini", "Wood", "laserPowerHigh", power);
    Settings::setValue("material.ini", "Wood", "laserSpeed", speed);
    Settings::setValue("material.ini", "Wood", "laserTravelSpeed", travel);
}

} // namespace

class TestExpertForm : public QObject
{
    Q_OBJECT
private slots:
    void freshInstallationShowsTheFormTexts()
    {
        TestDirs dirs;
        BC_ExpertForm form;
        for (const auto &f : kFormTexts)
            QCOMPARE(field(&form, f.first), f.second);
        // Index 0 is Wood, and the cut page (frameControl) is shown while the engrave page
        // (frameCarving) is hidden.
        QCOMPARE(child<QComboBox>(&form, "comboMaterial")->currentIndex(), 0);
        // the fresh installation's grey levels
        QCOMPARE(child<QComboBox>(&form, "comboBoxPicType")->currentIndex(), 1);
        // A fresh form opens on the cut page.
        QVERIFY(!child(&form, "frameControl")->isHidden());
        QVERIFY(child(&form, "frameCarving")->isHidden());
        QCOMPARE(child<QPushButton>(&form, "btnSlicer")->styleSheet(), kChosen);
        QCOMPARE(child<QPushButton>(&form, "btnCarve")->styleSheet(), kOther);
        for (const char *list : {"comboMaterial", "comboBoxPicType"}) {
            auto *box = child<QComboBox>(&form, list);
            QCOMPARE(
                box->styleSheet(),
                QString("QComboBox{border:1px solid gray;}QComboBox QAbstractItemView::item{height:25px;}"));
            QCOMPARE(box->view()->metaObject()->className(), "QListView");
        }
        // Construction stores nothing.
        QVERIFY(!QFile::exists(dirs.appFile("Config.ini")));
        QVERIFY(!QFile::exists(dirs.appFile("material.ini")));

        // The first Start stores all eight texts.
        click(&form, "btnStart");
        // The four cut values go under the chosen material's group. The material, its index and
        // the engrave values go to Config.ini, and the single pixel-interval field fills both
        // r_per_pixcel and v_per_pixcel.
        QCOMPARE(material("Wood", "times"), QString("1"));
        QCOMPARE(material("Wood", "laserPowerHigh"), QString("100"));
        QCOMPARE(material("Wood", "laserSpeed"), QString("400"));
        QCOMPARE(material("Wood", "laserTravelSpeed"), QString("2000"));
        QCOMPARE(config("material"), QString("Wood"));
        QCOMPARE(config("m_value"), QString("0"));
        QCOMPARE(config("p_move_speed"), QString("1200"));
        QCOMPARE(config("p_power"), QString("95"));
        QCOMPARE(config("p_power_time"), QString("6"));
        QCOMPARE(config("r_per_pixcel"), QString("1"));
        QCOMPARE(config("v_per_pixcel"), QString("1"));
        // Start stores the values but not the job kind; only the kind buttons write kPrint, as
        // jobKindShowsItsPage shows.
        QVERIFY(!Settings::value("Config.ini", "laser", "kPrint").isValid());
    }

    // The panel starts from the stored values, so the first Start keeps them.
    void constructionTakesTheStoredValues()
    {
        TestDirs dirs;
        Settings::setValue("Config.ini", "laser", "m_value", 1);
        Settings::setValue("Config.ini", "laser", "carv_type", 1);
        Settings::setValue("Config.ini", "laser", "p_power", "70");
        Settings::setValue("Config.ini", "laser", "r_per_pixcel", "2");
        Settings::setValue("Config.ini", "laser", "p_move_speed", "900");
        Settings::setValue("material.ini", "Leather", "times", "3");
        Settings::setValue("material.ini", "Leather", "laserPowerHigh", "60");
        Settings::setValue("material.ini", "Leather", "laserSpeed", "300");
        BC_ExpertForm form;
        // m_value 1 selects Leather and carv_type 1 the second picture type, and the stored
        // Leather values fill the cut fields.
        QCOMPARE(child<QComboBox>(&form, "comboMaterial")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(&form, "comboBoxPicType")->currentIndex(), 1);
        QCOMPARE(field(&form, "lineEditRepeat"), QString("3"));
        QCOMPARE(field(&form, "lineEditPower"), QString("60"));
        QCOMPARE(field(&form, "lineEditPixSpeed"), QString("300"));
        QCOMPARE(field(&form, "lineEditCarvPiwer"), QString("70"));
        QCOMPARE(field(&form, "lineEditCarvPixcel"), QString("2"));
        QCOMPARE(field(&form, "lineEditCarvSpeed"), QString("900"));
        // keys never stored keep the form's texts
        QCOMPARE(field(&form, "lineEditSpaceSpeed"), QString("2000"));
        QCOMPARE(field(&form, "lineEditCarvTime"), QString("6"));

        click(&form, "btnStart");
        // Start writes back what construction read, under Leather. It adds the form's defaults for
        // the keys that were never stored: laserTravelSpeed 2000 and p_power_time 6.
        QCOMPARE(material("Leather", "times"), QString("3"));
        QCOMPARE(material("Leather", "laserPowerHigh"), QString("60"));
        QCOMPARE(material("Leather", "laserSpeed"), QString("300"));
        QCOMPARE(material("Leather", "laserTravelSpeed"), QString("2000"));
        QCOMPARE(config("material"), QString("Leather"));
        QCOMPARE(config("m_value"), QString("1"));
        QCOMPARE(config("p_power"), QString("70"));
        QCOMPARE(config("p_move_speed"), QString("900"));
        QCOMPARE(config("p_power_time"), QString("6"));
        QCOMPARE(config("carv_type"), QString("1"));
        // Wood is never written, because the chosen material is Leather.
        QVERIFY(!Settings::value("material.ini", "Wood", "times").isValid());
    }

    // A stored index outside its list leaves the list without a selection; the cut save then
    // stores under no material name.
    void storedIndexOutsideTheList()
    {
        TestDirs dirs;
        Settings::setValue("Config.ini", "laser", "m_value", 7);
        Settings::setValue("Config.ini", "laser", "carv_type", -3);
        BC_ExpertForm form;
        // 7 and -3 lie outside both lists, so both boxes end with no current item and
        // getMaterialType returns an empty string.
        QCOMPARE(child<QComboBox>(&form, "comboMaterial")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(&form, "comboBoxPicType")->currentIndex(), -1);
        QCOMPARE(form.getMaterialType(), QString());
        click(&form, "btnStart");
        QCOMPARE(config("material"), QString());
        // The stored m_value is the box's index, -1, and not the 7 that was read.
        QCOMPARE(config("m_value"), QString("-1"));
        QCOMPARE(Settings::value("material.ini", "", "times").toString(), QString("1"));
    }

    void returnStoresTheField_data()
    {
        // Each row names a field, the text typed, the file and group it lands in, the keys written
        // and the text expected there. Power is kept between 0 and 100 whenever it parses as a
        // number, fractions and exponents included: 150.5 and 1e3 give 100, 99.5 stays, and -0.5
        // and -5 give 0. Text that is not a number, or empty text, is stored as typed. The engrave
        // power has no cap.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("repeat") << "lineEditRepeat"
                                << "3"
                                << "material.ini"
                                << "Wood" << QStringList{"times"} << "3";
        QTest::newRow("power") << "lineEditPower"
                               << "80"
                               << "material.ini"
                               << "Wood" << QStringList{"laserPowerHigh"} << "80";
        QTest::newRow("power 150") << "lineEditPower"
                                   << "150"
                                   << "material.ini"
                                   << "Wood" << QStringList{"laserPowerHigh"} << "100";
        // 101 is the first whole number above the cap, while 100 itself passes unchanged in the
        // next row.
        QTest::newRow("power 101") << "lineEditPower"
                                   << "101"
                                   << "material.ini"
                                   << "Wood" << QStringList{"laserPowerHigh"} << "100";
        QTest::newRow("power 100") << "lineEditPower"
                                   << "100"
                                   << "material.ini"
                                   << "Wood" << QStringList{"laserPowerHigh"} << "100";
        QTest::newRow("power fraction") << "lineEditPower"
                                        << "150.5"
                                        << "material.ini"
                                        << "Wood" << QStringList{"laserPowerHigh"} << "100";
        QTest::newRow("power fraction above") << "lineEditPower"
                                              << "100.5"
                                              << "material.ini"
                                              << "Wood" << QStringList{"laserPowerHigh"} << "100";
        QTest::newRow("power fraction below") << "lineEditPower"
                                              << "99.5"
                                              << "material.ini"
                                              << "Wood" << QStringList{"laserPowerHigh"} << "99.5";
        QTest::newRow("power exponent") << "lineEditPower"
                                        << "1e3"
                                        << "material.ini"
                                        << "Wood" << QStringList{"laserPowerHigh"} << "100";
        QTest::newRow("power negative fraction") << "lineEditPower"
                                                 << "-0.5"
                                                 << "material.ini"
                                                 << "Wood" << QStringList{"laserPowerHigh"} << "0";
        QTest::newRow("power negative") << "lineEditPower"
                                        << "-5"
                                        << "material.ini"
                                        << "Wood" << QStringList{"laserPowerHigh"} << "0";
        // No number, so no clamp applies and the text is kept as it is.
        QTest::newRow("power no number") << "lineEditPower"
                                         << "abc"
                                         << "material.ini"
                                         << "Wood" << QStringList{"laserPowerHigh"} << "abc";
        QTest::newRow("power empty") << "lineEditPower"
                                     << ""
                                     << "material.ini"
                                     << "Wood" << QStringList{"laserPowerHigh"} << "";
        QTest::newRow("pixel speed") << "lineEditPixSpeed"
                                     << "500"
                                     << "material.ini"
                                     << "Wood" << QStringList{"laserSpeed"} << "500";
        QTest::newRow("travel speed") << "lineEditSpaceSpeed"
                                      << "2500"
                                      << "material.ini"
                                      << "Wood" << QStringList{"laserTravelSpeed"} << "2500";
        QTest::newRow("engrave speed") << "lineEditCarvSpeed"
                                       << "900"
                                       << "Config.ini"
                                       << "laser" << QStringList{"p_move_speed"} << "900";
        QTest::newRow("engrave power uncapped") << "lineEditCarvPiwer"
                                                << "150"
                                                << "Config.ini"
                                                << "laser" << QStringList{"p_power"} << "150";
        QTest::newRow("engrave time") << "lineEditCarvTime"
                                      << "8"
                                      << "Config.ini"
                                      << "laser" << QStringList{"p_power_time"} << "8";
        // One field writes the same value to both axis keys.
        QTest::newRow("pixel interval") << "lineEditCarvPixcel"
                                        << "3"
                                        << "Config.ini"
                                        << "laser" << QStringList{"r_per_pixcel", "v_per_pixcel"} << "3";
    }
    // Return stores the field's value, then the end of editing saves its whole page.
    void returnStoresTheField()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, file);
        QFETCH(QString, group);
        QFETCH(QStringList, keys);
        QFETCH(QString, stored);
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        // The engrave fields sit on the carve page, which btnCarve shows.
        if (file == "Config.ini")
            click(&form, "btnCarve");
        type(&form, name, typed);
        for (const QString &key : keys)
            QCOMPARE(Settings::value(file, group, key).toString(), stored);
        // Only the power field has its own text rewritten to the clamped value; the other fields
        // keep what was typed.
        if (name == "lineEditPower")
            QCOMPARE(field(&form, name), stored);
        else
            QCOMPARE(field(&form, name), typed);
        // Each save covers only the page that holds the field. A cut field also writes the
        // material and laserTravelSpeed but no engrave key, and an engrave field writes
        // p_power_time but nothing in material.ini.
        if (file == "material.ini") {
            // the rest of the cut page is saved with it, the engrave page is not
            QCOMPARE(config("material"), QString("Wood"));
            QVERIFY(Settings::value("material.ini", "Wood", "laserTravelSpeed").isValid());
            QVERIFY(!Settings::value("Config.ini", "laser", "p_power").isValid());
        } else {
            QVERIFY(Settings::value("Config.ini", "laser", "p_power_time").isValid());
            QVERIFY(!Settings::value("material.ini", "Wood", "times").isValid());
        }
    }

    void unwritableSettingsAreTold_data()
    {
        // Two ways to make the writes fail: the app folder made read-only, or a small file size
        // limit.
        QTest::addColumn<QString>("failure");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("full disk") << "full";
    }
    // Values typed while the settings cannot be written are not dropped silently: one notice
    // names the file, which keeps its old values; once it takes writes again, a later failure
    // is told again.
    void unwritableSettingsAreTold()
    {
        QFETCH(QString, failure);
        TestDirs dirs;
        MessageBoxSpy boxes;
        // storeWood and the first typed value make both files exist with known bytes before any
        // failure is set up.
        storeWood("1", "50", "300", "2000");
        BC_ExpertForm form;
        form.show();
        type(&form, "lineEditRepeat", "1");
        const QString material = dirs.appFile("material.ini"), config = dirs.appFile("Config.ini");
        const QByteArray before = readFile(material) + readFile(config);
        // One change writes both files: one notice names both.
        const QString notice =
            QString("设置无法保存到 %1, %2，下次雕刻或启动仍会使用原来的设置！").arg(material, config);
        // The second round shows that a failure coming after a successful write is told again and
        // not muted for good.
        for (int round = 1; round <= 2; ++round) {
            {
                // Only one failure is set up per row. Its guard undoes it when the inner block
                // ends, before the checks on the files.
                std::unique_ptr<ReadOnlyFolder> readOnly;
                std::unique_ptr<FileSizeLimit> full;
                if (failure == "full") {
                    full.reset(new FileSizeLimit(16));
                } else {
                    readOnly.reset(new ReadOnlyFolder(dirs.app()));
                    QVERIFY(readOnly->isValid());
                }
                // Two changes under the same failure must add a single notice. The short wait
                // after QTRY_COMPARE catches a late second one.
                type(&form, "lineEditRepeat", "7");
                type(&form, "lineEditPixSpeed", "400");
                QTRY_COMPARE(boxes.count(), round);
                QTest::qWait(20);
                QCOMPARE(boxes.count(), round);
            }
            // The title and text of the notice are checked, the bytes of both files must match
            // those read before the failure, and no other file may be left in the app folder.
            QCOMPARE(boxes.boxes().last().title, QString("提示"));
            QCOMPARE(boxes.boxes().last().text, notice);
            QCOMPARE(readFile(material) + readFile(config), before);
            QCOMPARE(QDir(dirs.app()).entryList(QDir::Files), (QStringList{"Config.ini", "material.ini"}));
            // Writable again: the value is taken without a word.
            type(&form, "lineEditRepeat", "3");
            // With the failure gone, the next change is stored and no new notice appears.
            QCOMPARE(Settings::value("material.ini", "Wood", "times").toString(), QString("3"));
            QTest::qWait(20);
            QCOMPARE(boxes.count(), round);
            // These restore the values that the next round's 7 and 400 must differ from, so that
            // round's typing makes real changes.
            type(&form, "lineEditRepeat", "1");
            type(&form, "lineEditPixSpeed", "300");
        }
    }

    // Leaving the power field by the focus caps it too, as does the save on Start.
    void powerIsCappedOnEveryWrite()
    {
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *power = child<QLineEdit>(&form, "lineEditPower");
        QTest::mouseClick(power, Qt::LeftButton);
        QTRY_VERIFY(power->hasFocus());
        // The text 150 is typed without Return, so it is saved only when the click on another
        // field takes the focus away. The cap then applies to both the file and the field.
        type(&form, "lineEditPower", "150", false);
        QTest::mouseClick(child(&form, "lineEditRepeat"), Qt::LeftButton);
        QTRY_COMPARE(material("Wood", "laserPowerHigh"), QString("100"));
        QCOMPARE(power->text(), QString("100"));

        // setText sets the text without typing, so 250 is capped only by the save that Start
        // makes.
        power->setText("250");
        click(&form, "btnStart");
        QCOMPARE(material("Wood", "laserPowerHigh"), QString("100"));
        QCOMPARE(power->text(), QString("100"));
    }

    // An installation from an older build: its "Config.ini" and "material.ini" lack keys added
    // later. The panel shows their defaults, and a language switch and a Start store those, never
    // empty texts.
    void olderInstallationShowsTheDefaults()
    {
        TestDirs dirs;
        // Only some of the keys are present, as files written before the others existed.
        QVERIFY(
            writeFile(dirs.appFile("Config.ini"),
                      "[laser]\nkPrint=Carve\nmaterial=Wood\nm_value=0\ncarv_type=0\np_move_speed=900\n"));
        QVERIFY(writeFile(dirs.appFile("material.ini"), "[Wood]\ntimes=2\nlaserSpeed=300\n"));
        BC_ExpertForm form;
        form.show();
        // Stored keys show their values and missing ones show the form's defaults: 95, 6, 1, 100
        // and 2000.
        QCOMPARE(field(&form, "lineEditCarvSpeed"), QString("900"));
        QCOMPARE(field(&form, "lineEditCarvPiwer"), QString("95"));
        QCOMPARE(field(&form, "lineEditCarvTime"), QString("6"));
        QCOMPARE(field(&form, "lineEditCarvPixcel"), QString("1"));
        QCOMPARE(field(&form, "lineEditRepeat"), QString("2"));
        QCOMPARE(field(&form, "lineEditPixSpeed"), QString("300"));
        QCOMPARE(field(&form, "lineEditPower"), QString("100"));
        QCOMPARE(field(&form, "lineEditSpaceSpeed"), QString("2000"));
        // A language switch reloads the fields, and the defaults must come back in both languages
        // instead of empty texts.
        for (const QString lang : {"en", "zh"}) {
            Language language(lang);
            form.languageUpdate();
            QCOMPARE(field(&form, "lineEditCarvTime"), QString("6"));
            QCOMPARE(field(&form, "lineEditSpaceSpeed"), QString("2000"));
        }
        // Start writes the defaults for the missing keys and keeps the stored ones, such as
        // p_move_speed 900 and times 2.
        click(&form, "btnStart");
        QCOMPARE(config("p_power"), QString("95"));
        QCOMPARE(config("p_power_time"), QString("6"));
        QCOMPARE(config("p_move_speed"), QString("900"));
        QCOMPARE(material("Wood", "laserPowerHigh"), QString("100"));
        QCOMPARE(material("Wood", "laserTravelSpeed"), QString("2000"));
        QCOMPARE(material("Wood", "times"), QString("2"));
    }

    void choosingAMaterial()
    {
        TestDirs dirs;
        storeWood("2", "90", "450", "2100");
        BC_ExpertForm form;
        form.show();
        auto *list = child<QComboBox>(&form, "comboMaterial");
        // Choosing Leather, which has no stored values, sets the first four fields (the cut page)
        // back to the defaults. The choice itself is written at once.
        choose(list, 1);
        // a material never stored shows the defaults
        for (const auto &f : kFormTexts.mid(0, 4))
            QCOMPARE(field(&form, f.first), f.second);
        QCOMPARE(config("material"), QString("Leather"));
        QCOMPARE(config("m_value"), QString("1"));
        // getMaterialType returns the display text of the entry, here the untranslated Chinese one
        // because no translation is installed.
        QCOMPARE(form.getMaterialType(), QString("皮革"));
        // Choosing a material stores the choice, not the material's values.
        QVERIFY(!Settings::value("material.ini", "Leather", "times").isValid());

        // Back on Wood, the values stored for Wood return to the fields.
        choose(list, 0);
        QCOMPARE(field(&form, "lineEditRepeat"), QString("2"));
        QCOMPARE(field(&form, "lineEditPower"), QString("90"));
        QCOMPARE(field(&form, "lineEditPixSpeed"), QString("450"));
        QCOMPARE(field(&form, "lineEditSpaceSpeed"), QString("2100"));
        QCOMPARE(config("material"), QString("Wood"));
        QCOMPARE(config("m_value"), QString("0"));

        // The picture type is on the carve page and is stored as carv_type as soon as it is
        // chosen.
        click(&form, "btnCarve");
        choose(child<QComboBox>(&form, "comboBoxPicType"), 1);
        QCOMPARE(config("carv_type"), QString("1"));
    }

    void jobKindShowsItsPage()
    {
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        QString kindAtSignal = "unset";
        // Reads kPrint at the moment Sig_Carve is emitted, which pins down the order of the signal
        // and the write.
        connect(&form, &BC_ExpertForm::Sig_Carve, &form, [&] { kindAtSignal = config("kPrint"); });
        SignalLog log(&form);
        click(&form, "btnCarve");
        QCOMPARE(kindAtSignal, QString()); // the signal goes out before "kPrint" is written
        QCOMPARE(config("kPrint"), QString("Carve"));
        QVERIFY(child(&form, "frameControl")->isHidden());
        QVERIFY(!child(&form, "frameCarving")->isHidden());
        QCOMPARE(child<QPushButton>(&form, "btnCarve")->styleSheet(), kChosen);
        QCOMPARE(child<QPushButton>(&form, "btnSlicer")->styleSheet(), kOther);
        click(&form, "btnSlicer");
        QCOMPARE(config("kPrint"), QString("Cut"));
        QVERIFY(!child(&form, "frameControl")->isHidden());
        QVERIFY(child(&form, "frameCarving")->isHidden());
        // SignalLog lists emissions grouped by signal in declaration order, not by time, so this
        // checks one emission of each signal.
        QCOMPARE(log.emissions(), QStringList({"Sig_Cutting", "Sig_Carve"}));
    }

    void machineActions_data()
    {
        // power is the text put into the power field before the actions, and each action is press,
        // release or click followed by a button name. The point laser sends M4 P with the power
        // while it is held and M4 P0 on release, and a power that is not a number gives P0.
        // btnPower toggles a weak beam at P25 and then P0.
        QTest::addColumn<QString>("power");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("emitted");
        QTest::newRow("point laser") << "80" << QStringList{"press btnPointLaser", "release btnPointLaser"}
                                     << QStringList{"Sig_LaserOn(M4 P80)", "Sig_LaserOn(M4 P0)"};
        QTest::newRow("point laser no number")
            << "abc" << QStringList{"press btnPointLaser", "release btnPointLaser"}
            << QStringList{"Sig_LaserOn(M4 P0)", "Sig_LaserOn(M4 P0)"};
        QTest::newRow("weak focusing twice") << "100" << QStringList{"click btnPower", "click btnPower"}
                                             << QStringList{"Sig_LaserOn(M4 P25)", "Sig_LaserOn(M4 P0)"};
        // A point laser press during the weak beam uses the full power; its release and the second
        // btnPower click both send P0.
        QTest::newRow("weak focusing over the point laser")
            << "100"
            << QStringList{"click btnPower", "press btnPointLaser", "release btnPointLaser", "click btnPower"}
            << QStringList{"Sig_LaserOn(M4 P25)", "Sig_LaserOn(M4 P100)", "Sig_LaserOn(M4 P0)",
                           "Sig_LaserOn(M4 P0)"};
        QTest::newRow("set origin") << "100" << QStringList{"click btnSetHome"}
                                    << QStringList{"Sig_LaserOn(G92 X0 Y0)"};
        QTest::newRow("preview") << "100" << QStringList{"click btnPreview"} << QStringList{"Sig_Preview"};
        QTest::newRow("jog panel") << "100" << QStringList{"click btnOpenPanel"}
                                   << QStringList{"Sig_BD(showpannel)"};
        QTest::newRow("stop") << "100" << QStringList{"click btnStop"} << QStringList{"Sig_Cancle"};
    }
    void machineActions()
    {
        QFETCH(QString, power);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, emitted);
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        child<QLineEdit>(&form, "lineEditPower")->setText(power);
        SignalLog log(&form);
        for (const QString &action : actions) {
            // Each action splits at the space into its verb and its button's object name.
            const QStringList parts = action.split(" ");
            auto *button = child<QPushButton>(&form, parts.at(1));
            if (parts.at(0) == "press")
                QTest::mousePress(button, Qt::LeftButton);
            else if (parts.at(0) == "release")
                QTest::mouseRelease(button, Qt::LeftButton);
            else
                QTest::mouseClick(button, Qt::LeftButton);
        }
        // Every expected list holds a single signal, so SignalLog's grouping by signal keeps the
        // time order here.
        QCOMPARE(log.emissions(), emitted);
    }

    // The beam follows the button's pressed look: it goes off when the pointer leaves the held
    // button and on again when it comes back.
    void pointLaserFollowsThePointer()
    {
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        child<QLineEdit>(&form, "lineEditPower")->setText("80");
        auto *button = child<QPushButton>(&form, "btnPointLaser");
        QSignalSpy lines(&form, SIGNAL(Sig_LaserOn(QString)));
        // moves with the left button held
        auto drag = [button](const QPoint &pos) {
            // The move is built by hand so that the left button counts as held while the pointer
            // moves.
            QMouseEvent move(QEvent::MouseMove, pos, button->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(button, &move);
        };
        QTest::mousePress(button, Qt::LeftButton);
        // Outside the button's rectangle the held button shows as not pressed, so the beam goes
        // off with M4 P0. Back at the centre it is pressed again and M4 P80 follows.
        drag(QPoint(-20, -20));
        drag(button->rect().center());
        // The release sends the final M4 P0, which makes four lines in all.
        QTest::mouseRelease(button, Qt::LeftButton);
        QStringList sent;
        for (const QList<QVariant> &args : lines)
            sent << args.first().toString();
        QCOMPARE(sent, QStringList({"M4 P80", "M4 P0", "M4 P80", "M4 P0"}));
    }

    // A held button that loses its press without a release by the pointer (the focus goes to
    // another window or widget, the controls are locked) still switches the beam off, once.
    void pointLaserOffWhenTheButtonLosesItsPress_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("focus to a field") << "focus";
        QTest::newRow("window deactivated") << "deactivate";
        QTest::newRow("controls locked") << "lock";
    }
    void pointLaserOffWhenTheButtonLosesItsPress()
    {
        QFETCH(QString, how);
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        child<QLineEdit>(&form, "lineEditPower")->setText("80");
        auto *button = child<QPushButton>(&form, "btnPointLaser");
        QSignalSpy lines(&form, SIGNAL(Sig_LaserOn(QString)));
        QTest::mousePress(button, Qt::LeftButton);
        // The press must give the button the focus, so that a focus change can then take the press
        // away.
        QTRY_VERIFY(button->hasFocus());
        // Declared outside the branch so that it stays shown until the checks are done.
        QWidget other;
        if (how == "focus") {
            child(&form, "lineEditRepeat")->setFocus();
        } else if (how == "deactivate") {
            other.show();
            QApplication::setActiveWindow(&other);
        } else {
            // setButtonIcon(false) is the running-job look, which locks the controls, held button
            // included.
            form.setButtonIcon(false);
        }
        // Waits for the off line. The release that follows must add nothing, so the list stays at
        // one on line and one off line.
        QTRY_COMPARE(lines.count(), 2);
        QTest::mouseRelease(button, Qt::LeftButton);
        QStringList sent;
        for (const QList<QVariant> &args : lines)
            sent << args.first().toString();
        QCOMPARE(sent, QStringList({"M4 P80", "M4 P0"}));
    }

    // A power typed above 100 is capped when the field loses the focus to the point laser,
    // before the beam goes on.
    void pointLaserAfterTypingAPower()
    {
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *power = child<QLineEdit>(&form, "lineEditPower");
        QTest::mouseClick(power, Qt::LeftButton);
        QTRY_VERIFY(power->hasFocus());
        type(&form, "lineEditPower", "150", false);
        QSignalSpy lines(&form, SIGNAL(Sig_LaserOn(QString)));
        // The press takes the focus from the power field. The field's save caps 150 to 100 before
        // the point laser reads it, so the first line is P100 and the file already holds 100.
        QTest::mousePress(child(&form, "btnPointLaser"), Qt::LeftButton);
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.first().first().toString(), QString("M4 P100"));
        QCOMPARE(material("Wood", "laserPowerHigh"), QString("100"));
        QTest::mouseRelease(child(&form, "btnPointLaser"), Qt::LeftButton);
    }

    // The controls are usable exactly while the Start button shows its start look: a refused
    // Start leaves them usable, a started job locks them until it pauses, ends or is stopped.
    void startLocksTheControlsOfARunningJob()
    {
        // Every click comes long after the button's last change of face.
        qint64 now = 0;
        // setClock replaces the time source that StartPauseGuard reads. Each read here returns a
        // value twice kHoldMs after the previous one.
        StartPauseGuard::setClock([&now]() { return now += 2 * StartPauseGuard::kHoldMs; });
        // Puts the default clock back when the test leaves, even after a failed check, so later
        // tests see real time.
        const auto steady = qScopeGuard([]() { StartPauseGuard::setClock(StartPauseGuard::Clock()); });
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        SignalLog log(&form);
        // The kLocked controls that are enabled, in kLocked order: the full list means unlocked
        // and an empty list means locked.
        auto usable = [&form]() {
            QStringList out;
            for (const QString &name : kLocked)
                if (child(&form, name)->isEnabled())
                    out << name;
            return out;
        };

        click(&form, "btnStart"); // refused: the main window does not switch the button
        // Start emits Sig_Print, and with no handler the button keeps its start look, so nothing
        // locks.
        QCOMPARE(log.emissions(), QStringList{"Sig_Print"});
        QCOMPARE(usable(), kLocked);

        // Accepts the job as the main window does, by switching the button to its pause look.
        auto accept =
            connect(&form, &BC_ExpertForm::Sig_Print, &form, [&form] { form.setButtonIcon(false); });
        click(&form, "btnStart");
        QCOMPARE(usable(), QStringList());
        // Start and Stop stay enabled so the job can still be paused or stopped, while the fields
        // are locked with the other controls.
        QVERIFY(child(&form, "btnStart")->isEnabled());
        QVERIFY(child(&form, "btnStop")->isEnabled());
        QVERIFY(!child(&form, "lineEditPower")->isEnabled());
        QCOMPARE(child<QPushButton>(&form, "btnStart")->text(), QString("暂停"));

        // Start in its pause look only pauses: nothing is saved.
        log.clear();
        // Set without typing, so only a save would store the 7.
        child<QLineEdit>(&form, "lineEditRepeat")->setText("7");
        auto pause = connect(&form, &BC_ExpertForm::Sig_Stop, &form, [&form] { form.setButtonIcon(true); });
        click(&form, "btnStart");
        // Pausing emits only Sig_Stop and saves nothing, so times keeps the 1 stored by the first
        // accepted Start.
        QCOMPARE(log.emissions(), QStringList{"Sig_Stop"});
        QCOMPARE(material("Wood", "times"), QString("1"));
        QCOMPARE(child<QPushButton>(&form, "btnStart")->text(), QString("开始"));
        QCOMPARE(usable(), kLocked);

        // Resume saves both pages again.
        click(&form, "btnStart");
        // Resuming goes through the save again, so the 7 set during the pause is stored now.
        QCOMPARE(material("Wood", "times"), QString("7"));
        QCOMPARE(usable(), QStringList());

        // Stop cancels and unlocks, also when the main window does nothing.
        disconnect(accept);
        // With both handlers gone, Stop has to unlock the controls by itself.
        disconnect(pause);
        log.clear();
        click(&form, "btnStop");
        QCOMPARE(log.emissions(), QStringList{"Sig_Cancle"});
        QCOMPARE(usable(), kLocked);

        // The main window's end of a job unlocks them as well.
        form.setButtonIcon(false);
        // setButtonIcon(false) locks and setButtonIcon(true) unlocks, whatever clicks came before.
        QCOMPARE(usable(), QStringList());
        form.setButtonIcon(true);
        QCOMPARE(usable(), kLocked);
    }

    void languageUpdateReloadsTheFields_data()
    {
        QTest::addColumn<QString>("lang");
        // The display text expected for Leather in each interface language.
        QTest::addColumn<QString>("leather");
        QTest::newRow("en") << "en"
                            << "Leather";
        QTest::newRow("zh") << "zh"
                            << "皮革";
    }
    void languageUpdateReloadsTheFields()
    {
        QFETCH(QString, lang);
        QFETCH(QString, leather);
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        // The form is put on the carve page with Wood, so the checks below can show that a
        // language switch keeps the page and the kind.
        click(&form, "btnCarve");
        QCOMPARE(form.getMaterialType(), QString("木头"));
        // These values are written past the form, so only a reload can bring them in. The bytes of
        // both files are kept to prove the reload stores nothing.
        Settings::setValue("Config.ini", "laser", "m_value", 1);
        Settings::setValue("Config.ini", "laser", "carv_type", 1);
        Settings::setValue("Config.ini", "laser", "p_power", "70");
        Settings::setValue("material.ini", "Leather", "times", "3");
        Settings::setValue("material.ini", "Leather", "laserPowerHigh", "60");
        const QByteArray configBefore = readFile(dirs.appFile("Config.ini"));
        const QByteArray materialsBefore = readFile(dirs.appFile("material.ini"));
        // The pause look is set, so a later Start click shows whether that look survived the
        // switch.
        form.setButtonIcon(false);

        // Installed before languageUpdate so the reload picks up the translated entries; it is
        // removed when the test leaves.
        Language language(lang);
        form.languageUpdate();
        QCOMPARE(form.getMaterialType(), leather);
        QCOMPARE(child<QComboBox>(&form, "comboBoxPicType")->currentIndex(), 1);
        QCOMPARE(field(&form, "lineEditCarvPiwer"), QString("70"));
        QCOMPARE(field(&form, "lineEditRepeat"), QString("3"));
        QCOMPARE(field(&form, "lineEditPower"), QString("60"));
        // a missing key shows its default
        QCOMPARE(field(&form, "lineEditCarvTime"), QString("6"));
        QCOMPARE(field(&form, "lineEditSpaceSpeed"), QString("2000"));
        // nothing stored, page, kind and Start look unchanged
        QCOMPARE(readFile(dirs.appFile("Config.ini")), configBefore);
        QCOMPARE(readFile(dirs.appFile("material.ini")), materialsBefore);
        QVERIFY(child(&form, "frameControl")->isHidden());
        QCOMPARE(child<QPushButton>(&form, "btnCarve")->styleSheet(), kChosen);
        SignalLog log(&form);
        click(&form, "btnStart");
        // Start in the pause look emits Sig_Stop, so the look was kept.
        QCOMPARE(log.emissions(), QStringList{"Sig_Stop"});
    }

    void openedProject_data()
    {
        // Each row pairs the interface language with the project's material text. index is the
        // list entry expected, or -1 when nothing matches. Names match in English or Chinese
        // whatever the interface language, and an empty language installs no translation.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("projectMaterial");
        QTest::addColumn<int>("index");
        QTest::newRow("English name, English UI") << "en"
                                                  << "Wood" << 0;
        QTest::newRow("English name, Chinese UI") << "zh"
                                                  << "Wood" << 0;
        QTest::newRow("Chinese name, English UI") << "en"
                                                  << "纸张" << 2;
        QTest::newRow("Chinese name, no translation") << ""
                                                      << "皮革" << 1;
        QTest::newRow("unknown material") << "en"
                                          << "Plastic" << -1;
        QTest::newRow("no material") << ""
                                     << "" << -1;
    }
    // A cut project's values land under its material whatever the interface language; a
    // material that matches nothing is written nowhere.
    void openedProject()
    {
        QFETCH(QString, lang);
        QFETCH(QString, projectMaterial);
        QFETCH(int, index);
        TestDirs dirs;
        // Installed before the form is built, so the lists are filled in that language.
        Language language(lang);
        storeWood("2", "90", "450", "2100");
        // Wood is chosen and the kind is Carve, so the test can see the project change the
        // material but not the kind.
        Settings::setValue("Config.ini", "laser", "m_value", 0);
        Settings::setValue("Config.ini", "laser", "kPrint", "Carve");
        BC_ExpertForm form;
        // type 0 marks a cut project, and laserPowerHigh 150 is above the cap.
        writeProject(dirs, {{"type", 0},
                            {"material", projectMaterial},
                            {"times", "4"},
                            {"laserPowerHigh", "150"},
                            {"laserPowerLow", "10"},
                            {"laserSpeed", "350"},
                            {"laserTravelSpeed", "1800"}});
        const QByteArray configBefore = readFile(dirs.appFile("Config.ini"));
        const QByteArray materialsBefore = readFile(dirs.appFile("material.ini"));
        SignalLog log(&form);
        // Loading a project emits none of the form's signals.
        form.slotUpdateParmeter();
        QCOMPARE(log.emissions(), QStringList());
        // Nothing matches, so neither file changes and the form keeps Wood's stored values and its
        // selection.
        if (index < 0) {
            QCOMPARE(readFile(dirs.appFile("Config.ini")), configBefore);
            QCOMPARE(readFile(dirs.appFile("material.ini")), materialsBefore);
            QCOMPARE(field(&form, "lineEditRepeat"), QString("2"));
            QCOMPARE(child<QComboBox>(&form, "comboMaterial")->currentIndex(), 0);
            return;
        }
        // materialName maps the index to the group name, which is the same in every language.
        const QString name = BC_ExpertForm::materialName(index);
        QCOMPARE(child<QComboBox>(&form, "comboMaterial")->currentIndex(), index);
        // The cut values land under that material with the power capped to 100. They are also
        // copied to Config.ini's laser group together with laserPowerLow, and they fill the
        // fields.
        QCOMPARE(material(name, "times"), QString("4"));
        QCOMPARE(material(name, "laserPowerHigh"), QString("100"));
        QCOMPARE(material(name, "laserSpeed"), QString("350"));
        QCOMPARE(material(name, "laserTravelSpeed"), QString("1800"));
        QCOMPARE(config("material"), name);
        QCOMPARE(config("m_value"), QString::number(index));
        QCOMPARE(config("times"), QString("4"));
        QCOMPARE(config("laserPowerHigh"), QString("100"));
        QCOMPARE(config("laserPowerLow"), QString("10"));
        QCOMPARE(field(&form, "lineEditPower"), QString("100"));
        QCOMPARE(field(&form, "lineEditRepeat"), QString("4"));
        // A cut project leaves kPrint as it was.
        QCOMPARE(config("kPrint"), QString("Carve"));
        // Values of another material must not overwrite Wood's.
        if (index != 0)
            QCOMPARE(material("Wood", "times"), QString("2"));
    }

    // The language-independent material key wins over the display text; an unknown key leaves
    // the display text to decide.
    void projectMaterialKey_data()
    {
        // In the first row the text matches no entry and the key Paper gives 2. In the second the
        // text is the Chinese Wood entry, but the key Leather wins and gives 1. In the third the
        // unknown key Cork leaves the text to choose Wood.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("projectMaterial");
        QTest::addColumn<int>("index");
        QTest::newRow("key of another language's text") << "Paper"
                                                        << "Papier" << 2;
        QTest::newRow("key beside the text") << "Leather"
                                             << "木头" << 1;
        QTest::newRow("unknown key") << "Cork"
                                     << "木头" << 0;
    }
    void projectMaterialKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, projectMaterial);
        QFETCH(int, index);
        TestDirs dirs;
        BC_ExpertForm form;
        writeProject(dirs,
                     {{"type", 0}, {"material", projectMaterial}, {"materialKey", key}, {"times", "3"}});
        form.slotUpdateParmeter();
        QCOMPARE(child<QComboBox>(&form, "comboMaterial")->currentIndex(), index);
        // The project's times goes under the group of the entry chosen.
        QCOMPARE(material(BC_ExpertForm::materialName(index), "times"), QString("3"));
    }

    void openedEngraveProject()
    {
        TestDirs dirs;
        BC_ExpertForm form;
        form.show();
        // type 1 marks an engrave project. p_power 150 is above the cut cap but is stored as is,
        // and the single r_per_pixcel also fills v_per_pixcel.
        writeProject(dirs, {{"type", 1},
                            {"carv_type", 1},
                            {"p_power_time", "5"},
                            {"p_move_speed", "800"},
                            {"p_power", "150"},
                            {"r_per_pixcel", "2"}});
        form.slotUpdateParmeter();
        QCOMPARE(config("r_per_pixcel"), QString("2"));
        QCOMPARE(config("v_per_pixcel"), QString("2"));
        QCOMPARE(config("p_power"), QString("150"));
        QCOMPARE(config("p_power_time"), QString("5"));
        QCOMPARE(config("p_move_speed"), QString("800"));
        QCOMPARE(config("carv_type"), QString("1"));
        QCOMPARE(child<QComboBox>(&form, "comboBoxPicType")->currentIndex(), 1);
        QCOMPARE(field(&form, "lineEditCarvPixcel"), QString("2"));
        // The shown page stays the cut page; neither kPrint nor material.ini is written.
        QVERIFY(!child(&form, "frameControl")->isHidden());
        QVERIFY(!Settings::value("Config.ini", "laser", "kPrint").isValid());
        QVERIFY(!QFile::exists(dirs.appFile("material.ini")));
    }

    // A project's values that cannot be written are told in one notice, and the files keep
    // their values; once they take writes again, the project's values are taken.
    void projectValuesThatCannotBeWrittenAreTold()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        storeWood("2", "90", "450", "2100");
        BC_ExpertForm form;
        // These values differ from the Wood values stored above, so a write that went through
        // would show in the files.
        writeProject(dirs, {{"type", 0},
                            {"material", "Wood"},
                            {"times", "4"},
                            {"laserPowerHigh", "60"},
                            {"laserSpeed", "350"},
                            {"laserTravelSpeed", "1800"}});
        const QString materialFile = dirs.appFile("material.ini"), configFile = dirs.appFile("Config.ini");
        const QByteArray before = readFile(materialFile) + readFile(configFile);
        {
            // A project loaded while the folder is read-only gives exactly one notice, even though
            // both files are written.
            ReadOnlyFolder readOnly(dirs.app());
            QVERIFY(readOnly.isValid());
            form.slotUpdateParmeter();
            QTRY_COMPARE(boxes.count(), 1);
        }
        // This notice names Config.ini first, the reverse of the notice for typed values.
        QCOMPARE(boxes.boxes().last().text,
                 QString("设置无法保存到 %1, %2，下次雕刻或启动仍会使用原来的设置！")
                     .arg(configFile, materialFile));
        QCOMPARE(readFile(materialFile) + readFile(configFile), before);
        // Loaded again once the folder is writable, the project's values are stored without a new
        // notice.
        form.slotUpdateParmeter();
        QCOMPARE(material("Wood", "times"), QString("4"));
        QCOMPARE(material("Wood", "laserPowerHigh"), QString("60"));
        QCOMPARE(config("laserSpeed"), QString("350"));
        QCOMPARE(boxes.count(), 1);
    }

    void projectWithoutParametersChangesNothing_data()
    {
        // A missing project, a project without type, a type that is not a number, and type 2 each
        // leave both files and the fields untouched.
        QTest::addColumn<QVariantMap>("laser");
        QTest::newRow("no project") << QVariantMap();
        QTest::newRow("no type") << QVariantMap{{"material", "Wood"}, {"times", "9"}};
        QTest::newRow("type no number") << QVariantMap{{"type", "abc"}, {"times", "9"}};
        QTest::newRow("other type") << QVariantMap{{"type", 2}, {"times", "9"}};
    }
    void projectWithoutParametersChangesNothing()
    {
        QFETCH(QVariantMap, laser);
        TestDirs dirs;
        storeWood("2", "90", "450", "2100");
        Settings::setValue("Config.ini", "laser", "p_power", "70");
        BC_ExpertForm form;
        // The no-project row writes no ds/config.ini at all.
        if (!laser.isEmpty())
            writeProject(dirs, laser);
        const QByteArray configBefore = readFile(dirs.appFile("Config.ini"));
        const QByteArray materialsBefore = readFile(dirs.appFile("material.ini"));
        form.slotUpdateParmeter();
        QCOMPARE(readFile(dirs.appFile("Config.ini")), configBefore);
        QCOMPARE(readFile(dirs.appFile("material.ini")), materialsBefore);
        QCOMPARE(field(&form, "lineEditRepeat"), QString("2"));
        QCOMPARE(field(&form, "lineEditCarvPiwer"), QString("70"));
    }

    void materialNames()
    {
        // Indexes 0 to 2 give Wood, Leather and Paper; any other index, negative ones included,
        // gives an empty name.
        QCOMPARE(BC_ExpertForm::materialName(0), QString("Wood"));
        QCOMPARE(BC_ExpertForm::materialName(1), QString("Leather"));
        QCOMPARE(BC_ExpertForm::materialName(2), QString("Paper"));
        QCOMPARE(BC_ExpertForm::materialName(3), QString());
        QCOMPARE(BC_ExpertForm::materialName(-1), QString());
    }
};

PELLION_TEST_MAIN(TestExpertForm)
#include "tst_expertform.moc"
