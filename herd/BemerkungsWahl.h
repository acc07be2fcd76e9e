#pragma once

#include <QStringList>
#include <QToolButton>

namespace db {
class Transaction;
}

// The drop-down of earlier remarks beside a remark memo: each distinct text once, a text of
// several lines shown as its first line followed by " ...". Choosing an entry hands over the
// whole text.
class TBemerkungsWahl : public QToolButton
{
    Q_OBJECT
public:
    explicit TBemerkungsWahl(QWidget *parent = nullptr);

    // The texts of the first column of sql (rows without text left out).
    void laden(db::Transaction &ta, const QString &sql);
    [[nodiscard]] const QStringList &texte() const { return m_texte; }

    // How an entry is shown.
    [[nodiscard]] static QString anzeige(const QString &text);

Q_SIGNALS:
    void gewaehlt(const QString &text);

private:
    QStringList m_texte;
};
