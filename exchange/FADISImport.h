#pragma once

#include <QDialog>

#include <functional>
#include <vector>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextEdit;

namespace exchange {
class MLPImport;
}

// "ADIS-ADED Import": a two-page wizard. The first page takes the delivery of
// the milk-recording organisation (an ADIS/ADED file or a zip archive) and what
// to import; the second follows the import engine's progress and shows the log
// of what was not imported. After an import with master data it offers the
// post-processing.
class TfrmADISImport final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmADISImport(QWidget *owner = nullptr);
    ~TfrmADISImport() override;

    // "Importieren": asks before master data, runs the engine, shows the log and
    // the result, then the post-processing when needed. Returns the engine's
    // result (1 when not started).
    int ImportClick();

    [[nodiscard]] exchange::MLPImport &Import() const;
    [[nodiscard]] QLineEdit *ADISDatei() const;
    // The option boxes by name: OStammdaten, ONeueTiere, OBullen,
    // ONeueBesamungen, ONeueKalbungen, OMLPDaten, ONeuePM.
    [[nodiscard]] QCheckBox *Option(const QString &name) const;
    [[nodiscard]] QTextEdit *Protokoll() const;
    [[nodiscard]] QStackedWidget *Seiten() const;
    [[nodiscard]] QGroupBox *FortschrittGruppe() const;
    [[nodiscard]] QLabel *Bereich() const;
    [[nodiscard]] QProgressBar *FortschrittBereich() const;
    [[nodiscard]] QProgressBar *FortschrittPosition() const;
    [[nodiscard]] QPushButton *Knopf(const QString &name) const; // Import, Schliessen, Zurueck

    // Shows the post-processing dialog modally; tests put the user's part in its
    // place.
    std::function<void(QWidget *owner, const std::vector<int> &neueTiere)> NachbearbeitungZeigen;

private:
    void aufbauen();
    void optionenFreigeben();
    void sperren(bool gesperrt);
    void zeigeSeite(int seite);
    void dateiWaehlen();
    void fortDatei(int position, int max);
    void fortBereich(const QString &bereich, int max, bool incr);
    void fortPosition(int position);

    struct Private;
    std::unique_ptr<Private> d;
};
