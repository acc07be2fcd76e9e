#pragma once

#include "FrameStammBase.h"

#include <memory>

class QPushButton;
class TDBHVDateEdit;
class TDBMemo;
class THVDBcxGrid;

namespace db {
class DataSet;
}

// Page ssBemerkung: the dated remarks of the animal shown, in the shared transaction
// TAStammdaten (committed with the animal by the window).
class TframeStammBemerkung final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammBemerkung(QWidget *parent = nullptr);
    ~TframeStammBemerkung() override;

    void UpdatePage() override;
    [[nodiscard]] QString GetPageTitle() const override; // "Bemerkungen"
    void SetzeFokus() override;
    void TestDaten() override; // posts a pending remark

    void HinzufuegenClick(); // a new remark of today, after saving the page
    void EntfernenClick(); // the focused remark, after the question

    [[nodiscard]] db::DataSet &QBemerkungen() const;
    [[nodiscard]] THVDBcxGrid *Liste() const;
    [[nodiscard]] TDBMemo *Memo() const;
    [[nodiscard]] TDBHVDateEdit *Datum() const;

private:
    void editorenAktivieren();

    struct Private;
    std::unique_ptr<Private> d;
};
