/*
 * Checks the static table that describes each setting (its place, name, kind and default) and the
 * functions that protect stored passwords, all without a database. The table checks walk over
 * rows(), so a newly added row is covered without touching them, and find() must lead back to the
 * same rows. The password checks send a text through schuetzen and lesen and expect it back
 * unchanged.
 */
#include <core/data/EinstellungSchutz.h>
#include <core/data/EinstellungTabelle.h>

#include <QSet>

#include <gtest/gtest.h>

namespace {

// The settings whose name takes a number. A new row of kind IndexedText must be entered here too,
// or the kind check below fails.
const QSet<TSettingsValue> kIndiziert = {sMelkenPlatz, sMelkenPlatzLR, sMelkenErinnerung};

} // namespace

TEST(EinstellungTabelle, EveryIdHasOneRowWithAUniqueName)
{
    QSet<int> ids;
    QSet<QString> namen; // per place: the table, or a section of the settings file
    for (const TSettingsInfo &row : EinstellungTabelle::rows()) {
        SCOPED_TRACE(row.v);
        EXPECT_FALSE(ids.contains(row.v)) << "id twice";
        ids.insert(row.v);
        // Compares addresses: find must return the table's own row, not a copy or another row with
        // the same id.
        EXPECT_EQ(&EinstellungTabelle::find(row.v), &row);

        const QString name = QString::fromUtf16(row.i);
        EXPECT_FALSE(name.trimmed().isEmpty());
        EXPECT_EQ(name, name.trimmed());
        const QString ort = row.t == stDB ? QStringLiteral("T_EINSTELLUNGEN")
                                          : QStringLiteral("ini:") + QString::fromUtf16(row.s);
        // Exactly the rows kept in the settings file have a section.
        EXPECT_EQ(row.t == stIni, !QString::fromUtf16(row.s).isEmpty());
        // Lower case makes two names that differ only in case count as duplicates. The same name
        // is allowed in two different sections.
        const QString schluessel = (ort + u'/' + name).toLower();
        EXPECT_FALSE(namen.contains(schluessel)) << name.toStdString();
        namen.insert(schluessel);
        EXPECT_LE(name.size(), 50); // T_EINSTELLUNGEN.NAME

        // Indexed rows carry exactly one %d in the name and at most one in the default; no
        // other row has a format in it.
        const bool indiziert = kIndiziert.contains(row.v);
        EXPECT_EQ(row.k == TSettingsKind::IndexedText, indiziert);
        EXPECT_EQ(name.count(QStringLiteral("%d")), indiziert ? 1 : 0);
        EXPECT_EQ(name.count(u'%'), indiziert ? 1 : 0);
        const QString fallback = QString::fromUtf16(row.ds);
        EXPECT_LE(fallback.count(u'%'), indiziert ? 1 : 0);
        EXPECT_EQ(fallback.count(u'%'), fallback.count(QStringLiteral("%d")));
    }
    // Together with the loop this proves that the ids run from 0 to the count minus one, without
    // gaps or strays.
    EXPECT_EQ(ids.size(), kSettingsValueCount);
    for (int id = 0; id < kSettingsValueCount; ++id)
        EXPECT_TRUE(ids.contains(id)) << id;
}

TEST(EinstellungTabelle, UnknownIdIsAnError)
{
    // The count itself is the first number past the valid ids.
    try {
        (void)EinstellungTabelle::find(TSettingsValue(kSettingsValueCount));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Einstellungswert nicht gefunden.");
    }
}

TEST(EinstellungTabelle, DefaultDatesAreTheZeroDateExceptTheListDate)
{
    for (const TSettingsInfo &row : EinstellungTabelle::rows()) {
        SCOPED_TRACE(row.v);
        const QDate fallback = EinstellungTabelle::defaultDate(row);
        if (row.v == sBestandslisteParameterAm)
            EXPECT_EQ(fallback, QDate(2024, 3, 15)); // the program date
        else
            EXPECT_FALSE(fallback.isValid());
    }
}

TEST(EinstellungSchutz, PasswordsAreStoredOutOfSightAndReadBackInClear)
{
    // The samples cover blanks at the edges, umlauts, separators, a format sign and a long text.
    const QString klartexte[] = {QStringLiteral("masterkey"), QStringLiteral(" mit Blank "),
        QStringLiteral("Grüße;,=%d"), QString(100, u'x')};
    for (const QString &klartext : klartexte) {
        SCOPED_TRACE(klartext.toStdString());
        const QString gespeichert = EinstellungSchutz::schuetzen(klartext);
        EXPECT_TRUE(EinstellungSchutz::istGeschuetzt(gespeichert));
        EXPECT_FALSE(gespeichert.contains(klartext));
        EXPECT_EQ(gespeichert, gespeichert.trimmed());
        // A character outside Latin-1 would be lost in the conversion and make the two texts
        // differ.
        EXPECT_EQ(QString::fromLatin1(gespeichert.toLatin1()), gespeichert); // fits ISO8859_1
        EXPECT_EQ(EinstellungSchutz::lesen(gespeichert), klartext);
        // A fresh salt each time: equal passwords do not show as equal.
        EXPECT_NE(EinstellungSchutz::schuetzen(klartext), gespeichert);
    }
    // Stored earlier in clear, or empty: as it is.
    EXPECT_EQ(EinstellungSchutz::lesen(QStringLiteral("altesPasswort")), u"altesPasswort");
    // An empty password stays empty and gets no marking, so it remains recognisable as not set.
    EXPECT_EQ(EinstellungSchutz::schuetzen(QString()), QString());
    EXPECT_EQ(EinstellungSchutz::lesen(QString()), QString());
}
