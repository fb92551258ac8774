#pragma once

#include <QByteArray>

#include <memory>

class KCompressionDevice;
class QBuffer;

// The feed's bytes as the reader takes them, from the bytes a download receives: a body sent
// with "Content-Encoding: gzip" is inflated here, piece by piece as it arrives, and never much
// beyond the limit, which counts the feed's own (inflated) bytes, as well as the received ones.
class FeedBody
{
public:
    enum class Fault { None, TooLarge, Damaged };

    explicit FeedBody(qint64 limit);
    ~FeedBody();
    FeedBody(const FeedBody &) = delete;
    FeedBody &operator=(const FeedBody &) = delete;

    // Starts a new body, encoded as the reply's Content-Encoding says ("gzip", "x-gzip";
    // anything else is taken as it stands).
    void start(const QByteArray &contentEncoding);
    // Takes bytes received and returns the feed's bytes they complete. After a fault nothing
    // more is taken.
    QByteArray add(const QByteArray &received);
    // The body has ended: what it still holds.
    QByteArray finish();

    Fault fault() const { return m_fault; }
    // Bytes of the feed so far.
    qint64 size() const { return m_produced; }

private:
    QByteArray inflate(bool ended);
    QByteArray take(const QByteArray &plain);

    qint64 m_limit;
    Fault m_fault = Fault::None;
    qint64 m_received = 0;
    qint64 m_produced = 0;
    std::unique_ptr<QBuffer> m_compressed;
    std::unique_ptr<KCompressionDevice> m_inflater;
};
