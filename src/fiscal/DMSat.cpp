// The SAT data module: the driver's settings from the database, the extract printers and the
// driver's two credential requests.
#include "fiscal/DMSat.h"

#include "fiscal/CamposTerminal.h"
#include "fiscal/DAZuIntegrador.h"

#include "core/CamposDataset.h"
#include "core/Dados.h"

#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/devices/PosDialect.h"
#include "platform/fiscalutil/Documento.h"
#include "platform/security/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>
#include <QXmlStreamReader>

namespace fiscal {

// Brings the SAT driver, its two extract printers and the CF-e model into line with database rows,
// and sends card payment messages to the MF-e integrator. ConfiguraSAT reopens the parameters row,
// fills the driver's Config and ends in ConfiguraImpressoraSAT, which points Extrato at the
// extract to print with. InicializaCFe copies from that Config, so it belongs after the set-up.
// The credential callbacks read the shared parameters query as it stands when the driver asks.
// Payment messages are written as XML and leave through enviaAoIntegrador, which turns an error
// answer into an exception.
TDMSat *DMSat = nullptr;

using core::campo;

namespace {

const QString kMsgQRCode = QStringLiteral(
    "Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e PlayStore (Android)");

// The model names as the terminal row stores them; any other text keeps the driver's model.
bool modeloPeloNome(const QString &nome, devices::SatModelo &modelo)
{
    static const std::pair<const char *, devices::SatModelo> nomes[] = {
        {"satNenhum", devices::SatModelo::satNenhum},
        {"satDinamico_cdecl", devices::SatModelo::satDinamico_cdecl},
        {"satDinamico_stdcall", devices::SatModelo::satDinamico_stdcall},
        {"mfe_Integrador_XML", devices::SatModelo::mfe_Integrador_XML},
    };
    // The match is exact, case included: "satnenhum" finds nothing, returns false and leaves
    // modelo as the caller set it.
    for (const auto &[texto, valor] : nomes)
        if (nome == QLatin1String(texto)) {
            modelo = valor;
            return true;
        }
    return false;
}

// The data version as a decimal number, read the same under any locale: a point or a comma is
// the decimal separator. Empty gives 0.09; any other text is refused naming the column, so a
// mistyped version never silently becomes the default.
double versaoDadosEnt(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0.09;
    // Digits are needed on both sides of the one separator: "0,08" and "1" pass, while ".08", "-1"
    // and "1.234,5" are refused.
    static const QRegularExpression numero(QStringLiteral("^\\d+([.,]\\d+)?$"));
    if (!numero.match(t).hasMatch())
        throw base::Error(QStringLiteral("Versão do layout do CF-e inválida em VENDAS_PARAMETROS.CFE_VERSAO: \"%1\". "
                                         "Informe um número como 0.08.").arg(t));
    return QString(t).replace(u',', u'.').toDouble();
}

// Runs a statement on a query of its own and gives one column of the first row. A negative chave
// means the statement has no :C parameter to bind; a key of zero or more needs one. No row gives
// an empty string, so callers can't tell a missing row from an empty column.
QString texto(db::Connection &conexao, const QString &sql, int chave, const char *coluna)
{
    db::Query q(conexao);
    q.setSql(sql);
    if (chave >= 0)
        q.paramByName(QStringLiteral("C")).setAsInteger(chave);
    q.open();
    return q.isEmpty() ? QString() : campo(q, coluna).asString();
}

} // namespace

TDMSat::TDMSat(core::TDados &dados) : m_dados(dados)
{
    // The callbacks hold this module's address, and the printer and extract pointers set below and
    // in the class point at its own members, so the object must stay where it was constructed. The
    // driver gets no stored credential here; it asks for each one when it needs it.
    DAZuSAT1.OnGetcodigoDeAtivacao = [this] { return DAZuSAT1GetcodigoDeAtivacao(); };
    DAZuSAT1.OnGetsignAC = [this] { return DAZuSAT1GetsignAC(); };
    DAZuPosPrinter1.ConfigQRCode() = devices::PosQrSettings{2, 4, 0};
    DAZuPosPrinter1.setPaginaDeCodigo(devices::CodePage::pc860);
    DAZuSATExtratoESCPOS1.PosPrinter = &DAZuPosPrinter1;
    for (docprint::TDAZuSATExtratoClass *e :
         std::initializer_list<docprint::TDAZuSATExtratoClass *>{&DAZuSATExtratoESCPOS1, &DAZuSATExtratoFortes1})
        e->MsgAppQRCode = kMsgQRCode;
    // These margins last until ConfiguraImpressoraSAT chooses this extract and writes the
    // terminal's margins over them.
    DAZuSATExtratoFortes1.MargemInferior = 4;
    DAZuSATExtratoFortes1.MargemSuperior = DAZuSATExtratoFortes1.MargemEsquerda = DAZuSATExtratoFortes1.MargemDireita = 2;
    // The MF-e integrator's exchange folders, beside the program.
    DAZuSAT1.ConfigIntegrador = DAZuIntegrador1 = ConfigIntegradorPadrao();
}

QString TDMSat::PastaCFe()
{
    const QString pasta = base::pathJoin(base::programFolder(), QStringLiteral("CFe"));
    QDir().mkpath(pasta);
    return pasta;
}

QString TDMSat::PastaLog()
{
    const QString pasta = base::pathJoin(PastaCFe(), QStringLiteral("Log"));
    QDir().mkpath(pasta);
    return pasta;
}

void TDMSat::AbreParametros()
{
    // This is the data core's shared query, which TdmNFe::ConfiguraNFe may have left on another
    // company's row. Closing, binding the ID and opening again puts it on the current company and
    // picks up parameters edited since. The row stays open afterwards for the credential
    // callbacks.
    db::Query &parametros = m_dados.qryConfig;
    parametros.close();
    parametros.paramByName(QStringLiteral("ID")).setAsInteger(m_dados.idEmpresa);
    parametros.open();
}

void TDMSat::ConfiguraSAT()
{
    // The day is fixed when the set-up runs, so the name changes only with the first set-up of
    // another day.
    ArqLogImpressora = base::pathJoin(PastaLog(), QStringLiteral("POSPRINTER_") + base::Clock::today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".TXT"));

