// TdmForte: the data module that holds the bank-slip component the data module's slip helpers
// issue with, its slip printer's settings and the bank's web-service answers.
#pragma once

#include "platform/boleto/Cobranca.h"
#include "platform/boleto/RegistroOnline.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace core {

class TdmForte {
public:
    TdmForte();

    boleto::Cobranca DAZuBoleto;
    // The layout's number in the printer's list, 255 for a name the list lacks.
    int LayoutNumero = 0;
    QString SoftwareHouse;
    QString LogNivel = QStringLiteral("logNenhum");
    QString PathGravarRegistro;
    boleto::CedenteWS CedenteWS;
    boleto::ConfiguracaoWebService WebService;
    // The answers of the last send, one per slip.
    std::vector<boleto::RetornoWeb> ListaConsultaRetornoWeb;

    // Reads the component's settings file: section Banco (TipoCobranca by its name), Cedente
    // (Nome, CNPJCPF, Agencia, AgenciaDigito, Conta, ContaDigito, CodigoCedente, Convenio,
    // Modalidade, Carteira, Logradouro) and WebService (Ambiente "tawsProducao" or
    // "tawsHomologacao", UrlToken, UrlServico, ArquivoCertificado, SenhaCertificado stored
    // protected, ArquivoCA). Keys absent keep what the component had.
    void LerConfiguracao(const QString &arquivo);
    // The settings file of the running program: its name without extension + "_Boleto.ini", in
    // the program's folder.
    static QString arquivoConfiguracao();
    // Registers the list at the bank's web service; the answers replace ListaConsultaRetornoWeb.
    void EnviarBoleto();
};

// The layout names of the slip printer, in their numbers' order.
const QStringList &nomesLayoutBoleto();
// The number of `nome` (any letter case) in that list, 255 when it is not there.
int numeroLayoutBoleto(const QString &nome);

// The program's one slip data module, created at start-up.
extern TdmForte *dmForte;

} // namespace core
