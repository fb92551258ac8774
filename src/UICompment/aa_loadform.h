#pragma once

#include <QWidget>

namespace Ui {
class AA_LoadForm;
}

// The guide page after the login: enter the main window ("show") or run the self-test
// wizard ("next").
class AA_LoadForm : public QWidget
{
    Q_OBJECT

public:
    explicit AA_LoadForm(QWidget *parent = nullptr);
    ~AA_LoadForm() override;

    void languageUpdate();

signals:
    void Sig_AA(QString);

private slots:
    void on_btnLoad_clicked();
    void on_btnFirst_clicked();

private:
    Ui::AA_LoadForm *ui;
};
