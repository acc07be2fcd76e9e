// The one status path: Firebird's status vector becomes db::Error.
#include "private/Fb.h"
#include "private/Message.h"

#include <QRegularExpression>
#include <QSet>

#include <ibase.h>

namespace db::fb {

IMaster *master()
{
    // The first call fetches the interface and later calls return the same pointer; C++ makes the
    // initialisation of a local static thread-safe.
    static IMaster *const instance = fb_get_master_interface();
    return instance;
}

IUtil *util()
{
    static IUtil *const instance = master()->getUtilInterface();
    return instance;
}

namespace {

// The first string argument after each occurrence of the error code, in order. For a user
// exception (isc_except) the strings after isc_random are its name, the message it was
// raised with and where it was raised.
QStringList stringsAfter(const intptr_t *vector, intptr_t code)
{
    QStringList strings;
    bool inCode = false;
    // The vector is a run of entries, a kind followed by its value, up to isc_arg_end. An
    // isc_arg_cstring entry takes three elements (kind, length, pointer) and is passed over; the
    // others take two. A wrong step would read a value as a kind.
    for (const intptr_t *p = vector; *p != isc_arg_end;) {
        const intptr_t kind = p[0];
        if (kind == isc_arg_gds) {
            // Each new code sets the flag afresh, so a string counts only for the code it follows.
            // For the entries isc_except, 5, isc_random, "E_STOCK", isc_random, "Sold out" and the
            // code isc_random the result is "E_STOCK", "Sold out".
            inCode = (p[1] == code);
            p += 2;
        } else if (kind == isc_arg_cstring) {
            p += 3;
        } else {
            if (inCode && kind == isc_arg_string) {
                strings << QString::fromLatin1(reinterpret_cast<const char *>(p[1]));
                // Further strings of the same code are its later arguments and are skipped.
                inCode = false;
            }
            p += 2;
        }
    }
    return strings;
}

// The first string argument that follows the error code, if the vector carries that code.
QString argumentOf(const intptr_t *vector, intptr_t code)
{
    // value(0) gives an empty string when the list is empty, so a missing code and a code without
    // a string look alike to the caller.
    return stringsAfter(vector, code).value(0);
}

bool hasCode(const intptr_t *vector, intptr_t code)
{
    for (const intptr_t *p = vector; *p != isc_arg_end; p += (*p == isc_arg_cstring ? 3 : 2)) {
        if (p[0] == isc_arg_gds && p[1] == code)
            return true;
    }
    return false;
}

// The codes whose first argument is the violated constraint or index.
constexpr intptr_t constraintCodes[]
    = {isc_unique_key_violation, isc_foreign_key, isc_check_constraint, isc_no_dup};

QString constraintOf(const intptr_t *vector, const QString &text)
{
    // The order of constraintCodes decides, not that of the vector. A code that is present ends
    // the search even if it carries no string; the text is searched only when none of the codes
    // occurs.
    for (const intptr_t code : constraintCodes) {
        if (hasCode(vector, code))
            return argumentOf(vector, code).trimmed();
    }
    // Codes we do not know: the first quoted name after "constraint" or "index".
    static const QRegularExpression quoted(
        QStringLiteral(R"re((?:constraint|index)\s+"([^"]+)")re"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = quoted.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// "validation error for column "T"."N"": the engine names the column, not the NOT NULL
// constraint; the catalogue knows which constraint that is.
QString notNullConstraint(IAttachment *attachment, const QString &column)
{
    // The argument arrives with its quotes: "T"."N" is split into T and N. Other forms give no
    // match and so no name.
    static const QRegularExpression parts(QStringLiteral(R"re(^"(.+)"\."(.+)"$)re"));
    const auto match = parts.match(column);
    if (!attachment || !match.hasMatch())
        return {};
    try {
        Status status;
        // A read-only transaction of its own leaves the caller's transaction alone. With
        // rec_version it reads the last committed version of a row that another transaction is
        // changing.
        const unsigned char tpb[]
            = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
        Ref<ITransaction> tra(attachment->startTransaction(&status, sizeof tpb, tpb));
        // For a NOT NULL constraint RDB$TRIGGER_NAME holds the column name. The two parameters are
        // therefore table and column, in the order in which they are passed to fill.
        const char *sql = "SELECT RC.RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS RC "
                          "JOIN RDB$CHECK_CONSTRAINTS CC "
                          "ON CC.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                          "WHERE RC.RDB$CONSTRAINT_TYPE = 'NOT NULL' "
                          "AND RC.RDB$RELATION_NAME = ? AND CC.RDB$TRIGGER_NAME = ?";
        Ref<IStatement> statement(attachment->prepare(
            &status, tra.get(), 0, sql, SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA));
        InputMessage in;
        OutputMessage out;
        // The temporary Ref lives only to the end of the statement; describe takes a reference of
        // its own, so the metadata outlives it.
        in.describe(Ref<IMessageMetadata>(statement->getInputMetadata(&status)).get(), status);
        out.describe(Ref<IMessageMetadata>(statement->getOutputMetadata(&status)).get(), status);
        InputMessage::Param relation{match.captured(1), match.captured(1).toLatin1(), true};
        InputMessage::Param field{match.captured(2), match.captured(2).toLatin1(), true};
        const BlobAccess blobs{attachment, tra.get(), status.get()};
        in.fill({&relation, &field}, blobs, status);
        Ref<IResultSet> cursor(statement->openCursor(
            &status, tra.get(), in.metadata(), in.buffer(), out.metadata(), 0));
        QString name;
        if (cursor->fetchNext(&status, out.buffer()) == IStatus::RESULT_OK) {
            const Value value = out.value(0, blobs);
            if (const auto *text = std::get_if<QString>(&value))
                name = text->trimmed();
        }
        // Ended from the inside out, because the cursor belongs to the statement and both were
        // opened under this transaction.
        cursor.end([&](IResultSet *c) { c->close(&status); });
        statement.end([&](IStatement *s) { s->free(&status); });
        tra.end([&](ITransaction *t) { t->commit(&status); });
        return name;
    } catch (const std::exception &) {
        return {}; // the violation itself is the error to report
    } catch (const FbException &) {
        return {};
    }
}

} // namespace

Error::Status readStatus(const IStatus *status)
{
    Error::Status result;
    const intptr_t *vector = status->getErrors();
    if (vector[0] == isc_arg_gds)
        result.gdsCode = static_cast<long>(vector[1]);
    result.sqlCode = static_cast<int>(isc_sqlcode(vector));
    // The five characters of an SQLSTATE and the terminating zero.
    char state[6] = {};
    fb_sqlstate(state, vector);
    result.sqlState = QString::fromLatin1(state);

    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, const_cast<IStatus *>(status));
    result.engineText = QString::fromLatin1(buffer).trimmed();
    // For a raised exception constraintName carries the exception's name. value() gives an empty
    // string where the vector holds fewer strings than expected.
    if (hasCode(vector, isc_except)) {
        const QStringList strings = stringsAfter(vector, isc_random);
        result.constraintName = strings.value(0).trimmed();
        result.exceptionText = strings.value(1);
    } else {
        result.constraintName = constraintOf(vector, result.engineText);
    }
    return result;
}

Error toError(
    const FbException &e, const QString &operation, const QString &sql, IAttachment *attachment)
{
    Error::Status status = readStatus(e.getStatus());
    const intptr_t *vector = e.getStatus()->getErrors();
    // The catalogue is queried only for a NOT NULL violation whose name is still unknown. Without
    // an attachment the name stays empty.
    if (status.constraintName.isEmpty() && hasCode(vector, isc_not_valid))
        status.constraintName = notNullConstraint(attachment, argumentOf(vector, isc_not_valid));
    // A copy taken beforehand: the order in which arguments are evaluated is not fixed, so reading
    // engineText in the same call that moves status could find it empty.
    const QString message = status.engineText;
    return Error(operation, message, std::move(status), sql);
}

// Converts to one byte per character or throws. The text is scanned to its end even after a
// refusal, so that the message names each offending character once: "5 € für Łódź €" is refused
// with "€ Ł ź", while ü and ó fit into Latin-1.
QByteArray toLatin1(const QString &text, const QString &operation)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    QString refused;
    QSet<char32_t> seen;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c <= 0xFF) {
            out[i] = static_cast<char>(c);
            continue;
        }
        // One entry per character, surrogate pairs as one.
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            // The pair becomes one code point and the second half is stepped over; otherwise it
            // would be reported as a character of its own.
            code = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
            ++i;
        }
        if (!seen.contains(code)) {
            seen.insert(code);
            if (!refused.isEmpty())
                refused += QStringLiteral(" ");
            refused += QString::fromUcs4(&code, 1);
        }
    }
    if (!refused.isEmpty()) {
        throw Error(operation,
            QStringLiteral("Der Text enthält Zeichen, die die Datenbank nicht speichern "
                           "kann: ")
                + refused);
    }
    return bytes;
}

} // namespace db::fb
