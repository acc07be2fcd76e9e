/*
 * Holds what the settings pages share: their base class, a number edit that preserves stored
 * values, builders for property rows and buttons, and the wrapper that runs button actions.
 * OkAbbrechenZeile sends the "Ok" of the small dialogs through SeitenAktion, so an action can end
 * itself by throwing and the dialog stays open.
 */
#include "FSettingBase.h"

#include "core/start/GlobalExceptionHandler.h"

#include <controls/FloatInput.h>
#include <controls/HVProperties.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

TframeSettingBase::TframeSettingBase(QWidget *owner)
    : QFrame(owner)
{
    setFocusPolicy(Qt::NoFocus); // the page itself is no tab stop
}

TEinstellungZahl::TEinstellungZahl(int digits, double min, double max, QWidget *parent)
    : TFloatEdit(parent)
{
    setDigits(digits);
    setMin(min);
    setMax(max);
}

void TEinstellungZahl::zeigeWert(double value)
{
    m_gezeigt = value;
    m_gezeigtText = GermanFormat::number(value, digits());
    setText(m_gezeigtText);
}

double TEinstellungZahl::wert() const
{
    return text() == m_gezeigtText ? m_gezeigt : value();
}

void TEinstellungZahl::focusInEvent(QFocusEvent *event)
{
    m_eintritt = text();
    TFloatEdit::focusInEvent(event);
}

void TEinstellungZahl::focusOutEvent(QFocusEvent *event)
{
    // Leaving the stored value unchanged is no entry to check (it may lie outside the range).
    if (text() == m_eintritt && text() == m_gezeigtText) {
        // Calls QLineEdit directly to skip the check in TFloatEdit; exited must then be emitted
        // here, or its listeners would miss this exit.
        QLineEdit::focusOutEvent(event);
        Q_EMIT exited();
        return;
    }
    TFloatEdit::focusOutEvent(event);
}

void SeitenAktion(const std::function<void()> &aktion)
{
    try {
        aktion();
    } catch (const SilentAbort &) {
    } catch (...) {
        GlobalExceptionHandler::handle(std::current_exception());
    }
}

// Blanks around the number are accepted (" 12 " gives 12); a number too large for int gives 0 like
// any other unreadable text.
int GanzeZahl(const QString &text)
{
    bool ok = false;
    const int zahl = text.trimmed().toInt(&ok);
    return ok ? zahl : 0;
}

std::optional<int> GerundeterMittelwert(
    db::Transaction &ta, const QString &sql, const QList<QPair<QString, db::Value>> &parameter)
{
    // A transaction started here stays active for the caller.
    if (!ta.isActive())
        ta.start();
    db::Query q(ta, sql);
    for (const auto &[name, wert] : parameter)
        q.setParam(name, wert);
    q.execute();
    if (!q.next())
        return std::nullopt;
    const int anzahl = q.field(0).asInt(0);
    const double summe = q.field(1).asDouble(0);
    q.close();
    if (anzahl <= 0)
        return std::nullopt;
    // Count 4 and sum 10 give 2.5, plus 0.5 is 3, so 3. With floor a negative half also goes up:
    // -2.5 becomes -2.
    return int(std::floor(summe / anzahl + 0.5));
}

void NeueZahlZeile(THVProperties &p, const QString &name, const QString &wert, double max)
{
    THVPropertiesItem &item = p.add();
    item.setName(name);
    item.setValueType(THVEditType::etNumber);
    item.setDigits(0);
    item.setMin(0);
    item.setMax(max);
    item.setValue(wert);
}

void NeueTextZeile(THVProperties &p, const QString &name, const QString &wert)
{
    THVPropertiesItem &item = p.add();
    item.setName(name);
    item.setValueType(THVEditType::etText);
    item.setValue(wert);
}

void NeueAuswahlZeile(THVProperties &p, const QString &name, const QString &wert,
    const QList<QPair<QString, QString>> &eintraege)
{
    THVPropertiesItem &item = p.add();
    item.setName(name);
    item.setValueType(THVEditType::etPickReadOnly);
    // The pick list takes the stored value first and the text second, the reverse of the pair:
    // ("Ja", "1") is added as "1", "Ja".
    for (const auto &[text, wertEintrag] : eintraege)
        item.pickList().add(wertEintrag, text);
    item.setValue(wert);
}

QList<QPair<QString, QString>> JaNein()
{
    return {
        {QStringLiteral("Ja"), QStringLiteral("1")}, {QStringLiteral("Nein"), QStringLiteral("0")}};
}

QToolButton *SeitenKnopf(const QString &text, const QString &hinweis, QWidget *parent)
{
    auto *knopf = new QToolButton(parent);
    knopf->setText(text);
    knopf->setToolTip(hinweis);
    return knopf;
}

// The row has no parent until the caller adds it to a layout. okAktion itself has to call accept;
// the button does not close the dialog.
QHBoxLayout *OkAbbrechenZeile(QDialog &dialog, QPushButton *ok,
    const std::function<void()> &okAktion, QPushButton **abbrechen)
{
    ok->setDefault(true);
    auto *abbruch = new QPushButton(QStringLiteral("Abbrechen"), &dialog);
    // The action is captured by copy, because the reference may be to a temporary that is gone
    // when the button is clicked.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [okAktion] { SeitenAktion(okAktion); });
    QObject::connect(abbruch, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (abbrechen)
        *abbrechen = abbruch;
    auto *zeile = new QHBoxLayout;
    zeile->addStretch();
    zeile->addWidget(ok);
    zeile->addWidget(abbruch);
    return zeile;
}

void DatensatzVerwerfen(db::DataSet *daten)
{
    // A null dataset is allowed, as a dialog may be closed before its Init created one.
    if (daten
        && (daten->state() == db::DataSetState::Edit || daten->state() == db::DataSetState::Insert))
        daten->cancel();
}