    AbreParametros();
    db::Query &parametros = m_dados.qryConfig;
    if (parametros.isEmpty())
        throw base::Error(QStringLiteral("Módulo DF-e ainda não foi configurado, impossível continuar!"));
    // Refused before anything changes: the driver keeps its earlier settings.
    const double versao = versaoDadosEnt(campo(parametros, "CFE_VERSAO").asString());
    posicionaTerminal(m_dados);
    db::Query &terminal = m_dados.qryTerminal;

    // Starts from the driver's present model because modeloPeloNome writes nothing for an unknown
    // name; its result can then be ignored.
    devices::SatModelo modelo = DAZuSAT1.Modelo;
    modeloPeloNome(campo(terminal, "TIPO_SAT_DLL").asString(), modelo);
    const QString biblioteca = campo(terminal, "CAMINHO_SAT_DLL").asString();
    // A driver started with another model or library would keep talking to the old one.
    if (modelo != DAZuSAT1.Modelo || biblioteca != DAZuSAT1.NomeDLL)
        DAZuSAT1.DesInicializar();
    // Model and library are assigned after DesInicializar, so the shutdown still sees the old
    // pair. When neither changed, the driver isn't shut down and only its settings are renewed.
    DAZuSAT1.Modelo = modelo;
    DAZuSAT1.NomeDLL = biblioteca;
    DAZuSAT1.ArqLOG = base::pathJoin(PastaLog(), QStringLiteral("DAZULOG.TXT"));

