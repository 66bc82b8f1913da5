// The SAT device simulator library as the tests steer it: its file, and the settings and failures
// a test gives it before the driver calls it.
#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

namespace testsupport {

class SimuladorSat {
public:
    // Loads the simulator and starts it afresh: activated with `codigoAtivacao`, accepting only
    // `signAC` when given and sales of `cnpjEmitente` when given, no CF-e issued yet, the device's
    // clock at 18/12/2026 10:30:00.
    explicit SimuladorSat(const QByteArray &codigoAtivacao = "12345678", const QByteArray &signAC = {},
                         const QByteArray &cnpjEmitente = {});
    ~SimuladorSat();

    // The library file to give the driver (NomeDLL).
    static QString biblioteca();
    // Every call answers `resposta` (the text after the session number) until called with an
    // empty text.
    void falharCom(const QByteArray &resposta);
    void defineDataHora(const QByteArray &yyyyMMddHHmmss);
    // The network configuration XML the device last accepted, in UTF-8 as it understood it.
    QByteArray ultimaConfiguracaoDeRede();

private:
    QLibrary m_biblioteca;
};

} // namespace testsupport
