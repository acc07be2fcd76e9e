-- German texts for the named constraints of the earlier files that had none, so that every
-- violation reaches the user as a sentence. A new constraint brings its text in its own file.
TEST: T_DB_FEHLER(CONSTR = 'CHK_RASSEN_VERWENDET')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('CHK_RASSEN_VERWENDET',
'Bei einer Rasse muss angegeben sein, ob sie verwendet wird ("Ja" oder "Nein").');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'I_BETRIEBSGRUPPEN_GV')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('I_BETRIEBSGRUPPEN_GV',
'Bei einer Betriebsgruppe muss angegeben sein, ob sie in die GV-Berechnung einfließt ("Ja" oder "Nein").');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'I_BETRIEBSSTAETTEN_STANDARD')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('I_BETRIEBSSTAETTEN_STANDARD',
'Bei einer Betriebsstätte muss angegeben sein, ob sie die Standard-Betriebsstätte ist ("Ja" oder "Nein").');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'CHK_BESAMUNGEN_DOPPEL')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('CHK_BESAMUNGEN_DOPPEL',
'Die Angabe "Doppelbesamung" muss "Ja" oder "Nein" sein.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'CHK_BESAMUNGEN_PRUEFBULLE')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('CHK_BESAMUNGEN_PRUEFBULLE',
'Die Angabe "Prüfbulle" muss "Ja" oder "Nein" sein.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'CHK_MELKEN_ART')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('CHK_MELKEN_ART',
'Die Milch einer Melkung geht in den Tank oder in den Eimer; eine andere Art gibt es nicht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'CHK_MELKEN_MOD')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('CHK_MELKEN_MOD',
'Bei einer Milchmenge muss angegeben sein, ob sie von Hand geändert wurde ("Ja" oder "Nein").');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'CHK_MELKEN_INFO_FLAGS')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('CHK_MELKEN_INFO_FLAGS',
'Die Melkhinweise eines Tieres müssen "Ja" oder "Nein" sein.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'UQ_STATUS_IDX_STATUSIDX')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('UQ_STATUS_IDX_STATUSIDX',
'Diese Statusnummer gehört schon zu einem anderen Status.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'UQ_TIERWAHL_VIEWS_SICHT')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('UQ_TIERWAHL_VIEWS_SICHT',
'Diese Sicht gibt es in der Tierauswahl schon.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_LISTEN_BILDSCHIRM_LISTE')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_LISTEN_BILDSCHIRM_LISTE',
'Die Liste dieser Bildschirmspalte gibt es nicht mehr. Vielleicht wurde sie an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_LISTEN_DRUCK_LISTE')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_LISTEN_DRUCK_LISTE',
'Die Liste dieser Druckspalte gibt es nicht mehr. Vielleicht wurde sie an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_LISTEN_LINIEN_LISTE')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_LISTEN_LINIEN_LISTE',
'Die Liste dieser Linie gibt es nicht mehr. Vielleicht wurde sie an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_STAELLE_TIER')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_STAELLE_TIER',
'Das Tier dieses Betriebsstätten-Zeitraums gibt es nicht mehr. Vielleicht wurde es an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_HITMELDUNGEN_TIER')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_HITMELDUNGEN_TIER',
'Das Tier dieser HIT-Meldung gibt es nicht mehr. Vielleicht wurde es an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_KALBUNGEN_TIER')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_KALBUNGEN_TIER',
'Das Tier dieser Kalbung gibt es nicht mehr. Vielleicht wurde es an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_BESAMUNGEN_TIER')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_BESAMUNGEN_TIER',
'Das Tier dieser Besamung gibt es nicht mehr. Vielleicht wurde es an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_TU_TIER')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_TU_TIER',
'Das Tier dieser Trächtigkeitsuntersuchung gibt es nicht mehr. Vielleicht wurde es an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_MELKEN_TIER')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_MELKEN_TIER',
'Das Tier dieser Melkung gibt es nicht mehr. Vielleicht wurde es an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_MELKEN_INFO_TIER')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_MELKEN_INFO_TIER',
'Das Tier dieser Melkhinweise gibt es nicht mehr. Vielleicht wurde es an einem anderen Arbeitsplatz gelöscht.');
-=#=-
TEST: T_DB_FEHLER(CONSTR = 'FK_AUFSTALLUNG_TIER')
INSERT INTO T_DB_FEHLER (CONSTR, BESCHREIBUNG) VALUES ('FK_AUFSTALLUNG_TIER',
'Das Tier dieses Platzes der Aufstallung gibt es nicht mehr. Vielleicht wurde es an einem anderen Arbeitsplatz gelöscht.');
