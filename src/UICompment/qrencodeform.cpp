#include "qrencodeform.h"
#include "ui_qrencodeform.h"

#include "Common/appdir.h"
#include "Server/uploadtoken.h"
#include "UICompment/tcqrencode.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QIcon>
#include <QListView>
#include <QNetworkInterface>

QrencodeForm::QrencodeForm(QWidget *parent) : QWidget(parent), ui(new Ui::QrencodeForm)
{
    ui->setupUi(this);
    m_titleBar = TitleBar::frame(this, ui->frame);
    setWindowTitle(tr("二维码"));
    setWindowIcon(QIcon(":/Source/icon/logo.png"));
    resize(557, 454);

    ui->comboBox->setStyleSheet(
        "QComboBox{border:1px solid gray;}QComboBox QAbstractItemView::item{height:25px;}");
    ui->comboBox->setView(new QListView(ui->comboBox));
    // The first address becomes current and so writes "qr.png" at once.
    ui->comboBox->addItems(localAddresses());
}

QrencodeForm::~QrencodeForm()
{
    delete ui;
}

QStringList QrencodeForm::localAddresses()
{
    QStringList list;
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol ||
            address == QHostAddress(QHostAddress::LocalHost))
            continue;
        list << address.toString();
        qDebug() << "local addresses" << list;
    }
    return list;
}

QString QrencodeForm::uploadAddress(const QString &address)
{
    return UploadToken::withToken(QString("http://" + address + ":8080/files/upload.html").toLower());
}

void QrencodeForm::on_comboBox_currentTextChanged(const QString &text)
{
    // The token stays out of the log.
    qDebug() << "qr address" << QString("http://" + text + ":8080/files/upload.html").toLower();
    const QImage image = TcQrencode::encodeImage(uploadAddress(text), 8);
    showSymbol(QPixmap::fromImage(image));
}

void QrencodeForm::rencodeShow()
{
    QPixmap pixmap;
    if (pixmap.load(AppDir::file("qr.png")))
        showSymbol(pixmap);
}

void QrencodeForm::showSymbol(const QPixmap &symbol)
{
    m_symbol = symbol;
    ui->labelCode->setPixmap(symbol);
}

void QrencodeForm::languageUpdate()
{
    ui->retranslateUi(this);
    // The texts come back, the symbol stays.
    if (!m_symbol.isNull())
        ui->labelCode->setPixmap(m_symbol);
}
