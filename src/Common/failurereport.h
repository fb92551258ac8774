#pragma once

#include <QString>

// How code below the windows tells the user of a failure: it hands a title and a text to the
// one teller the windows install (the message-box seam shows them as a notice without a parent
// window). Without a teller (a tool without windows, a fuzz target) a failure is only logged.
namespace FailureReport {

enum class Weight { Notice, Error };

struct Failure {
    Weight weight;
    QString title;
    QString text;
    QString detail; // shown below the text, empty for none
};

using Teller = void (*)(const Failure &);
// Any thread; a null teller takes the one installed away.
void setTeller(Teller teller);

// Any thread: on the GUI thread the teller is called at once, from another thread once control
// is back in the GUI thread's event loop.
void tell(Weight weight, const QString &title, const QString &text, const QString &detail = QString());

} // namespace FailureReport
