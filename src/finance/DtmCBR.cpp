// The bank-slip data module: settings into the slip component, slips by e-mail.
#include "finance/DtmCBR.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Email.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"

#include <QDir>


namespace finance {

using core::campo;

namespace {

const QString kConfig = QStringLiteral(
    "select C.*, E.RAZAO as EMP_RAZAOSOCIAL, E.CNPJ as EMP_CNPJ, "
    "coalesce(E.ENDERECO, '') || ', ' || coalesce(E.NUMERO, '') as EMP_ENDERECO, "
    "E.COMPLEMENTO as EMP_COMPLEMENTO, E.BAIRRO as EMP_BAIRRO, E.CIDADE, E.UF as EMP_UF, E.CEP as EMP_CEP, "
    "E.FONE as EMP_TELEFONE "
    "from CBR_CONFIG C join EMPRESA E on E.CODIGO = C.ID_EMPRESA where C.ID_EMPRESA = :ID_EMPRESA");

} // namespace

TdtmCBR::TdtmCBR(core::TDados &dados) : qryCBR_CONFIG(dados.Conexao), m_dados(dados)
{
    qryCBR_CONFIG.setSql(kConfig);
    qryCBR_CONFIG.setReadOnly(true);
    DAZuBoleto1.banco().TamanhoMaximoNossoNum = 10;
    DAZuMail1.settings().host = QStringLiteral("127.0.0.1");
    DAZuMail1.settings().port = 25;
    DAZuMail1.settings().attempts = 3;
}

void TdtmCBR::ConfigurarBoleta()
{
    qryCBR_CONFIG.close();
    qryCBR_CONFIG.paramByName(QStringLiteral("ID_EMPRESA")).setAsInteger(core::empresaAtual(m_dados.qryEmpresa));
    qryCBR_CONFIG.open();
    if (qryCBR_CONFIG.isEmpty())
        throw base::Error(QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
    const auto texto = [this](const char *nome) { return campo(qryCBR_CONFIG, nome).asString().trimmed(); };

    DAZuBoleto1.LayoutRemessa = campo(qryCBR_CONFIG, "CNAB").asString() == QLatin1String("CNAB 400")
                                    ? boleto::LayoutRemessa::c400
                                    : boleto::LayoutRemessa::c240;
    DAZuBoleto1.banco().TamanhoMaximoNossoNum = 7;
    DAZuBoleto1.banco().TipoCobranca = boleto::tipoCobrancaPorNome(campo(qryCBR_CONFIG, "TIPOCOBRANCA").asString());

    boleto::Cedente &c = DAZuBoleto1.cedente();
    c.Nome = campo(qryCBR_CONFIG, "EMP_RAZAOSOCIAL").asString();
    c.CNPJCPF = campo(qryCBR_CONFIG, "EMP_CNPJ").asString();
    c.CodigoCedente = texto("CODCEDENTE");
    c.Convenio = texto("CONVENIO");
    c.Modalidade = texto("MODALIDADE");
    c.Agencia = texto("AGENCIA");
    c.AgenciaDigito = texto("AGENCIAD");
    c.Conta = texto("CONTA");
    c.ContaDigito = texto("CONTADIG");
    c.Logradouro = campo(qryCBR_CONFIG, "EMP_ENDERECO").asString();
    c.Complemento = campo(qryCBR_CONFIG, "EMP_COMPLEMENTO").asString();
    c.Bairro = campo(qryCBR_CONFIG, "EMP_BAIRRO").asString();
    c.Cidade = campo(qryCBR_CONFIG, "CIDADE").asString();
    c.CEP = campo(qryCBR_CONFIG, "EMP_CEP").asString();
    c.UF = campo(qryCBR_CONFIG, "EMP_UF").asString();
    c.Telefone = campo(qryCBR_CONFIG, "EMP_TELEFONE").asString();

    DAZuBoleto1.DirArqRetorno = campo(qryCBR_CONFIG, "DIRRECEBE").asString();
    DAZuBoleto1.DirArqRemessa = campo(qryCBR_CONFIG, "DIRENVIA").asString();
    DAZuBoleto1.DirLogo = base::pathJoin(base::programFolder(), QStringLiteral("Boleto"), QStringLiteral("Logos"));

    // A blank folder is no folder either: QDir("") would be the working folder.
    const auto existe = [](const QString &pasta) { return !pasta.trimmed().isEmpty() && QDir(pasta).exists(); };
    if (!existe(DAZuBoleto1.DirArqRetorno))
        throw base::Error(QStringLiteral("Diretório de Retorno não existe, favor verificar!\r\n\r\n") + DAZuBoleto1.DirArqRetorno);
    if (!existe(DAZuBoleto1.DirArqRemessa))
        throw base::Error(QStringLiteral("Diretório de Remessa não existe, favor verificar!\r\n\r\n") + DAZuBoleto1.DirArqRemessa);
}

void TdtmCBR::EnviarEmal(const QString &email, const QString &Cliente)
{
    const QString daEmpresa = campo(m_dados.qryEmpresa, "EMAIL").asString().trimmed();
    if (daEmpresa.isEmpty())
        return;
    // The mail settings as they stand now, for the company of the session.
    m_dados.qryConfig.close();
    m_dados.qryConfig.paramByName(QStringLiteral("ID")).setAsInteger(core::empresaAtual(m_dados.qryEmpresa));
    m_dados.qryConfig.open();
    core::TEmail::GetEmail(m_dados);
    core::TEmail::Aplica(DAZuMail1.settings());
    const net::MailAddress de(core::TEmail::usuario.toLower(), Cliente);
    const QString para = email.trimmed().isEmpty() ? daEmpresa.toLower() : email.trimmed().toLower();
    DAZuBoleto1.EnviarEmail(DAZuMail1, de, para, QStringLiteral("Boleto -") + Cliente,
                            QStringLiteral("SEGUE EM ANEXO BOLETO DE COBRANÇA"), {}, true);
}

void TdtmCBR::Imprimir()
{
    if (Impressora.trimmed().isEmpty())
        DAZuBoleto1.Visualizar();
    else
        DAZuBoleto1.Imprimir(Impressora);
}

TdtmCBR *dtmCBR = nullptr;

} // namespace finance
