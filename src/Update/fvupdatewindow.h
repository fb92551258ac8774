#pragma once

#include <QUrl>
#include <QWidget>

#include <memory>

namespace Ui {
class FvUpdateWindow;
}

class QCloseEvent;
class ReleaseNotesView;

// Offers the proposed update: install, skip this version or be reminded later. The web view
// shows the maker's download page, or the offer's notes when no page is configured; every
// button only calls the update checker. The window deletes itself when it is closed.
class FvUpdateWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FvUpdateWindow(QWidget *parent = nullptr);
    ~FvUpdateWindow() override;

    // Fills the labels from the checker's proposal and loads the download page; false when
    // the checker holds no proposal.
    bool UpdateWindowWithCurrentProposedUpdate();
    void languageUpdate();

    // The download page shown for a stored language ("Config.ini" [update] "page_zh" for "zh",
    // "page_en" for every other value).
    static QUrl downloadPage(const QString &language);
    // What the view shows without a download page: the offer's notes (its feed item's
    // description, else its title), HTML or plain text, on the window's colours.
    static QString notesPage(const QString &description, const QString &title);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void urlChange(QUrl url);

private:
    Ui::FvUpdateWindow *m_ui;
    std::unique_ptr<ReleaseNotesView> m_notes;
};
