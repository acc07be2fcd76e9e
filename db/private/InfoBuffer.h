#pragma once

// Private to db/ (and its tests): reads the result buffer of an info call (service query):
// items of a tag byte followed by their data. Texts carry a 2-byte little-endian length,
// numbers are 4 bytes little-endian; a few tags have no data at all.

#include <QByteArray>

namespace db::detail {

class InfoBuffer
{
public:
    InfoBuffer(const unsigned char *data, unsigned size)
        : m_data(data)
        , m_size(size)
    {
    }

    [[nodiscard]] bool atEnd() const { return m_pos >= m_size; }
    // The next tag; the end of the buffer reads as isc_info_end (1).
    [[nodiscard]] unsigned char tag();
    [[nodiscard]] QByteArray text(); // 2-byte length, then the bytes
    [[nodiscard]] quint32 number(); // 4 bytes
    [[nodiscard]] quint16 length(); // a 2-byte length alone (an enclosing item)

private:
    // Throws db::Error when fewer than n bytes are left: a cut-off buffer is not data.
    void need(unsigned n) const;

    const unsigned char *m_data;
    unsigned m_size;
    unsigned m_pos = 0;
};

} // namespace db::detail
