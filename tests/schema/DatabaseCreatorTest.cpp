#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <schema/ArchiveWriter.h>
#include <schema/DatabaseCreator.h>
#include <schema/SchemaError.h>
#include <schema/SchemaUpdater.h>
#include <schema/UpdateArchive.h>

#include <support/TestDatabase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString scalarText(db::Database &database, const QString &sql)
{
    db::Transaction transaction(database);
    db::Query query(transaction, sql);
    query.execute();
    return query.next() ? query.field(0).asString().trimmed() : QString();
}

mode_t fileMode(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

} // namespace

TEST(DatabaseCreator, NewDatabaseIsAtTheProgramVersionWithItsTables)
{
    TestDatabase database;
    EXPECT_EQ(SchemaUpdater::readVersion(database.admin()), (SchemaVersion{2, 1}));
    const QString columns = QStringLiteral(
        "SELECT LIST(TRIM(RF.RDB$FIELD_NAME) || ' ' || F.RDB$FIELD_TYPE || ' '"
        " || COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_SUB_TYPE), ',')"
        " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " WHERE RF.RDB$RELATION_NAME = '%1'");
    // Type 37 is VARCHAR (with its length), 261 a blob (with its sub type; 1 is text).
    EXPECT_EQ(
        scalarText(database.admin(), columns.arg(u"T_EINSTELLUNGEN")), u"NAME 37 50,WERT 37 1000");
    EXPECT_EQ(scalarText(database.admin(), columns.arg(u"T_DB_FEHLER")),
        u"CONSTR 37 30,BESCHREIBUNG 261 1");
    EXPECT_EQ(scalarText(database.admin(),
                  QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) || ' ' || "
                                 "MON$PAGE_SIZE || ' ' || MON$SQL_DIALECT FROM "
                                 "RDB$DATABASE, MON$DATABASE")),
        u"ISO8859_1 8192 3");
}

TEST(DatabaseCreator, ProgramUserMayUseTheSchemaAndNothingElse)
{
    TestDatabase database;
    {
        db::Transaction transaction(database.admin());
        db::Query create(transaction, QStringLiteral("CREATE TABLE T_NICHT_FREI (ID INTEGER)"));
        create.execute();
        transaction.commit();
    }
    db::Transaction transaction(database.programUser());
    const char *statements[] = {
        "INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('I_TEST', 'Größe fehlt')",
        "UPDATE T_DB_FEHLER SET BESCHREIBUNG = 'Bärbel' WHERE CONSTR = 'I_TEST'",
        "INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Test', 'x')",
        "DELETE FROM T_EINSTELLUNGEN WHERE NAME = 'Test'",
    };
    for (const char *sql : statements) {
        SCOPED_TRACE(sql);
        db::Query query(transaction, QString::fromUtf8(sql));
        EXPECT_NO_THROW(query.execute());
    }
    EXPECT_EQ(scalarText(database.programUser(),
                  QStringLiteral("SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'Version'")),
        u"2");
    // Privileges apply in embedded mode too: an object the schema did not grant is closed.
    db::Query denied(transaction, QStringLiteral("SELECT ID FROM T_NICHT_FREI"));
    EXPECT_THROW(denied.execute(), db::Error);
}

TEST(DatabaseCreator, FailedCreationLeavesNoDatabase)
{
    QTemporaryDir folder;
    DatabaseCreator::Options options;
    options.path = folder.filePath(QStringLiteral("Bovaro.fdb"));

    options.archivePath = folder.filePath(QStringLiteral("fehlt.db"));
    EXPECT_THROW(DatabaseCreator::create(options), SchemaError);

    // A step script that fails half way.
    const UpdateArchive shipped(TestDatabase::archivePath());
    ArchiveWriter::Entries entries{
        {UpdateSteps::baseEntryName(), shipped.script(UpdateSteps::baseEntryName())->toUtf8()}};
    for (const UpdateStep &step : UpdateSteps::chain())
        entries.append({step.entryName(), QByteArray("INSERT INTO T_FEHLT VALUES (1);")});
    options.archivePath = folder.filePath(QStringLiteral("kaputt.db"));
    ArchiveWriter::write(options.archivePath, entries);
    EXPECT_THROW(DatabaseCreator::create(options), db::Error);
    EXPECT_EQ(
        QDir(folder.path()).entryList({QStringLiteral("*.fdb*")}, QDir::Files), QStringList());

    // An existing file is never overwritten.
    QFile existing(options.path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    options.archivePath = TestDatabase::archivePath();
    try {
        DatabaseCreator::create(options);
        ADD_FAILURE() << "no error";
    } catch (const SchemaError &e) {
        EXPECT_EQ(e.kind(), SchemaError::Kind::DatabaseExists);
    }
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "keep me");
}

