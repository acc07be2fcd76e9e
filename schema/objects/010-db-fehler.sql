-- The German text for each constraint or index name the engine names in an error. The rows
-- come with the database; the program only reads them.
TEST: TABLE(T_DB_FEHLER)
CREATE TABLE T_DB_FEHLER (
    CONSTR VARCHAR(30) NOT NULL,
    BESCHREIBUNG BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_DB_FEHLER PRIMARY KEY (CONSTR)
);
