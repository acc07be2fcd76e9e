#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QListWidget;
class QPushButton;
class TAlproSync;
enum class TLogType;

// "ALPRO Sync": runs the exchange with the milking parlour, one run per click on "Start", and
// shows its log (errors in red). Asks in the main thread whether a cow that left the herd is
// to be deleted in the parlour. Closing during a run waits for its end with a local event
// loop, so the run's log lines and questions are still served.
class TfrmAlproSync final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAlproSync(QWidget *owner = nullptr);
    ~TfrmAlproSync() override;

    // Prepares a run before it starts (tests point it at the stand-in program).
    using Vorbereitung = std::function<void(TAlproSync &)>;
    void setVorbereitung(Vorbereitung vorbereitung);

    void StartClick();
    [[nodiscard]] bool laeuft() const;

    [[nodiscard]] QListWidget *Protokoll() const;
    [[nodiscard]] QPushButton *Start() const;
    [[nodiscard]] QPushButton *Schliessen() const;
    // One entry per log line: "L" or "E" and the text.
    [[nodiscard]] const QStringList &FLog() const;

protected:
    void done(int result) override;

private:
    void ProtokollZeile(const QString &text, TLogType art);
    bool KuhLoeschen(const QString &kuh);
    void ThreadBeendet();
    void aufEndeWarten();

    struct Private;
    std::unique_ptr<Private> d;
};
