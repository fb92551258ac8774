#pragma once

#include "settingkeys.h"

#include <QString>
#include <QVariant>

// Settings writes that need not hold up the window: a settings write waits for the disk, which a
// busy machine makes slow. Each is done on one helper thread, in the order they were asked for; a
// failed write that is to be told is tried once more on the GUI thread through
// Settings::setValueOrTell. Every read through Settings, on any thread, sees the value written
// here at once: no reader waits for flush().
namespace SettingsAside {

// As Settings::setValue, a failure logged; GUI thread only.
void setValue(const QString &file, const QString &group, const QString &key, const QVariant &value);
// As Settings::setValueOrTell, a failure also told; GUI thread only.
void setValueOrTell(const QString &file, const QString &group, const QString &key, const QVariant &value);
// The same for a declared setting of a group of its own.
template <Settings::Kind K> void write(const Settings::Setting<K> &setting, const QVariant &value)
{
    setValue(setting.file, setting.group, setting.key, value);
}
template <Settings::Kind K> void writeOrTell(const Settings::Setting<K> &setting, const QVariant &value)
{
    setValueOrTell(setting.file, setting.group, setting.key, value);
}
// While a write to the file is under way, the last value asked for the key, if one was: what the
// file gives once the writes are done. Settings::value asks here first (a read of the file would
// wait for that write, or find it not done yet). Any thread.
bool pending(const QString &file, const QString &group, const QString &key, QVariant *value);
// Waits until every write asked for so far is in its file (or has failed and been handed back),
// as the application does before it ends; any thread.
void flush();

} // namespace SettingsAside
