#include "gnum.h"

namespace GNum {

QString g(double v)
{
    return QString::number(v, 'g', 6);
}

QString f1(double v)
{
    return QString::number(v, 'f', 1);
}

} // namespace GNum
