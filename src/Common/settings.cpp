#include "settings.h"

#include "appdir.h"
#include "failurereport.h"
#include "settingnumber.h"
#include "settingsaside.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSet>
#include <QSettings>
#include <QTimer>

#include <cmath>

namespace Settings {

namespace {
// Files whose failed write was told, until they take one again, and failures not told yet;
// GUI thread only.
QSet<QString> g_failing;
QStringList g_untold;
} // namespace

QString path(const QString &file)
{
    return QDir::isAbsolutePath(file) ? file : AppDir::file(file);
}

QVariant value(const QString &file, const QString &group, const QString &key)
{
    // A value written aside and not in its file yet, without waiting for its write.
    QVariant aside;
    if (SettingsAside::pending(file, group, key, &aside))
        return aside;
    QSettings settings(path(file), QSettings::IniFormat);
    settings.beginGroup(group);
    return settings.value(key);
}

QStringList groups(const QString &file)
{
    QSettings settings(path(file), QSettings::IniFormat);
    return settings.childGroups();
}

bool setValues(const QString &file, const QString &group, const QList<QPair<QString, QVariant>> &values)
{
    QSettings settings(path(file), QSettings::IniFormat);
    settings.beginGroup(group);
    for (const auto &value : values)
        settings.setValue(value.first, value.second);
    settings.endGroup();
    settings.sync();
    // A write is judged by the write: the status keeps a FormatError of the read before it.
    if (settings.status() != QSettings::AccessError)
        return true;
    QStringList keys;
    for (const auto &value : values)
        keys << group + "/" + value.first;
    qWarning() << "settings: cannot write" << keys.join(QStringLiteral(", ")) << "to" << settings.fileName();
    return false;
}

bool setValue(const QString &file, const QString &group, const QString &key, const QVariant &value)
{
    return setValues(file, group, {{key, value}});
}

bool setValueOrTell(const QString &file, const QString &group, const QString &key, const QVariant &value)
{
    const QString where = path(file);
    if (setValue(file, group, key, value)) {
        g_failing.remove(where);
        return true;
    }
    if (g_failing.contains(where))
        return false;
    g_failing.insert(where);
    g_untold << QDir::toNativeSeparators(where);
    // Told from the event loop, once for the files of one change: a write may come from inside
    // a mouse handler or a constructor.
    if (g_untold.size() == 1)
        QTimer::singleShot(0, QCoreApplication::instance(), []() {
            const QString files = g_untold.join(QStringLiteral(", "));
            g_untold.clear();
            FailureReport::tell(FailureReport::Weight::Notice,
                                QCoreApplication::translate("Settings", "提示"),
                                QCoreApplication::translate(
                                    "Settings", "设置无法保存到 %1，下次雕刻或启动仍会使用原来的设置！")
                                    .arg(files));
        });
    return false;
}

template <> QString read(const Setting<Kind::Text> &setting, const QString &group)
{
    return stored(setting, group).toString();
}

template <> bool read(const Setting<Kind::Flag> &setting, const QString &group)
{
    return stored(setting, group).toBool();
}

template <> int read(const Setting<Kind::Index> &setting, const QString &group)
{
    return stored(setting, group).toInt();
}

template <> int read(const Setting<Kind::Whole> &setting, const QString &group)
{
    return SettingNumber::whole(stored(setting, group));
}

template <> double read(const Setting<Kind::Number> &setting, const QString &group)
{
    bool ok = false;
    const double v = stored(setting, group).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace Settings