// The new herd's file is its owner's alone, even where the process's umask would let the engine
// give its group and others everything.
TEST(DatabaseCreator, ANewDatabaseIsPrivateEvenUnderAnOpenUmask)
{
    QTemporaryDir folder;
    DatabaseCreator::Options options;
    options.path = folder.filePath(QStringLiteral("Bovaro.fdb"));
    options.archivePath = TestDatabase::archivePath();
    options.programUser = TestDatabase::programUserName();
    const mode_t vorher = ::umask(0);
    try {
        DatabaseCreator::create(options);
    } catch (...) {
        ::umask(vorher);
        throw;
    }
    ::umask(vorher);
    EXPECT_EQ(fileMode(options.path), 0600u);
}

// The program makes its database on first start; isql, a client we did not write, reads the
// same rows from it, umlauts included.
TEST(DatabaseCreator, ProgramCreatesDatabaseThatIsqlReads)
{
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HV_BOVARO_HOME"), home.path());
    // The start needs a screen of at least 1024 x 600; offscreen has 800 x 600 unless told.
    QFile screen(QDir(home.path()).filePath(QStringLiteral("screen.json")));
    ASSERT_TRUE(screen.open(QIODevice::WriteOnly));
    screen.write(R"({"screens": [{"name": "A", "x": 0, "y": 0, "width": 1280, "height": 800,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screen.close();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
        QStringLiteral("offscreen:configfile=") + screen.fileName());
    program.setProcessEnvironment(environment);
    // -dbupdate: check (here: create) the database and end without a main window.
    program.start(
        QStringLiteral(BOVARO_BINARY_DIR "/app/HV_Bovaro"), {QStringLiteral("-dbupdate")});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QString path = QDir(home.path()).filePath(QStringLiteral("Bovaro.fdb"));
    ASSERT_TRUE(QFile::exists(path));

    const QString text = QString::fromUtf8("Kuh Bärbel Größe");
    {
        db::Database database;
        database.attach(path, {TestDatabase::programUserName(), {}, {}});
        db::Transaction transaction(database);
        db::Query insert(transaction,
            QStringLiteral("INSERT INTO T_DB_FEHLER (CONSTR, "
                           "BESCHREIBUNG) VALUES ('I_KUH', :TEXT)"));
        insert.setParam(QStringLiteral("TEXT"), db::Value(text));
        insert.execute();
        // A new farm can enter animals at once: the breeds ship with the database, the common
        // dairy breeds offered, every short code unique.
        db::Query breeds(transaction,
            QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT RASSE_KURZ), "
                           "SUM(IIF(VERWENDET = 'T', 1, 0)), "
                           "SUM(IIF(BEZEICHNUNG = 'Vorderwälder', 1, 0)), "
                           "MIN(SOLL_KALBEN - TROCKENSTELLEN) FROM T_RASSEN"));
        breeds.execute();
        ASSERT_TRUE(breeds.next());
        EXPECT_GE(breeds.field(0).asInt(-1), 10);
        EXPECT_EQ(breeds.field(1).asInt(-1), breeds.field(0).asInt(-1));
        EXPECT_EQ(breeds.field(2).asInt(-1), 4);
        EXPECT_EQ(breeds.field(3).asInt(-1), 1);
        EXPECT_GT(breeds.field(4).asInt(-1), 0);
        // The lists a new farm starts with are designs of the designer; each one runs.
        db::Query listen(transaction,
            QStringLiteral("SELECT BEZEICHNUNG, SQL FROM T_LISTEN WHERE ID > 0 ORDER BY ID"));
        listen.execute();
        QStringList namen;
        QStringList sqls;
        while (listen.next()) {
            namen << listen.field(0).asString();
            sqls << listen.field(1).asString();
        }
        EXPECT_EQ(namen,
            QStringList({QString::fromUtf8("Alle Tiere im Bestand"),
                QString::fromUtf8("Kühe trockenstellen"), QString::fromUtf8("Erwartete Kalbungen"),
                QString::fromUtf8("Rinder zum Besamen"),
                QString::fromUtf8("Trächtigkeitsuntersuchung fällig"),
                QString::fromUtf8("Kalbungen"), QString::fromUtf8("Termine")}));
        // The appointment list is chosen as the one the main window and the start show.
        EXPECT_EQ(scalarText(database,
                      QStringLiteral("SELECT L.BEZEICHNUNG FROM T_EINSTELLUNGEN E JOIN T_LISTEN L "
                                     "ON L.ID = CAST(E.WERT AS INTEGER) "
                                     "WHERE E.NAME = 'Termin-Liste'")),
            u"Termine");
        for (QString sql : std::as_const(sqls)) {
            SCOPED_TRACE(sql.toStdString());
            sql.replace(QRegularExpression(QStringLiteral("#[^#]*#")), QStringLiteral("1=1"));
            db::Query lauf(transaction, sql);
            EXPECT_NO_THROW(lauf.execute());
        }
        EXPECT_EQ(scalarText(database, QStringLiteral("SELECT COUNT(*) FROM T_MASKEN")), u"8");
        transaction.commit();
    }
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
        {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("ISO8859_1"),
            QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
    ASSERT_TRUE(isql.waitForStarted());
    isql.write("SET LIST ON;\n"
               "SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'Version';\n"
               "SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'Unterversion';\n"
               "SELECT CAST(BESCHREIBUNG AS VARCHAR(100)) AS TEXT FROM T_DB_FEHLER "
               "WHERE CONSTR = 'I_KUH';\n");
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000));
    // isql writes in the connection's character set.
    const QString output = QString::fromLatin1(isql.readAllStandardOutput());
    EXPECT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    QStringList values;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QString field = line.section(u' ', 0, 0);
        if (field == u"WERT" || field == u"TEXT")
            values.append(line.section(u' ', 1).trimmed());
    }
    EXPECT_EQ(values, (QStringList{QStringLiteral("2"), QStringLiteral("1"), text}));
}

