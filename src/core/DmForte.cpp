// The slip data module: the component's design-time settings, its settings file and the send.
#include "core/DmForte.h"

#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace core {

// Prepares one bank-slip component for registering slips online. The constructor gives it neutral
// values, LerConfiguracao lays the settings file over them, and EnviarBoleto sends the component's
// slips through the service chosen by the bank's TipoCobranca. Settings therefore have to be
// loaded before a send, since the constructor leaves the type at cobNenhum. The layout functions
// stand apart and share only the name list.
TdmForte *dmForte = nullptr;

TdmForte::TdmForte()
{
    // No bank until a settings file names one.
    boleto::ConfiguracaoBanco &b = DAZuBoleto.banco();
    b.TamanhoMaximoNossoNum = 10;
    b.TipoCobranca = boleto::TipoCobranca::cobNenhum;
    b.LayoutVersaoArquivo = 0;
    b.LayoutVersaoLote = 0;
    b.CasasDecimaisMoraJuros = 2;
    DAZuBoleto.cedente().TipoInscricao = boleto::TipoPessoa::pJuridica;
    DAZuBoleto.NumeroArquivo = 0;
    // Homologation is the starting environment, so production is used only after it has been
    // chosen explicitly.
    WebService.Ambiente = boleto::AmbienteWS::tawsHomologacao;
    WebService.Operacao = boleto::OperacaoWS::tpInclui;
}

QString TdmForte::arquivoConfiguracao()
{
    // completeBaseName drops only the last suffix: Loja.v2.exe gives Loja.v2_Boleto.ini.
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return base::pathJoin(base::programFolder(), programa + QStringLiteral("_Boleto.ini"));
}

void TdmForte::LerConfiguracao(const QString &arquivo)
{
    const base::IniFile ini(arquivo);
    // The target's current value doubles as the default, which is how an absent key leaves a field
    // unchanged.
    const auto le = [&](const char *secao, const char *chave, QString &destino) {
        destino = ini.readString(QString::fromLatin1(secao), QString::fromLatin1(chave), destino);
    };
    // The enum goes through its name so that an absent key converts back to the type already set.
    QString tipo = boleto::nomeTipoCobranca(DAZuBoleto.banco().TipoCobranca);
    le("Banco", "TipoCobranca", tipo);
    DAZuBoleto.banco().TipoCobranca = boleto::tipoCobrancaPorNome(tipo);
    boleto::Cedente &c = DAZuBoleto.cedente();
    le("Cedente", "Nome", c.Nome);
    le("Cedente", "CNPJCPF", c.CNPJCPF);
    le("Cedente", "Agencia", c.Agencia);
    le("Cedente", "AgenciaDigito", c.AgenciaDigito);
    le("Cedente", "Conta", c.Conta);
    le("Cedente", "ContaDigito", c.ContaDigito);
    le("Cedente", "CodigoCedente", c.CodigoCedente);
    le("Cedente", "Convenio", c.Convenio);
    le("Cedente", "Modalidade", c.Modalidade);
    le("Cedente", "Carteira", c.Carteira);
    le("Cedente", "Logradouro", c.Logradouro);
    QString ambiente = WebService.Ambiente == boleto::AmbienteWS::tawsProducao ? QStringLiteral("tawsProducao")
                                                                                : QStringLiteral("tawsHomologacao");
    le("WebService", "Ambiente", ambiente);
    // Any text other than tawsProducao, misspellings included, selects homologation.
    WebService.Ambiente = ambiente.compare(QLatin1String("tawsProducao"), Qt::CaseInsensitive) == 0
                              ? boleto::AmbienteWS::tawsProducao
                              : boleto::AmbienteWS::tawsHomologacao;
    le("WebService", "UrlToken", WebService.UrlToken);
    le("WebService", "UrlServico", WebService.UrlServico);
    le("WebService", "ArquivoCertificado", WebService.ArquivoCertificado);
    le("WebService", "ArquivoCA", WebService.ArquivoCA);
    // Read into a local because the stored text is protected; when it is empty, the password
    // already held stays.
    QString senha;
    le("WebService", "SenhaCertificado", senha);
    if (!senha.isEmpty())
        WebService.SenhaCertificado = security::readSecret(senha);
}

void TdmForte::EnviarBoleto()
{
    // Emptied before the call, so a send that throws leaves no answers from the previous one.
    ListaConsultaRetornoWeb.clear();
    ListaConsultaRetornoWeb = boleto::servicoRegistro(DAZuBoleto.banco().TipoCobranca)->enviar(DAZuBoleto, CedenteWS, WebService);
}

const QStringList &nomesLayoutBoleto()
{
    // A name's position is its number, so inserting or reordering entries renumbers the layouts
    // after them.
    static const QStringList nomes{"lPadrao",         "lCarne",       "lFatura",       "lPadraoEntrega",
                                   "lReciboTopo",     "lPadraoEntrega2", "lFaturaDetal", "lTermica80mm",
                                   "lPadraoPIX",      "lPrestaServicos", "lCarneA5"};
    return nomes;
}

int numeroLayoutBoleto(const QString &nome)
{
    const QStringList &nomes = nomesLayoutBoleto();
    // " lcarne " matches lCarne and returns 1.
    for (int i = 0; i < nomes.size(); ++i)
        if (nomes[i].compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return 255;
}

} // namespace core
