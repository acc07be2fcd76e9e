-- The settings table comes with the base version (steps/basis-1-0.sql). Older databases kept
-- WERT at 100 characters, too short for the settings that hold lists: widen it.
TEST: RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
    (RF.RDB$RELATION_NAME = 'T_EINSTELLUNGEN' AND RF.RDB$FIELD_NAME = 'WERT'
     AND F.RDB$CHARACTER_LENGTH >= 1000)
ALTER TABLE T_EINSTELLUNGEN ALTER WERT TYPE VARCHAR(1000);
