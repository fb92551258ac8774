#pragma once

#include <QVariant>

// Laser parameters are stored as typed. Where a reader wants a whole number, it takes the
// whole part of the number ("33.5" is 33); a text that is no number, or one beyond int, is 0.
namespace SettingNumber {

int whole(const QVariant &value);

} // namespace SettingNumber
