/*
 * Shows a list of log lines as one read-only text in a modal window. Execute creates the window in
 * a callback for ZeigeModal, fills it through zeigen and gives it away as a unique_ptr. Calling
 * zeigen again replaces the whole text.
 */
#include "FProtokoll.h"

#include <controls/ZeigeModal.h>

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TfrmProtokoll::TfrmProtokoll(QWidget *parent)
    : QDialog(parent)
    , m_protokoll(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Protokoll"));
    setSizeGripEnabled(true);
    resize(640, 420);
    m_protokoll->setObjectName(QStringLiteral("Protokoll"));
    m_protokoll->setReadOnly(true);
    m_protokoll->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_protokoll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_protokoll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *knoepfe = new QDialogButtonBox(this);
    QPushButton *schliessen
        = knoepfe->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    schliessen->setObjectName(QStringLiteral("Schliesen"));
    // The button has the reject role, so the box reports its click as rejected.
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_protokoll);
    layout->addWidget(knoepfe);
}

void TfrmProtokoll::zeigen(const QStringList &protokoll, bool ende)
{
    // Three lines become one text with two line breaks; an empty list empties the view.
    m_protokoll->setPlainText(protokoll.join(u'\n'));
    if (ende) {
        m_protokoll->moveCursor(QTextCursor::End);
        m_protokoll->verticalScrollBar()->setValue(m_protokoll->verticalScrollBar()->maximum());
    }
}

void TfrmProtokoll::Execute(const QStringList &protokoll, bool ende, QWidget *parent)
{
    // The callback borrows protokoll and ende by reference, so it must run before Execute returns.
    ZeigeModal(
        [&](QWidget *owner) {
            auto fenster = std::make_unique<TfrmProtokoll>(owner);
            fenster->zeigen(protokoll, ende);
            return fenster;
        },
        parent);
}
