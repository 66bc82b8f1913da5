// Builders of the NF-e data module's tests against the local tax authority.
#include "NFeFiscalFixture.h"

#include "ServicosNFeFixture.h"

#include "documents/nfe/NotasFiscais.h"
#include "documents/nfe/WebServicesNFe.h"
#include "platform/security/SecretStore.h"
#include "support/SimuladorSefazXml.h"
#include "support/TestCertificateAuthority.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

namespace fiscaltest {

namespace sx = testsupport::sefaz;

void NFeFiscal::SetUp()
{
    ConfigTest::SetUp();
    sefaz = std::make_unique<testsupport::SimuladorSefaz>();
    ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Schemas"), pasta.file(u"Schemas"_s)));
    // The endpoint table beside the program: every service of state SP at the simulator.
    QString texto;
    for (const QString secao : {u"NFe_SP_H"_s, u"NFCe_SP_H"_s}) {
        texto += u"["_s + secao + u"]\r\n"_s;
        texto += u"NfeStatusServico_4.00="_s + sefaz->url(u"NFeStatusServico4"_s) + u"\r\n"_s;
        texto += u"NfeAutorizacao_4.00="_s + sefaz->url(u"NFeAutorizacao4"_s) + u"\r\n"_s;
        texto += u"NfeRetAutorizacao_4.00="_s + sefaz->url(u"NFeRetAutorizacao4"_s) + u"\r\n"_s;
        texto += u"NfeConsultaProtocolo_4.00="_s + sefaz->url(u"NFeConsultaProtocolo4"_s) + u"\r\n"_s;
        texto += u"NfeInutilizacao_4.00="_s + sefaz->url(u"NFeInutilizacao4"_s) + u"\r\n"_s;
        texto += u"RecepcaoEvento_1.00="_s + sefaz->url(u"NFeRecepcaoEvento4"_s) + u"\r\n"_s;
        texto += u"NfeConsultaCadastro_2.00="_s + sefaz->url(u"CadConsultaCadastro4"_s) + u"\r\n"_s;
    }
    texto += u"URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\r\n"
             "URL-ConsultaNFCe_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\r\n"_s;
    QFile ini(pasta.file(u"DAZuNFeServicos.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(texto.toUtf8());
    ini.close();

    testsupport::A1Options o;
    o.cnpj = kCnpjEmitente;
    QFile pfx(pasta.file(u"loja.pfx"_s));
    ASSERT_TRUE(pfx.open(QIODevice::WriteOnly));
    pfx.write(testsupport::TestCertificateAuthority::instance().issueA1(o, u"a1"_s));
    pfx.close();

    dados->nometerminal = core::TDados::Getcomputer();
    dados->CriaTerminal();
    parametros(u"AMBIENTE = 1, TIPO_EMISSAO = 4, CRYPTLIB = '3', HTTPLIB = '2', XMLSIGN = '4', VERSAONFE = 3, "
               "VERSAOQRCODE = 2, AGUARDAR = 1, TENTATIVAS = 5, INTERVALO = 1, AJUSTARAUTO = 'N', "
               "VISUALIZAR = 'N', SALVARSOAP = 'N', LITERAL = 'N', UF = 'SP', SSL_TIPO = 5, "
               "PATHSCHEMAS_NFE = NULL, PATHSCHEMAS = NULL, "
               "PATHSALVARNFE = :SN, PATHENVIADA_NFE = :EN, PATHINUTI_NFE = :IN, PATHEVENTO_NFE = :VN, "
               "PATHPDF_NFE = :PN, PATHSALVAR = :SC, PATHNFE = :EC, PATHINUTI = :IC, PATHEVENTO = :VC, "
               "PATHPDF = :PC, IDTOKEN = '2', TOKEN = :TOKEN, CAMINHO_CERTIFICADO = :CERT, SENHACERTIFICADO = :SENHA"_s,
               {{u"SN"_s, pastaDe(u"nfe/salvar"_s)},
                {u"EN"_s, pastaDe(u"nfe/enviadas"_s)},
                {u"IN"_s, pastaDe(u"nfe/inutilizacao"_s)},
                {u"VN"_s, pastaDe(u"nfe/evento"_s)},
                {u"PN"_s, pastaDe(u"nfe/pdf"_s)},
                {u"SC"_s, pastaDe(u"nfce/salvar"_s)},
                {u"EC"_s, pastaDe(u"nfce/enviadas"_s)},
                {u"IC"_s, pastaDe(u"nfce/inutilizacao"_s)},
                {u"VC"_s, pastaDe(u"nfce/evento"_s)},
                {u"PC"_s, pastaDe(u"nfce/pdf"_s)},
                {u"TOKEN"_s, security::protectSecret(u"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"_s)},
                {u"CERT"_s, pasta.file(u"loja.pfx"_s)},
                {u"SENHA"_s, security::protectSecret(u"a1"_s)}});
    executa(u"update CONFIG set EMPRESA = 'SOFTWARE DA LOJA', FONE1 = '(11)3333-4444', FONE2 = '(11)99999-8888', "
            "SITE = 'www.softwaredaloja.com.br'"_s);
    nfe = std::make_unique<fiscal::TdmNFe>(*dados);
    nfe->DAZuNFe.SSL().ArquivoCA = sefaz->caFile();
}

void NFeFiscal::TearDown()
{
    nfe.reset();
    sefaz.reset();
    ConfigTest::TearDown();
}

void NFeFiscal::parametros(const QString &atribuicoes, const QVariantMap &valores)
{
    executa(u"update VENDAS_PARAMETROS set "_s + atribuicoes + u" where EMPRESA = 1"_s, valores);
}

void NFeFiscal::terminal(const QString &atribuicoes, const QVariantMap &valores)
{
    QVariantMap v = valores;
    v.insert(u"NOME_TERMINAL"_s, dados->nometerminal);
    executa(u"update VENDAS_TERMINAIS set "_s + atribuicoes + u" where NOME = :NOME_TERMINAL"_s, v);
}

QString NFeFiscal::pastaDe(const QString &nome) const
{
    const QString caminho = pasta.file(nome);
    QDir().mkpath(caminho);
    return caminho;
}

QString NFeFiscal::autoriza(int numero, int modelo)
{
    nfe->ConfiguraNFe(modelo == 65 ? u"NFCe"_s : u"NFe"_s);
    nfe::TDAZuNFe &c = nfe->DAZuNFe;
    c.NotasFiscais().Clear();
    nfe::NotaFiscal &n = c.NotasFiscais().Add();
    testenfe::amostraParaHomologacao(n, numero, modelo);
    EXPECT_TRUE(c.Enviar(QString::number(numero), false, true)) << c.WebServices().Enviar().Msg().toStdString();
    EXPECT_EQ(n.cStat(), 100);
    return n.XMLOriginal().contains(u"<nfeProc"_s) ? n.XMLOriginal() : n.XML();
}

int NFeFiscal::gravaNFe(const QString &xml, const QString &situacao, int numero)
{
    return gravaMaster(u"NFE_MASTER"_s, u"55"_s, xml, situacao, numero);
}

int NFeFiscal::gravaNFCe(const QString &xml, const QString &situacao, int numero)
{
    return gravaMaster(u"NFCE_MASTER"_s, u"65"_s, xml, situacao, numero);
}

int NFeFiscal::gravaMaster(const QString &tabela, const QString &modelo, const QString &xml, const QString &situacao,
                           int numero)
{
    const int codigo = valor(u"select coalesce(max(CODIGO), 0) + 1 from %1"_s.arg(tabela)).toInt();
    executa(u"insert into %1 (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, XML, CHAVE, PROTOCOLO) "
            "values (:C, :N, '1', :M, :S, 1, :X, 'CHAVE ANTERIOR', '')"_s.arg(tabela),
            {{u"C"_s, codigo}, {u"N"_s, numero}, {u"M"_s, modelo}, {u"S"_s, situacao}, {u"X"_s, xml}});
    return codigo;
}

QString NFeFiscal::linhaPorIsql(const QString &tabela, int codigo)
{
    const QStringList linhas = testsupport::isql(
        database().path(), u"select trim(SITUACAO) || '|' || coalesce(trim(PROTOCOLO), '') || '|' || "
                           "coalesce(trim(CHAVE), '') from %1 where CODIGO = %2;"_s.arg(tabela).arg(codigo));
    return linhas.isEmpty() ? QString() : linhas.last();
}

QString NFeFiscal::erroDeSchema(const QString &arquivo, const QString &schema) const
{
    QString saida;
    const int r = testenfe::executa(u"xmllint"_s, {u"--noout"_s, u"--schema"_s, pasta.file(u"Schemas/"_s + schema), arquivo},
                                    saida);
    return r == 0 ? QString() : saida;
}

QString NFeFiscal::erroDeAssinatura(const QString &arquivo, const QString &elementoId) const
{
    const QString ac = testsupport::TestCertificateAuthority::instance().writeCaPem(pasta.path());
    QString saida;
    const int r = testenfe::executa(
        u"xmlsec1"_s, {u"--verify"_s, u"--id-attr:Id"_s, elementoId, u"--trusted-pem"_s, ac, arquivo}, saida);
    return r == 0 ? QString() : saida;
}

QString NFeFiscal::gravaTemporario(const QString &nome, const QString &conteudo) const
{
    const QString caminho = pasta.file(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo.toUtf8());
    return caminho;
}

QStringList NFeFiscal::arquivos(const QString &fim) const
{
    return testenfe::arquivosSob(pasta.path(), fim);
}

int NFeFiscal::confereTrafego(const QString &pasta, const QString &pedidoEvento, const QString &retornoEvento)
{
    // The component's saved traffic, by the suffix of each file: requests and the authority's
    // answers, each against its own schema. More specific suffixes come first.
    struct Tipo {
        QString fim, esquema;
    };
    const Tipo tipos[] = {
        {u"-env-lot.xml"_s, u"enviNFe_v4.00.xsd"_s},          {u"-pro-lot.xml"_s, u"retEnviNFe_v4.00.xsd"_s},
        {u"-ped-sit.xml"_s, u"consSitNFe_v4.00.xsd"_s},       {u"-sit.xml"_s, u"retConsSitNFe_v4.00.xsd"_s},
        {u"-ped-inu.xml"_s, u"inutNFe_v4.00.xsd"_s},          {u"-inu.xml"_s, u"retInutNFe_v4.00.xsd"_s},
        {u"-ped-eve.xml"_s, pedidoEvento},                     {u"-eve.xml"_s, retornoEvento},
    };
    int conferidos = 0;
    for (const QString &arquivo : testenfe::arquivosSob(pastaDe(pasta), u".xml"_s)) {
        const Tipo *tipo = nullptr;
        for (const Tipo &t : tipos)
            if (!tipo && arquivo.endsWith(t.fim))
                tipo = &t;
        if (!tipo) {
            ADD_FAILURE() << "no schema known for " << arquivo.toStdString();
            continue;
        }
        ++conferidos;
        EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl009/"_s + tipo->esquema).toStdString(), std::string()) << arquivo.toStdString();
    }
    return conferidos;
}

void NFeFiscal::autorizacaoResponde(const QString &cStat, const QString &motivo)
{
    testsupport::SimuladorSefaz::Servico s{u"NFeAutorizacao4"_s, u"nfeAutorizacaoLote"_s,
                                           u"nfe-pl009/enviNFe_v4.00.xsd"_s};
    s.atende = [this, cStat, motivo](const QByteArray &mensagem) {
        const QByteArray nfe = sx::elementos(mensagem, "NFe").value(0);
        const QString chave = sx::atributo(nfe, u"infNFe"_s, u"Id"_s).mid(3);
        const bool registra = QStringList{u"100"_s, u"150"_s, u"110"_s, u"301"_s, u"302"_s, u"303"_s}.contains(cStat);
        const QString nProt = registra ? sefaz->novoProtocolo() : QString();
        const QByteArray cabeca = sx::campo("tpAmb", sefaz->tpAmb()) + sx::campo("verAplic", sefaz->verAplic());
        QByteArray prot = sx::raiz(
            "protNFe", "4.00",
            (registra ? "<infProt Id=\"ID" + nProt.toUtf8() + "\">" : QByteArray("<infProt>")) + cabeca +
                sx::campo("chNFe", chave) + sx::campo("dhRecbto", sefaz->dataHora()) +
                sx::campoOpcional("nProt", nProt) +
                sx::campoOpcional("digVal", registra ? sx::valor(nfe, u"DigestValue"_s) : QString()) +
                sx::campo("cStat", cStat) + sx::campo("xMotivo", motivo) + "</infProt>");
        if (registra)
            prot = sefaz->assina(prot);
        return sx::raiz("retEnviNFe", "4.00",
                        cabeca + sx::campo("cStat", u"104"_s) + sx::campo("xMotivo", u"Lote processado"_s) +
                            sx::campo("cUF", sefaz->cUF()) + sx::campo("dhRecbto", sefaz->dataHora()) + prot);
    };
    sefaz->registraServico(s);
}

} // namespace fiscaltest
