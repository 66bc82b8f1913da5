// One call of a SAT function, as the device library and the MF-e integrator both take it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace devices {

struct SatParametro {
    QString nome;   // the parameter's name in the SAT device library's interface ("codigoDeAtivacao")
    QVariant valor; // int or QByteArray, in the order of the function's arguments
    bool secreto = false; // never written to a log
};

struct SatChamada {
    QString metodo; // "EnviarDadosVenda" ...
    QList<SatParametro> parametros;
};

// Whatever carries the calls to the device; answers the device's raw text.
class SatMeio {
public:
    virtual ~SatMeio() = default;
    virtual QByteArray chamar(const SatChamada &chamada) = 0;
};

} // namespace devices
