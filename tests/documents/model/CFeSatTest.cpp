// The CF-e documents through the SAT driver and the device simulator library: the sale sent from
// the model and the device's CF-e read back byte for byte, its cancellation built from the sale
// (also from the stored XML), the device's refusals, and the network settings the device receives.
#include "documents/model/CFeCancW.h"
#include "documents/model/CFeSat.h"
#include "documents/model/CFeW.h"
#include "CFeTestes.h"

#include "platform/base/Error.h"
#include "platform/devices/Sat.h"
#include "platform/security/XmlSignature.h"
#include "support/Artifacts.h"
#include "support/SimuladorSat.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace docfiscal;
using namespace Qt::StringLiterals;
using cfetestes::moeda;

namespace {

const QByteArray kCodigo = "Cod-Ativ-46";
const QByteArray kSignAC = QByteArray("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT").leftJustified(344, 'x');

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CFeNoSat : public testing::Test {
protected:
    CFeNoSat() : simulador(kCodigo, kSignAC, "11222333000181"), documentos(sat)
    {
        sat.Modelo = devices::SatModelo::satDinamico_cdecl;
        sat.NomeDLL = testsupport::SimuladorSat::biblioteca();
        sat.PastaCFeVenda = pasta.path() + u"/Vendas"_s;
        sat.PastaCFeCancelamento = pasta.path() + u"/Cancelamentos"_s;
        sat.OnGetcodigoDeAtivacao = [] { return kCodigo; };
        sat.OnGetsignAC = [] { return kSignAC; };
    }

    // The sale of the point of sale, its signature left for the driver to fill from the program.
    void prepararVenda(TCFe &cfe)
    {
        cfetestes::preencherAplicacao(cfe);
        cfe.ide.signAC.clear();
        cfe.Det[0].Prod.xProd = u"CAFÉ TORRADO 500G"_s;
        cfe.RetirarAcentos = false;
    }

    testsupport::TempDir pasta;
    testsupport::SimuladorSat simulador;
    devices::Sat sat;
    CFeSat documentos;
};

} // namespace

TEST_F(CFeNoSat, Venda_CFeDoDispositivoLidoNoModeloEGuardadoByteAByte)
{
    prepararVenda(documentos.CFe);
    documentos.EnviarDadosVenda();
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 6000) << sat.Resposta().textoCompleto.toStdString();
    // The application's signature is the driver's to fill, from the program: the model leaves it
    // blank, and that is the only alert of the sale.
    ASSERT_EQ(documentos.CFe.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(documentos.CFe.ListaDeAlertas[0].contains(u"ID:B12/signAC"_s));

    const TCFe &cfe = documentos.CFe;
    EXPECT_EQ(cfe.XMLOriginal, sat.CFeRetornado());
    EXPECT_EQ(u"CFe"_s + cfe.infCFe.ID, sat.Resposta().campo(8));
    EXPECT_EQ(cfe.infCFe.ID.size(), 44);
    EXPECT_EQ(cfe.ide.nCFe, 1);
    EXPECT_EQ(cfe.ide.nserieSAT, 900004019);
    EXPECT_EQ(cfe.ide.Emissao(), QDateTime(QDate(2026, 12, 18), QTime(10, 30)));
    EXPECT_EQ(cfe.ide.signAC, QString::fromLatin1(kSignAC));
    EXPECT_EQ(cfe.Det[0].Prod.xProd, u"CAFÉ TORRADO 500G"_s);
    EXPECT_EQ(cfe.Total.vCFe, moeda("25.00"));
    EXPECT_EQ(cfe.Pagto.vTroco, moeda("5.00"));
    EXPECT_FALSE(cfe.signature.DigestValue.isEmpty());
    EXPECT_EQ(cfe.signature.URI, u"#CFe"_s + cfe.infCFe.ID);

    // The driver's file and the model's file hold the same bytes, those the device signed.
    const QString arquivo = pasta.path() + u'/' + TCFeW(documentos.CFe).ObterNomeArquivo();
    ASSERT_TRUE(documentos.CFe.SaveToFile(arquivo));
    EXPECT_EQ(lerArquivo(arquivo), lerArquivo(sat.ArquivoCFe()));
    testsupport::guardaArquivoArtefato(u"sat/"_s + TCFeW(documentos.CFe).ObterNomeArquivo(), arquivo);
    // The device's RSA signature still holds over the saved file: not one byte moved.
    const security::SignatureCheck assinatura = security::verifyXmlSignature(lerArquivo(arquivo), u"infCFe"_s);
    EXPECT_TRUE(assinatura.valid) << assinatura.message.toStdString();
    // Written again from the fields it is another text, which the signature does not cover: the
    // device's bytes are the document of record.
    TCFe regenerado = documentos.CFe;
    EXPECT_FALSE(security::verifyXmlSignature(regenerado.GerarXML(false), u"infCFe"_s).valid);
}

