#include "Query.h"

#include "Transaction.h"
#include "private/DatabasePrivate.h"
#include "private/Message.h"
#include "private/NamedParams.h"
#include "private/TransactionPrivate.h"

#include <ibase.h>

namespace db {

namespace {

// A select that only reads tables (and views of them). Anything else may write: a selectable
// procedure or a block writes while its rows are fetched, and what it wrote is lost with the
// connection as much as an update's work.
bool plainSelect(fb::IStatement *statement, fb::Status &status, const QString &sql)
{
    if (statement->getType(&status) != isc_info_sql_stmt_select)
        return false;
    if (sql.trimmed().startsWith(QLatin1String("EXECUTE"), Qt::CaseInsensitive))
        return false;
    try {
        const char *plan = statement->getPlan(&status, true);
        return plan && !QByteArray(plan).contains("Procedure \"");
    } catch (const fb::FbException &) {
        return false;
    }
}

} // namespace

struct Query::Private final : TransactionClient
{
    explicit Private(Transaction &tr)
        : transaction(tr)
    {
    }

    Transaction &transaction;
    QString sql;
    detail::ParsedSql parsed;
    std::vector<fb::InputMessage::Param> params; // one per name

    fb::Status status;
    fb::Ref<fb::IStatement> statement;
    QByteArray wireSql;
    bool hasCursor = false;
    bool writes = true; // counts as work of the transaction (see plainSelect)
    fb::InputMessage input;
    fb::OutputMessage output;
    std::vector<const fb::InputMessage::Param *> bound; // per position

    fb::Ref<fb::IResultSet> cursor;
    bool singletonPending = false; // EXECUTE PROCEDURE / RETURNING: one row in the buffer
    // The connection broke under an open cursor: the next fetch says so once.
    bool cursorCut = false;
    // The cursor's first fetch may still run the read again (see next()).
    bool mayRunAgainNow = false;
    bool onRow = false;
    // Asked of the engine only when wanted: it is one more call per execute.
    std::optional<int> rowsAffected = 0;
    // The current row, converted on first access (blobs are read once).
    mutable std::vector<Value> rowValues;
    mutable std::vector<char> converted;

    Transaction::Private &tx() const { return *transaction.impl(); }
    fb::IAttachment *attachment() const { return tx().attachment(); }

    template <typename Call> decltype(auto) run(const char *operation, Call &&call)
    {
        Database::Private &db = *transaction.database().impl();
        return db.supervised(
            [&]() -> decltype(auto) { return fb::guard(operation, call, sql, db.attachment.get()); });
    }

    void prepare();
    void executeOnce();
    [[nodiscard]] bool mayRunAgain() const;
    void closeCursor() noexcept;
    void freeStatement() noexcept;
    void newRow();
    [[nodiscard]] fb::BlobAccess blobs()
    {
        return {attachment(), tx().transaction.get(), status.get()};
    }
    int param(const QString &name) const;

