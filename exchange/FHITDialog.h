#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The buttons of the four-button form by number, with the modal result each gives.
enum THITKnopf : int { hkRichtig = 0, hkAendern = 1, hkVerwerfen = 2, hkTrennen = 3 };
// Message types: 0 warning, 1 error, 2 information, 3 confirmation, 4 none.
enum THITDialogTyp : int { htWarnung, htFehler, htInformation, htBestaetigung, htOhne };

// The form with which the animal-tracing client asks what to do with a report the service
// questioned or refused: "Richtig" (retry), "Ändern" (OK), "Verwerfen" (cancel) and
// "Verbindung trennen" (abort), in button-number order. Button 0 is the default button;
// Escape answers "Ändern". The text wraps at half the screen width.
std::unique_ptr<QDialog> ErzeugeHITDialog(
    const QString &meldung, THITDialogTyp typ, const QList<THITKnopf> &knoepfe);

// Builds the form, shows it modally and returns the modal result (ModalResult::Retry, Ok,
// Cancel or Abort). Tests replace the showing with ZeigeHITDialogAntwort.
int ZeigeHITDialog(const QString &meldung, THITDialogTyp typ, const QList<THITKnopf> &knoepfe);

extern std::function<int(
    const QString &meldung, THITDialogTyp typ, const QList<THITKnopf> &knoepfe)>
    ZeigeHITDialogAntwort;

// The modal result of a button.
[[nodiscard]] int HITKnopfErgebnis(THITKnopf knopf);
