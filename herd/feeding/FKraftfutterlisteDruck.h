#pragma once

#include <QDialog>

class TframeInternListeWahl;
namespace db {
class DataSet;
}

// "Kraftfutterliste drucken": the designs of the built-in list kind KRAFTFUTTERLISTE over the
// rows the feed list hands in, chosen, edited, previewed and printed through the chooser.
class TfrmKraftfutterlisteDruck final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKraftfutterlisteDruck(QWidget *owner = nullptr);
    ~TfrmKraftfutterlisteDruck() override;

    // The rows to print (must outlive the dialog) and the farm site's id (0: all sites).
    void Init(const db::DataSet &q, int betriebsstaette);

    TframeInternListeWahl *Frame;

protected:
    void done(int result) override;

private:
    void standardSpeichern();
};