    void transactionEnding() noexcept override { closeCursor(); }
    void connectionLost() noexcept override { cursorCut = cursorCut || bool(cursor); }
    // Statements belong to the attachment: a re-attached database prepares them anew.
    void attachmentEnding() noexcept override { freeStatement(); }
};

void Query::Private::prepare()
{
    // A lost connection is regained first; that frees this statement, prepared on the old one.
    if (transaction.database().impl()->lost)
        (void)attachment();
    if (statement)
        return;
    if (parsed.sql.trimmed().isEmpty()) {
        throw Error(QStringLiteral("Abfrage vorbereiten"),
            QStringLiteral("Die Abfrage hat keinen SQL-Text."));
    }
    wireSql = fb::toLatin1(parsed.sql, QStringLiteral("Abfrage vorbereiten"));
    // The transaction first: starting it may attach again, which the attachment must follow.
    fb::ITransaction *tra = tx().handle();
    fb::IAttachment *att = attachment();
    const bool readOnly = tx().options.readOnly;
    // The type and the plan come with the prepare's answer: no extra round trip.
    const unsigned flags = fb::IStatement::PREPARE_PREFETCH_METADATA
        | (readOnly ? 0
                    : fb::IStatement::PREPARE_PREFETCH_TYPE
                    | fb::IStatement::PREPARE_PREFETCH_DETAILED_PLAN);
    run("Abfrage vorbereiten", [&] {
        statement.reset(att->prepare(&status, tra, unsigned(wireSql.size()), wireSql.constData(),
            SQL_DIALECT_V6, flags));
        hasCursor = statement->getFlags(&status) & fb::IStatement::FLAG_HAS_CURSOR;
        writes = !readOnly && !plainSelect(statement.get(), status, parsed.sql);
        fb::Ref<fb::IMessageMetadata> in(statement->getInputMetadata(&status));
        input.describe(in.get(), status);
        fb::Ref<fb::IMessageMetadata> out(statement->getOutputMetadata(&status));
        output.describe(out.get(), status);
    });
    if (input.count() != int(parsed.positions.size())) {
        const int count = input.count();
        freeStatement();
        throw Error(QStringLiteral("Abfrage vorbereiten"),
            QStringLiteral("Die Abfrage erwartet %1 Parameter, benannt sind %2.")
                .arg(count)
                .arg(parsed.positions.size()),
            {}, sql);
    }
    rowValues.assign(size_t(output.count()), Value());
    converted.assign(size_t(output.count()), 0);
}

void Query::Private::closeCursor() noexcept
{
    singletonPending = false;
    onRow = false;
    if (!cursor)
        return;
    try {
        cursor.end([&](fb::IResultSet *r) { r->close(&status); });
    } catch (const fb::FbException &) {
        // The transaction ended under the cursor; only our reference is left.
        cursor.reset();
    }
}

void Query::Private::freeStatement() noexcept
{
    closeCursor();
    try {
        statement.end([&](fb::IStatement *s) { s->free(&status); });
    } catch (const fb::FbException &) {
        statement.reset(); // the attachment is gone; the engine freed it with the attachment
    }
    input.clear();
    output.clear();
}

void Query::Private::newRow()
{
    onRow = true;
    std::fill(converted.begin(), converted.end(), 0);
}

int Query::Private::param(const QString &name) const
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < parsed.names.size() && index < 0; ++i) {
        if (name.compare(parsed.names.at(i), Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (index < 0) {
        throw Error(QStringLiteral("Parameter setzen"),
            QStringLiteral("Die Abfrage hat keinen Parameter :%1.").arg(name), {}, sql);
    }
    return int(index);
}

Query::Query(Transaction &transaction, const QString &sql)
    : d(std::make_unique<Private>(transaction))
{
    d->tx().addClient(d.get());
    setSql(sql);
}

Query::~Query()
{
    d->freeStatement();
    d->tx().removeClient(d.get());
}

void Query::setSql(const QString &sql)
{
    d->freeStatement();
    d->sql = sql;
    d->parsed = detail::parseNamedParams(sql);
    d->params.assign(size_t(d->parsed.names.size()), {});
    d->rowsAffected = 0;
}

const QString &Query::sql() const
{
    return d->sql;
}

Transaction &Query::transaction() const
{
    return d->transaction;
}

void Query::prepare()
{
    d->prepare();
}

QStringList Query::paramNames() const
{
    return d->parsed.names;
}

void Query::setParam(const QString &name, const Value &value)
{
    fb::InputMessage::Param &p = d->params[size_t(d->param(name))];
    if (const auto *text = std::get_if<QString>(&value)) {
        p.latin1 = fb::toLatin1(*text, QStringLiteral("Parameter :%1 setzen").arg(name));
    } else {
        p.latin1.clear();
    }
    p.value = value;
    p.isSet = true;
}

void Query::setNull(const QString &name)
{
    fb::InputMessage::Param &p = d->params[size_t(d->param(name))];
    p.value = std::monostate{};
    p.latin1.clear();
    p.isSet = true;
}

void Query::clearParams()
{
    for (fb::InputMessage::Param &p : d->params)
        p = {};
}

void Query::execute()
{
    d->closeCursor();
    d->cursorCut = false; // run again by its owner: nothing left to say of the old cursor
    for (qsizetype i = 0; i < d->parsed.names.size(); ++i) {
        if (!d->params[size_t(i)].isSet) {
            throw Error(QStringLiteral("Abfrage ausführen"),
                QStringLiteral("Der Parameter :%1 ist nicht gesetzt.").arg(d->parsed.names.at(i)),
                {}, d->sql);
        }
    }
    const bool mayRunAgain = d->mayRunAgain();
    d->mayRunAgainNow = false;
    try {
        d->executeOnce();
    } catch (const Error &e) {
        // A read that met a connection broken while the seat was idle runs again on a new one
        // (prepared anew): nothing of its transaction went with the old one.
        if (e.connectionFault() != Error::ConnectionFault::Lost || !mayRunAgain)
            throw;
        d->prepare();
        if (d->writes)
            throw;
        d->executeOnce();
        return;
    }
    d->mayRunAgainNow = mayRunAgain && d->hasCursor;
}

bool Query::Private::mayRunAgain() const
{
    const Transaction::Private &t = tx();
    const Isolation isolation = t.options.isolation;
    const bool readCommitted = isolation == Isolation::ReadCommitted
        || isolation == Isolation::ReadCommittedNoVersion;
    // A snapshot that read already would see another state in a new transaction.
    return !t.wrote && !t.lostWork && (readCommitted || !t.transaction)
        && (!statement || !writes);
}

void Query::Private::executeOnce()
{
    Query::Private *const d = this;
    // Started first: a start that attaches again lets go of the statement prepared before.
    (void)d->tx().handle();
    d->prepare();
    fb::ITransaction *tra = d->tx().handle();
    d->bound.resize(d->parsed.positions.size());
    for (size_t i = 0; i < d->parsed.positions.size(); ++i)
        d->bound[i] = &d->params[size_t(d->parsed.positions[i])];
    d->rowsAffected = 0;
    d->run("Abfrage ausführen", [&] {
        d->input.fill(d->bound, d->blobs(), d->status);
        if (d->hasCursor) {
            d->cursor.reset(d->statement->openCursor(
                &d->status, tra, d->input.metadata(), d->input.buffer(), d->output.metadata(), 0));
        } else {
            const bool outputs = d->output.count() > 0;
            d->statement->execute(&d->status, tra, d->input.metadata(), d->input.buffer(),
                outputs ? d->output.metadata() : nullptr, outputs ? d->output.buffer() : nullptr);
            d->singletonPending = outputs;
            d->rowsAffected.reset();
        }
        // What the statement did (a failed one is undone) is lost with a broken connection.
        if (d->writes)
            d->tx().wrote = true;
    });
}

bool Query::next()
{
    if (d->singletonPending) {
        d->singletonPending = false;
        d->newRow();
        return true;
    }
    d->onRow = false;
    if (d->cursorCut) {
        d->cursorCut = false;
        Error::Status status;
        status.connectionFault = Error::ConnectionFault::Lost;
        throw Error(QStringLiteral("Datensatz lesen"),
            QStringLiteral("Die Verbindung zum Datenbank-Server war unterbrochen; die Abfrage "
                           "wurde nicht zu Ende gelesen."),
            std::move(status), d->sql);
    }
    if (!d->cursor)
        return false;
    const auto fetch = [&] {
        return d->run("Datensatz lesen",
            [&] { return d->cursor->fetchNext(&d->status, d->output.buffer()); });
    };
    int result = 0;
    try {
        result = fetch();
    } catch (const Error &e) {
        // The client may send the open with the first fetch: a read that may run again (see
        // execute) does so when its first row met the broken connection.
        if (e.connectionFault() != Error::ConnectionFault::Lost || !d->mayRunAgainNow)
            throw;
        d->mayRunAgainNow = false;
        d->closeCursor();
        d->prepare();
        if (d->writes)
            throw;
        d->executeOnce();
        if (!d->cursor)
            return false;
        result = fetch();
    }
    d->mayRunAgainNow = false;
    if (result != fb::IStatus::RESULT_OK) {
        d->closeCursor();
        return false;
    }
    d->newRow();
    return true;
}

void Query::close()
{
    d->closeCursor();
    d->cursorCut = false;
}

bool Query::isOpen() const
{
    return bool(d->cursor) || d->singletonPending;
}

int Query::rowsAffected() const
{
    if (!d->rowsAffected) {
        d->rowsAffected = d->run(
            "Abfrage ausführen", [&] { return int(d->statement->getAffectedRecords(&d->status)); });
    }
    return *d->rowsAffected;
}

int Query::columnCount() const
{
    d->prepare();
    return d->output.count();
}

QString Query::columnName(int index) const
{
    d->prepare();
    return d->output.alias(index);
}

int Query::columnIndex(const QString &name) const
{
    d->prepare();
    return d->output.indexOf(name);
}

Value Query::value(int index) const
{
    if (!d->onRow) {
        throw Error(QStringLiteral("Feld lesen"),
            QStringLiteral("Die Abfrage steht auf keinem Datensatz."), {}, d->sql);
    }
    if (index < 0 || index >= d->output.count()) {
        throw Error(QStringLiteral("Feld lesen"),
            QStringLiteral("Die Abfrage hat keine Spalte %1.").arg(index), {}, d->sql);
    }
    if (!d->converted[size_t(index)]) {
        d->rowValues[size_t(index)]
            = d->run("Feld lesen", [&] { return d->output.value(index, d->blobs()); });
        d->converted[size_t(index)] = 1;
    }
    return d->rowValues[size_t(index)];
}

Field Query::field(int index) const
{
    Value v = value(index);
    return Field(d->output.alias(index), std::move(v));
}

Field Query::field(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0) {
        throw Error(QStringLiteral("Feld lesen"),
            QStringLiteral("Die Abfrage hat kein Feld %1.").arg(name), {}, d->sql);
    }
    return field(index);
}

Value Query::scalar()
{
    execute();
    Value result;
    if (next())
        result = value(0);
    close();
    return result;
}

} // namespace db