    db::Connection &conexao = m_dados.Conexao;
    const int empresa = m_dados.idEmpresa;
    const QString sqlEmpresa = QStringLiteral("select CNPJ, IE, IM, CRT, SITE, EMAIL from EMPRESA where CODIGO=:C");
    devices::SatConfig &c = DAZuSAT1.Config;
    c.ide_numeroCaixa = m_dados.idCaixa;
    // Two different registrations: the identification CNPJ comes from CONFIG, read without a key,
    // and the issuer's CNPJ from the EMPRESA row of the current company.
    c.ide_CNPJ = fiscalutil::documentoSemPontuacao(texto(conexao, QStringLiteral("select CNPJ from CONFIG"), -1, "CNPJ"));
    c.emit_CNPJ = fiscalutil::documentoSemPontuacao(texto(conexao, sqlEmpresa, empresa, "CNPJ"));
    c.emit_IE = fiscalutil::documentoSemPontuacao(texto(conexao, sqlEmpresa, empresa, "IE"));
    c.emit_IM = fiscalutil::documentoSemPontuacao(texto(conexao, sqlEmpresa, empresa, "IM"));
    c.emit_cRegTribISSQN = devices::SatRegTribISSQN::RTISSMicroempresaMunicipal;
    c.emit_indRatISSQN = devices::SatIndRatISSQN::irSim;
    c.PaginaDeCodigo = 0;
    c.EhUTF8 = false;
    c.infCFe_versaoDadosEnt = versao;
    // Zero is production and any other value is homologation, the same reading TdmNFe gives this
    // column.
    c.ide_tpAmb = campo(parametros, "AMBIENTE").asInteger() != 0 ? devices::SatAmbiente::taHomologacao
                                                                  : devices::SatAmbiente::taProducao;
    // The SAT development kit's identities, for its emulator: only in homologation, so that a
    // production device never issues receipts under the kit's CNPJ.
    if (c.ide_tpAmb == devices::SatAmbiente::taHomologacao && campo(parametros, "TIPO_APLICATIVO").asString() == QLatin1String("S")
        && campo(terminal, "MODELO_SAT_DLL").asString().startsWith(u'S')) {
        // Replaces the registered values assigned above, so this block has to stay after them and
        // after ide_tpAmb, which its condition reads. emit_IM keeps the company's own value.
        c.ide_CNPJ = c.emit_CNPJ = QStringLiteral("11111111111111");
        c.emit_IE = QStringLiteral("111111111111");
    }
    // CRT "1" and "2" both map to Simples Nacional and "3" to the normal regime. With any other
    // text neither branch runs and emit_cRegTrib keeps the value it had.
    const QString crt = texto(conexao, sqlEmpresa, empresa, "CRT").trimmed();
    if (crt == u"1" || crt == u"2")
        c.emit_cRegTrib = devices::SatRegTrib::RTSimplesNacional;
    else if (crt == u"3")
        c.emit_cRegTrib = devices::SatRegTrib::RTRegimeNormal;
    c.ArqSchema = campo(parametros, "PASTA_CFE_SCHEMA").asString();
    DAZuSAT1.PastaCFeVenda = campo(parametros, "PASTA_CFE_VENDA").asString();
    DAZuSAT1.PastaCFeCancelamento = campo(parametros, "PASTA_CFE_CANCELAMENTO").asString();
    DAZuSAT1.PastaEnvio = campo(parametros, "PASTA_CFE_ENVIO").asString();

    // Comes last because it builds on both rows opened above: the terminal's for the printer and
    // the parameters' for the logo.
    ConfiguraImpressoraSAT();
}

