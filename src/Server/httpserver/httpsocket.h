#pragma once

#include <QByteArray>

class QTcpSocket;

namespace HttpSocket {

// The final replies of the platform itself, sent as they stand: all threads busy, a request
// over its size limit, a request that does not parse, and a body that finds no room on disk.
extern const QByteArray kTooManyConnections;
extern const QByteArray kEntityTooLarge;
extern const QByteArray kBadRequest;
extern const QByteArray kInsufficientStorage;

// Sends a final reply and closes the connection gently: our side stops sending once the reply
// is out, and whatever the peer still sends is read and dropped until it closes (at most
// lingerMs), so that an unread request does not reset the connection before the peer has read
// the reply. The socket emits disconnected() at the end.
void refuse(QTcpSocket *socket, const QByteArray &reply, int lingerMs = 2000);
// The same for a reply already written to the socket.
void closeAfterReply(QTcpSocket *socket, int lingerMs = 2000);

} // namespace HttpSocket
