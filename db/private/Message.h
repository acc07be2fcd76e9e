#pragma once

// Private to db/*.cpp: the message buffers of a statement, laid out from the engine's
// metadata (getOffset/getNullOffset), and the conversion between Value and the wire.

#include "Fb.h"

#include <db/Value.h>

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace db::fb {

// The type of one message slot.
struct SlotType
{
    unsigned type = 0; // SQL_* without the nullable bit
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    friend bool operator==(const SlotType &, const SlotType &) = default;
};

// Reads and writes blobs of one transaction.
struct BlobAccess
{
    IAttachment *attachment = nullptr;
    ITransaction *transaction = nullptr;
    ThrowStatusWrapper *status = nullptr;

    [[nodiscard]] QByteArray read(const ISC_QUAD &id) const;
    [[nodiscard]] ISC_QUAD write(const QByteArray &data) const;
};

// The output row of a statement: the engine's own layout.
class OutputMessage
{
public:
    void describe(IMessageMetadata *metadata, Status &status);
    void clear();

    [[nodiscard]] IMessageMetadata *metadata() const { return m_metadata.get(); }
    [[nodiscard]] unsigned char *buffer() { return m_buffer.data(); }
    [[nodiscard]] int count() const { return int(m_columns.size()); }
    [[nodiscard]] const QString &alias(int index) const { return m_columns[index].alias; }
    [[nodiscard]] int indexOf(const QString &name) const; // case-insensitive, -1 when missing

    // The value of a column of the row in the buffer.
    [[nodiscard]] Value value(int index, const BlobAccess &blobs) const;

private:
    struct Column
    {
        QString alias;
        SlotType slot;
        unsigned offset = 0;
        unsigned nullOffset = 0;
    };
    Ref<IMessageMetadata> m_metadata;
    std::vector<Column> m_columns;
    QHash<QString, int> m_byName; // upper-case alias -> first column
    std::vector<unsigned char> m_buffer;
};

// The input parameters of a statement. Each slot takes the type of the value bound to it
// (the engine converts to the parameter's own type, with its range and length checks), so a
// string may go to a numeric parameter and NUMERIC keeps its exact digits. The layout is rebuilt
// only when a value needs another slot type than the last execute.
class InputMessage
{
public:
    struct Param
    {
        Value value;
        QByteArray latin1; // text values, converted once when bound
        bool isSet = false;
    };

    void describe(IMessageMetadata *metadata, Status &status);
    void clear();
    [[nodiscard]] int count() const { return int(m_engine.size()); }

    // Lays out and fills the buffer for the values at each position.
    void fill(const std::vector<const Param *> &values, const BlobAccess &blobs, Status &status);
    [[nodiscard]] IMessageMetadata *metadata() const { return m_metadata.get(); }
    [[nodiscard]] unsigned char *buffer() { return m_buffer.data(); }

private:
    void relayout(Status &status);

    Ref<IMessageMetadata> m_engineMetadata;
    Ref<IMessageMetadata> m_metadata;
    std::vector<SlotType> m_engine;
    std::vector<SlotType> m_current;
    std::vector<unsigned> m_offsets;
    std::vector<unsigned> m_nullOffsets;
    std::vector<unsigned char> m_buffer;
    bool m_dirty = true;
};

} // namespace db::fb
