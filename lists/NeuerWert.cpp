#include "NeuerWert.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The template of every edit: position and size of the hidden panel of the form.
constexpr int kLinks = 68;
constexpr int kBreite = 161;
constexpr int kHoehe = 21;
constexpr int kZeile = kHoehe + 7;

} // namespace

TNeuerWert::TNeuerWert(const QStringList &bezeichnungen, const QStringList &werte,
    const QString &titel, const QString &hinweis, QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(titel.isEmpty() ? u"Neuer Eintrag"_s : titel);
    auto *prompt = new QLabel(hinweis, this);
    prompt->setGeometry(4, 4, 300, kHoehe);
    const int o = hinweis.isEmpty() ? 0 : kZeile - 4;
    m_enterSchliessen = werte.size() == 1;
    for (int i = 0; i < werte.size(); ++i) {
        auto *label = new QLabel(bezeichnungen.value(i), this);
        label->setGeometry(4, i * kZeile + o + 3 + 4, 222, kHoehe);
        auto *edit = new QLineEdit(werte.at(i), this);
        edit->setMaxLength(50);
        edit->setGeometry(kLinks + 4, i * kZeile + o + 4, kBreite, kHoehe);
        edit->installEventFilter(this);
        m_labels.append(label);
        m_edits.append(edit);
    }
    const int knopfOben = o + int(werte.size()) * kZeile + 4 + 4;
    auto *ok = new QPushButton(u"OK"_s, this);
    auto *abbrechen = new QPushButton(u"Abbrechen"_s, this);
    ok->setGeometry(kLinks + 4, knopfOben, 75, 25);
    abbrechen->setGeometry(kLinks + 4 + kBreite - 75, knopfOben, 75, 25);
    ok->setAutoDefault(false);
    abbrechen->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(kLinks + kBreite + 12, knopfOben + 25 + 8);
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
                const qsizetype i = m_edits.indexOf(static_cast<QLineEdit *>(objekt));
                if (i >= 0 && i + 1 < m_edits.size())
                    m_edits.at(i + 1)->setFocus();
                else
                    focusNextChild();
            }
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
    return NeuerWertEingeben(owner, bezeichnungen, werte, titel, QString());
}
