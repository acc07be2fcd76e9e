#pragma once

// Private to db/ (and its tests): the event parameter block of a registration, in the wire
// format (version byte, then per name: length byte, name, 32-bit little-endian count).

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace db::detail {

class EventBlock
{
public:
    // Names are Latin-1, 1 to 255 bytes; otherwise db::Error.
    explicit EventBlock(const QStringList &names);

    // The block to queue: every name with the count last seen.
    [[nodiscard]] const QByteArray &buffer() const { return m_buffer; }
    [[nodiscard]] const QStringList &names() const { return m_names; }

    // Takes the engine's updated copy of the block: returns per name how much its count grew
    // since the last update and keeps the new counts for the next queue.
    QList<int> update(const unsigned char *result, unsigned length);

private:
    QStringList m_names;
    QByteArray m_buffer;
    QList<int> m_countOffsets;
};

} // namespace db::detail
