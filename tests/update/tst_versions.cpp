/*
 * Unit tests for the update helpers, run without any network or windows. The tests cover version
 * ordering and splitting in FvVersionComparator, FVIgnoredVersions against the running version and
 * the per-user store, platform words in FvPlatform, and redirect rules in
 * WebLinks::followRedirection. init resets the running version to 2.0 and clears the stored skip
 * before every row, so rows do not depend on one another.
 */
#include "Update/fvignoredversions.h"
#include "Update/fvplatform.h"
#include "Update/fvupdater.h"
#include "Update/fvversioncomparator.h"
#include "Update/weblinks.h"
#include "testsupport.h"
#include "updatetest.h"

#include <QSettings>

class TestVersions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void compare_data();
    void compare();
    void split_data();
    void split();
    void ignored_data();
    void ignored();
    void skipKeepsTheLastOne();
    void skipStoresNothingForRunningOrEmpty();
    void platform_data();
    void platform();
    void redirection_data();
    void redirection();

private:
    UpdateTest::UserStore m_userStore;
};

void TestVersions::initTestCase()
{
    QVERIFY(m_userStore.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("Varn"));
    QCoreApplication::setApplicationName(QStringLiteral("Pellion"));
}

void TestVersions::init()
{
    // FV_APP_VERSION is the running version that the ignored() rows compare offered versions
    // against.
    FV_APP_VERSION = QStringLiteral("2.0");
    m_userStore.clear();
}

// A result of -1 means a is older than b, 1 means newer, and 0 means equal. Numeric parts compare
// by value, so 2.10 beats 2.9 and 01 equals 1. When one string ends, an extra number or separator
// part on the other makes it newer (2.0.0 over 2.0, "1.0 beta" over 1.0), but an extra text part
// makes it older (2.0b1 under 2.0). Text parts compare as text, so alpha < b < beta < rc.
void TestVersions::compare_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("result");

    QTest::newRow("same") << QByteArray("2.0") << QByteArray("2.0") << 0;
    QTest::newRow("minor newer") << QByteArray("2.0") << QByteArray("2.1") << -1;
    QTest::newRow("by value") << QByteArray("2.10") << QByteArray("2.9") << 1;
    QTest::newRow("leading zero") << QByteArray("1.01") << QByteArray("1.1") << 0;
    QTest::newRow("separators equal") << QByteArray("2.0-1") << QByteArray("2.0.1") << 0;
    QTest::newRow("one more part") << QByteArray("2.0") << QByteArray("2.0.0") << -1;
    QTest::newRow("beta older") << QByteArray("2.0b1") << QByteArray("2.0") << -1;
    QTest::newRow("trailing text older") << QByteArray("2.0") << QByteArray("2.0a") << 1;
    QTest::newRow("blank beta") << QByteArray("1.0 beta") << QByteArray("1.0") << 1;
    QTest::newRow("a b") << QByteArray("2.0a") << QByteArray("2.0b") << -1;
    QTest::newRow("alpha beta") << QByteArray("2.0alpha") << QByteArray("2.0beta") << -1;
    QTest::newRow("beta rc") << QByteArray("2.0beta") << QByteArray("2.0rc") << -1;
    QTest::newRow("prefix lower") << QByteArray("2.0b") << QByteArray("2.0beta") << -1;
    QTest::newRow("text loses to number") << QByteArray("1.a") << QByteArray("1.2") << -1;
    QTest::newRow("number beats separator") << QByteArray("1.2") << QByteArray("1..") << 1;
    QTest::newRow("empty vs 1") << QByteArray("") << QByteArray("1") << -1;
    QTest::newRow("both empty") << QByteArray("") << QByteArray("") << 0;
    QTest::newRow("empty vs b") << QByteArray("") << QByteArray("b") << 1;
    QTest::newRow("accent is text") << QByteArray("2.0") << QString::fromUtf8("2.0é").toUtf8() << 1;
    QTest::newRow("accent vs letter") << QString::fromUtf8("2.é").toUtf8() << QByteArray("2.z") << 1;
    // Digit runs beyond 32 bits compare by length, then digit by digit.
    QTest::newRow("ten digits") << QByteArray("2.9999999999") << QByteArray("2.10000000000") << -1;
    QTest::newRow("beyond int") << QByteArray("2.4294967296") << QByteArray("2.4294967295") << 1;
    QTest::newRow("long equal") << QByteArray("1.000012345678901234567890")
                                << QByteArray("1.12345678901234567890") << 0;
    QTest::newRow("long vs small") << QByteArray("99999999999999999999") << QByteArray("1") << 1;
    QTest::newRow("zeros") << QByteArray("1.000") << QByteArray("1.0") << 0;
}

void TestVersions::compare()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, result);
    QCOMPARE(FvVersionComparator::CompareVersions(a, b), result);
    // Every row is also checked with its arguments swapped, which makes the comparison
    // antisymmetric.
    QCOMPARE(FvVersionComparator::CompareVersions(b, a), -result);
}

