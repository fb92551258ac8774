#pragma once

#include <QString>
#include <QVariant>

// Access to the INI settings files of the application directory ("Pellion.ini", "Config.ini",
// "material.ini"). Every call opens its own settings object, enters one group, reads or writes
// and lets the object go, so a value written anywhere is seen by the next read. No read supplies
// a default: a missing key is an invalid QVariant (an empty string, 0 or false).
namespace Settings {

// The settings files, by the names they have in the application directory.
constexpr char kPellion[] = "Pellion.ini";
constexpr char kConfig[] = "Config.ini";
constexpr char kMaterial[] = "material.ini";

QVariant value(const QString &file, const QString &group, const QString &key);
// False when the file could not be written (the settings status after the sync); logged.
bool setValue(const QString &file, const QString &group, const QString &key, const QVariant &value);
// The same for a value that a job or the user's next start relies on: a write that fails is also
// told, in a notice after control is back in the event loop, once until the file takes a write
// again. GUI thread only.
bool setValueOrTell(const QString &file, const QString &group, const QString &key, const QVariant &value);

// The absolute path of a settings file in the application directory.
QString path(const QString &file);

} // namespace Settings
