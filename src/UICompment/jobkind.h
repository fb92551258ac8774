#pragma once

class QPushButton;

// The job kind that the side panels choose: the highlight of the chosen button and the stored
// "Config.ini" [laser] "kPrint", from which the combiner takes the pass count.
namespace JobKind {

enum Kind { Cut, Carve };

// Gives `chosen` the highlight and `other` the plain look.
void mark(QPushButton *chosen, QPushButton *other);
// Stores "Cut" or "Carve" as "kPrint".
void store(Kind kind);

} // namespace JobKind
