#include "settings.h"

#include "appdir.h"

#include <QSettings>

namespace Settings {

QString path(const QString &file)
{
    return AppDir::file(file);
}

QVariant value(const QString &file, const QString &group, const QString &key)
{
    QSettings settings(path(file), QSettings::IniFormat);
    settings.beginGroup(group);
    return settings.value(key);
}

bool setValue(const QString &file, const QString &group, const QString &key, const QVariant &value)
{
    QSettings settings(path(file), QSettings::IniFormat);
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace Settings
