/*
 * Styles the two job-kind buttons and stores the chosen kind in the settings.
 */
#include "jobkind.h"

#include "Common/settings.h"

#include <QPushButton>

namespace JobKind {

void mark(QPushButton *chosen, QPushButton *other)
{
    chosen->setStyleSheet("QPushButton{background-color:rgb(107,106,110);}");
    other->setStyleSheet("QPushButton{background-color:rgb(87,86,90);}");
}

void store(Kind kind)
{
    using namespace Settings;
    // Any kind other than Cut stores Carve.
    setValueOrTell(kConfig, Group::kLaser, Key::kPrintKind, kind == Cut ? Value::kCut : Value::kCarve);
}

} // namespace JobKind
