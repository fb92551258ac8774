#pragma once

#include "settingkeys.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Access to the INI settings files of the application directory ("Pellion.ini", "Config.ini",
// "material.ini"). Every call opens its own settings object, enters one group, reads or writes
// and lets the object go, so a value written anywhere is seen by the next read. No read supplies
// a default: a missing key is an invalid QVariant (an empty string, 0 or false).
namespace Settings {

QVariant value(const QString &file, const QString &group, const QString &key);
// A value of "Pellion.ini" [mode].
QVariant modeValue(const QString &key);
// The groups of a file, in the order QSettings gives them.
QStringList groups(const QString &file);
// False when the file could not be written (the settings status after the sync); logged.
bool setValue(const QString &file, const QString &group, const QString &key, const QVariant &value);
// The same for a value that a job or the user's next start relies on: a write that fails is also
// told, in a notice after control is back in the event loop, once until the file takes a write
// again. GUI thread only.
bool setValueOrTell(const QString &file, const QString &group, const QString &key, const QVariant &value);

// Several values of one group through one settings object, in one write. False as setValue.
bool setValues(const QString &file, const QString &group, const QList<QPair<QString, QVariant>> &values);

// The absolute path of a settings file in the application directory; an absolute path stays
// as it is (a project's settings wherever it is staged).
QString path(const QString &file);

} // namespace Settings
