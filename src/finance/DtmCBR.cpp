// The bank-slip data module: settings into the slip component, slips by e-mail.
#include "finance/DtmCBR.h"

#include "finance/BaseCBR.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"
#include "core/Email.h"

#include "platform/base/Error.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "platform/db/UnitOfWork.h"

#include <QDir>


namespace finance {

using core::campo;

namespace {

// Feeds bank-slip printing, mailing and remittance editing from the database. The constructor
// prepares the datasets and opens none of them; each method sets the current company as a
// parameter and opens what it needs. ConfigurarBoleta has to run before slips are produced, since
// it copies the settings row into DAZuBoleto1, which Imprimir and EnviarEmal then use. A new
// remittance goes through NovaRemessa, which fills an inserted row from the same settings, and
// then PostaRemessa, where the row gets its number. Its receivables hang on the remittance's UUID,
// not on that number.
const QString kConfig = QStringLiteral(
    "select C.*, E.RAZAO as EMP_RAZAOSOCIAL, E.CNPJ as EMP_CNPJ, "
    "coalesce(E.ENDERECO, '') || ', ' || coalesce(E.NUMERO, '') as EMP_ENDERECO, "
    "E.COMPLEMENTO as EMP_COMPLEMENTO, E.BAIRRO as EMP_BAIRRO, E.CIDADE, E.UF as EMP_UF, E.CEP as EMP_CEP, "
    "E.FONE as EMP_TELEFONE "
    "from CBR_CONFIG C join EMPRESA E on E.CODIGO = C.ID_EMPRESA where C.ID_EMPRESA = :ID_EMPRESA");

// Shared by the two receivables queries, so both return the payer under the same column names. It
// carries no comma at either end, only a closing blank: the text before it must end in a comma,
// and the text after it may start with "from" or with a comma and more columns.
const char kPessoaDoTitulo[] = "P.RAZAO, P.CNPJ, P.ENDERECO, P.NUMERO, P.BAIRRO, P.COMPLEMENTO, P.CEP, P.UF, P.MUNICIPIO ";

} // namespace

TdtmCBR::TdtmCBR(core::TDados &dados)
    : qryCBR_CONFIG(dados.Conexao), tabCBR_REMESSA(dados.Conexao), qryREMESSA_TITULOS(dados.Conexao),
      qryCBR_TITULOS_SEL(dados.Conexao), tabCBR_REMESSA_TITULOS(dados.Conexao), tabCBR_TITULOS(dados.Conexao),
      qryPESSOAS(dados.Conexao), m_dados(dados)
{
    // The inner join gives a row only when both the company and its settings exist, so an empty
    // result is what the callers test for missing settings. In the address, coalesce keeps a
    // missing street or number from turning the whole text into null.
    qryCBR_CONFIG.setSql(kConfig);
    qryCBR_CONFIG.setReadOnly(true);

    tabCBR_REMESSA.setSql(QStringLiteral(
        "select * from CBR_REMESSA where ID_EMPRESA = :ID_EMPRESA and ID_CBR_REMESSA = :ID_CBR_REMESSA"));
    tabCBR_REMESSA.setUpdateTable(QStringLiteral("CBR_REMESSA"));
    tabCBR_REMESSA.setKeyFields(QStringLiteral("ID_EMPRESA;ID_CBR_REMESSA"));
    // The number is computed at the moment of posting and only for an inserted row; an edited
    // remittance keeps its key. Anything that needs ID_CBR_REMESSA of a new remittance must
    // therefore wait until the post is done.
    tabCBR_REMESSA.beforePost = [this](db::Dataset &ds) {
        if (ds.state() == db::DatasetState::Insert)
            campo(ds, "ID_CBR_REMESSA").setAsInteger(TCbrREMESSA(m_dados.Conexao).GetNewID());
    };
    tabCBR_REMESSA.afterPost = [this](db::Dataset &) { db::commitOutsideGuard(m_dados.Conexao); };
    // Only slips (TIPO 'B') are listed here, while qryCBR_TITULOS_SEL below takes every receivable
    // with the same UUID, so the two can differ in row count. The case has no else: a
    // REMESSA_REENVIAR other than 'S' or 'N' shows as null. The left join keeps a receivable whose
    // customer is not found.
    qryREMESSA_TITULOS.setSql(QStringLiteral(
        "select R.ID_CBR_REMESSA_UUID, R.FKEMPRESA, R.CODIGO, R.VALOR, R.HISTORICO, R.DATA, R.DTVENCIMENTO, ") +
        QString::fromLatin1(kPessoaDoTitulo) +
        QStringLiteral(", case R.REMESSA_REENVIAR when 'S' then 'Sim' when 'N' then 'Não' end as REMESSA_REENVIO "
                       "from CRECEBER R left join PESSOA P on P.CODIGO = R.FKCLIENTE "
                       "where R.ID_CBR_REMESSA_UUID = :ID_CBR_REMESSA_UUID and R.TIPO = 'B' order by R.CODIGO"));
    qryREMESSA_TITULOS.setReadOnly(true);
    qryCBR_TITULOS_SEL.setSql(QStringLiteral("select R.*, ") + QString::fromLatin1(kPessoaDoTitulo) +
                              QStringLiteral("from CRECEBER R left join PESSOA P on P.CODIGO = R.FKCLIENTE "
                                             "where R.ID_CBR_REMESSA_UUID = :ID_CBR_REMESSA_UUID order by R.CODIGO"));
    qryCBR_TITULOS_SEL.setReadOnly(true);
    tabCBR_REMESSA_TITULOS.setSql(QStringLiteral(
        "select * from CBR_REMESSA_TITULOS where ID_EMPRESA = :ID_EMPRESA and ID_CBR_REMESSA = :ID_CBR_REMESSA"));
    tabCBR_TITULOS.setSql(QStringLiteral("select * from CRECEBER where FKEMPRESA = :FKEMPRESA and CODIGO = :CODIGO"));
    qryPESSOAS.setSql(QStringLiteral("select * from PESSOA where EMPRESA = :ID_EMPRESA order by RAZAO"));
    qryPESSOAS.setReadOnly(true);
    DAZuBoleto1.banco().TamanhoMaximoNossoNum = 10;
    // Starting values only: EnviarEmal applies the mail settings of TEmail to this same object
    // before each sending.
    DAZuMail1.settings().host = QStringLiteral("127.0.0.1");
    DAZuMail1.settings().port = 25;
    DAZuMail1.settings().attempts = 3;
}

void TdtmCBR::abreConfig()
{
    // The query may still be open from an earlier call, so it is closed first; the new open then
    // reads the settings as they stand now, for the company of the session.
    qryCBR_CONFIG.close();
    qryCBR_CONFIG.paramByName(QStringLiteral("ID_EMPRESA")).setAsInteger(core::empresaAtual(m_dados.qryEmpresa));
    qryCBR_CONFIG.open();
}

void TdtmCBR::ConfigurarBoleta()
{
    abreConfig();
    if (qryCBR_CONFIG.isEmpty())
        throw base::Error(QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
    // Used for the codes, agency and account, where stray blanks in the column must not reach the
    // component. The company's name and address below are passed as stored.
    const auto texto = [this](const char *nome) { return campo(qryCBR_CONFIG, nome).asString().trimmed(); };

    // Only the exact text "CNAB 400" selects the 400 layout; any other content, a blank one
    // included, falls to 240.
    DAZuBoleto1.LayoutRemessa = campo(qryCBR_CONFIG, "CNAB").asString() == QLatin1String("CNAB 400")
                                    ? boleto::LayoutRemessa::c400
                                    : boleto::LayoutRemessa::c240;
    // The nosso número's length is the bank's own: the component composes it by the bank's rules
    // (Banco do Brasil: agreement and sequence, the wallet in front of the slip number).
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

    // The folders are checked after everything has been copied, so when one is missing the
    // exception leaves the component already filled and qryCBR_CONFIG open. A caller must take the
    // exception as the sign to stop, not the state of the component.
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
    // The company's own address decides whether anything is sent at all: when it is blank the
    // method returns silently, even if `email` holds a good address.
    const QString daEmpresa = campo(m_dados.qryEmpresa, "EMAIL").asString().trimmed();
    if (daEmpresa.isEmpty())
        return;
    // The mail settings as they stand now, for the company of the session.
    m_dados.qryConfig.close();
    m_dados.qryConfig.paramByName(QStringLiteral("ID")).setAsInteger(core::empresaAtual(m_dados.qryEmpresa));
    m_dados.qryConfig.open();
    // The order matters: GetEmail runs on the freshly opened qryConfig, Aplica then writes the
    // settings into the mail component, and only after that is `usuario` read as the sender.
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

void TdtmCBR::AbreRemessa(qint64 id)
{
    tabCBR_REMESSA.close();
    tabCBR_REMESSA.paramByName(QStringLiteral("ID_EMPRESA")).setAsInteger(core::empresaAtual(m_dados.qryEmpresa));
    tabCBR_REMESSA.paramByName(QStringLiteral("ID_CBR_REMESSA")).setAsInteger(id);
    tabCBR_REMESSA.open();
    // Both details take their key from the remittance just opened, so tabCBR_REMESSA must be
    // opened before this loop. They are not linked live: after moving to another remittance they
    // show the old receivables until AbreRemessa runs again.
    for (db::Query *detalhe : {&qryREMESSA_TITULOS, &qryCBR_TITULOS_SEL}) {
        detalhe->close();
        detalhe->paramByName(QStringLiteral("ID_CBR_REMESSA_UUID")).setValue(campo(tabCBR_REMESSA, "ID_CBR_REMESSA_UUID").value());
        detalhe->open();
    }
}

void TdtmCBR::NovaRemessa()
{
    abreConfig();
    if (qryCBR_CONFIG.isEmpty()) {
        qryCBR_CONFIG.close();
        throw base::Error(QStringLiteral("Erro, não foi localizado registro de configuração para gerar a remessa, favor conferir!"));
    }
    // The settings are copied into a map so the query can be closed before the new row is filled.
    // The map's keys are case-sensitive: a column name written in another case yields an empty
    // value here instead of an error.
    QVariantMap config;
    for (int i = 0; i < qryCBR_CONFIG.fieldCount(); ++i)
        config.insert(qryCBR_CONFIG.field(i).fieldName(), qryCBR_CONFIG.field(i).value());
    qryCBR_CONFIG.close();
    // An append needs an open dataset; -1 serves merely to open it. When a remittance is already
    // open, the new row is appended to that dataset and the detail queries stay on the earlier
    // remittance.
    if (!tabCBR_REMESSA.active())
        AbreRemessa(-1);
    tabCBR_REMESSA.append();
    const auto texto = [&](const char *coluna) { return config.value(QString::fromLatin1(coluna)).toString().trimmed(); };
    const auto poe = [&](const char *coluna, const QVariant &valor) { tabCBR_REMESSA.fieldByName(QString::fromLatin1(coluna)).setValue(valor); };
    poe("ID_EMPRESA", core::empresaAtual(m_dados.qryEmpresa));
    // The UUID exists from the start, while the number comes only with the post.
    poe("ID_CBR_REMESSA_UUID", TUtil::GetGUIDTexto());
    poe("DATA", base::Clock::now());
    poe("IDBANCO", config.value(QStringLiteral("CODBANCO")));
    poe("AGENCIA", texto("AGENCIA"));
    poe("AGENCIA_DIGITO", texto("AGENCIAD"));
    poe("CONTA", texto("CONTA"));
    poe("CONTA_DIGITO", texto("CONTADIG"));
    poe("CODIGO_CEDENTE", texto("CODCEDENTE"));
    poe("CONVENIO", texto("CONVENIO"));
    poe("MODALIDADE", texto("MODALIDADE"));
    poe("LOCAL_DE_PAGAMENTO", texto("LOCALPAGTO"));
    poe("MENSAGEM", QString());
    poe("INSTRUCAO1", texto("INSTRUCAO1"));
    poe("INSTRUCAO2", texto("INSTRUCAO2"));
    // Interest and fine start at zero and are not taken from the settings, unlike the columns
    // around them.
    campo(tabCBR_REMESSA, "PERCENTUAL_JUROS").setAsCurrency(base::Currency());
    campo(tabCBR_REMESSA, "PERCENTUAL_MULTA").setAsCurrency(base::Currency());
    poe("CARTEIRA", texto("CARTEIRA"));
    poe("CANCELADA", QStringLiteral("N"));
}

void TdtmCBR::PostaRemessa()
{
    // Posting through the numbering object lets the post be repeated when the number is already
    // taken; beforePost computes a new one for each attempt while the row is still in insert
    // state.
    m_dados.numeracao().Posta(tabCBR_REMESSA);
}

// Null until start-up code assigns it; nothing here creates or frees the object.
TdtmCBR *dtmCBR = nullptr;

} // namespace finance
