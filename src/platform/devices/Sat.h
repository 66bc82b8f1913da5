// The SAT/MF-e driver: the device's functions through its library or the MF-e integrator, the
// answers read, the CF-e files kept, the credentials asked of the program when the device needs them.
#pragma once

#include "platform/devices/Enums.h"
#include "platform/devices/Integrador.h"
#include "platform/devices/SatResposta.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace devices {

enum class SatAmbiente { taProducao, taHomologacao };
enum class SatRegTrib { RTSimplesNacional, RTRegimeNormal };
enum class SatRegTribISSQN {
    RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa,
    RTISSMEI, RTISSMEEPP, RTISSNenhum,
};
enum class SatIndRatISSQN { irSim, irNao };

// The sale data the program supplies for every CF-e (the driver's `Config`): the identification
// and issuer fields that preparing a CF-e copies into the document model, and the code page the
// device is spoken to in (EhUTF8, PaginaDeCodigo), which the driver applies itself.
struct SatConfig {
    int ide_numeroCaixa = 0;
    QString ide_CNPJ; // the software house's
    SatAmbiente ide_tpAmb = SatAmbiente::taProducao;
    QString emit_CNPJ;
    QString emit_IE;
    QString emit_IM;
    SatRegTrib emit_cRegTrib = SatRegTrib::RTSimplesNacional;
    SatRegTribISSQN emit_cRegTribISSQN = SatRegTribISSQN::RTISSMicroempresaMunicipal;
    SatIndRatISSQN emit_indRatISSQN = SatIndRatISSQN::irSim;
    double infCFe_versaoDadosEnt = 0.09;
    int PaginaDeCodigo = 0; // 0: the system's code page (Windows-1252); 65001: UTF-8
    bool EhUTF8 = false;
    QString ArqSchema;
};

class Sat {
public:
    Sat();
    ~Sat();
    Sat(const Sat &) = delete;
    Sat &operator=(const Sat &) = delete;

    // Settings, read by Inicializar.
    SatModelo Modelo = SatModelo::satNenhum;
    QString NomeDLL;
    QString ArqLOG;               // the driver's log file; empty: no log
    SatConfig Config;
    IntegradorConfig ConfigIntegrador; // folders of the MF-e integrator (mfe_Integrador_XML)
    QString PastaCFeVenda;        // issued CF-e files; empty: not kept
    QString PastaCFeCancelamento; // cancellation files; empty: not kept
    QString PastaEnvio;           // copies of the sale data sent; empty: not kept
    QString PrefixoArqCFe = QStringLiteral("AD");
    QString PrefixoArqCFeCanc = QStringLiteral("ADC");

    // The only sources of the two secrets: asked when a function needs them, never stored or logged.
    std::function<QByteArray()> OnGetcodigoDeAtivacao;
    std::function<QByteArray()> OnGetsignAC;

    // Loads the library (or readies the integrator folders) of `Modelo`; a model that cannot
    // work here, or a library that cannot be loaded, raises a message.
    void Inicializar();
    void DesInicializar();
    bool Inicializado() const;

    // The device's functions; each answers the device's text and leaves it read in Resposta().
    QString AtivarSAT(int subComando, const QString &cnpj, int cUF);
    QString ComunicarCertificadoICPBRASIL(const QByteArray &certificado);
    // Issues a CF-e from the sale data (the CF-e's XML in the application form). After an
    // answer 6000 the issued CF-e is in CFeRetornado() and, when PastaCFeVenda is set, in a file.
    QString EnviarDadosVenda(const QByteArray &dadosVenda);
    // Cancels the last CF-e, `chave` being its identifier ("CFe" + 44 digits) and
    // `dadosCancelamento` the cancellation request's XML. After 7000 the cancellation CF-e is in
    // CFeCanceladoRetornado() and, when PastaCFeCancelamento is set, in a file.
    QString CancelarUltimaVenda(const QString &chave, const QByteArray &dadosCancelamento);
    QString ConsultarSAT();
    QString TesteFimAFim(const QByteArray &dadosVenda);
    QString ConsultarStatusOperacional();
    QString ConsultarNumeroSessao(int numeroSessao);
    // `dadosConfiguracao`: the network settings as the device's configuration XML (root config),
    // written by the caller's network model.
    QString ConfigurarInterfaceDeRede(const QByteArray &dadosConfiguracao);
    QString AssociarAssinatura(const QString &cnpjValue, const QByteArray &assinaturaCNPJs);
    QString AtualizarSoftwareSAT();
    QString ExtrairLogs();
    QString BloquearSAT();
    QString DesbloquearSAT();
    // opcao 1: the code OnGetcodigoDeAtivacao gives is the activation code; 2: the emergency code.
    QString TrocarCodigoDeAtivacao(int opcao, const QByteArray &novoCodigo);

    const SatResposta &Resposta() const { return m_resposta; }
    // The CF-e the device returned in Base64, decoded (UTF-8 XML, the device's signature kept),
    // byte for byte what the device signed; the CF-e document model reads it (the fiscal documents
    // library, above this one, holds the model and the glue).
    const QByteArray &CFeRetornado() const { return m_cfe; }
    const QByteArray &CFeCanceladoRetornado() const { return m_cfeCancelado; }
    // The file the last issued or cancelled CF-e was written to; empty when none.
    const QString &ArquivoCFe() const { return m_arquivoCFe; }
    // The session number of the last call.
    int numeroSessao() const { return m_sessao; }

private:
    QString executa(const QString &metodo, QList<SatParametro> parametros, bool comCodigo = true);
    QByteArray codigoDeAtivacao() const;
    QByteArray textoDoDispositivo(const QByteArray &xmlUtf8) const;
    QByteArray comSignAC(const QByteArray &dadosVenda) const;
    void guardaCFe(int indiceBase64, QByteArray &destino, const QString &pasta, const QString &prefixo);
    void log(const QString &texto, const QList<QByteArray> &segredos) const;

    std::unique_ptr<SatMeio> m_meio;
    SatResposta m_resposta;
    QByteArray m_cfe;
    QByteArray m_cfeCancelado;
    QString m_arquivoCFe;
    int m_sessao = 0;
};

} // namespace devices
