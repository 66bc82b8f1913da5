// The consumer receipt of a shop whose CNPJ has letters, to a consumer company whose CNPJ has
// letters too, issued by the sale closing against the local tax authority: the key carries the
// shop's letters, the document validates against the newer schema package and verifies, its QR
// code is the one the CSC gives for that key, the DANFE's QR code reads back as it; then it is
// cancelled and a range of receipt numbers voided, every request and answer valid.
#include "NFCeVendaFixture.h"

#include "support/sefazlocal/ProgramaTeste.h"

#include "documents/nfe/NotasFiscais.h"
#include "documents/print/DAZuNFeDANFCeFortes.h"
#include "support/SimuladorSefazXml.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace checkouttest {
namespace {

namespace sx = testsupport::sefaz;

// Check digits by the registry's rule (each character its code minus 48, weights 2 to 9 from the
// right).
const QString kLoja = QStringLiteral("12ABC34501DE35");
const QString kConsumidor = QStringLiteral("AB1CD2EF000170");
// The shop's CSC and its id (IDTOKEN) as the local tax authority's set-up stores them.
const QString kCsc = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
const QString kIdCsc = QStringLiteral("2");

class NFCeCnpjAlfanumerico : public NFCeVendaTest {
protected:
    void SetUp() override
    {
        NFCeVendaTest::SetUp();
        fiscaltest::certificadoDaLoja(pasta, kLoja);
        executa("update EMPRESA set CNPJ = '12.ABC.345/01DE-35' where CODIGO = 1");
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
    }
    QString erroDeSchema(const QString &arquivo, const QString &esquema)
    {
        return fiscaltest::erroDeSchemaNoPrograma(pasta, arquivo, esquema);
    }
    QString grava(const QString &nome, const QString &conteudo)
    {
        QFile f(pasta.file(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo.toUtf8());
        return f.fileName();
    }
};

// The QR code of an online NFC-e (version 2): key|2|environment|CSC id, then the SHA-1 in upper
// case of those parameters followed by the CSC (the NFC-e QR code manual, version 2 of the code).
QString parametrosDoQrCode(const QString &chave, const QString &tpAmb)
{
    const QString parametros = chave + QStringLiteral("|2|") + tpAmb + u'|' + kIdCsc;
    const QByteArray hash = QCryptographicHash::hash((parametros + kCsc).toUtf8(), QCryptographicHash::Sha1).toHex().toUpper();
    return parametros + u'|' + QString::fromLatin1(hash);
}

TEST_F(NFCeCnpjAlfanumerico, IssuedFromTheClosingCancelledAndVoided_EveryDocumentValid)
{
    vendaConsumidor(60, {{21, "2", "45.00"}, {22, "1", "3.50"}}, {{"CPF_NOTA", kConsumidor}});
    terminalFlag("FLAG", "N");
    checkout::TfrmFechaVenda &t = abre(60);
    paga(Dinheiro, "93.50");
    t.btnConcluirClick();
    ASSERT_EQ(nfce("SITUACAO", 60), QStringLiteral("T")) << "authorised";
    const QString chave = nfce("CHAVE", 60);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(6, 14), kLoja) << "the shop's letters in the key";
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("65"));
    EXPECT_EQ(nfce("PROTOCOLO", 60), sefaz->protocolo(chave));

    const QString xml = nfce("XML", 60);
    EXPECT_TRUE(xml.contains(QStringLiteral("<emit><CNPJ>") + kLoja + QStringLiteral("</CNPJ>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<dest><CNPJ>") + kConsumidor + QStringLiteral("</CNPJ>")));
    EXPECT_EQ(confereXml(60, QStringLiteral("autorizada-cnpj-alfanumerico-nfce.xml"),
                         QStringLiteral("nfe-pl010/procNFe_v4.00.xsd")),
              QString());

