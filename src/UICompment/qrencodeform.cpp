/*
 * Builds the QR window: the IPv4 address picked in the combo box becomes the upload page's URL
 * with its token, is encoded and shown in the code label, and a notice label under the symbol says
 * why the phone server would not answer at that address. The shown symbol is also kept in
 * m_symbol, so languageUpdate can put it back after retranslating. rencodeShow reloads the saved
 * QR file and refreshes the notice.
 */
#include "qrencodeform.h"
#include "ui_qrencodeform.h"

#include "Common/appdir.h"
#include "Common/workfiles.h"
#include "Server/uploadtoken.h"
#include "UICompment/tcqrencode.h"
#include "UICompment/titlebar.h"

#include <QDebug>
#include <QIcon>
#include <QLabel>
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
    // The list view takes the popup over, so the stylesheet's item rule sets the row height.
    ui->comboBox->setView(new QListView(ui->comboBox));

    // Below the symbol: why its address would not answer, when it would not.
    m_notice = new QLabel(ui->frame);
    m_notice->setObjectName("labelNotice");
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet("QLabel{color:rgb(0, 0, 0);background-color:rgb(255, 230, 160);padding:8px;}");
    ui->verticalLayout->addWidget(m_notice);
    updateNotice();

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
        // Loopback is skipped because a phone cannot reach it, and so is every non-IPv4 address;
        // on a machine with neither kind left the list is empty and no symbol is drawn.
        if (address.protocol() != QAbstractSocket::IPv4Protocol ||
            address == QHostAddress(QHostAddress::LocalHost))
            continue;
        list << address.toString();
        // Logged inside the loop, so each kept address prints the list so far.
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
    // The tokened address is encoded, not the logged one, so the phone receives the token.
    const QImage image = TcQrencode::encodeImage(uploadAddress(text), 8);
    showSymbol(QPixmap::fromImage(image));
}

QString QrencodeForm::listenNotice(const ListenState::State &state)
{
    // No notice while nothing is known or the server listens on the port the code names; otherwise
    // the cases run in order: listening on another port, port taken, then a failed start with its
    // error text.
    if (!state.known || (state.listening && state.port == kUploadPort))
        return QString();
    if (state.listening)
        return tr("手机上传服务在端口 %1 上，不在二维码地址的端口 %2 上：手机无法通过二维码上传图片。")
            .arg(state.port)
            .arg(kUploadPort);
    if (state.portTaken)
        return tr("端口 %1 已被其他程序（或另一个 "
                  "Pellion）占用：手机无法通过二维码上传图片。请关闭该程序后重新启动 "
                  "Pellion。")
            .arg(state.port);
    return tr("手机上传服务无法在端口 %1 上启动（%2）：手机无法通过二维码上传图片。")
        .arg(state.port)
        .arg(state.error);
}

void QrencodeForm::updateNotice()
{
    const QString notice = listenNotice(ListenState::current());
    m_notice->setText(notice);
    // An empty notice hides the label, so it takes no room under the symbol.
    m_notice->setVisible(!notice.isEmpty());
}

void QrencodeForm::rencodeShow()
{
    updateNotice();
    QPixmap pixmap;
    // If the file cannot be loaded, the symbol already shown stays.
    if (pixmap.load(AppDir::file(WorkFiles::kQrCode)))
        showSymbol(pixmap);
}

void QrencodeForm::showSymbol(const QPixmap &symbol)
{
    // Kept for languageUpdate, which sets it back on the label after retranslateUi.
    m_symbol = symbol;
    ui->labelCode->setPixmap(symbol);
    // The symbol stays whole, also above a notice: the window grows instead.
    ui->labelCode->setMinimumSize(symbol.size());
}

void QrencodeForm::languageUpdate()
{
    ui->retranslateUi(this);
    updateNotice();
    // The texts come back, the symbol stays.
    if (!m_symbol.isNull())
        ui->labelCode->setPixmap(m_symbol);
}
