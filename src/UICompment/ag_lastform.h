#pragma once

#include <QWidget>

namespace Ui {
class AG_LastForm;
}

// The wizard's result page: the user judges the engraved test piece.
class AG_LastForm : public QWidget
{
    Q_OBJECT

public:
    explicit AG_LastForm(QWidget *parent = nullptr);
    ~AG_LastForm() override;

    void languageUpdate();

signals:
    void Sig_LastSuccessful();
    void Sig_LastFailed();

private slots:
    void on_btnPass_clicked();
    void on_btnFailed_clicked();

private:
    Ui::AG_LastForm *ui;
};