void TDMSat::ConfiguraImpressoraSAT()
{
    db::Query &terminal = m_dados.qryTerminal;
    // This method can also be called by itself, when the terminal query may be closed or on
    // another computer's row. Right after ConfiguraSAT the row normally matches and isn't looked
    // up again.
    if (!terminal.active() || terminal.isEmpty() || campo(terminal, "NOME").asString() != m_dados.nometerminal)
        posicionaTerminal(m_dados);
    // The comparison is on text, so an empty or unknown printer kind takes the ESC/POS branch.
    if (campo(terminal, "TIPOIMPRESSORA").asString() != QLatin1String("1")) {
        Extrato = &DAZuSATExtratoESCPOS1;
        devices::PosPrinter &p = DAZuPosPrinter1;
        // An active printer refuses a new port: it is closed first, so the terminal's port holds.
        p.Desativar();
        p.setEspacoEntreLinhas(inteiroDaColuna(terminal, "ESPACO_ENTRE_LINHAS", 0));
        p.setLinhasEntreCupons(inteiroDaColuna(terminal, "LINHAS_ENTRE_CUPOM", 0));
        p.setColunasFonteNormal(inteiroDaColuna(terminal, "COLUNAS", 42));
        p.setPorta(campo(terminal, "PORTA").asString().toLower());
        // A speed of zero or less leaves the baud rate the device already has.
        if (const int velocidade = int(campo(terminal, "VELOCIDADE").asInteger()); velocidade > 0)
            p.Device().baud = velocidade;
        p.setModelo(devices::posPrinterModelFromName(campo(terminal, "MODELO").asString()));
        // Activation follows the port, speed and model, so the printer opens with this terminal's
        // settings.
        p.Ativar();
    } else {
        Extrato = &DAZuSATExtratoFortes1;
        DAZuSATExtratoFortes1.Impressora = campo(terminal, "PORTA").asString();
    }
    // From here on the settings go to whichever extract was just chosen; the other one keeps its
    // earlier values.
    Extrato->MargemSuperior = campo(terminal, "MARGEM_SUPERIOR").asCurrency().toDouble();
    Extrato->MargemInferior = campo(terminal, "MARGEM_INFERIOR").asCurrency().toDouble();
    Extrato->MargemEsquerda = campo(terminal, "MARGEM_ESQUERDA").asCurrency().toDouble();
    Extrato->MargemDireita = campo(terminal, "MARGEM_DIREITA").asCurrency().toDouble();

    db::Connection &conexao = m_dados.Conexao;
    Extrato->Sistema = texto(conexao, QStringLiteral("select EMPRESA from CONFIG"), -1, "EMPRESA");
    Extrato->ImprimeDescAcrescItem = docprint::idaiNunca;
    Extrato->ImprimeCodigoEan = true;
    db::Query &parametros = m_dados.qryConfig;
    // The parameters query may be closed or empty when this method is called without ConfiguraSAT;
    // the extract is then set up without a logo.
    const QString logo = parametros.active() && !parametros.isEmpty() ? campo(parametros, "LOGOMARCA").asString() : QString();
    // A path whose file doesn't exist clears the logo, so one from an earlier set-up doesn't
    // remain.
    Extrato->Logo = !logo.isEmpty() && QFile::exists(logo) ? logo : QString();
    const QString sqlEmpresa = QStringLiteral("select SITE, EMAIL from EMPRESA where CODIGO=:C");
    Extrato->Site = texto(conexao, sqlEmpresa, m_dados.idEmpresa, "SITE");
    Extrato->Email = texto(conexao, sqlEmpresa, m_dados.idEmpresa, "EMAIL");
}

QByteArray TDMSat::parametro(const char *coluna)
{
    // Opens nothing itself: callers depend on AbreParametros having run, directly or through
    // ConfiguraSAT. With the query closed or without a row, the result is empty bytes and no error
    // is raised.
    db::Query &parametros = m_dados.qryConfig;
    if (!parametros.active() || parametros.isEmpty())
        return {};
    // A value stored protected is given back in clear; one stored plain is used as it is.
    const QString valor = security::readSecret(campo(parametros, coluna).asString());
    return base::toWindows1252(valor);
}

QByteArray TDMSat::DAZuSAT1GetcodigoDeAtivacao()
{
    return parametro("CODIGO_ATIVACAO");
}

QByteArray TDMSat::DAZuSAT1GetsignAC()
{
    // This column also supplies the validator key in EnviarPagamentoTEF and EnviaPagamentoTeste,
    // so a change to how it is stored or read affects the payment messages too.
    return parametro("CODIGO_VINCULACAO");
}

