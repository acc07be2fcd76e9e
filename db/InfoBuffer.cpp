/*
 * Reads a service reply from front to back: each call takes its bytes at m_pos and moves on, with
 * numbers stored low byte first.
 */
#include "private/InfoBuffer.h"

#include "Error.h"

namespace db::detail {

void InfoBuffer::need(unsigned n) const
{
    // The subtraction is unsigned and would wrap with m_pos beyond m_size, hence the second test.
    if (m_size - m_pos < n || m_pos > m_size) {
        throw Error(QStringLiteral("Dienstantwort lesen"),
            QStringLiteral("Die Antwort des Datenbankdienstes ist unvollständig."));
    }
}

unsigned char InfoBuffer::tag()
{
    // At the end this returns 1 instead of throwing.
    if (atEnd())
        return 1;
    return m_data[m_pos++];
}

quint16 InfoBuffer::length()
{
    need(2);
    const quint16 n = quint16(m_data[m_pos] | m_data[m_pos + 1] << 8);
    m_pos += 2;
    return n;
}

QByteArray InfoBuffer::text()
{
    const quint16 n = length();
    need(n);
    QByteArray bytes(reinterpret_cast<const char *>(m_data + m_pos), n);
    m_pos += n;
    return bytes;
}

quint32 InfoBuffer::number()
{
    need(4);
    const unsigned char *p = m_data + m_pos;
    m_pos += 4;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

} // namespace db::detail
