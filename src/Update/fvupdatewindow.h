#pragma once

#include <QUrl>
#include <QWidget>

namespace Ui {
class FvUpdateWindow;
}

class QCloseEvent;

// Offers the proposed update: install, skip this version or be reminded later. The web view
// shows the maker's download page; every button only calls the update checker. The window
// deletes itself when it is closed.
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

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void urlChange(QUrl url);

private:
    Ui::FvUpdateWindow *m_ui;
};
