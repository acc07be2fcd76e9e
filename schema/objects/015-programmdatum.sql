-- The one "today" of the database: the program date the program announced on this connection
-- (RDB$SET_CONTEXT USER_SESSION PROGRAMMDATUM, ISO text), else the server's date. Early in the
-- file order, so every view and procedure that counts days can use it.
TEST: PROCEDURE(P_GET_PROGRAMMDATUM)
SET TERM ^ ;
CREATE PROCEDURE P_GET_PROGRAMMDATUM
RETURNS (HEUTE DATE)
AS
BEGIN
    HEUTE = COALESCE(CAST(RDB$GET_CONTEXT('USER_SESSION', 'PROGRAMMDATUM') AS DATE),
        CURRENT_DATE);
    SUSPEND;
END^
SET TERM ; ^
