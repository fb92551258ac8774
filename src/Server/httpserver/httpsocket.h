#pragma once

#include <QByteArray>

class QTcpSocket;

namespace HttpSocket {

// The 503 and 413 replies, sent as they stand.
extern const QByteArray kTooManyConnections;
extern const QByteArray kEntityTooLarge;

// Sends a final reply and closes the connection gently: our side stops sending once the reply
// is out, and whatever the peer still sends is read and dropped until it closes (at most
// lingerMs), so that an unread request does not reset the connection before the peer has read
// the reply. The socket emits disconnected() at the end.
void refuse(QTcpSocket *socket, const QByteArray &reply, int lingerMs = 2000);
// The same for a reply already written to the socket.
void closeAfterReply(QTcpSocket *socket, int lingerMs = 2000);

} // namespace HttpSocket
