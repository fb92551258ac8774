#pragma once

#include <QString>
#include <QVariant>

// Settings writes that need not hold up the window: a settings write waits for the disk, which a
// busy machine makes slow. Each is done on one helper thread, in the order they were asked for; a
// failed write that is to be told is tried once more on the GUI thread through
// Settings::setValueOrTell. A read elsewhere that must see the value waits for flush() first.
namespace SettingsAside {

// As Settings::setValue, a failure logged; GUI thread only.
void setValue(const QString &file, const QString &group, const QString &key, const QVariant &value);
// As Settings::setValueOrTell, a failure also told; GUI thread only.
void setValueOrTell(const QString &file, const QString &group, const QString &key, const QVariant &value);
// The value as the file gives it once what was asked for is written. A key written here is not
// read from its file while another write to that file is under way (the read would wait for it).
QVariant value(const QString &file, const QString &group, const QString &key);
// Waits until every write asked for so far is in its file (or has failed and been handed back);
// any thread.
void flush();

} // namespace SettingsAside
