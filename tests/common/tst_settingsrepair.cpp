#include "Common/settings.h"
#include "Common/settingsrepair.h"

#include "testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

using namespace TestSupport;

namespace {

// A settings file as an older build left it, and the ways such a file is found damaged.
const QByteArray kConfig = "[laser]\nkPrint=Carve\nmaterial=Paper\nm_value=2\npass=UmVzY3Vl\n";

QByteArray binary()
{
    QByteArray bytes;
    for (int i = 0; i < 600; ++i)
        bytes.append(char((i * 37 + 11) % 256));
    return bytes;
}

// The files kept aside in the application directory.
QStringList keptAside(const TestDirs &dirs)
{
    return QDir(dirs.app()).entryList({"*.damaged-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

// Settings files that cannot be read are renamed aside with their date and the defaults used;
// one with the password makes the login ask for a new one. A write is judged by the write.
class TestSettingsRepair : public QObject
{
    Q_OBJECT
private slots:
    void damagedFilesAreKeptAside_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes"); // null: a folder in the file's place
        QTest::addColumn<QString>("why");
        QTest::newRow("Config.ini cut short")
            << "Config.ini" << kConfig.left(kConfig.size() - 7) << "文件不完整";
        QTest::newRow("Config.ini binary") << "Config.ini" << binary() << "含有二进制数据";
        QTest::newRow("Config.ini a folder") << "Config.ini" << QByteArray() << "它不是文件";
        QTest::newRow("Config.ini empty") << "Config.ini" << QByteArray("") << "文件是空的";
        QTest::newRow("Config.ini unparsable")
            << "Config.ini" << QByteArray("[laser\nkPrint=Cut\n") << "格式错误";
        QTest::newRow("material.ini cut short")
            << "material.ini" << QByteArray("[Wood]\ntimes=3\nlaserSpe") << "文件不完整";
        QTest::newRow("material.ini binary") << "material.ini" << binary() << "含有二进制数据";
        QTest::newRow("material.ini a folder") << "material.ini" << QByteArray() << "它不是文件";
        QTest::newRow("Pellion.ini cut short")
            << "Pellion.ini" << QByteArray("[mode]\nlanguage=en\nmo") << "文件不完整";
        QTest::newRow("Pellion.ini binary") << "Pellion.ini" << binary() << "含有二进制数据";
        QTest::newRow("Pellion.ini a folder") << "Pellion.ini" << QByteArray() << "它不是文件";
    }
    void damagedFilesAreKeptAside()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        TestDirs dirs;
        const QString path = dirs.appFile(file);
        if (bytes.isNull()) {
            QVERIFY(QDir().mkpath(path + "/inside"));
        } else {
            QVERIFY(writeFile(path, bytes));
        }
        // The other files are sound and stay.
        for (const QString &other : {"Config.ini", "material.ini", "Pellion.ini"})
            if (other != file)
                QVERIFY(writeFile(dirs.appFile(other), "[laser]\ndir=/home\n"));
        QCOMPARE(SettingsRepair::damage(path), why);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("damaged settings file kept aside"));
        const QList<SettingsRepair::Kept> kept = SettingsRepair::keepDamagedAside();
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.at(0).file, file);
        QCOMPARE(kept.at(0).why, why);
        // Renamed with the date, whole; nothing in the file's place.
        const QRegularExpression dated(QRegularExpression::escape(path) + "\\.damaged-\\d{8}-\\d{6}$");
        QVERIFY2(dated.match(kept.at(0).keptAs).hasMatch(), qPrintable(kept.at(0).keptAs));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(keptAside(dirs).size(), 1);
        if (bytes.isNull())
            QVERIFY(QFileInfo::exists(kept.at(0).keptAs + "/inside"));
        else
            QCOMPARE(readFile(kept.at(0).keptAs), bytes);

        // The notice names the file, where it went and that the defaults are used; the password
        // only with "Config.ini".
        const QString notice = SettingsRepair::notice(kept);
        QVERIFY2(notice.contains(QDir::toNativeSeparators(path)) && notice.contains(kept.at(0).keptAs) &&
                     notice.contains("默认设置"),
                 qPrintable(notice));
        QCOMPARE(notice.contains("新密码"), file == "Config.ini");
        QCOMPARE(SettingsRepair::passwordLost(), file == "Config.ini");
        SettingsRepair::passwordSet();
        QVERIFY(!SettingsRepair::passwordLost());

        // Sound files are not touched again.
        QVERIFY(SettingsRepair::keepDamagedAside().isEmpty());
        QCOMPARE(keptAside(dirs).size(), 1);
    }

