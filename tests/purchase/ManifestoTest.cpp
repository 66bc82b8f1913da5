// The recipient manifestation against the local tax authority: summaries stored as pending rows
// and the company's place in the distribution taken from the answers, confirmation sent only for
// pending rows (signed requests valid against their schema), and the complete note downloaded,
// handed to the import and saved as "<key>.xml".
#include "CompraFixture.h"
#include "TelasGravadas.h"

#include "support/Artifacts.h"
#include "support/Screenshot.h"
#include "support/SimuladorSefaz.h"
#include "support/VerificacaoXmlsec.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "support/sefazlocal/SefazLocal.h"

#include "purchase/Manifesto.h"
#include "purchase/ui/ComandosPurchase.h"
#include "purchase/ui/ManifestoForm.h"

#include "core/Dados.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/NotasFiscais.h"
#include "fiscal/DmNFe.h"
#include "platform/ui/TabelaComandos.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace purchasetest {
namespace {

// Digits only, as the simulator's queue is addressed. SetUp writes the same number with
// punctuation to EMPRESA, so the query must reduce it to these digits to find its documents.
const QString kCnpjLoja = QStringLiteral("34128745000152");

// Builds the summary of one note as the authority distributes it. Key, name, value and situation
// vary; issuer, dates, protocol and digest are fixed, so tests tell rows apart by the first three.
// valor takes a decimal point, and nome is inserted as it is, so it must already be valid XML
// text.
QByteArray resumo(const QString &chave, const QString &nome, const QString &valor, int situacao = 1)
{
    return QStringLiteral("<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>%1</chNFe><CNPJ>11222333000181</CNPJ>"
                          "<xNome>%2</xNome><IE>110042490114</IE><dhEmi>2026-09-10T09:30:00-03:00</dhEmi><tpNF>1</tpNF><vNF>%3</vNF>"
                          "<digVal>ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=</digVal><dhRecbto>2026-09-10T09:31:00-03:00</dhRecbto>"
                          "<nProt>135260000123456</nProt><cSitNFe>%4</cSitNFe></resNFe>")
        .arg(chave, nome, valor)
        .arg(situacao)
        .toUtf8();
}

// Sets up the whole path of a manifestation: a simulated authority, the note module that talks to
// it and the screen's logic on top. The screen here is tela2, because the base's tela is the
// import, which the download test uses as well.
class Manifesto : public CompraTest {
protected:
    void SetUp() override
    {
        CompraTest::SetUp();
        // The fixture's own link to the schemas gives way to the tax-authority set-up's.
        QFile::remove(pasta.file(QStringLiteral("Schemas")));
        sefaz = std::make_unique<testsupport::SimuladorSefaz>();
        dados->nometerminal = core::TDados::Getcomputer();
        dados->CriaTerminal();
        // Firebird's "update or insert ... matching" leaves one row for company 1 whether or not
        // it was there already.
        executa(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA) values (1) matching (EMPRESA)"));
        // The set-up helper receives the fixture's executa as a callback, so its SQL runs on this
        // test's database.
        fiscaltest::preparaSefazLocal(*sefaz, pasta, kCnpjLoja, [this](const QString &sql, const QVariantMap &v) { executa(sql, v); });
        // Runs after the helper so that these values are the ones that stand. ULTIMONSU "0" puts
        // the company at the start of the distribution, so the first query receives everything
        // queued.
        executa(QStringLiteral("update EMPRESA set CNPJ = '34.128.745/0001-52', ID_UF = 35, ULTIMONSU = '0' where CODIGO = 1"));
        nfe = std::make_unique<fiscal::TdmNFe>(*dados);
        // The connection must trust the simulator's own certificate authority, so its file is set
        // before any request is made.
        nfe->DAZuNFe.SSL().ArquivoCA = sefaz->caFile();
        // The screen is built on references to dados and nfe, so both have to exist first and
        // outlive it.
        tela2 = std::make_unique<purchase::TFrmManifesto>(*dados, *nfe);
        tela2->FormCreate();
        // Set between FormCreate and FormShow. The summaries are issued on 10/09/2026, and a start
        // on 1 January keeps them inside the period listed.
        tela2->dtInicio = QDate(2026, 1, 1);
        tela2->FormShow();
    }
    void TearDown() override
    {
        // Released in the reverse order of creation: the screen uses nfe, nfe uses the simulator's
        // files, and all of them go before the base takes down dados.
        tela2.reset();
        nfe.reset();
        sefaz.reset();
        CompraTest::TearDown();
    }
    QString ultimoNsu() { return umValor(QStringLiteral("select ULTIMONSU from EMPRESA where CODIGO = 1;")); }
    // One text per row, the columns separated by spaces, as in "000000011 P 000000000000001".
    // Ordering by CODIGO makes comparison with a fixed list possible.
    QStringList linhas() { return isql(QStringLiteral("select NUMERO, SITUACAO, NSU from NFE_MANIFESTO order by CODIGO;")); }
    std::unique_ptr<testsupport::SimuladorSefaz> sefaz;
    std::unique_ptr<fiscal::TdmNFe> nfe;
    std::unique_ptr<purchase::TFrmManifesto> tela2;
};

// Notes that differ only in their number, which is enough to give each its own key.
NotaFornecedor notaNumero(int numero)
{
    NotaFornecedor n;
    n.numero = numero;
    return n;
}

// Follows the company's place through three situations: documents waiting, nothing new, and a new
// document after the compulsory wait.
TEST_F(Manifesto, BatchQueryStoresPendingRowsAndTakesTheAnswersLastNsu)
{
    const QString k1 = chave(notaNumero(11)), k2 = chave(notaNumero(12));
    sefaz->adicionaDocumentoDistribuicao(kCnpjLoja, resumo(k1, QStringLiteral("FORNECEDOR UM"), QStringLiteral("100.00")), QStringLiteral("resNFe_v1.01.xsd"));
    // A complete note and an event carry no summary: nothing stored for them.
    sefaz->adicionaDocumentoDistribuicao(kCnpjLoja, xmlNota(notaNumero(13)), QStringLiteral("procNFe_v4.00.xsd"));
    sefaz->adicionaDocumentoDistribuicao(kCnpjLoja, resumo(k2, QStringLiteral("FORNECEDOR DOIS"), QStringLiteral("50.25")), QStringLiteral("resNFe_v1.01.xsd"));
    // Addressed to another company, so it must appear neither in the rows nor in the total. It
    // still takes a number in the simulator's sequence, which matters at the end of the test.
    sefaz->adicionaDocumentoDistribuicao(QStringLiteral("99888777000166"), resumo(chave(notaNumero(14)), QStringLiteral("OUTRA"), QStringLiteral("1.00")),
                                         QStringLiteral("resNFe_v1.01.xsd"));
    tela2->btnConsultaLoteClick();
    // The second summary has number 3 because the complete note queued between the two took number
    // 2.
    EXPECT_EQ(linhas(), QStringList({QStringLiteral("000000011 P 000000000000001"), QStringLiteral("000000012 P 000000000000003")}));
    EXPECT_EQ(ultimoNsu(), QStringLiteral("000000000000003")); // the answer's, not the last summary's
    EXPECT_EQ(tela2->qryLista.recordCount(), 2);
    // 100,00 + 50,25, the two stored summaries alone.
    EXPECT_EQ(tela2->lblTotal, QStringLiteral("150,25"));

    // Nothing new: "no document" and the next query waits the hour.
    dialogos->expectInformation(QStringLiteral("Nenhum documento localizado"));
    tela2->btnConsultaLoteClick();
    // An empty answer must not move the place back or forward.
    EXPECT_EQ(ultimoNsu(), QStringLiteral("000000000000003"));
    // The wait counts from the empty answer: with the fixture's clock at 10:00, the next query is
    // allowed at 11:00. The refusal comes as a message and stores nothing.
    dialogos->expectInformation(QStringLiteral("Nova consulta por NSU permitida a partir de 15/09/2026 11:00"));
    tela2->btnConsultaLoteClick();
    // The clock counts milliseconds: 3601 s is one second past the hour, so the wait is surely
    // over without the test sleeping.
    relogio->advance(3601 * 1000);
    sefaz->adicionaDocumentoDistribuicao(kCnpjLoja, resumo(chave(notaNumero(15)), QStringLiteral("FORNECEDOR TRES"), QStringLiteral("9.00")),
                                         QStringLiteral("resNFe_v1.01.xsd"));
    tela2->btnConsultaLoteClick();
    EXPECT_EQ(linhas().size(), 3);
    // 5 and not 4, as number 4 went to the other company's summary.
    EXPECT_EQ(ultimoNsu(), QStringLiteral("000000000000005"));
}

TEST_F(Manifesto, ConfirmAllSendsOnlyForPendingRowsWithSignedValidRequests)
{
    const QString k1 = chave(notaNumero(21)), k2 = chave(notaNumero(22)), k3 = chave(notaNumero(23));
    for (const QString &k : {k1, k2, k3})
        sefaz->adicionaDocumentoDistribuicao(kCnpjLoja, resumo(k, QStringLiteral("FORNECEDOR"), QStringLiteral("10.00")), QStringLiteral("resNFe_v1.01.xsd"));
    tela2->btnConsultaLoteClick();
    ASSERT_EQ(linhas().size(), 3);
    // The middle row is given an answer directly in the database, so that it is no longer pending
    // when all are confirmed.
    executa(QStringLiteral("update NFE_MANIFESTO set SITUACAO = 'D' where CHAVE = :K"), {{"K", k2}});
    // With every situation listed, the answered row is on the screen too. Leaving it out is then
    // the work of the confirmation, not of the filter.
    tela2->aba = 4; // "Todas"
    tela2->Localiza();
    dialogos->expectQuestion(true, QStringLiteral("Deseja Confirma Todos os Conhecimentos?"));
    tela2->btnConfirmarClick();
    // The two pending rows go from P to M, and the one already answered keeps its D.
    EXPECT_EQ(isql(QStringLiteral("select SITUACAO from NFE_MANIFESTO order by CODIGO;")),
              QStringList({QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("M")}));
    // Counts the requests written to disk: two files for three listed rows, so nothing was sent
    // for the answered one.
    const QStringList pedidos = testenfe::arquivosSob(pasta.path(), QStringLiteral("-ped-eve.xml"));
    ASSERT_EQ(pedidos.size(), 2) << pedidos.join(u'\n').toStdString();
    for (const QString &p : pedidos) {
        SCOPED_TRACE(p.toStdString());
        // The checker returns the error text, so an empty string means the file is valid.
        // Comparing strings makes a failure print the reason.
        EXPECT_EQ(fiscaltest::erroDeSchemaNoPrograma(pasta, p, QStringLiteral("nfe-pl010/envConfRecebto_v1.00.xsd")).toStdString(), std::string());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // 210200 is the event code for confirmation of the operation.
        EXPECT_TRUE(xml.contains("<tpEvento>210200</tpEvento>"));
        EXPECT_FALSE(xml.contains(k2.toUtf8()));
        QString saida;
        // xmlsec checks the signature over infEvento independently of the code that signed it; 0
        // is its success code, and saida holds its output for the failure message.
        EXPECT_EQ(testsupport::verificaComXmlsec(xml, QStringLiteral("infEvento"), saida), 0) << saida.toStdString();
        testsupport::guardaArquivoArtefato(QStringLiteral("purchase/manifesto/") + QFileInfo(p).fileName(), p);
    }
}

TEST_F(Manifesto, DownloadKeepsTheProcNFeOpensTheImportAndSavesTheFile)
{
    NotaFornecedor n = notaNumero(31);
    const QString k = chave(n);
    const QByteArray proc = xmlNota(n);
    sefaz->adicionaDocumentoDistribuicao(kCnpjLoja, resumo(k, QStringLiteral("FORNECEDOR TESTE LTDA"), QStringLiteral("1.00")), QStringLiteral("resNFe_v1.01.xsd"));
    tela2->btnConsultaLoteClick();
    // Answering no to "all" confirms just the current row, which is then found under the accepted
    // ones. A part of the question's text is enough for the match.
    dialogos->expectQuestion(false, QStringLiteral("Confirma Todos"));
    tela2->btnConfirmarClick();
    // The key's answer: the note, then an event of it; the note is what is kept.
    sefaz->adicionaDocumentoDistribuicao(kCnpjLoja, proc, QStringLiteral("procNFe_v4.00.xsd"));
    sefaz->adicionaDocumentoDistribuicao(kCnpjLoja,
                                         QStringLiteral("<resEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><cOrgao>91</cOrgao>"
                                                        "<CNPJ>34128745000152</CNPJ><chNFe>%1</chNFe><dhEvento>2026-09-15T10:00:00-03:00</dhEvento>"
                                                        "<tpEvento>210200</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>Confirmacao da Operacao</xEvento>"
                                                        "<dhRecbto>2026-09-15T10:00:05-03:00</dhRecbto><nProt>135260000123999</nProt></resEvento>")
                                             .arg(k)
                                             .toUtf8(),
                                         QStringLiteral("resEvento_v1.01.xsd"));
    tela2->aba = 1; // "Aceitas"
    tela2->Localiza();
    // The download works on the current row, so the confirmed note must be listed before the
    // button is pressed.
    ASSERT_EQ(tela2->qryLista.recordCount(), 1);
    EXPECT_TRUE(tela2->btnLerXmlHabilitado);
    QString importado;
    // Stands in for the opening of the import window: it receives the downloaded XML and feeds it
    // to the base fixture's import. The ASSERT inside leaves only this lambda, so the results are
    // checked again after the click.
    tela2->abreImportacao = [&](const QString &xml) {
        importado = xml;
        tela->JaLeuXml = true;
        // Emptied first, so the downloaded note is the only one the import finds.
        tela->DAZuNFe().NotasFiscais().Clear();
        ASSERT_TRUE(tela->DAZuNFe().NotasFiscais().LoadFromString(xml));
        tela->cxImportarClick();
    };
    tela2->btnLerXmlClick();
    // Still empty if the callback was never called or was given nothing.
    ASSERT_FALSE(importado.isEmpty());
    // nfeProc is the note together with its protocol; the event queued after it would have another
    // root.
    EXPECT_TRUE(importado.contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(umValor(QStringLiteral("select NOTA_FISCAL from XML_MASTER;")), QStringLiteral("31"));
    // The file is named by the note's key, in the same Xml_Compra folder that the month-close zip
    // is named in.
    const QString salvo = pasta.file(QStringLiteral("Xml_Compra/") + k + QStringLiteral(".xml"));
    ASSERT_TRUE(QFile::exists(salvo));
    EXPECT_EQ(fiscaltest::erroDeSchemaNoPrograma(pasta, salvo, QStringLiteral("nfe-pl010/procNFe_v4.00.xsd")).toStdString(), std::string());
    testsupport::guardaArquivoArtefato(QStringLiteral("purchase/manifesto/") + k + QStringLiteral(".xml"), salvo);
    // char_length of a null column gives no value, so a non-empty result shows that the XML was
    // kept in the row as well.
    EXPECT_FALSE(umValor(QStringLiteral("select char_length(XML) from NFE_MANIFESTO;")).isEmpty());
}

TEST_F(Manifesto, AKeyOfOtherLengthIsRefusedAndTheFiltersAreBound)
{
    // Three characters instead of the 44 of a note's key: the warning must come and no row be
    // stored, which the count of one after the valid key confirms.
    dialogos->expect(Kind::Input, QStringLiteral("123"));
    dialogos->expectWarning(QStringLiteral("Chave Inválida"));
    tela2->btnConsultaChaveClick();
    const QString k = chave(notaNumero(41));
    sefaz->adicionaDocumentoDistribuicao(kCnpjLoja, resumo(k, QStringLiteral("O'BRIEN COMERCIO"), QStringLiteral("5.00")), QStringLiteral("resNFe_v1.01.xsd"));
    dialogos->expect(Kind::Input, k);
    tela2->btnConsultaChaveClick();
    EXPECT_EQ(linhas().size(), 1);
    tela2->aba = 4;
    tela2->TitleClick(5);
    // The apostrophe would end a text literal if the value were pasted into the SQL. Bound as a
    // parameter, it is ordinary text and finds the one row.
    tela2->edtLoc = QStringLiteral("O'BRIEN");
    tela2->Localiza();
    EXPECT_EQ(tela2->qryLista.recordCount(), 1);
    // Pasted into the SQL, this text would make the condition true for every row; as a bound value
    // it matches no name and the list is empty.
    tela2->edtLoc = QStringLiteral("X' or '1'='1");
    tela2->Localiza();
    EXPECT_EQ(tela2->qryLista.recordCount(), 0);
    // With no row listed there is nothing to download, and the button answers with this message
    // only.
    dialogos->expectInformation(QStringLiteral("Não existe xml a p/ ser lido!"));
    tela2->btnLerXmlClick();
}

} // namespace
} // namespace purchasetest