TEST_F(CFeNoSat, Cancelamento_PedidoDoModeloECFeCanceladoLido)
{
    prepararVenda(documentos.CFe);
    documentos.CFe.Dest.CNPJCPF = u"11144477735"_s;
    documentos.EnviarDadosVenda();
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 6000) << sat.Resposta().textoCompleto.toStdString();
    const QString chaveVenda = documentos.CFe.infCFe.ID;

    documentos.CancelarUltimaVenda();
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 7000) << sat.Resposta().textoCompleto.toStdString();
    const TCFeCanc &canc = documentos.CFeCanc;
    EXPECT_EQ(canc.XMLOriginal, sat.CFeCanceladoRetornado());
    EXPECT_EQ(canc.infCFe.chCanc, u"CFe"_s + chaveVenda);
    EXPECT_EQ(canc.infCFe.ID.size(), 44);
    EXPECT_NE(canc.infCFe.ID, chaveVenda);
    EXPECT_EQ(canc.ide.nCFe, 2);
    EXPECT_EQ(canc.ide.numeroCaixa, 1);
    EXPECT_EQ(canc.ide.assinaturaQRCODE.size(), 441);
    EXPECT_EQ(canc.Dest.CNPJCPF, u"11144477735"_s);
    EXPECT_EQ(canc.Emit.CNPJ, u"11222333000181"_s);
    EXPECT_EQ(canc.Total.vCFe, moeda("25.00"));
    EXPECT_EQ(canc.infCFe.Emissao(), QDateTime(QDate(2026, 12, 18), QTime(10, 30)));
    EXPECT_FALSE(canc.signature.SignatureValue.isEmpty());

    const QString nome = TCFeCancW(documentos.CFeCanc).ObterNomeArquivo();
    EXPECT_EQ(nome, canc.infCFe.ID + u"-can-cfe.xml"_s);
    const QString arquivo = pasta.path() + u'/' + nome;
    ASSERT_TRUE(documentos.CFeCanc.SaveToFile(arquivo));
    EXPECT_EQ(lerArquivo(arquivo), lerArquivo(sat.ArquivoCFe()));
    testsupport::guardaArquivoArtefato(u"sat/"_s + nome, arquivo);
    const security::SignatureCheck assinatura = security::verifyXmlSignature(lerArquivo(arquivo), u"infCFe"_s);
    EXPECT_TRUE(assinatura.valid) << assinatura.message.toStdString();
}

TEST_F(CFeNoSat, CancelamentoDoXMLGuardado_OutraSessaoDoPrograma)
{
    prepararVenda(documentos.CFe);
    documentos.EnviarDadosVenda();
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 6000);
    const QByteArray guardado = documentos.CFe.XMLOriginal;

    // What the management screen does: the receipt's stored XML loaded into a fresh driver's CF-e.
    CFeSat outro(sat);
    outro.CFe.SetXMLString(guardado);
    outro.CancelarUltimaVenda();
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 7000) << sat.Resposta().textoCompleto.toStdString();
    EXPECT_EQ(outro.CFeCanc.infCFe.chCanc, u"CFe"_s + documentos.CFe.infCFe.ID);
}

TEST_F(CFeNoSat, CancelamentoComOutroComprador_RecusaChegaAoChamador)
{
    prepararVenda(documentos.CFe);
    documentos.CFe.Dest.CNPJCPF = u"11144477735"_s;
    documentos.EnviarDadosVenda();
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 6000);
    documentos.CFe.Dest.CNPJCPF = u"52998224725"_s;
    documentos.CancelarUltimaVenda();
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 7007);
    EXPECT_EQ(sat.Resposta().codigoDeErro, 1238) << sat.Resposta().textoCompleto.toStdString();
    // Nothing came back: the cancellation holds the request that was sent.
    EXPECT_TRUE(documentos.CFeCanc.XMLOriginal.contains("<CPF>52998224725</CPF>"));
    EXPECT_TRUE(documentos.CFeCanc.infCFe.ID.isEmpty());
}

TEST_F(CFeNoSat, CancelamentoSemCFeEmitido_MensagemENadaEnviado)
{
    prepararVenda(documentos.CFe);
    try {
        documentos.CancelarUltimaVenda();
        FAIL() << "enviou";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"O CF-e a cancelar não tem a chave de acesso de 44 dígitos."_s);
    }
    EXPECT_EQ(sat.numeroSessao(), 0);
}

TEST_F(CFeNoSat, VendaComAlertas_AlertasLocaisERecusaDoDispositivo)
{
    prepararVenda(documentos.CFe);
    documentos.CFe.ide.numeroCaixa = 1000;
    documentos.EnviarDadosVenda();
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 6010);
    EXPECT_TRUE(sat.Resposta().mensagemRetorno.contains(u"Número do caixa inválido"_s))
        << sat.Resposta().textoCompleto.toStdString();
    EXPECT_TRUE(documentos.CFe.ListaDeAlertas.join(u'\n').contains(u"numeroCaixa"_s));
    // The model keeps the sale as it was sent.
    EXPECT_TRUE(documentos.CFe.infCFe.ID.isEmpty());
    EXPECT_TRUE(documentos.CFe.XMLOriginal.contains("<numeroCaixa>1000</numeroCaixa>"));
    EXPECT_EQ(documentos.CFe.Det.Count(), 1);
}

TEST_F(CFeNoSat, Rede_ODispositivoRecebeOXMLDoModelo)
{
    TRede &rede = documentos.Rede;
    rede.tipoInter = infWIFI;
    rede.SSID = u"LOJA"_s;
    rede.seg = segWPA2;
    rede.codigo = u"minha senha & ção"_s;
    documentos.ConfigurarInterfaceDeRede();
    ASSERT_EQ(sat.Resposta().codigoDeRetorno, 12000);
    EXPECT_EQ(simulador.ultimaConfiguracaoDeRede(), rede.AsXMLString());
    TRede recebida;
    recebida.SetXMLString(simulador.ultimaConfiguracaoDeRede());
    EXPECT_EQ(recebida.codigo, u"minha senha & ção"_s);

    // A configuration given as XML is read into the model and sent as it is.
    const QByteArray dada = "<config><tipoInter>ETHE</tipoInter><tipoLan>IPFIX</tipoLan><lanIP>10.0.0.9</lanIP><proxy>0</proxy></config>";
    documentos.ConfigurarInterfaceDeRede(dada);
    EXPECT_EQ(simulador.ultimaConfiguracaoDeRede(), dada);
    EXPECT_EQ(rede.tipoLan, lanIPFIX);
    EXPECT_EQ(rede.lanIP, u"10.0.0.9"_s);
}
