#pragma once

class QWidget;

// Before a record dialog stores anything: the focused field takes what was typed into it (as
// leaving it does), then the first date edit of form (in focus order) whose
// text is no date ("31.02.2024", "1302") is named in an error box ("31.02.2024 ist kein
// gültiges Datum"), gets the focus, and the action ends with the silent abort. The text stays
// as typed for the user to mend.
void DatumsfelderPruefen(QWidget *form);