// Every named UNIQUE, FOREIGN KEY and CHECK constraint and every unique index of its own
// reaches the user as a German sentence: each has its row in T_DB_FEHLER. A table added later
// without its texts fails here.
TEST(DatabaseCreator, EveryNamedConstraintHasAGermanText)
{
    TestDatabase database;
    db::Transaction transaction(database.admin());
    db::Query query(transaction,
        QStringLiteral("SELECT TRIM(RC.RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                       "WHERE RC.RDB$CONSTRAINT_TYPE IN ('UNIQUE', 'FOREIGN KEY', 'CHECK') "
                       "AND RC.RDB$CONSTRAINT_NAME NOT STARTING WITH 'INTEG_' "
                       "AND RC.RDB$RELATION_NAME NOT STARTING WITH 'RDB$' "
                       "AND NOT EXISTS (SELECT 1 FROM T_DB_FEHLER F "
                       "                WHERE F.CONSTR = TRIM(RC.RDB$CONSTRAINT_NAME)) "
                       "UNION "
                       "SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I "
                       "WHERE I.RDB$UNIQUE_FLAG = 1 AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' "
                       "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS RC "
                       "                WHERE RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
                       "AND NOT EXISTS (SELECT 1 FROM T_DB_FEHLER F "
                       "                WHERE F.CONSTR = TRIM(I.RDB$INDEX_NAME))"));
    query.execute();
    QStringList ohneText;
    while (query.next())
        ohneText << query.field(0).asString();
    EXPECT_TRUE(ohneText.isEmpty()) << ohneText.join(u", ").toStdString();

    // The texts are sentences, not placeholders.
    db::Query leer(transaction,
        QStringLiteral("SELECT LIST(TRIM(CONSTR), ', ') FROM T_DB_FEHLER "
                       "WHERE BESCHREIBUNG IS NULL OR CHAR_LENGTH(TRIM(BESCHREIBUNG)) < 10"));
    EXPECT_EQ(leer.scalar(), db::Value());
}

// The print designs a new database ships are in millimetres and end inside the printable
// width of their A4 sheet (portrait 210 mm, landscape 297 mm, less the list's margins); a
// design written in tenths of a millimetre would print its columns off the paper.
TEST(DatabaseCreator, ShippedPrintDesignsFitOnTheSheet)
{
    TestDatabase database;
    db::Transaction transaction(database.admin());
    db::Query query(transaction,
        QStringLiteral("SELECT LIST(L.BEZEICHNUNG || '.' || TRIM(D.FELD), ', ') "
                       "FROM T_LISTEN_DRUCK D JOIN T_LISTEN L ON L.ID = D.LISTE "
                       "WHERE D.SICHTBAR = 'T' AND COALESCE(D.L_POSITION, 0) + "
                       "COALESCE(D.BREITE, 0) > IIF(L.PAPIER_AUSRICHTUNG = 'Q', 297, 210) - "
                       "COALESCE(L.RAND_LINKS, 0) - COALESCE(L.RAND_RECHTS, 0)"));
    EXPECT_EQ(db::Field(QString(), query.scalar()).asString(), QString());
    db::Query anzahl(transaction, QStringLiteral("SELECT COUNT(*) FROM T_LISTEN_DRUCK"));
    EXPECT_GT(db::Field(QString(), anzahl.scalar()).asInt(0), 0);
}
