// Builders of the NF-e data module's tests against the local tax authority.
#include "NFeFiscalFixture.h"

#include "support/sefazlocal/ServicosNFeFixture.h"
#include "support/sefazlocal/SefazLocal.h"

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

// Each step needs the ones before it: the base makes dados, the simulator must exist before
// preparaSefazLocal receives it, and the data module is built last, on a database already
// prepared. The module is then given the simulator's CA file, which its TLS connection needs to
// accept the local authority's certificate.
void NFeFiscal::SetUp()
{
    ConfigTest::SetUp();
    sefaz = std::make_unique<testsupport::SimuladorSefaz>();
    dados->nometerminal = core::TDados::Getcomputer();
    dados->CriaTerminal();
    preparaSefazLocal(*sefaz, pasta, kCnpjEmitente, [this](const QString &sql, const QVariantMap &v) { executa(sql, v); });
    nfe = std::make_unique<fiscal::TdmNFe>(*dados);
    nfe->DAZuNFe.SSL().ArquivoCA = sefaz->caFile();
}

// The module goes first because it holds a reference to dados and was configured for the
// simulator. Left to the destructors, both would outlive ConfigTest::TearDown, since members are
// destroyed only after TearDown has returned.
void NFeFiscal::TearDown()
{
    nfe.reset();
    sefaz.reset();
    ConfigTest::TearDown();
}

// The assignments are pasted into the SET clause as text, so a caller passes SQL such as "UF =
// 'BA'", or ":E" placeholders whose values are bound from the map.
void NFeFiscal::parametros(const QString &atribuicoes, const QVariantMap &valores)
{
    executa(u"update VENDAS_PARAMETROS set "_s + atribuicoes + u" where EMPRESA = 1"_s, valores);
}

void NFeFiscal::terminal(const QString &atribuicoes, const QVariantMap &valores)
{
    // The caller's map is const, hence the copy. NOME_TERMINAL is reserved for the WHERE clause: a
    // value passed under that name is replaced here.
    QVariantMap v = valores;
    v.insert(u"NOME_TERMINAL"_s, dados->nometerminal);
    executa(u"update VENDAS_TERMINAIS set "_s + atribuicoes + u" where NOME = :NOME_TERMINAL"_s, v);
}

QString NFeFiscal::pastaDe(const QString &nome) const
{
    return pastaDoPrograma(pasta, nome);
}

// Failures are recorded with EXPECT because ASSERT needs a function returning void. After a
// refusal the method therefore still returns whatever XML the note holds.
QString NFeFiscal::autoriza(int numero, int modelo)
{
    nfe->ConfiguraNFe(modelo == 65 ? u"NFCe"_s : u"NFe"_s);
    nfe::TDAZuNFe &c = nfe->DAZuNFe;
    // The list may still hold the note of an earlier call; without the clearing it would go out in
    // this batch too.
    c.NotasFiscais().Clear();
    nfe::NotaFiscal &n = c.NotasFiscais().Add();
    testenfe::amostraParaHomologacao(n, numero, modelo);
    EXPECT_TRUE(c.Enviar(QString::number(numero), false, true)) << c.WebServices().Enviar().Msg().toStdString();
    EXPECT_EQ(n.cStat(), 100);
    // The nfeProc envelope joins the note to its protocol. It is preferred when the original XML
    // has it; otherwise the note's own XML is returned.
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
    // An empty table gives code 1, and one whose highest code is 7 gives 8. The table name goes in
    // through arg because SQL cannot bind an identifier.
    const int codigo = valor(u"select coalesce(max(CODIGO), 0) + 1 from %1"_s.arg(tabela)).toInt();
    // CHAVE starts with a recognisable placeholder and PROTOCOLO empty, so linhaPorIsql shows
    // whether a later operation wrote either. A row stored with status 1 reads "1||CHAVE
    // ANTERIOR".
    executa(u"insert into %1 (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, XML, CHAVE, PROTOCOLO) "
            "values (:C, :N, '1', :M, :S, 1, :X, 'CHAVE ANTERIOR', '')"_s.arg(tabela),
            {{u"C"_s, codigo}, {u"N"_s, numero}, {u"M"_s, modelo}, {u"S"_s, situacao}, {u"X"_s, xml}});
    return codigo;
}

