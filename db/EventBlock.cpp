/*
 * Builds the block that registers event names and works out how often each was posted since the
 * last one. It holds a version byte, then for each name a length byte, the Latin-1 text and a
 * four-byte count. update() compares those counts with a returned block and adopts them.
 */
#include "private/EventBlock.h"

#include "Error.h"

#include <cstring>

namespace db::detail {

namespace {

constexpr char epbVersion1 = 1;

quint32 readCount(const unsigned char *p)
{
    // Lowest byte first: 2, 1, 0, 0 reads as 258.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

} // namespace

EventBlock::EventBlock(const QStringList &names)
    : m_names(names)
{
    m_buffer.append(epbVersion1);
    for (const QString &name : names) {
        const QByteArray bytes = name.toLatin1();
        // The length must fit one byte, and the round trip catches characters Latin-1 cannot hold.
        if (bytes.isEmpty() || bytes.size() > 255 || QString::fromLatin1(bytes) != name) {
            throw Error(QStringLiteral("Ereignisse anmelden"),
                QStringLiteral("Ungültiger Ereignisname: %1").arg(name));
        }
        m_buffer.append(char(bytes.size()));
        m_buffer.append(bytes);
        // For the names "ab" and "c" the counts start at offsets 4 and 10.
        m_countOffsets.append(int(m_buffer.size()));
        m_buffer.append(4, '\0');
    }
}

QList<int> EventBlock::update(const unsigned char *result, unsigned length)
{
    QList<int> increases(m_names.size(), 0);
    // A block of another shape is not ours (a cancelled registration): nothing happened.
    if (!result || length != unsigned(m_buffer.size()))
        return increases;
    auto *ours = reinterpret_cast<unsigned char *>(m_buffer.data());
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        const int at = m_countOffsets.at(i);
        const quint32 before = readCount(ours + at);
        const quint32 now = readCount(result + at);
        increases[i] = now > before ? int(now - before) : 0;
        // Keeps the new count as the next baseline: 5 then 8 reports 3, and another 8 reports 0.
        std::memcpy(ours + at, result + at, 4);
    }
    return increases;
}

} // namespace db::detail