namespace purchasetest {
namespace {

TEST_F(Manifesto, TheMenuOpensTheScreenEmbeddedWithItsRows)
{
    for (int numero : {51, 52})
        sefaz->adicionaDocumentoDistribuicao(kCnpjLoja, resumo(chave(notaNumero(numero)), QStringLiteral("ATACADO PAULISTA LTDA"), QStringLiteral("320.00")),
                                             QStringLiteral("resNFe_v1.01.xsd"));
    // The rows reach the database through tela2; the window opened from the menu has its own logic
    // and reads them from there.
    tela2->btnConsultaLoteClick();
    fiscal::dmNFe = nfe.get();
    // Resets the global even when an ASSERT leaves the test early, and does so before TearDown
    // destroys nfe.
    const auto volta = qScopeGuard([] { fiscal::dmNFe = nullptr; });
    ui::TabelaComandos tabela;
    purchaseui::registraComandos(tabela, *dados);
    TelasGravadas telas;
    ASSERT_NE(tabela.busca(QStringLiteral("MnNotasFornecedorLerXML")), nullptr);
    tabela.busca(QStringLiteral("MnNotasFornecedorLerXML"))->abre(telas);
    ASSERT_EQ(telas.classes, QStringList({QStringLiteral("purchaseui::ManifestoForm")}));
    auto *janela = static_cast<purchaseui::ManifestoForm *>(telas.telas.first());
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Notas de Fornecedor"));
    // This logic is not tela2, so the start date given in SetUp does not reach it and a period
    // covering the notes is set again.
    janela->logica().dtInicio = QDate(2026, 9, 1);
    janela->logica().botoesVisiveis = true; // the user's EDITAR right on the screen
    // Run as a handler, not called directly, so that the labels and buttons checked below are
    // refreshed from the new list.
    janela->executaHandler([janela] { janela->logica().Localiza(); });
    EXPECT_EQ(janela->logica().qryLista.recordCount(), 2);
    // Two notes of 320,00 each.
    EXPECT_EQ(janela->lblTotal->text(), QStringLiteral("640,00"));
    EXPECT_TRUE(janela->btnConfirmar->isEnabled());
    EXPECT_FALSE(janela->btnLerXml->isEnabled()); // a pending row is answered before it is downloaded
    testsupport::screenshot(janela, QStringLiteral("purchase-manifesto"));
}

} // namespace
} // namespace purchasetest
