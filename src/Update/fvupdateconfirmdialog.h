#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class FvUpdateConfirmDialog;
}

class QCloseEvent;

// Shows the download address of the proposed update; OK has the checker open it in the
// browser, Cancel has it close the dialog. The dialog deletes itself when it closes.
class FvUpdateConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FvUpdateConfirmDialog(QWidget *parent = nullptr);
    ~FvUpdateConfirmDialog() override;

    // Shows the address of the checker's current proposal; false when there is none.
    bool UpdateWindowWithCurrentProposedUpdate();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape ends a dialog without a close event: the checker is told here as well.
    void done(int result) override;

private:
    Ui::FvUpdateConfirmDialog *m_ui;
    QString m_linkTemplate;
};