    void soundFilesStay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("an older build's") << kConfig;
        QTest::newRow("comments and blank lines") << QByteArray("; mine\n\n[laser]\nkPrint=Cut\n");
        QTest::newRow("line ends of another system") << QByteArray("[laser]\r\nkPrint=Cut\r\n");
        QTest::newRow("texts of another language") << QByteArray("[laser]\ndir=/home/\xe7\x94\xa8\n");
    }
    void soundFilesStay()
    {
        QFETCH(QByteArray, bytes);
        TestDirs dirs;
        QVERIFY(writeFile(dirs.appFile("Config.ini"), bytes));
        QCOMPARE(SettingsRepair::damage(dirs.appFile("Config.ini")), QString());
        QVERIFY(SettingsRepair::keepDamagedAside().isEmpty());
        QCOMPARE(readFile(dirs.appFile("Config.ini")), bytes);
        QVERIFY(!SettingsRepair::passwordLost());
    }

    // The loss is kept in the fresh file for the next start, and a password stored by hand is
    // in force again.
    void lostPasswordOutlivesTheStart()
    {
        TestDirs dirs;
        QVERIFY(writeFile(dirs.appFile("Config.ini"), binary()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("damaged settings file kept aside"));
        QCOMPARE(SettingsRepair::keepDamagedAside().size(), 1);
        SettingsRepair::noteLoss();
        QCOMPARE(
            QSettings(dirs.appFile("Config.ini"), QSettings::IniFormat).value("laser/pass_lost").toString(),
            QString("true"));
        QVERIFY(SettingsRepair::passwordLost());
        QVERIFY(Settings::setValue("Config.ini", "laser", "pass", "UmVzY3Vl"));
        QVERIFY(!SettingsRepair::passwordLost());
        QVERIFY(Settings::setValue("Config.ini", "laser", "pass", ""));
        QVERIFY(SettingsRepair::passwordLost());
        SettingsRepair::passwordSet();
        QVERIFY(!SettingsRepair::passwordLost());
        QCOMPARE(
            QSettings(dirs.appFile("Config.ini"), QSettings::IniFormat).value("laser/pass_lost").toString(),
            QString("false"));
    }

    // A file that became unreadable while the application runs: its write lands and is no
    // failure, although the read before it found the file damaged.
    void writeIsJudgedByTheWrite()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        QVERIFY(writeFile(dirs.appFile("Pellion.ini"), binary()));
        {
            QSettings damaged(dirs.appFile("Pellion.ini"), QSettings::IniFormat);
            damaged.allKeys();
            QCOMPARE(damaged.status(), QSettings::FormatError);
        }
        QVERIFY(Settings::writeOrTell(Settings::Declared::kLanguage, "en"));
        QCOMPARE(Settings::read(Settings::Declared::kLanguage), QString("en"));
        QCoreApplication::processEvents();
        QCOMPARE(boxes.count(), 0);
        // A write that fails is still one.
        QVERIFY(writeFile(dirs.appFile("Pellion.ini"), binary()));
        ReadOnlyFolder readOnly(dirs.app());
        QVERIFY(readOnly.isValid());
        QFile::setPermissions(dirs.appFile("Pellion.ini"), QFile::ReadOwner);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("settings: cannot write"));
        QVERIFY(!Settings::setValue(Settings::kPellion, "mode", "unit", "inch"));
    }

    // The files a fresh installation starts from hold the defaults declared in the code.
    void shippedFilesHoldTheDefaults()
    {
        using namespace Settings;
        const QString folder = sourcePath("src/main/settings");
        auto shipped = [&folder](const auto &setting, const QString &group) {
            return QSettings(folder + "/" + setting.file, QSettings::IniFormat)
                .value(groupOf(setting, group) + "/" + setting.key);
        };
        auto check = [&shipped](const auto &setting, const QString &group = QString()) {
            const QVariant value = shipped(setting, group);
            if (value.isValid() || setting.byDefault)
                QCOMPARE(value.toString(), QString::fromLatin1(setting.byDefault));
        };
        check(Declared::kMode);
        check(Declared::kUnit);
        check(Declared::kPrintKind);
        check(Declared::kMaterial);
        check(Declared::kMaterialIndex);
        check(Declared::kPictureType);
        check(Declared::kEngravePower);
        check(Declared::kPowerTime);
        check(Declared::kMoveSpeed);
        check(Declared::kRowStep);
        check(Declared::kColumnStep);
        for (const char *material : {"Wood", "Leather", "Paper"}) {
            check(Declared::kTimes, material);
            check(Declared::kPowerHigh, material);
            check(Declared::kSpeed, material);
            check(Declared::kTravelSpeed, material);
        }
    }
};

PELLION_TEST_MAIN(TestSettingsRepair)
#include "tst_settingsrepair.moc"
