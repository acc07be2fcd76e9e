#pragma once

class QDate;

// Today as the program sees it: the system date, or the date fixed by the environment
// variable HV_BOVARO_HEUTE=YYYY-MM-DD (tests, replaying a day). Every "today" comes from here.
QDate ProgrammDatum();
