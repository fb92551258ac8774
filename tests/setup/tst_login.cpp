/*
 * Tests the login password check, its hashed storage, the login page and the password change
 * window, all against the "laser" keys of a Config.ini that each test reaches through a fresh
 * TestDirs. The helpers write or leave out keys through Settings, drive the widgets with QTest,
 * and check each hash the application writes by deriving it again with OpenSSL. The static check
 * cases run through a data table, and the widget cases click and type their way through whole
 * flows. LogRecorder catches every Qt message so that one test can prove no password reaches the
 * log.
 */
#include "testsupport.h"

#include "Common/settings.h"
#include "UICompment/ab_serialform.h"
#include "UICompment/passwordform.h"
#include "UICompment/passwordstore.h"
#include "UICompment/titlebar.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>

#include <openssl/evp.h>

using namespace TestSupport;

namespace {

// Made apart from the application (Python's hashlib): "Secret" at 1000 iterations with the
// salt 00 01 .. 0f, and "Rescue" at 2000 iterations with a 24-byte key.
const QString kSecret1000 =
    "pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$wyMlrpCkXE74dYP5cO7VZoDZ4FlUXUD9jcQ0Dimvg3E=";
// The key field here decodes to 24 bytes, not 32, so the accepted "recovery, hashed" row shows
// that the check takes stored keys of other lengths than the 32 bytes writtenFormAdmits demands of
// new writes.
const QString kRescue2000 = "pbkdf2-sha256$2000$cGVwcGVyLWFuZC1zYWx0IQ==$BO6EBVmLKvaxBAiS2DnJwDXT1A/xyIRH";
// The key field of kSecret1000 alone, reused below to build malformed values that differ from a
// valid hash only in the field under test.
const QString kKeySecret = "wyMlrpCkXE74dYP5cO7VZoDZ4FlUXUD9jcQ0Dimvg3E=";
// The plain form is stored as Base64 text; an accepted plain password is written back hashed, as
// passwordCheck verifies.
const QString kPlainUmlaut = "UMOkc3N3b3J0"; // "Pässwort"
const QString kPlainRescue = "UmVzY3Vl";     // "Rescue"

// A missing key reads as a null QString, which compares equal to QString() just as an empty stored
// value does.
QString storedPass()
{
    return Settings::value("Config.ini", "laser", "pass").toString();
}

// A null text leaves the key out of the file.
void store(const QString &key, const QString &value)
{
    // Null and empty differ on purpose: the "no password" rows leave the key out, while "empty
    // pass, empty" stores "".
    if (!value.isNull())
        Settings::setValue("Config.ini", "laser", key, value);
}

// Whether a hashed value written by the application has its fixed shape and admits password,
// derived here with OpenSSL directly.
bool writtenFormAdmits(const QString &value, const QString &password)
{
    // The value needs exactly four '$'-separated fields, the scheme tag and the count 600000; a
    // value written with any other count fails here even when its key is right.
    const QStringList f = value.split('$');
    if (f.size() != 4 || f[0] != "pbkdf2-sha256" || f[1] != "600000")
        return false;
    const QByteArray salt = QByteArray::fromBase64(f[2].toLatin1());
    const QByteArray key = QByteArray::fromBase64(f[3].toLatin1());
    // Encoding the salt again and comparing the text rejects unpadded or non-canonical Base64 that
    // fromBase64 would decode without complaint.
    if (salt.size() != 16 || key.size() != 32 || salt.toBase64() != f[2].toLatin1())
        return false;
    // Derives 32 bytes from the password's UTF-8 bytes with the decoded salt and 600000
    // iterations; only a byte-for-byte match with the stored key admits.
    QByteArray derived(32, '\0');
    const QByteArray secret = password.toUtf8();
    PKCS5_PBKDF2_HMAC(secret.constData(), secret.size(),
                      reinterpret_cast<const unsigned char *>(salt.constData()), salt.size(), 600000,
                      EVP_sha256(), 32, reinterpret_cast<unsigned char *>(derived.data()));
    return derived == key;
}

// findChild matches type and object name among all descendants and gives nullptr when none exists.
template <typename T> T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(name);
}

// QTest types ASCII only; other texts are put in whole.
void type(QLineEdit *edit, const QString &text)
{
    // Focus first so the key clicks reach this edit, and clear so earlier text does not end up in
    // front of the new text.
    edit->setFocus();
    edit->clear();
    // Example: "Neu 1" is all below 128 and is typed key by key; "Pässwort" holds 'ä' (0xE4) and
    // is set with setText.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->setText(text);
}

