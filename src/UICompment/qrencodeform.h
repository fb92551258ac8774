#pragma once

#include "Server/listenstate.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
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
    // The port the QR code's address names.
    static constexpr int kUploadPort = 8080;
    // What the window tells about the phone server when its address cannot answer (the port
    // taken, the server not listening, or listening elsewhere); empty when it can or nothing
    // is known yet.
    static QString listenNotice(const ListenState::State &state);

public slots:
    // Reloads "qr.png" into the code label.
    void rencodeShow();

private slots:
    void on_comboBox_currentTextChanged(const QString &text);

private:
    void showSymbol(const QPixmap &symbol);
    void updateNotice();

    Ui::QrencodeForm *ui;
    TitleBar *m_titleBar;
    QLabel *m_notice;
    QPixmap m_symbol;
};
