#pragma once

#include "settingkeys.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Access to the INI settings files of the application directory ("Pellion.ini", "Config.ini",
// "material.ini"). Every call opens its own settings object, enters one group, reads or writes
// and lets the object go, so a value written anywhere is seen by the next read; a value written
// aside (SettingsAside) and not in its file yet reads as written. value() supplies no default (a
// missing key is an invalid QVariant); a declared setting read through read() or stored() gives
// its default (settingkeys.h) for a missing key.
namespace Settings {

QVariant value(const QString &file, const QString &group, const QString &key);

// A declared setting (settingkeys.h) as its kind reads it; group names the group of a setting
// declared without one (a material's).
template <Kind K> struct Read;
template <> struct Read<Kind::Text> {
    using Type = QString;
};
template <> struct Read<Kind::Flag> {
    using Type = bool;
};
template <> struct Read<Kind::Index> {
    using Type = int;
};
template <> struct Read<Kind::Whole> {
    using Type = int;
};
template <> struct Read<Kind::Number> {
    using Type = double;
};
template <Kind K> typename Read<K>::Type read(const Setting<K> &setting, const QString &group = QString());
template <> QString read(const Setting<Kind::Text> &setting, const QString &group);
template <> bool read(const Setting<Kind::Flag> &setting, const QString &group);
template <> int read(const Setting<Kind::Index> &setting, const QString &group);
template <> int read(const Setting<Kind::Whole> &setting, const QString &group);
template <> double read(const Setting<Kind::Number> &setting, const QString &group);

// The group a declared setting is read from or written to.
template <Kind K> QString groupOf(const Setting<K> &setting, const QString &group)
{
    return setting.group ? QString::fromLatin1(setting.group) : group;
}
// A value read for a setting, or its default when the key is missing.
template <Kind K> QVariant orDefault(const Setting<K> &setting, const QVariant &value)
{
    return value.isValid() || !setting.byDefault ? value : QVariant(QString::fromLatin1(setting.byDefault));
}
// The stored value as it stands, for a reader that keeps it as typed; a missing key gives the
// setting's default.
template <Kind K> QVariant stored(const Setting<K> &setting, const QString &group = QString())
{
    return orDefault(setting, value(setting.file, groupOf(setting, group), setting.key));
}
// The same key in another settings file that holds it (a project's [laser]), with its default.
template <Kind K> QVariant storedIn(const QString &file, const QString &group, const Setting<K> &setting)
{
    return orDefault(setting, value(file, group, setting.key));
}
// The groups of a file, in the order QSettings gives them.
QStringList groups(const QString &file);
// False when the file could not be written (the settings status after the sync); logged.
bool setValue(const QString &file, const QString &group, const QString &key, const QVariant &value);
// The same for a value that a job or the user's next start relies on: a write that fails is also
// told, in a notice after control is back in the event loop, once until the file takes a write
// again. GUI thread only.
bool setValueOrTell(const QString &file, const QString &group, const QString &key, const QVariant &value);

// A declared setting written as given: the value's type makes the stored format ("33.5" as
// typed, 1, true), as with setValue and setValueOrTell.
template <Kind K>
bool write(const Setting<K> &setting, const QVariant &value, const QString &group = QString())
{
    return setValue(setting.file, groupOf(setting, group), setting.key, value);
}
template <Kind K>
bool writeOrTell(const Setting<K> &setting, const QVariant &value, const QString &group = QString())
{
    return setValueOrTell(setting.file, groupOf(setting, group), setting.key, value);
}

// Several values of one group through one settings object, in one write. False as setValue.
bool setValues(const QString &file, const QString &group, const QList<QPair<QString, QVariant>> &values);

// The absolute path of a settings file in the application directory; an absolute path stays
// as it is (a project's settings wherever it is staged).
QString path(const QString &file);

} // namespace Settings
