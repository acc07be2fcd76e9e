-- A new database at schema version 1.0: the settings table that holds the version rows.
-- The update chain brings it on from here, the same way as any older database.
-- WERT is long enough for the settings that hold lists.
TEST: TABLE(T_EINSTELLUNGEN)
CREATE TABLE T_EINSTELLUNGEN (
    NAME VARCHAR(50) NOT NULL,
    WERT VARCHAR(1000),
    CONSTRAINT PK_EINSTELLUNGEN PRIMARY KEY (NAME)
);
-=#=-
TEST: T_EINSTELLUNGEN(NAME = 'Version')
INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Version', '1');
-=#=-
TEST: T_EINSTELLUNGEN(NAME = 'Unterversion')
INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Unterversion', '0');
