#pragma once

#include "FilesVersionInfo.h"

#include <QDialog>

#include <vector>

class QTableWidget;

// "Versionen": the program's files and every library they load, with versions; copies the list
// with the system information to the clipboard.
class TfrmVersionInfo final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVersionInfo(QWidget *parent = nullptr);

    // The files are read once the window shows (it opens at once), or when first needed.
    void Einlesen();
    [[nodiscard]] QTableWidget *Liste() const { return m_liste; }
    [[nodiscard]] const std::vector<TFileInfo> &FileInfo() const { return m_dateien; }
    void ZwischenablageClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableWidget *m_liste;
    std::vector<TFileInfo> m_dateien;
    bool m_gelesen = false;
};
