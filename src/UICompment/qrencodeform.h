#pragma once

#include <QPixmap>
#include <QWidget>

class TitleBar;
namespace Ui {
class QrencodeForm;
}

// Window that shows the phone upload page's address as a QR code, for one of the desktop's
// IPv4 addresses picked in a combo box.
class QrencodeForm : public QWidget
{
    Q_OBJECT

public:
    explicit QrencodeForm(QWidget *parent = nullptr);
    ~QrencodeForm() override;

    void languageUpdate();

    // "http://" + address + ":8080/files/upload.html", lower case, with the upload token.
    static QString uploadAddress(const QString &address);
    // The machine's IPv4 addresses but 127.0.0.1, in the system's order.
    static QStringList localAddresses();

public slots:
    // Reloads "qr.png" into the code label.
    void rencodeShow();

private slots:
    void on_comboBox_currentTextChanged(const QString &text);

private:
    void showSymbol(const QPixmap &symbol);

    Ui::QrencodeForm *ui;
    TitleBar *m_titleBar;
    QPixmap m_symbol;
};