// Every message logged while it lives.
class LogRecorder
{
public:
    // The state is static because record is a plain function pointer with no object; the
    // constructor clears the list and installs record, and the destructor puts back the handler it
    // replaced, so recorders must not overlap.
    LogRecorder()
    {
        QMutexLocker lock(&s_mutex);
        s_messages.clear();
        s_previous = qInstallMessageHandler(record);
    }
    ~LogRecorder() { qInstallMessageHandler(s_previous); }
    QStringList messages() const
    {
        QMutexLocker lock(&s_mutex);
        return s_messages;
    }

private:
    // Appends under the lock, then passes the message on to the earlier handler after the lock is
    // released, so normal output still appears.
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        {
            QMutexLocker lock(&s_mutex);
            s_messages.append(text);
        }
        s_previous(type, context, text);
    }
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    // pass and recovery are what is stored beforehand (null means the key is absent), typed is the
    // input and accepted is the expected result.
    void passwordCheck_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("recovery");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // A null QString, so store() writes nothing; an empty literal "" stores an empty value.
        const QString none;
        QTest::newRow("no password, empty") << none << none << "" << true;
        QTest::newRow("no password, a text") << none << none << "x" << false;
        QTest::newRow("empty pass, empty") << "" << none << "" << true;
        QTest::newRow("no password, recovery") << none << kPlainRescue << "Rescue" << true;
        QTest::newRow("hashed") << kSecret1000 << none << "Secret" << true;
        QTest::newRow("hashed, trailing blank") << kSecret1000 << none << "Secret " << false;
        QTest::newRow("hashed, other case") << kSecret1000 << none << "secret" << false;
        QTest::newRow("hashed, empty") << kSecret1000 << none << "" << false;
        QTest::newRow("plain") << kPlainUmlaut << none << "Pässwort" << true;
        QTest::newRow("plain, other case") << kPlainUmlaut << none << "pässwort" << false;
        QTest::newRow("plain, prefix") << kPlainUmlaut << none << "Pässwor" << false;
        // The recovery password admits in both its plain and its hashed form, and the main
        // password keeps working beside it.
        QTest::newRow("recovery, plain") << kSecret1000 << kPlainRescue << "Rescue" << true;
        QTest::newRow("recovery, hashed") << kSecret1000 << kRescue2000 << "Rescue" << true;
        QTest::newRow("recovery set, pass still works") << kSecret1000 << kRescue2000 << "Secret" << true;
        QTest::newRow("recovery, other text") << kSecret1000 << kRescue2000 << "Rescue!" << false;
        // An empty stored recovery value admits nothing, not even empty input, whereas an empty
        // "pass" does.
        QTest::newRow("recovery empty admits nothing") << kSecret1000 << ""
                                                       << "" << false;
        // A malformed main password does not stop the recovery password from admitting.
        QTest::newRow("malformed pass, recovery admits")
            << "pbkdf2-sha256$1000$AAEC" << kRescue2000 << "Rescue" << true;

        // Malformed hashed values match nothing, not even the password they were made from.
        const QString salt = "AAECAwQFBgcICQoLDA0ODw==";
        // Every malformed row uses kSecret1000's salt and key, so with a well-formed count of 1000
        // "Secret" would be accepted; a refusal is therefore caused only by the broken field.
        // Example: "count leading zero" yields pbkdf2-sha256$01000$..., which equals 1000 as a
        // number but must still be refused.
        const QString tail = "$" + salt + "$" + kKeySecret;
        const struct {
            const char *name;
            QString value;
        } malformed[] = {
            {"three fields", "pbkdf2-sha256$1000$" + salt},
            {"five fields", "pbkdf2-sha256$1000" + tail + "$"},
            {"count 0", "pbkdf2-sha256$0" + tail},
            {"count negative", "pbkdf2-sha256$-1000" + tail},
            {"count with plus", "pbkdf2-sha256$+1000" + tail},
            {"count with blank", "pbkdf2-sha256$ 1000" + tail},
            {"count leading zero", "pbkdf2-sha256$01000" + tail},
            {"count as float", "pbkdf2-sha256$1e3" + tail},
            {"count beyond the bound", "pbkdf2-sha256$5000001" + tail},
            {"count far beyond", "pbkdf2-sha256$99999999999999999999" + tail},
            {"empty count", "pbkdf2-sha256$" + tail},
            {"salt not Base64", "pbkdf2-sha256$1000$AAEC*wQFBgcICQoLDA0ODw==$" + kKeySecret},
            {"salt unpadded", "pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw$" + kKeySecret},
            {"salt not canonical", "pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODx==$" + kKeySecret},
            {"salt empty", "pbkdf2-sha256$1000$$" + kKeySecret},
            {"key empty", "pbkdf2-sha256$1000$" + salt + "$"},
            {"key too long", "pbkdf2-sha256$1000$" + salt + "$" + QString(QByteArray(65, 'k').toBase64())},
            {"key with a line break",
             "pbkdf2-sha256$1000$" + salt + "$" + kKeySecret.left(20) + "\n" + kKeySecret.mid(20)},
        };
        // Each malformed value is stored as pass with no recovery key, and typing "Secret" must be
        // refused.
        for (const auto &m : malformed)
            QTest::newRow(m.name) << m.value << none << "Secret" << false;
        // Stored text equal to the typed text is not enough; a plain value must be valid Base64 to
        // match.
        QTest::newRow("plain not Base64") << "Secret" << none << "Secret" << false;
        // U+FFFD is what a lenient UTF-8 decode of bad bytes would give, so accepting it would
        // show the stored bytes were decoded loosely.
        QTest::newRow("plain not UTF-8") << "/w==" << none << QString(QChar(0xFFFD)) << false;
    }

    void passwordCheck()
    {
        QFETCH(QString, pass);
        QFETCH(QString, recovery);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // Created before any store call so that the writes land in this test's own settings file.
        TestDirs dirs;
        store("pass", pass);
        store("recovery_pass", recovery);
        QCOMPARE(PasswordForm::checkPassword(typed), accepted);
        // A check must never change recovery_pass; a null recovery column matches the null read of
        // a missing key.
        QCOMPARE(Settings::value("Config.ini", "laser", "recovery_pass").toString(), recovery);
        // Only an accepted plain "pass" is stored again, in the hashed form.
        if (accepted && pass == kPlainUmlaut)
            QVERIFY(writtenFormAdmits(storedPass(), typed));
        else
            QCOMPARE(storedPass(), pass);
    }

    // Each save must use a new salt: two saves of the same text give different stored values, and
    // both admit that text.
    void savingWritesAFreshHashEachTime()
    {
        TestDirs dirs;
        QVERIFY(PasswordForm::savePassword("Neu 1"));
        const QString first = storedPass();
        QVERIFY(writtenFormAdmits(first, "Neu 1"));
        QVERIFY(PasswordForm::savePassword("Neu 1"));
        QVERIFY(storedPass() != first);
        QVERIFY(writtenFormAdmits(storedPass(), "Neu 1"));
        QVERIFY(PasswordForm::checkPassword("Neu 1"));
        QVERIFY(!PasswordForm::checkPassword("Neu 1 "));
        // Saving an empty password writes an empty "pass" value instead of removing the key, and
        // empty input is then accepted, as in the "empty pass, empty" row.
        QVERIFY(PasswordForm::savePassword(""));
        QVERIFY(Settings::value("Config.ini", "laser", "pass").isValid());
        QCOMPARE(storedPass(), QString());
        QVERIFY(PasswordForm::checkPassword(""));
    }

    void loginPage_data()
    {
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("Return") << true;
        QTest::newRow("button") << false;
    }

    // Runs twice, sending the attempt with Return and with the login button, and expects the same
    // behaviour both times.
    void loginPage()
    {
        QFETCH(bool, byReturn);
        TestDirs dirs;
        MessageBoxSpy boxes;
        store("pass", kSecret1000);
        AB_SerialForm page;
        page.languageUpdate();
        QVERIFY(page.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(page.findChild<TitleBar *>());
        page.show();
        QSignalSpy accepted(&page, SIGNAL(Sig_LoadSuccessful()));
        auto *field = child<QLineEdit>(page, "lineEditPass");
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        // Types the text and then submits it the way the current data row chooses.
        auto attempt = [&](const QString &text) {
            type(field, text);
            if (byReturn)
                QTest::keyClick(field, Qt::Key_Return);
            else
                QTest::mouseClick(child<QPushButton>(page, "btnLoagin"), Qt::LeftButton);
        };

        // Wrong case is refused with a single notice that has a parent, the field is emptied and
        // the page stays up.
        attempt("secret");
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.shown("提示", "原始密码错误！"));
        QVERIFY(boxes.boxes().first().hasParent);
        QCOMPARE(field->text(), QString());
        QVERIFY(page.isVisible());

        // The right password emits Sig_LoadSuccessful once and shows no further notice.
        attempt("Secret");
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(boxes.count(), 1);
        // The window manager closes the page; it keeps the text.
        QCOMPARE(field->text(), QString("Secret"));
    }

    void passwordChange()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        store("pass", kPlainUmlaut);
        store("recovery_pass", kRescue2000);
        AB_SerialForm page;
        page.languageUpdate();
        page.show();
        auto *window = page.findChild<PasswordForm *>();
        // No PasswordForm is a child of the page, so after the click it is looked up among the
        // top-level widgets.
        QVERIFY(!window); // no parent: the page keeps it as a top-level window
        QTest::mouseClick(child<QPushButton>(page, "btnChange"), Qt::LeftButton);
        QVERIFY(page.isHidden());
        PasswordForm *pw = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<PasswordForm *>(w))
                pw = p;
        }
        QVERIFY(pw);
        QVERIFY(pw->isVisible());
        QVERIFY(pw->windowFlags() & Qt::FramelessWindowHint);
        QSignalSpy shown(pw, SIGNAL(Sig_LoginShow()));
        auto *src = child<QLineEdit>(*pw, "lineEditSrc");
        auto *neu = child<QLineEdit>(*pw, "lineEditNew");
        auto *ok = child<QPushButton>(*pw, "btnChange");

        // A wrong current password empties both fields and stores nothing.
        type(src, "Pässwort ");
        // The current password has a trailing blank, so the plain stored password must not match
        // it.
        type(neu, "Neu");
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(boxes.shown("提示", "原始密码错误！"));
        QCOMPARE(src->text(), QString());
        QCOMPARE(neu->text(), QString());
        QCOMPARE(storedPass(), kPlainUmlaut);
        QVERIFY(pw->isVisible());
        QCOMPARE(shown.count(), 0);

        // The recovery password proves the user too.
        boxes.clear();
        // The recovery password counts as the current password for a change; the recovery key
        // itself stays as it was.
        type(src, "Rescue");
        type(neu, "Neu");
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.shown("提示", "使用密码修改成功！"));
        QCOMPARE(shown.count(), 1);
        QVERIFY(page.isVisible());
        QVERIFY(pw->isHidden());
        QCOMPARE(src->text(), QString());
        QVERIFY(writtenFormAdmits(storedPass(), "Neu"));
        QCOMPARE(Settings::value("Config.ini", "laser", "recovery_pass").toString(), kRescue2000);

        // The new password is in force at the next login attempt, the old one is not.
        QSignalSpy accepted(&page, SIGNAL(Sig_LoadSuccessful()));
        auto *field = child<QLineEdit>(page, "lineEditPass");
        // The old plain password is refused once the change is stored; only the new one admits.
        type(field, "Pässwort");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(accepted.count(), 0);
        type(field, "Neu");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
    }

    // A damaged "Config.ini" took the password with it: the login admits no empty password, asks
    // for a new one twice, stores it and admits the user with it.
    void lostPasswordIsSetAnew()
    {
        // With pass_lost set and no pass stored, empty input is refused, unlike the "no password,
        // empty" row.
        TestDirs dirs;
        MessageBoxSpy boxes;
        store("pass_lost", "true");
        QVERIFY(!PasswordForm::checkPassword(""));
        AB_SerialForm page;
        page.languageUpdate();
        page.show();
        QSignalSpy accepted(&page, SIGNAL(Sig_LoadSuccessful()));
        auto *field = child<QLineEdit>(page, "lineEditPass");
        auto *caption = child<QLabel>(page, "label");
        auto attempt = [&](const QString &text) {
            type(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        };
        QCOMPARE(caption->text(), QString("请设置新密码"));

        // An empty new password is refused with a notice and the page stays on the first prompt.
        attempt("");
        QVERIFY(boxes.shown("提示", "新密码不能为空！"));
        attempt("Neu 1");
        QCOMPARE(caption->text(), QString("请再次输入新密码"));
        QCOMPARE(field->text(), QString());
        // A second entry that differs goes back to the first prompt, stores nothing and admits no
        // one.
        attempt("Neu 2");
        QVERIFY(boxes.shown("提示", "两次输入的密码不一致，请重新设置！"));
        QCOMPARE(caption->text(), QString("请设置新密码"));
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(storedPass(), QString());

        boxes.clear();
        // Two matching entries store a hash, set pass_lost to "false" and admit the user at once
        // with no notice.
        attempt("Neu 1");
        attempt("Neu 1");
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(writtenFormAdmits(storedPass(), "Neu 1"));
        QCOMPARE(Settings::value("Config.ini", "laser", "pass_lost").toString(), QString("false"));
        // From now on the ordinary login with that password.
        QCOMPARE(caption->text(), QString("使用密码"));
        // From here the ordinary check applies, so empty input is now refused with the
        // wrong-password notice.
        attempt("");
        QCOMPARE(accepted.count(), 1);
        QVERIFY(boxes.shown("提示", "原始密码错误！"));
        attempt("Neu 1");
        QCOMPARE(accepted.count(), 2);
    }

    void failedWriteReportsNoSuccess()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        // A folder where the settings file should be: nothing can be written.
        QVERIFY(QDir().mkpath(dirs.appFile("Config.ini")));
        PasswordForm pw;
        pw.languageUpdate();
        pw.show();
        QSignalSpy shown(&pw, SIGNAL(Sig_LoginShow()));
        type(child<QLineEdit>(pw, "lineEditNew"), "Neu");
        QTest::mouseClick(child<QPushButton>(pw, "btnChange"), Qt::LeftButton);
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.shown("提示", "密码未能保存！"));
        QCOMPARE(shown.count(), 0);
        QVERIFY(pw.isVisible());
        // savePassword reports the failed write with false; the window reports it with a notice,
        // stays visible and does not emit Sig_LoginShow.
        QVERIFY(!PasswordForm::savePassword("Neu"));
    }

    // No message holds a typed password or its plain stored form: not on a refusal, an accepted
    // login, the re-storing of a plain password, a change, nor a change that cannot be written.
    void passwordsNeverLogged()
    {
        TestDirs dirs;
        MessageBoxSpy boxes;
        store("pass", kPlainUmlaut);
        store("recovery_pass", kRescue2000);
        // Set up after the store calls, so it records only messages from the widgets and checks
        // below.
        LogRecorder log;
        {
            // The inner scope destroys both windows before the messages are read, so anything
            // logged on teardown is checked too.
            AB_SerialForm page;
            page.show();
            QSignalSpy accepted(&page, SIGNAL(Sig_LoadSuccessful()));
            auto *field = child<QLineEdit>(page, "lineEditPass");
            for (const QString &text : {QString("Wrong1"), QString("Pässwort")}) {
                type(field, text);
                QTest::keyClick(field, Qt::Key_Return);
            }
            QCOMPARE(accepted.count(), 1);
            // An accepted plain password is no longer stored in plain form once the login
            // succeeds.
            QVERIFY(!PasswordStore::isPlain(storedPass()));

            PasswordForm pw;
            pw.show();
            type(child<QLineEdit>(pw, "lineEditSrc"), "Rescue");
            type(child<QLineEdit>(pw, "lineEditNew"), "Neu7");
            QTest::mouseClick(child<QPushButton>(pw, "btnChange"), Qt::LeftButton);
            QVERIFY(boxes.shown("提示", "使用密码修改成功！"));

            // The file is replaced by a directory so that the next save cannot be written.
            QVERIFY(QFile::remove(dirs.appFile("Config.ini")));
            QVERIFY(QDir().mkpath(dirs.appFile("Config.ini")));
            pw.show();
            type(child<QLineEdit>(pw, "lineEditNew"), "Neu8");
            QTest::mouseClick(child<QPushButton>(pw, "btnChange"), Qt::LeftButton);
            QVERIFY(boxes.shown("提示", "密码未能保存！"));
        }
        const QStringList messages = log.messages();
        // The failed write is logged exactly once; only the absence of secrets is checked among
        // all the other messages.
        QVERIFY(messages.filter("login password: cannot write").size() == 1);
        // The list also holds the Base64 stored form, and QVERIFY2 prints every message that
        // contains a secret.
        for (const QString &secret :
             QStringList{"Wrong1", "Pässwort", "Rescue", "Neu7", "Neu8", "UMOkc3N3b3J0"})
            QVERIFY2(messages.filter(secret).isEmpty(), qPrintable(messages.filter(secret).join('\n')));
    }

    void titles()
    {
        TestDirs dirs;
        AB_SerialForm page;
        // The titles differ before and after languageUpdate, so the text a window shows depends on
        // whether that call has run.
        QCOMPARE(page.windowTitle(), QString("登录"));
        page.languageUpdate();
        QCOMPARE(page.windowTitle(), QString("登陆"));
        PasswordForm pw;
        QCOMPARE(pw.windowTitle(), QString("串口"));
        pw.languageUpdate();
        QCOMPARE(pw.windowTitle(), QString("Form"));
    }
};

PELLION_TEST_MAIN(TestLogin)
#include "tst_login.moc"