    // The QR code recomputed from the document and the CSC.
    const QString qrCode = sx::valor(xml.toUtf8(), QStringLiteral("qrCode"));
    const QString esperado = parametrosDoQrCode(sx::valor(xml.toUtf8(), QStringLiteral("chNFe")),
                                                sx::valor(xml.toUtf8(), QStringLiteral("tpAmb")));
    EXPECT_EQ(sx::valor(xml.toUtf8(), QStringLiteral("chNFe")), chave);
    EXPECT_TRUE(qrCode.endsWith(QStringLiteral("?p=") + esperado)) << qrCode.toStdString();

    // The receipt's DANFE: its QR code reads back as the document's, its key in groups of four.
    nfe::TDAZuNFe leitor;
    nfe::NotaFiscal &nota = leitor.NotasFiscais().Add();
    ASSERT_TRUE(nota.LerXML(xml));
    testsupport::TempDir saida;
    docprint::TDAZuNFeDANFCeFortes danfe;
    danfe.PathPDF = saida.path();
    const QString pdf = danfe.ImprimirPDF(nota.NFe());
    testsupport::guardaArquivoArtefato(QStringLiteral("checkout-nfce/cnpj-alfanumerico-") + QFileInfo(pdf).fileName(), pdf);
    QString texto;
    ASSERT_EQ(testenfe::executa(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                 pdf, saida.file(QStringLiteral("danfce"))},
                                texto),
              0)
        << texto.toStdString();
    EXPECT_EQ(testenfe::codigosLidos(saida.file(QStringLiteral("danfce.png"))), QStringList{qrCode});
    ASSERT_EQ(testenfe::executa(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")}, texto), 0);
    EXPECT_TRUE(texto.remove(u' ').remove(u'\n').contains(chave)) << texto.toStdString();

    // Cancelled, then receipt numbers 50 to 52 of the series voided.
    const int codigo = valorDe("select CODIGO from NFCE_MASTER where FK_VENDA = 60").toInt();
    EXPECT_TRUE(nfe->CancelaNFe(xml, QStringLiteral("Venda desfeita pelo cliente."), codigo, QStringLiteral("NFCe"),
                                QStringLiteral("C")));
    EXPECT_EQ(nfce("SITUACAO", 60), QStringLiteral("C"));
    const QString cancelamento = grava(QStringLiteral("cancelamento-nfce.xml"), nfce("XML_CANCELAMENTO", 60));
    EXPECT_EQ(erroDeSchema(cancelamento, QStringLiteral("nfe-pl010/procEventoNFe_v1.00.xsd")), QString());
    EXPECT_EQ(fiscaltest::erroDeAssinaturaNoPrograma(pasta, cancelamento, QStringLiteral("infEvento")), QString());
    EXPECT_TRUE(nfe->Inutilizar(QStringLiteral("Numeracao pulada por falha do sistema."), QStringLiteral("12.ABC.345/01DE-35"),
                                QStringLiteral("26"), QStringLiteral("65"), QStringLiteral("1"), 50, 52, QStringLiteral("NFCe")));
    const QStringList inutilizacao = testenfe::arquivosSob(pasta.path(), QStringLiteral("3526") + kLoja +
                                                                              QStringLiteral("65001000000050000000052-procInutNFe.xml"));
    ASSERT_EQ(inutilizacao.size(), 1);
    EXPECT_EQ(fiscaltest::erroDeAssinaturaNoPrograma(pasta, inutilizacao[0], QStringLiteral("infInut")), QString());

    // Everything the run wrote, each against its schema of the newer package.
    const QString verificador = qEnvironmentVariable("RIDA_SOURCE_DIR") + QStringLiteral("/scripts/check-artifacts");
    EXPECT_EQ(testenfe::executa(QStringLiteral("bash"), {verificador, pasta.path()}, texto), 0) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral(" válidos, 0 inválidos, 0 sem esquema conhecido"))) << texto.toStdString();
    for (const QString &f : testenfe::arquivosSob(pasta.path(), QStringLiteral(".xml")))
        testsupport::guardaArquivoArtefato(QStringLiteral("checkout-nfce/cnpj-alfanumerico/") + QFileInfo(f).fileName(), f);
}

} // namespace
} // namespace checkouttest
