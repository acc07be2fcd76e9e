/*
 * Runs a modal form with one line edit per value and hands the edited texts back only when it is
 * accepted. NeuerWertEingeben checks the lists, executes the dialog and reads the edits
 * afterwards. The edits stay in the order of the values, and reading back, the first focus and the
 * Enter key all rely on that order.
 */
#include "NeuerWert.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Minimum width of an edit in pixels; the prompt gets half as much again, 161 * 3 / 2 = 241 in
// integer arithmetic.
constexpr int kEditBreite = 161;

} // namespace

// Laid out for its texts: the prompt wraps above the edits, each label gets the room its text
// needs, and the dialog is as large as its content.
TNeuerWert::TNeuerWert(const QStringList &bezeichnungen, const QStringList &werte,
    const QString &titel, const QString &hinweis, QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(titel.isEmpty() ? u"Neuer Eintrag"_s : titel);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (!hinweis.isEmpty()) {
        auto *prompt = new QLabel(hinweis, this);
        prompt->setObjectName(u"Hinweis"_s);
        prompt->setWordWrap(true);
        prompt->setMinimumWidth(kEditBreite * 3 / 2);
        layout->addWidget(prompt);
    }
    auto *formular = new QFormLayout;
    formular->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_enterSchliessen = werte.size() == 1;
    for (int i = 0; i < werte.size(); ++i) {
        // value() yields an empty label when there are fewer labels than values, where at() would
        // be out of range.
        auto *label = new QLabel(bezeichnungen.value(i), this);
        auto *edit = new QLineEdit(werte.at(i), this);
        // The limit also applies to the initial text: one of 60 characters is cut to its first 50.
        edit->setMaxLength(50);
        edit->setMinimumWidth(kEditBreite);
        edit->installEventFilter(this);
        label->setBuddy(edit);
        formular->addRow(label, edit);
        m_labels.append(label);
        m_edits.append(edit);
    }
    layout->addLayout(formular);
    auto *knoepfe = new QHBoxLayout;
    auto *ok = new QPushButton(u"OK"_s, this);
    auto *abbrechen = new QPushButton(u"Abbrechen"_s, this);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press one
    // of them.
    ok->setAutoDefault(false);
    abbrechen->setAutoDefault(false);
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    layout->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TNeuerWert::Werte() const
{
    QStringList werte;
    for (const QLineEdit *e : m_edits)
        werte.append(e->text());
    return werte;
}

void TNeuerWert::showEvent(QShowEvent *ereignis)
{
    QDialog::showEvent(ereignis);
    if (!m_edits.isEmpty())
        m_edits.constFirst()->setFocus();
}

bool TNeuerWert::eventFilter(QObject *objekt, QEvent *ereignis)
{
    if (ereignis->type() == QEvent::KeyPress) {
        const auto *taste = static_cast<QKeyEvent *>(ereignis);
        if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) {
            if (m_enterSchliessen) {
                accept();
            } else {
                // The cast pointer is only compared, never dereferenced. With three edits, Enter
                // in the second focuses the third; in the last it moves on along the tab order, to
                // OK.
                const qsizetype i = m_edits.indexOf(static_cast<QLineEdit *>(objekt));
                if (i >= 0 && i + 1 < m_edits.size())
                    m_edits.at(i + 1)->setFocus();
                else
                    focusNextChild();
            }
            // Consumes the key, so neither the edit nor the dialog's own Enter handling sees it.
            return true;
        }
    }
    return QDialog::eventFilter(objekt, ereignis);
}

bool NeuerWertEingeben(QWidget *owner, const QStringList &bezeichnungen, QStringList &werte,
    const QString &titel, const QString &hinweis)
{
    if (bezeichnungen.isEmpty() || werte.isEmpty() || bezeichnungen.size() != werte.size())
        return false;
    TNeuerWert form(bezeichnungen, werte, titel, hinweis, owner);
    if (form.exec() != QDialog::Accepted)
        return false;
    werte = form.Werte();
    return true;
}

bool NeuerWertEingeben(
    QWidget *owner, const QStringList &bezeichnungen, QStringList &werte, const QString &titel)
{
    // Without a hint the constructor creates no prompt label.
    return NeuerWertEingeben(owner, bezeichnungen, werte, titel, QString());
}
