#include "settingsrepair.h"

#include "appdir.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SettingsRepair {

namespace {

// The password was lost this run, also when "pass_lost" could not be stored.
bool g_lostThisRun = false;

QString tr(const char *text)
{
    return QCoreApplication::translate("SettingsRepair", text);
}

// A free name beside the file, with the date: "Config.ini.damaged-20261217-214330".
QString asideName(const QString &path)
{
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + QStringLiteral("-%1").arg(n);
    return name;
}

} // namespace

QString damage(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QString();
    if (!info.isFile())
        return tr("它不是文件");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("无法打开：%1").arg(file.errorString());
    // Settings files are a few hundred bytes; one of megabytes is no settings file either.
    constexpr qint64 kMaxBytes = 1 << 20;
    if (file.size() > kMaxBytes)
        return tr("文件过大");
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return tr("文件是空的");
    if (bytes.contains('\0'))
        return tr("含有二进制数据");
    // Every line of a settings file ends in a line break: a file without one at its end was cut.
    if (!bytes.endsWith('\n'))
        return tr("文件不完整");
    // The lines QSettings refuses: a group without its "]", a line that is neither a comment nor
    // a key with its "=". (Its own status is kept for a file it read before, so it is not asked.)
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') ? !line.contains(']') : !line.contains('='))
            return tr("格式错误");
    }
    return QString();
}

QList<Kept> keepDamagedAside()
{
    QList<Kept> kept;
    for (const char *name : {Settings::kPellion, Settings::kConfig, Settings::kMaterial}) {
        const QString path = AppDir::file(QLatin1String(name));
        const QString why = damage(path);
        if (why.isEmpty())
            continue;
        Kept one{QLatin1String(name), asideName(path), why};
        if (!QFile::rename(path, one.keptAs) && !QDir().rename(path, one.keptAs)) {
            qWarning() << "damaged settings file could not be renamed aside:" << path;
            one.keptAs.clear();
        } else {
            qWarning() << "damaged settings file kept aside:" << path << "as" << one.keptAs << "-" << why;
        }
        if (one.file == QLatin1String(Settings::kConfig))
            g_lostThisRun = true;
        kept << one;
    }
    return kept;
}

QString notice(const QList<Kept> &kept)
{
    QStringList lines;
    bool password = false;
    for (const Kept &one : kept) {
        const QString file = QDir::toNativeSeparators(AppDir::file(one.file));
        lines << (one.keptAs.isEmpty()
                      ? tr("设置文件 %1 无法读取（%2），也无法改名保存：现使用默认设置。").arg(file, one.why)
                      : tr("设置文件 %1 无法读取（%2），已改名保存为 %3：现使用默认设置。")
                            .arg(file, one.why, QDir::toNativeSeparators(one.keptAs)));
        password = password || one.file == QLatin1String(Settings::kConfig);
    }
    if (password)
        lines << tr("登录密码也在其中：请在登录页设置新密码。");
    return lines.join(QLatin1Char('\n'));
}

void noteLoss()
{
    if (g_lostThisRun && !Settings::write(Settings::Declared::kPassLost, true))
        qWarning() << "the lost password could not be noted in" << Settings::path(Settings::kConfig);
}

bool passwordLost()
{
    // A password stored meanwhile (put back by hand) is in force again.
    return (g_lostThisRun || Settings::read(Settings::Declared::kPassLost)) &&
           Settings::read(Settings::Declared::kPass).isEmpty();
}

void passwordSet()
{
    g_lostThisRun = false;
    if (Settings::stored(Settings::Declared::kPassLost).toBool() &&
        !Settings::write(Settings::Declared::kPassLost, false))
        qWarning() << "the lost password's note could not be cleared in" << Settings::path(Settings::kConfig);
}

} // namespace SettingsRepair