// Parts are runs of digits or runs of letters, and each separator character is a part on its own,
// so "1..2" yields two "." parts and a blank is a separator.
void TestVersions::split_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("1.10b3") << QByteArray("1.10b3") << QStringList{"1", ".", "10", "b", "3"};
    QTest::newRow("2.0-rc1") << QByteArray("2.0-rc1") << QStringList{"2", ".", "0", "-", "rc", "1"};
    QTest::newRow("1..2") << QByteArray("1..2") << QStringList{"1", ".", ".", "2"};
    QTest::newRow("1.0 beta") << QByteArray("1.0 beta") << QStringList{"1", ".", "0", " ", "beta"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestVersions::split()
{
    QFETCH(QByteArray, version);
    QFETCH(QStringList, parts);
    QStringList got;
    for (const QByteArray &part : FvVersionComparator::SplitVersionString(version))
        got << QString::fromUtf8(part);
    QCOMPARE(got, parts);
}

// Any offered version not newer than the running 2.0 counts as ignored, including 2.0a, which
// compares older. A stored skip of 2.1 hides 2.1 itself but not 2.1.0 or 2.2.
void TestVersions::ignored_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("ignored");
    QTest::newRow("running version") << ""
                                     << "2.0" << true;
    QTest::newRow("older") << ""
                           << "1.9" << true;
    QTest::newRow("trailing text") << ""
                                   << "2.0a" << true;
    QTest::newRow("newer") << ""
                           << "2.1" << false;
    QTest::newRow("newer skipped") << "2.1"
                                   << "2.1" << true;
    QTest::newRow("newer than skipped") << "2.1"
                                        << "2.2" << false;
    QTest::newRow("exact text only") << "2.1"
                                     << "2.1.0" << false;
}

void TestVersions::ignored()
{
    QFETCH(QString, stored);
    QFETCH(QString, offered);
    QFETCH(bool, ignored);
    if (!stored.isEmpty())
        FVIgnoredVersions::IgnoreVersion(stored);
    QCOMPARE(FVIgnoredVersions::VersionIsIgnored(offered), ignored);
}

// Only one skipped version is kept: each call replaces the last, and an older version replaces a
// newer one without comparison.
void TestVersions::skipKeepsTheLastOne()
{
    FVIgnoredVersions::IgnoreVersion("2.1");
    QCOMPARE(m_userStore.skipped(), QString("2.1"));
    FVIgnoredVersions::IgnoreVersion("2.2");
    QCOMPARE(m_userStore.skipped(), QString("2.2"));
    QVERIFY(!FVIgnoredVersions::VersionIsIgnored("2.1"));
    QVERIFY(FVIgnoredVersions::VersionIsIgnored("2.2"));
    // No comparison when storing: an older version is stored as well.
    FVIgnoredVersions::IgnoreVersion("1.0");
    QCOMPARE(m_userStore.skipped(), QString("1.0"));
}

// An empty string and the running version 2.0 are not stored, so the earlier 2.3 remains.
void TestVersions::skipStoresNothingForRunningOrEmpty()
{
    FVIgnoredVersions::IgnoreVersion("2.3");
    FVIgnoredVersions::IgnoreVersion("");
    FVIgnoredVersions::IgnoreVersion("2.0");
    QCOMPARE(m_userStore.skipped(), QString("2.3"));
}

// Surrounding blanks and letter case are ignored, but the word must match whole: linux64 is
// rejected, as are blanks alone and Qt's OS macro names.
void TestVersions::platform_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("linux") << "linux" << true;
    QTest::newRow("blanks and case") << " LiNuX " << true;
    QTest::newRow("mac") << "Q_OS_MAC" << false;
    QTest::newRow("windows") << "Q_OS_WIN" << false;
    QTest::newRow("empty") << "  " << false;
    QTest::newRow("longer") << "linux64" << false;
}

void TestVersions::platform()
{
    QFETCH(QString, word);
    QFETCH(bool, accepted);
    QCOMPARE(FvPlatform::CurrentlyRunningOnPlatform(word), accepted);
}

void TestVersions::redirection_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("followed");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("relative") << "http://h.example:81/a/feed.xml"
                              << "/b/new.xml" << 0 << "http://h.example:81/b/new.xml"
                              << "";
    QTest::newRow("absolute") << "http://h.example/feed.xml"
                              << "http://o.example/f.xml" << 3 << "http://o.example/f.xml"
                              << "";
    QTest::newRow("up to https") << "http://h.example/feed.xml"
                                 << "https://h.example/feed.xml" << 9 << "https://h.example/feed.xml"
                                 << "";
    QTest::newRow("down to http") << "https://h.example/feed.xml"
                                  << "http://h.example/feed.xml" << 0 << ""
                                  << "Redirection from https to http refused";
    QTest::newRow("relative keeps https") << "https://h.example/feed.xml"
                                          << "other.xml" << 0 << "https://h.example/other.xml"
                                          << "";
    QTest::newRow("file") << "http://h.example/feed.xml"
                          << "file:///etc/passwd" << 0 << ""
                          << "Redirection to file:///etc/passwd refused";
    QTest::newRow("eleventh") << "http://h.example/feed.xml"
                              << "/x" << 10 << ""
                              << "Too many redirections";
}

void TestVersions::redirection()
{
    QFETCH(QString, current);
    QFETCH(QString, target);
    QFETCH(int, followed);
    QFETCH(QString, next);
    QFETCH(QString, refusal);
    QString why;
    // why stays empty when the redirection is followed, and holds the refusal text otherwise.
    const QUrl got = WebLinks::followRedirection(QUrl(current), QUrl(target), followed, &why);
    QCOMPARE(got.toString(), next);
    QCOMPARE(why, refusal);
}

PELLION_TEST_MAIN(TestVersions)
#include "tst_versions.moc"
