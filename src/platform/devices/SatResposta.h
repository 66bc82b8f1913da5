// The SAT device's answer: the pipe-separated text every function of the device library returns.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace devices {

struct SatResposta {
    QString textoCompleto;      // the answer as the device gave it
    QStringList campos;         // its fields, split at '|'
    int numeroSessao = 0;
    int codigoDeRetorno = 0;    // EEEEE: 6000 issued, 7000 cancelled, 8000 in operation ...
    // The most specific error code the device gave: the rejection code (CCCC) when there is
    // one, else the return code itself, so a refusal never reaches the operator as "0 - ...".
    int codigoDeErro = 0;
    QString mensagemRetorno;
    int codigoSEFAZ = 0;
    QString mensagemSEFAZ;

    // Field `indice` (0-based), empty when the answer is shorter.
    QString campo(int indice) const;
    // "codigoDeErro - mensagemRetorno", the text callers show for a refusal.
    QString descricaoErro() const;
};

// Splits the answer; a text whose first two fields are not numbers (a library that answered
// nothing or garbage) is refused with a message that quotes it.
SatResposta interpretaRespostaSat(const QString &texto);

} // namespace devices
