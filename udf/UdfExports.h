#pragma once

#include <ibase.h>

// The exported functions of bovaro_udf, called by the database server with the C calling
// convention. Arguments come by reference; a text or date argument declared NULL arrives as a
// null pointer. Text results go into the out buffer (the last argument), which is returned.
// No exception leaves any of them.
#define UDF_EXPORT extern "C" __attribute__((visibility("default")))

// Dates, ages, weekdays
UDF_EXPORT ISC_TIMESTAMP *HVBO_DATE_ADD(
    const ISC_TIMESTAMP *datum, const int *monate, const int *jahre);
UDF_EXPORT ISC_TIMESTAMP *HVBO_TERMIN_LAGE(const ISC_TIMESTAMP *datum, const char *wochentage);
UDF_EXPORT char *HVBO_SORT_WOCHENTAGE(const char *wochentage, char *out);
UDF_EXPORT char *HVBO_WOCHENTAG(const ISC_TIMESTAMP *datum, char *out);
UDF_EXPORT char *HVBO_DATE2STR_HEUTE(const ISC_TIMESTAMP *datum, const int *gross, char *out);
UDF_EXPORT char *HVBO_DATE2STR_FORMAT(const ISC_TIMESTAMP *datum, const char *format, char *out);
UDF_EXPORT char *HVBO_DATE2STRSHORT(const ISC_TIMESTAMP *datum, char *out);
UDF_EXPORT char *HVBO_DATE2STR(const ISC_TIMESTAMP *datum, char *out);
UDF_EXPORT char *HVBO_ALTER(
    const ISC_TIMESTAMP *geburt, const ISC_TIMESTAMP *ende, const ISC_TIMESTAMP *heute, char *out);

// Numbers, farm numbers, ear tags, stations
UDF_EXPORT char *HVBO_BESAMUNGSSTATION(const char *code, char *out);
UDF_EXPORT char *HVBO_CORRECTBNR(const char *betriebsnummer);
UDF_EXPORT char *HVBO_HARNSTOFF(const int *wert, const int *einheit, char *out);
UDF_EXPORT char *HVBO_FORMATINT(const int *wert, char *out);
UDF_EXPORT char *HVBO_FORMATFLOAT(const double *wert, const char *format, char *out);
UDF_EXPORT char *HVBO_FORMATZAHL(const int *wert, const int *stellen, char *out);
UDF_EXPORT char *HVBO_DECODELOM(const char *text, char *out);
UDF_EXPORT ISC_INT64 HVBO_ENCODELOM(const char *text);
UDF_EXPORT char *HVBO_FORMATBNR(const char *betriebsnummer, char *out);

// Texts, field lists, report texts, debug, hotsync
UDF_EXPORT char *HVBO_STR_CAT(const char *a, const char *b, char *out);
UDF_EXPORT int HVBO_GET_HOTSYNC();
UDF_EXPORT int HVBO_SET_HOTSYNC(const int *wert);
UDF_EXPORT char *HVBO_MELDUNG_WERTE(const char *liste, const char *schluessel, char *out);
UDF_EXPORT char *HVBO_HIT_MELDUNG_WERTE(const char *liste, char *out);
UDF_EXPORT char *HVBO_HIT_SCHWERE(const int *wert, char *out);
UDF_EXPORT char *HVBO_HIT_MELDUNG_DISP(const char *code, char *out);
UDF_EXPORT char *HVBO_GESCHLECHT(const char *code, char *out);
UDF_EXPORT char *EOL(char *out);
UDF_EXPORT char *HVBO_BLOB_LEFT(BLOBCALLBACK blob, const int *laenge, char *out);
UDF_EXPORT char *HVBO_GET_FELD_PUR(const char *feld, char *out);
UDF_EXPORT int HVBO_IS_SPEZIALFELD(const char *feld);
UDF_EXPORT int HVBO_GET_QUELLE(const char *feld);
UDF_EXPORT char *HVBO_DEL_FELD(const char *liste, char *out);
UDF_EXPORT char *HVBO_GET_FELD(const char *liste, char *out);
UDF_EXPORT char *HVBO_DEBUG(const char *text, char *out);
