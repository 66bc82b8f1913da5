// Steering the SAT device simulator library from the tests.
#include "support/SimuladorSat.h"

#include "support/TestCertificateAuthority.h"

#include <stdexcept>

namespace testsupport {

namespace {

// Steers the simulator library through functions looked up by name at run time, with funcao
// turning a missing one into an exception. The constructor loads the library, resets the device
// and then gives it a certificate. Settings live in the library and not in the object, so two
// objects in one process steer the same device. The type passed to funcao must match the exported
// signature, since the cast checks nothing.
template <typename F>
F funcao(QLibrary &biblioteca, const char *nome)
{
    auto f = reinterpret_cast<F>(biblioteca.resolve(nome));
    if (!f)
        throw std::runtime_error(std::string("simulador de SAT sem ") + nome);
    return f;
}

} // namespace

SimuladorSat::SimuladorSat(const QByteArray &codigoAtivacao, const QByteArray &signAC, const QByteArray &cnpjEmitente)
    : m_biblioteca(biblioteca())
{
    if (!m_biblioteca.load())
        throw std::runtime_error(m_biblioteca.errorString().toStdString());
    funcao<void (*)(const char *, const char *, const char *)>(m_biblioteca, "SimuladorSat_Reiniciar")(
        codigoAtivacao.constData(), signAC.isEmpty() ? nullptr : signAC.constData(),
        cnpjEmitente.isEmpty() ? nullptr : cnpjEmitente.constData());
    // The device signs every CF-e with its own key, certified by the tests' authority.
    A1Options opcoes;
    opcoes.commonName = QStringLiteral("SAT SIMULADO 900004019");
    const QByteArray senha = "sat";
    const QByteArray pkcs12 = TestCertificateAuthority::instance().issueA1(opcoes, QString::fromLatin1(senha));
    // PKCS#12 data is binary and may hold zero bytes, so its length travels with it.
    if (!funcao<int (*)(const char *, int, const char *)>(m_biblioteca, "SimuladorSat_DefinirCertificado")(
            pkcs12.constData(), int(pkcs12.size()), senha.constData()))
        throw std::runtime_error("simulador de SAT sem certificado");
}

SimuladorSat::~SimuladorSat()
{
    // The library's state outlives this object, so a forced failure is cleared here.
    falharCom({});
}

QString SimuladorSat::biblioteca()
{
    return QStringLiteral(SIMULADOR_SAT_BIBLIOTECA);
}

void SimuladorSat::falharCom(const QByteArray &resposta)
{
    funcao<void (*)(const char *)>(m_biblioteca, "SimuladorSat_FalharCom")(resposta.isEmpty() ? nullptr : resposta.constData());
}

void SimuladorSat::defineDataHora(const QByteArray &yyyyMMddHHmmss)
{
    funcao<void (*)(const char *)>(m_biblioteca, "SimuladorSat_DefinirDataHora")(yyyyMMddHHmmss.constData());
}

QByteArray SimuladorSat::ultimaConfiguracaoDeRede()
{
    // Copied at once, because the library reuses that buffer for the thread's next answer.
    return QByteArray(funcao<const char *(*)()>(m_biblioteca, "SimuladorSat_UltimaConfiguracaoDeRede")());
}

} // namespace testsupport