// The separate process sees committed data only, so this also tells whether the change reached the
// database for good. Concatenating a null in SQL makes the whole result null, hence the coalesce
// on protocol and key.
QString NFeFiscal::linhaPorIsql(const QString &tabela, int codigo)
{
    const QStringList linhas = testsupport::isql(
        database().path(), u"select trim(SITUACAO) || '|' || coalesce(trim(PROTOCOLO), '') || '|' || "
                           "coalesce(trim(CHAVE), '') from %1 where CODIGO = %2;"_s.arg(tabela).arg(codigo));
    return linhas.isEmpty() ? QString() : linhas.last();
}

QString NFeFiscal::erroDeSchema(const QString &arquivo, const QString &schema) const
{
    return erroDeSchemaNoPrograma(pasta, arquivo, schema);
}

QString NFeFiscal::erroDeAssinatura(const QString &arquivo, const QString &elementoId) const
{
    return erroDeAssinaturaNoPrograma(pasta, arquivo, elementoId);
}

// An existing file of that name is overwritten. The QFile closes on return, which flushes the text
// before the caller hands the path to an outside tool.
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
    // A name ending in "-ped-sit.xml" also ends in "-sit.xml". With the shorter suffix first, a
    // request would be checked against the schema of the answer; the same holds for "-inu.xml" and
    // "-eve.xml".
    const Tipo tipos[] = {
        {u"-env-lot.xml"_s, u"enviNFe_v4.00.xsd"_s},          {u"-pro-lot.xml"_s, u"retEnviNFe_v4.00.xsd"_s},
        {u"-ped-sit.xml"_s, u"consSitNFe_v4.00.xsd"_s},       {u"-sit.xml"_s, u"retConsSitNFe_v4.00.xsd"_s},
        {u"-ped-inu.xml"_s, u"inutNFe_v4.00.xsd"_s},          {u"-inu.xml"_s, u"retInutNFe_v4.00.xsd"_s},
        {u"-ped-eve.xml"_s, pedidoEvento},                     {u"-eve.xml"_s, retornoEvento},
    };
    int conferidos = 0;
    // The parameter hides the fixture's member of the same name here; pastaDe is what resolves it
    // inside the program folder.
    for (const QString &arquivo : testenfe::arquivosSob(pastaDe(pasta), u".xml"_s)) {
        const Tipo *tipo = nullptr;
        // The test on tipo keeps the first match, which is what gives the order of the table its
        // effect.
        for (const Tipo &t : tipos)
            if (!tipo && arquivo.endsWith(t.fim))
                tipo = &t;
        if (!tipo) {
            // A file of unknown kind fails the test and stays out of the count. An empty folder
            // fails nothing and returns 0, so a caller that expects traffic must compare the
            // number.
            ADD_FAILURE() << "no schema known for " << arquivo.toStdString();
            continue;
        }
        ++conferidos;
        EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/"_s + tipo->esquema).toStdString(), std::string()) << arquivo.toStdString();
    }
    return conferidos;
}

void NFeFiscal::autorizacaoResponde(const QString &cStat, const QString &motivo)
{
    testsupport::SimuladorSefaz::Servico s{.nome = u"NFeAutorizacao4"_s, .operacao = u"nfeAutorizacaoLote"_s,
                                           .schema = u"nfe-pl010/enviNFe_v4.00.xsd"_s};
    // The status and reason are captured by value because the handler runs when a request arrives,
    // after this method has returned.
    s.atende = [this, cStat, motivo](const QByteArray &mensagem) {
        const QByteArray nfe = sx::elementos(mensagem, "NFe").value(0);
        // The Id attribute is the access key behind the three letters "NFe"; dropping them leaves
        // the 44 digits that chNFe takes.
        const QString chave = sx::atributo(nfe, u"infNFe"_s, u"Id"_s).mid(3);
        // Codes 100 and 150 authorise and the other four deny; both outcomes register the number.
        // Any other code, such as 204, yields a protocol without Id, nProt, digVal or signature.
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
        // Signing comes after the element is complete, since any later change inside infProt would
        // break its digest.
        if (registra)
            prot = sefaz->assina(prot);
        // The batch reports 104 even when the note is refused: the outcome for the note is the
        // cStat inside protNFe.
        return sx::raiz("retEnviNFe", "4.00",
                        cabeca + sx::campo("cStat", u"104"_s) + sx::campo("xMotivo", u"Lote processado"_s) +
                            sx::campo("cUF", sefaz->cUF()) + sx::campo("dhRecbto", sefaz->dataHora()) + prot);
    };
    sefaz->registraServico(s);
}

} // namespace fiscaltest
