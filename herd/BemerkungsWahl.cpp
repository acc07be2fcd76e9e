/*
 * Offers stored texts in a popup menu. Each load refills m_texte and the menu together, and a
 * chosen entry emits its full text, not the shortened label.
 */
#include "BemerkungsWahl.h"

#include <db/Query.h>

#include <QMenu>

TBemerkungsWahl::TBemerkungsWahl(QWidget *parent)
    : QToolButton(parent)
{
    setText(QStringLiteral("▼"));
    setToolTip(QStringLiteral("frühere Bemerkungen"));
    setPopupMode(QToolButton::InstantPopup);
    setMenu(new QMenu(this));
}

QString TBemerkungsWahl::anzeige(const QString &text)
{
    // Without this step a carriage return would stay in front of the dots; "a\r\nb" gives "a ...".
    const QString t = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype umbruch = t.indexOf(u'\n');
    return umbruch < 0 ? t : t.left(umbruch) + QStringLiteral(" ...");
}

void TBemerkungsWahl::laden(db::Transaction &ta, const QString &sql)
{
    m_texte.clear();
    db::Query q(ta, sql);
    q.execute();
    while (q.next()) {
        const QString text = q.field(0).asString();
        // Duplicates are compared untrimmed, so "a" and "a " stay separate entries.
        if (!text.trimmed().isEmpty() && !m_texte.contains(text))
            m_texte.append(text);
    }
    menu()->clear();
    for (const QString &text : std::as_const(m_texte)) {
        // The lambda holds its own copy of the text, independent of later changes to m_texte.
        menu()->addAction(anzeige(text), this, [this, text] { Q_EMIT gewaehlt(text); });
    }
    setEnabled(!m_texte.isEmpty());
}
