#pragma once

#include <controls/FloatEdit.h>

#include <db/Value.h>

#include <QFrame>
#include <QList>
#include <QPair>

#include <functional>
#include <optional>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class THVProperties;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// One page of the settings dialog. The dialog creates every page at once, hands it its
// transaction, reads all pages when it opens and stores all of them on "Ok" (Einstellungen'
// update and the dialog's transaction are committed together; any other close rolls back).
class TframeSettingBase : public QFrame
{
    Q_OBJECT
public:
    explicit TframeSettingBase(QWidget *owner = nullptr);

    virtual void UpdatePage() { } // each time the page is shown
    virtual void SetTransaction(db::Transaction &) { } // once, after creation
    virtual void SettingsRead() = 0;
    virtual void SettingsStore() = 0;
};

// A number edit for a stored setting: the stored value is shown as it is (also outside the
// range), and stays untouched when the user leaves it unchanged; only what the user types is
// checked against the range.
class TEinstellungZahl final : public TFloatEdit
{
    Q_OBJECT
public:
    TEinstellungZahl(int digits, double min, double max, QWidget *parent = nullptr);

    void zeigeWert(double value);
    // The stored value while the text is the one shown, else the typed number.
    [[nodiscard]] double wert() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    double m_gezeigt = 0;
    QString m_gezeigtText;
    QString m_eintritt;
};

// Runs a button's action at the edge of Qt's frames: an action ended after its message
// (SilentAbort) ends quietly, every other error goes to the program's global handler.
void SeitenAktion(const std::function<void()> &aktion);

// A text read as a whole number, 0 when it is none ("12a", "").
[[nodiscard]] int GanzeZahl(const QString &text);

// For the "Berechnen" buttons: the select must return one row with the count and the sum of
// the values; the mean rounded half up, nullopt when nothing was counted.
[[nodiscard]] std::optional<int> GerundeterMittelwert(
    db::Transaction &ta, const QString &sql, const QList<QPair<QString, db::Value>> &parameter);

// Rows of the pages' property grids: a whole number from 0 to max, a free text, and a read-only
// pick list of (text, stored value) entries.
void NeueZahlZeile(THVProperties &p, const QString &name, const QString &wert, double max);
void NeueTextZeile(THVProperties &p, const QString &name, const QString &wert);
void NeueAuswahlZeile(THVProperties &p, const QString &name, const QString &wert,
    const QList<QPair<QString, QString>> &eintraege);
// The usual "Ja" = "1" / "Nein" = "0" entries.
[[nodiscard]] QList<QPair<QString, QString>> JaNein();

// The small "+" / "-" buttons beside a page's combo box.
[[nodiscard]] QToolButton *SeitenKnopf(
    const QString &text, const QString &hinweis, QWidget *parent);
// The button row of the pages' small dialogs: ok (the default button) runs okAktion as a page
// action, "Abbrechen" (Escape) rejects. Returns the row and, through abbrechen, its button.
[[nodiscard]] QHBoxLayout *OkAbbrechenZeile(QDialog &dialog, QPushButton *ok,
    const std::function<void()> &okAktion, QPushButton **abbrechen = nullptr);
// A dialog closed without "Ok" drops the row it was inserting or editing.
void DatensatzVerwerfen(db::DataSet *daten);
