/*
 * Reads a setting through double, so a typed "33.5" still yields a whole number.
 */
#include "settingnumber.h"

#include <cmath>

namespace SettingNumber {

int whole(const QVariant &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    // Below 2^31, int(v) cuts toward zero, so "-7.9" gives -7; NaN and "3e9" fail the test and
    // give 0.
    return ok && std::fabs(v) < 2147483648.0 ? int(v) : 0;
}

} // namespace SettingNumber
