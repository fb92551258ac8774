#pragma once

#include <QWidget>

namespace Ui {
class AF_BackForm;
}

// The failure help page after a failed self-test: what may have gone wrong, and the way back
// to the guide page.
class AF_BackForm : public QWidget
{
    Q_OBJECT

public:
    explicit AF_BackForm(QWidget *parent = nullptr);
    ~AF_BackForm() override;

    void languageUpdate();

signals:
    void Sig_AF(QString);

private slots:
    void on_pushButton_clicked();

private:
    Ui::AF_BackForm *ui;
};
