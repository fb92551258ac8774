#include "shownmovie.h"

#include <QEvent>
#include <QLabel>
#include <QMovie>

ShownMovie::ShownMovie(QMovie *movie, QLabel *label) : QObject(label), m_movie(movie), m_label(label)
{
    label->setMovie(movie);
    label->installEventFilter(this);
    follow();
}

bool ShownMovie::eventFilter(QObject *watched, QEvent *event)
{
    // A window that is hidden, shown or minimised sends these to every child it hides or shows.
    if (watched == m_label && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        follow();
    return false;
}

void ShownMovie::follow()
{
    if (!m_movie)
        return;
    const bool shown = m_label->isVisible() && !m_label->window()->isMinimized();
    if (!shown) {
        if (m_movie->state() == QMovie::Running)
            m_movie->setPaused(true);
    } else if (m_movie->state() == QMovie::NotRunning) {
        m_movie->start();
    } else {
        m_movie->setPaused(false);
    }
}