QString TDMSat::GetErroMFe(const QString &AXML)
{
    // A plain, case-sensitive text search, so either word counts wherever it stands in the answer,
    // not only as an element name.
    if (!AXML.contains(QLatin1String("Erro")) || !AXML.contains(QLatin1String("Valor")))
        return AXML;
    QXmlStreamReader xml(AXML);
    while (!xml.atEnd()) {
        xml.readNext();
        // name() leaves out a namespace prefix, so a prefixed Valor is found as well. Text inside
        // child elements is included: <Valor>Falha <b>10</b></Valor> gives "Falha 10".
        if (xml.isStartElement() && xml.name() == QLatin1String("Valor"))
            return xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // Reached when "Valor" occurs only as text or within a longer name, or when malformed XML
    // stops the reader first, since atEnd() is also true after a parse error.
    return {};
}

QString TDMSat::enviaAoIntegrador(int identificador, const QString &metodo, const QByteArray &xml)
{
    // Both configurations start with the same folders, set in the constructor, so the choice
    // matters only once one of them has been changed.
    const devices::IntegradorConfig &config =
        DAZuSAT1.Modelo == devices::SatModelo::mfe_Integrador_XML ? DAZuSAT1.ConfigIntegrador : DAZuIntegrador1;
    const QString resposta = QString::fromUtf8(devices::Integrador(config).enviarXml(QString::number(identificador), metodo, xml));
    // The word "Erro" anywhere in the answer counts as a failure. Without a "Valor" beside it,
    // GetErroMFe returns its input and the whole answer becomes the exception's text.
    if (resposta.contains(QLatin1String("Erro")))
        throw base::Error(GetErroMFe(resposta));
    return resposta;
}

QString TDMSat::enviaPagamento(const docfiscal::TEnviarPagamento &pedido)
{
    docfiscal::TEnviarPagamentoW escritor(pedido);
    // The XML text is read from Gerador on the next line, so it has to be generated first.
    escritor.GerarXml();
    return enviaAoIntegrador(pedido.Identificador, QStringLiteral("EnviarPagamento"), escritor.Gerador.ArquivoFormatoXML.toUtf8());
}

namespace {

docfiscal::TEnviarPagamento pedidoDePagamento(const QString &chave, const QString &estabelecimento, const QString &serial,
                                              const QString &cnpj, const base::Currency &icms, const base::Currency &total,
                                              const QString &origem)
{
    docfiscal::TEnviarPagamento p;
    // A random six-digit number, set in the request and later handed to enviarXml as text, so both
    // carry the same identifier.
    p.Identificador = base::Clock::randomInt(100000, 999999);
    p.ChaveAcessoValidador = chave;
    // A request key of its own for every request: the validator tells requests apart by it.
    p.ChaveRequisicao = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.Estabelecimento = estabelecimento;
    p.SerialPOS = serial;
    p.CNPJ = cnpj;
    p.IcmsBase = icms.toDouble();
    p.ValorTotalVenda = total.toDouble();
    p.HabilitarMultiplosPagamentos = true;
    p.HabilitarControleAntiFraude = false;
    p.CodigoMoeda = QStringLiteral("BRL");
    p.EmitirCupomNFCE = false;
    p.OrigemPagamento = origem;
    return p;
}

} // namespace

QString TDMSat::EnviarPagamentoPOS(const QString &aChaveAcessoValidador, const QString &aEstabelecimento, const QString &aSerialPOS,
                                   const QString &aCNPJ, const base::Currency &aTotalIcms, const base::Currency &aTotalVenda,
                                   const QString &aOrigem)
{
    // The validator key is the caller's, so no parameters row is opened here, unlike in the other
    // two payment methods. An aOrigem of "3" is sent as "Caixa 3".
    return enviaPagamento(pedidoDePagamento(aChaveAcessoValidador, aEstabelecimento, aSerialPOS, aCNPJ, aTotalIcms, aTotalVenda,
                                            QStringLiteral("Caixa ") + aOrigem));
}

void TDMSat::EnviarPagamentoTEF(int aVenda)
{
    // parametro reads only the row that stands open, so the company's row has to be opened before
    // the key is taken.
    AbreParametros();
    // parametro returns Windows-1252 bytes. Latin-1 decodes them the same outside 0x80 to 0x9F, so
    // a key of letters, digits and hyphens comes back unchanged.
    const QString chave = QString::fromLatin1(parametro("CODIGO_VINCULACAO"));
    db::Query q(m_dados.Conexao);
    q.setSql(QStringLiteral("SELECT * FROM VENDAS_FPG WHERE FEZ_TEF='S' AND VENDAS_MASTER=:VD ORDER BY CODIGO"));
    q.paramByName(QStringLiteral("VD")).setAsInteger(aVenda);
    q.open();
    // One message goes out per payment row, and a sale without TEF rows sends nothing. An error
    // answer raises out of the loop: rows before it have been sent, later ones haven't, and
    // another call starts again from the first row.
    for (q.first(); !q.eof(); q.next()) {
        docfiscal::TStatusPagamento s;
        s.Identificador = base::Clock::randomInt(100000, 999999);
        s.ChaveAcessoValidador = chave;
        s.CodigoAutorizacao = campo(q, "CODIGOAUTORIZACAO").asString().trimmed();
        s.Bin = campo(q, "BIN").asString().trimmed();
        s.DonoCartao = campo(q, "DONOCARTAO").asString().trimmed();
        s.DataExpiracao = campo(q, "DATAEXPIRACAO").asString().trimmed();
        s.InstituicaoFinanceira = campo(q, "REDE").asString().trimmed();
        s.Parcelas = int(campo(q, "PARCELAS").asInteger());
        s.CodigoPagamento = campo(q, "CODIGOPAGAMENTO").asString().trimmed();
        s.ValorPagamento = campo(q, "VALORPAGAMENTO").asCurrency().toDouble();
        s.IDFila = int(campo(q, "ID_FILA").asInteger());
        s.Tipo = campo(q, "TIPO_TEF").asString().trimmed();
        s.UltimosQuatroDigitos = campo(q, "ULTIMOSQUATRODIGITOS").asString().trimmed();
        docfiscal::TStatusPagamentoW escritor(s);
        escritor.GerarXml();
        enviaAoIntegrador(s.Identificador, QStringLiteral("EnviarStatusPagamento"), escritor.Gerador.ArquivoFormatoXML.toUtf8());
    }
}

QString TDMSat::EnviaPagamentoTeste(const QString &aEmitente, const base::Currency &aICMSBase, const base::Currency &aTotalVenda)
{
    AbreParametros();
    // No key is built into the program: the company's validator key, as the TEF status uses it.
    const QString chave = QString::fromLatin1(parametro("CODIGO_VINCULACAO"));
    const QString serial = ui::dialogs().inputBox(QStringLiteral("SerialPOS"), QStringLiteral("Informe o Serial do POS"), QString());
    // An error answer raises inside enviaPagamento, so the box below appears only for an answer
    // without "Erro".
    const QString resposta =
        enviaPagamento(pedidoDePagamento(chave, QStringLiteral("1"), serial, aEmitente, aICMSBase, aTotalVenda, QStringLiteral("Mesa 1234")));
    ui::dialogs().information(resposta);
    return resposta;
}

void TDMSat::InicializaCFe()
{
    docfiscal::TCFe &cfe = CFeSAT.CFe;
    // Clearing comes first because it would wipe the fields filled below; items or payments of a
    // sale must be added after this method.
    cfe.Clear();
    const devices::SatConfig &c = DAZuSAT1.Config;
    cfe.infCFe.versaoDadosEnt = base::Currency::fromDouble(c.infCFe_versaoDadosEnt);
    cfe.ide.CNPJ = c.ide_CNPJ;
    cfe.ide.numeroCaixa = c.ide_numeroCaixa;
    // The driver and the document model have separate enums for the same settings, so the value is
    // translated by name.
    cfe.ide.tpAmb = c.ide_tpAmb == devices::SatAmbiente::taProducao ? dfe::taProducao : dfe::taHomologacao;
    // The signature is the driver's to fill, from the credential it asks the module for.
    cfe.ide.signAC.clear();
    cfe.Emit.CNPJ = c.emit_CNPJ;
    cfe.Emit.IE = c.emit_IE;
    cfe.Emit.IM = c.emit_IM;
    // Only the normal regime is tested for; any other driver value becomes Simples Nacional.
    cfe.Emit.cRegTrib = c.emit_cRegTrib == devices::SatRegTrib::RTRegimeNormal ? dfe::RTRegimeNormal
                                                                               : dfe::RTSimplesNacional;
    // This one is converted by ordinal, so the two enums have to keep their members under the same
    // numbers.
    cfe.Emit.cRegTribISSQN = dfe::TpcnRegTribISSQN(int(c.emit_cRegTribISSQN));
    cfe.Emit.indRatISSQN = c.emit_indRatISSQN == devices::SatIndRatISSQN::irSim ? dfe::irSim : dfe::irNao;
}

void TDMSat::ImprimirExtrato()
{
    // Extrato starts at the ESC/POS extract in the class, so there is a target even before a
    // set-up has run.
    Extrato->ImprimirExtrato(CFeSAT.CFe);
}

} // namespace fiscal
