/*
 * Moves values between db::Value and the raw message buffers that Firebird fills and reads.
 * OutputMessage::describe records the layout of a result row, and value decodes one column from
 * the buffer after a fetch. InputMessage works the other way: describe records the types the
 * engine expects, and fill picks a slot for each value, lays the buffer out again if a slot
 * changed, and then writes. Both need describe first. Blobs go through BlobAccess, because a
 * message holds only their id.
 */
#include "private/Message.h"

#include <QTimeZone>

#include <cstring>

namespace db::fb {

namespace {

constexpr unsigned charsetOctets = 1;
constexpr unsigned charsetLatin1 = 21;
constexpr unsigned maxVarcharBytes = 32765;
constexpr unsigned blobSegment = 32768;
// Days from the start of the Julian period to Firebird's day 0 (1858-11-17).
constexpr qint64 julianDayOffset = 2400001;

// Copies the bytes instead of casting the pointer, which works at any alignment and breaks no
// aliasing rule.
template <typename T> T load(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void store(unsigned char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// The engine gives decimal places as a negative scale: 12345 with scale -2 becomes Decimal{12345,
// 2}, that is 123.45. Without decimals, wide selects qint64 over int, so the alternative in Value
// follows the column type and not the size of the number.
Value scaled(qint64 units, int scale, bool wide)
{
    if (scale < 0)
        return Decimal{units, -scale};
    if (wide)
        return units;
    return int(units);
}

QDate toDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + julianDayOffset);
}

QTime toTime(ISC_TIME t)
{
    // ISC_TIME counts ten-thousandths of a second, Qt milliseconds: 14:07:09 is 508290000 here and
    // 50829000 there. A fraction below a millisecond is cut off.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

// TIMESTAMP is wall-clock time of this machine. QDateTime in local time asks the C library
// for the offset on every construction, which re-reads the zone file when TZ is unset (a
// third of the time of a fetch); the system zone, loaded once, gives the same instants.
QDateTime toDateTime(const QDate &date, const QTime &time)
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
}

ISC_DATE fromDate(const QDate &d)
{
    return ISC_DATE(d.toJulianDay() - julianDayOffset);
}

ISC_TIME fromTime(const QTime &t)
{
    return ISC_TIME(t.msecsSinceStartOfDay()) * 10;
}

[[noreturn]] void unsupported(unsigned type)
{
    throw Error(QStringLiteral("Feld lesen"),
        QStringLiteral("Der Datentyp %1 wird nicht unterstützt.").arg(type));
}

} // namespace

QByteArray BlobAccess::read(const ISC_QUAD &id) const
{
    // openBlob wants a pointer to a non-const id, hence the copy.
    ISC_QUAD blobId = id;
    Ref<IBlob> blob(attachment->openBlob(status, transaction, &blobId, 0, nullptr));
    QByteArray data;
    char chunk[blobSegment];
    for (;;) {
        unsigned got = 0;
        const int result = blob->getSegment(status, sizeof chunk, chunk, &got);
        // Only RESULT_NO_DATA ends the loop. A segment longer than the chunk arrives in pieces,
        // and each piece is appended with the length reported in got.
        if (result == IStatus::RESULT_NO_DATA)
            break;
        data.append(chunk, got);
    }
    blob.end([&](IBlob *b) { b->close(status); });
    return data;
}

ISC_QUAD BlobAccess::write(const QByteArray &data) const
{
    ISC_QUAD id{};
    Ref<IBlob> blob(attachment->createBlob(status, transaction, &id, 0, nullptr));
    // 70000 bytes go out as segments of 32768, 32768 and 4464. Empty data writes no segment but
    // still yields the id of an empty blob, which is not NULL.
    for (qsizetype at = 0; at < data.size(); at += blobSegment) {
        const auto size = unsigned(std::min<qsizetype>(blobSegment, data.size() - at));
        blob->putSegment(status, size, data.constData() + at);
    }
    blob.end([&](IBlob *b) { b->close(status); });
    return id;
}

void OutputMessage::describe(IMessageMetadata *metadata, Status &status)
{
    clear();
    // The caller keeps its own reference and may drop it after the call; this one belongs to
    // m_metadata.
    metadata->addRef();
    m_metadata.reset(metadata);
    const unsigned count = metadata->getCount(&status);
    m_columns.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        Column &c = m_columns[i];
        c.alias = QString::fromLatin1(metadata->getAlias(&status, i));
        // The lowest bit only says whether the column is nullable. It is cleared so that the type
        // compares equal to the SQL_ constants in value.
        c.slot.type = metadata->getType(&status, i) & ~1u;
        c.slot.subType = metadata->getSubType(&status, i);
        c.slot.length = metadata->getLength(&status, i);
        c.slot.scale = metadata->getScale(&status, i);
        c.slot.charset = metadata->getCharSet(&status, i);
        c.offset = metadata->getOffset(&status, i);
        c.nullOffset = metadata->getNullOffset(&status, i);
        m_byName.insert(c.alias.toUpper(), int(i)); // insert keeps the later one...
    }
    // ...so fill again from the back: the first column of a name wins.
    for (int i = int(count) - 1; i >= 0; --i)
        m_byName.insert(m_columns[i].alias.toUpper(), i);
    // The fetch writes a whole row here, so the size must be the message length of this very
    // metadata.
    m_buffer.assign(metadata->getMessageLength(&status), 0);
}

