#include "feedbody.h"

#include <KCompressionDevice>
#include <QBuffer>

namespace {

// The gzip header (with a file name) is read in one go: it waits for this much, or the end.
constexpr int kHeaderBytes = 1024;
constexpr qint64 kPiece = 64 * 1024;

} // namespace

FeedBody::FeedBody(qint64 limit) : m_limit(limit)
{
}

FeedBody::~FeedBody() = default;

void FeedBody::start(const QByteArray &contentEncoding)
{
    m_fault = Fault::None;
    m_received = 0;
    m_produced = 0;
    m_inflater.reset();
    m_compressed.reset();
    const QByteArray encoding = contentEncoding.trimmed().toLower();
    if (encoding == "gzip" || encoding == "x-gzip") {
        m_compressed = std::make_unique<QBuffer>();
        m_compressed->open(QIODevice::ReadOnly);
    }
}

QByteArray FeedBody::add(const QByteArray &received)
{
    if (m_fault != Fault::None || received.isEmpty())
        return QByteArray();
    m_received += received.size();
    if (m_received > m_limit) {
        m_fault = Fault::TooLarge;
        return QByteArray();
    }
    if (!m_compressed)
        return take(received);
    m_compressed->buffer().append(received);
    return inflate(false);
}

QByteArray FeedBody::finish()
{
    if (m_fault != Fault::None || !m_compressed)
        return QByteArray();
    return inflate(true);
}

QByteArray FeedBody::take(const QByteArray &plain)
{
    if (m_produced + plain.size() > m_limit) {
        m_fault = Fault::TooLarge;
        return QByteArray();
    }
    m_produced += plain.size();
    return plain;
}

QByteArray FeedBody::inflate(bool ended)
{
    if (!m_inflater) {
        if (m_compressed->size() < kHeaderBytes && !ended)
            return QByteArray();
        m_inflater =
            std::make_unique<KCompressionDevice>(m_compressed.get(), false, KCompressionDevice::GZip);
        if (!m_inflater->open(QIODevice::ReadOnly)) {
            m_fault = Fault::Damaged;
            m_inflater.reset();
            return QByteArray();
        }
    }
    QByteArray out;
    QByteArray piece;
    for (;;) {
        // One byte past the limit tells a feed that is too large; nothing more is inflated.
        piece.resize(int(qMin(kPiece, m_limit - m_produced + 1)));
        qint64 n = m_inflater->read(piece.data(), piece.size());
        // A fault found before any byte came out reads as nothing yet; only the read after it
        // tells.
        if (n == 0)
            n = m_inflater->read(piece.data(), piece.size());
        if (n < 0) {
            m_fault = Fault::Damaged;
            return QByteArray();
        }
        if (n == 0)
            return out;
        m_produced += n;
        if (m_produced > m_limit) {
            m_fault = Fault::TooLarge;
            return QByteArray();
        }
        out.append(piece.constData(), int(n));
    }
}
