#pragma once

#include <QMovie>
#include <QObject>
#include <QPointer>

class QLabel;

// Plays a label's animation only while the label is on the screen: a hidden label, or one in a
// hidden or minimised window, decodes no frames. Hidden, the animation pauses where it is, and
// it goes on from there when shown again.
class ShownMovie : public QObject
{
    Q_OBJECT
public:
    // Sets movie on label; the movie is owned by the caller.
    ShownMovie(QMovie *movie, QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QPointer<QMovie> m_movie; // its owner may delete it before the label
    QLabel *m_label;
};
