/*
 * Ends a connection after a final reply: the reply is written, further input from the peer is read
 * and dropped, our sending side closes once the reply has left, and a timer aborts the socket
 * after lingerMs at the latest.
 */
#include "httpsocket.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace HttpSocket {

const QByteArray kTooManyConnections =
    "HTTP/1.1 503 too many connections\r\nConnection: close\r\n\r\nToo many connections\r\n";
const QByteArray kEntityTooLarge =
    "HTTP/1.1 413 entity too large\r\nConnection: close\r\n\r\n413 Entity too large\r\n";
const QByteArray kBadRequest = "HTTP/1.1 400 bad request\r\nConnection: close\r\n\r\n400 Bad request\r\n";
const QByteArray kInsufficientStorage =
    "HTTP/1.1 507 insufficient storage\r\nConnection: close\r\n\r\n507 Insufficient storage\r\n";

void refuse(QTcpSocket *socket, const QByteArray &reply, int lingerMs)
{
    socket->write(reply);
    closeAfterReply(socket, lingerMs);
}

void closeAfterReply(QTcpSocket *socket, int lingerMs)
{
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    socket->readAll();
    // Parented to the socket; abort() ends the linger whatever the peer does.
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->abort(); });
    timer->start(lingerMs);

    auto *ssl = qobject_cast<QSslSocket *>(socket);
    // Under TLS a raw shutdown of the descriptor would cut beneath the encrypted stream, so the
    // socket's own disconnect is used instead.
    if (ssl && ssl->isEncrypted()) {
        socket->disconnectFromHost();
        return;
    }
    auto halfClose = [socket] {
        if (socket->bytesToWrite() == 0 && socket->socketDescriptor() >= 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, halfClose);
    socket->flush();
    halfClose();
}

} // namespace HttpSocket