void OutputMessage::clear()
{
    m_metadata.reset();
    m_columns.clear();
    m_byName.clear();
    m_buffer.clear();
}

int OutputMessage::indexOf(const QString &name) const
{
    // Aliases are stored in upper case, which makes the lookup ignore case; -1 means no such
    // column.
    return m_byName.value(name.toUpper(), -1);
}

Value OutputMessage::value(int index, const BlobAccess &blobs) const
{
    const Column &c = m_columns[index];
    const unsigned char *p = m_buffer.data() + c.offset;
    // The indicator is tested first, since the data bytes of a NULL column carry no meaning.
    if (load<short>(m_buffer.data() + c.nullOffset))
        return std::monostate{};
    switch (c.slot.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        const bool varying = c.slot.type == SQL_VARYING;
        // A VARCHAR starts with its length in two bytes, followed by the text. A CHAR has no
        // length and is taken at its full declared size, including trailing blanks.
        const auto size = varying ? load<ISC_USHORT>(p) : c.slot.length;
        const char *text = reinterpret_cast<const char *>(varying ? p + 2 : p);
        if (c.slot.charset == charsetOctets)
            return Bytes{QByteArray(text, size)};
        return QString::fromLatin1(text, size);
    }
    case SQL_SHORT:
        return scaled(load<ISC_SHORT>(p), c.slot.scale, false);
    case SQL_LONG:
        return scaled(load<ISC_LONG>(p), c.slot.scale, false);
    case SQL_INT64:
        return scaled(load<ISC_INT64>(p), c.slot.scale, true);
    case SQL_FLOAT:
        return double(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return load<double>(p);
    case SQL_TYPE_DATE:
        return toDate(load<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return toTime(load<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(p);
        return toDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_BLOB: {
        // Decoding a blob column reads the whole blob from the engine, so the transaction in blobs
        // must still be active. Subtype 1 is text; other subtypes stay bytes.
        const QByteArray data = blobs.read(load<ISC_QUAD>(p));
        if (c.slot.subType == 1)
            return QString::fromLatin1(data);
        return Bytes{data};
    }
    case SQL_NULL:
        return std::monostate{};
    default:
        unsupported(c.slot.type);
    }
}

void InputMessage::describe(IMessageMetadata *metadata, Status &status)
{
    clear();
    metadata->addRef();
    m_engineMetadata.reset(metadata);
    const unsigned count = metadata->getCount(&status);
    m_engine.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        SlotType &s = m_engine[i];
        s.type = metadata->getType(&status, i) & ~1u;
        s.subType = metadata->getSubType(&status, i);
        s.length = metadata->getLength(&status, i);
        s.scale = metadata->getScale(&status, i);
        s.charset = metadata->getCharSet(&status, i);
    }
    // m_engine stays as the engine described it, while m_current follows the values. Setting
    // m_dirty makes the first fill build metadata and buffer even if no slot changes.
    m_current = m_engine;
    m_dirty = true;
}

void InputMessage::clear()
{
    m_engineMetadata.reset();
    m_metadata.reset();
    m_engine.clear();
    m_current.clear();
    m_offsets.clear();
    m_nullOffsets.clear();
    m_buffer.clear();
    m_dirty = true;
}

namespace {

bool isText(unsigned type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

// The slot that carries a value exactly; the engine converts it to the parameter's type.
SlotType slotFor(const InputMessage::Param &param, const SlotType &engine, const SlotType &current)
{
    const Value &v = param.value;
    // NULL fits into any slot, so keeping the current one avoids a new layout when values and NULL
    // alternate.
    if (std::holds_alternative<std::monostate>(v))
        return current;
    if (engine.type == SQL_BLOB
        && (std::holds_alternative<QString>(v) || std::holds_alternative<Bytes>(v)))
        return engine;
    // Sent as a scaled integer: Decimal{12345, 2} travels as 12345 with scale -2, without a detour
    // through double.
    if (const auto *d = std::get_if<Decimal>(&v))
        return {SQL_INT64, 0, 8, -d->scale, 0};
    if (std::holds_alternative<QString>(v) || std::holds_alternative<Bytes>(v)) {
        const bool bytes = std::holds_alternative<Bytes>(v);
        const auto needed = unsigned(bytes ? std::get<Bytes>(v).data.size() : param.latin1.size());
        // Text keeps the parameter's own character set where it has one. Bytes are marked as
        // octets, so the engine does not transliterate them.
        const unsigned charset = bytes
            ? charsetOctets
            : (isText(engine.type) && engine.charset != charsetOctets ? engine.charset
                                                                      : charsetLatin1);
        // Keep the last text slot while the value fits, so loops do not relayout.
        if (isText(current.type) && current.charset == charset && needed <= current.length)
            return current;
        // Text that fits takes the declared length: 10 bytes for a VARCHAR(20) of one-byte
        // characters give 20. Longer text is not cut here but gets room to grow: 30 bytes give 64.
        // For a parameter that is not text the minimum is 64 as well.
        unsigned length = std::max({needed, engine.length, 1u});
        if (!isText(engine.type) || needed > engine.length)
            length = std::min(std::max(length, 64u), maxVarcharBytes);
        // The length above is capped, so a longer value must be refused before the slot is used;
        // writeValue copies the data without checking it against the slot.
        if (needed > maxVarcharBytes) {
            throw Error(QStringLiteral("Parameter setzen"),
                QStringLiteral("Der Text ist zu lang (%1 Zeichen).").arg(needed));
        }
        return {SQL_VARYING, 0, length, 0, charset};
    }
    if (std::holds_alternative<bool>(v)) {
        // Flags are CHAR(1) 'T'/'F' in this schema: a bool bound to text becomes that letter.
        if (isText(engine.type) && engine.charset != charsetOctets) {
            if (isText(current.type) && current.charset != charsetOctets && current.length >= 1)
                return current;
            return {SQL_VARYING, 0, std::max(engine.length, 1u), 0, engine.charset};
        }
        return {SQL_BOOLEAN, 0, 1, 0, 0};
    }
    if (std::holds_alternative<int>(v))
        return {SQL_LONG, 0, 4, 0, 0};
    if (std::holds_alternative<qint64>(v))
        return {SQL_INT64, 0, 8, 0, 0};
    if (std::holds_alternative<double>(v))
        return {SQL_DOUBLE, 0, 8, 0, 0};
    if (std::holds_alternative<QDate>(v))
        return {SQL_TYPE_DATE, 0, 4, 0, 0};
    if (std::holds_alternative<QTime>(v))
        return {SQL_TYPE_TIME, 0, 4, 0, 0};
    // The earlier tests have dealt with the other alternatives, so the value is a QDateTime.
    return {SQL_TIMESTAMP, 0, 8, 0, 0};
}

void writeValue(unsigned char *p, const SlotType &slot, const InputMessage::Param &param,
    const BlobAccess &blobs)
{
    const Value &v = param.value;
    // Relies on slotFor having chosen the slot for this very value: std::get throws if the
    // alternative does not match the slot type. NULL must not come here.
    switch (slot.type) {
    case SQL_BLOB:
        // The blob is created and filled now, under the transaction in blobs; the message receives
        // just its id.
        store(p,
            blobs.write(std::holds_alternative<Bytes>(v) ? std::get<Bytes>(v).data : param.latin1));
        break;
    case SQL_VARYING:
    case SQL_TEXT: {
        static const QByteArray letterT("T"), letterF("F");
        const bool *flag = std::get_if<bool>(&v);
        const QByteArray &data = flag          ? (*flag ? letterT : letterF)
            : std::holds_alternative<Bytes>(v) ? std::get<Bytes>(v).data
                                               : param.latin1;
        if (slot.type == SQL_VARYING) {
            store(p, ISC_USHORT(data.size()));
            std::memcpy(p + 2, data.constData(), size_t(data.size()));
        } else {
            std::memcpy(p, data.constData(), size_t(data.size()));
            // A CHAR slot has no length field, so the rest is filled with blanks, which also
            // overwrites what a longer earlier value left.
            std::memset(p + data.size(), ' ', slot.length - size_t(data.size()));
        }
        break;
    }
    case SQL_INT64:
        if (const auto *d = std::get_if<Decimal>(&v))
            store(p, ISC_INT64(d->units));
        else
            store(p, ISC_INT64(std::get<qint64>(v)));
        break;
    case SQL_LONG:
        store(p, ISC_LONG(std::get<int>(v)));
        break;
    case SQL_DOUBLE:
        store(p, std::get<double>(v));
        break;
    case SQL_BOOLEAN:
        *p = std::get<bool>(v) ? 1 : 0;
        break;
    case SQL_TYPE_DATE:
        store(p, fromDate(std::get<QDate>(v)));
        break;
    case SQL_TYPE_TIME:
        store(p, fromTime(std::get<QTime>(v)));
        break;
    case SQL_TIMESTAMP: {
        const QDateTime &dt = std::get<QDateTime>(v);
        // The date and time are stored as they read on the clock, without a time zone.
        ISC_TIMESTAMP ts{fromDate(dt.date()), fromTime(dt.time())};
        store(p, ts);
        break;
    }
    default:
        unsupported(slot.type);
    }
}

} // namespace

void InputMessage::relayout(Status &status)
{
    Ref<IMetadataBuilder> builder(m_engineMetadata->getBuilder(&status));
    for (unsigned i = 0; i < m_current.size(); ++i) {
        const SlotType &s = m_current[i];
        // Adding 1 sets the nullable bit that describe cleared, so that each parameter can be sent
        // as NULL.
        builder->setType(&status, i, s.type + 1);
        builder->setSubType(&status, i, s.subType);
        builder->setLength(&status, i, s.length);
        builder->setScale(&status, i, s.scale);
        builder->setCharSet(&status, i, s.charset);
    }
    m_metadata.reset(builder->getMetadata(&status));
    m_offsets.resize(m_current.size());
    m_nullOffsets.resize(m_current.size());
    for (unsigned i = 0; i < m_current.size(); ++i) {
        // Offsets depend on the types and lengths of the slots before them, so they are all read
        // again from the finished metadata.
        m_offsets[i] = m_metadata->getOffset(&status, i);
        m_nullOffsets[i] = m_metadata->getNullOffset(&status, i);
    }
    m_buffer.assign(m_metadata->getMessageLength(&status), 0);
    // Cleared last: if a call above throws, the next fill lays out again.
    m_dirty = false;
}

void InputMessage::fill(
    const std::vector<const Param *> &values, const BlobAccess &blobs, Status &status)
{
    // All slots are settled before anything is written, because relayout moves the offsets and
    // clears the buffer. This way it runs at most once per fill. values needs one entry for each
    // parameter, in order.
    for (size_t i = 0; i < m_current.size(); ++i) {
        const SlotType wanted = slotFor(*values[i], m_engine[i], m_current[i]);
        if (!(wanted == m_current[i])) {
            m_current[i] = wanted;
            m_dirty = true;
        }
    }
    if (m_dirty)
        relayout(status);
    for (size_t i = 0; i < m_current.size(); ++i) {
        const Param &param = *values[i];
        const bool isNull = std::holds_alternative<std::monostate>(param.value);
        // The indicator is written for each value, also with 0, since the buffer is reused and may
        // still hold -1 from the last fill. For NULL the old data bytes stay and are ignored.
        store(m_buffer.data() + m_nullOffsets[i], short(isNull ? -1 : 0));
        if (!isNull)
            writeValue(m_buffer.data() + m_offsets[i], m_current[i], param, blobs);
    }
}

} // namespace db::fb
