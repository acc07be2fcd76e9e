#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// "Protokoll": the log of a backup or restore, read-only, in a sizeable window.
class TfrmProtokoll final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProtokoll(QWidget *parent = nullptr);

    // Shows the lines modally; ende scrolls to the last line.
    static void Execute(const QStringList &protokoll, bool ende, QWidget *parent = nullptr);

    [[nodiscard]] QPlainTextEdit *Protokoll() const { return m_protokoll; }
    void zeigen(const QStringList &protokoll, bool ende);

private:
    QPlainTextEdit *m_protokoll;
};
