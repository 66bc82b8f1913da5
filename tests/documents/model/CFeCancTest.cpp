// The CF-e cancellation: the request the device receives (exactly its elements), the full
// document the device returns read and written back, the issuer's registration, the notes' alerts
// and the file name.
#include "documents/model/CFeCanc.h"
#include "documents/model/CFeCancW.h"
#include "documents/model/CFeW.h"
#include "CFeTestes.h"
#include "support/esquemas/EsquemasFiscais.h"

#include "../../support/Artifacts.h"
#include "../../support/TempDir.h"

#include "platform/base/Error.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace docfiscal;
using namespace Qt::StringLiterals;
using cfetestes::moeda;

namespace {


// The layout tables of the cancellation read as schemas (the published ones are not shipped).
QString esquema(bool aplicacao)
{
    // The flag means the same here as in GerarXML: true for the application's request, false for
    // the full document. A test that generates with one value must validate with the same value,
    // or the text is checked against the other layout.
    return esquemas::raizRepositorio() + (aplicacao ? u"/tests/data/cfe/CFeCancAplicacao_derivado.xsd"_s
                                                     : u"/tests/data/cfe/CFeCancCompleto_derivado.xsd"_s);
}

} // namespace

TEST(CFeCanc, FormaDaAplicacao_ExatamenteOQueODispositivoRecebe)
{
    TCFeCanc canc;
    // The model is filled as a full document on purpose. The application form has to leave out
    // what the request does not carry, such as the version, the Id and the emission date-time,
    // although the fields hold values.
    cfetestes::preencherCancelamentoCompleto(canc);
    // One note with a name and no text is enough to make the writer open infAdic. Without any note
    // the group is not written at all, as the second half of this test shows.
    canc.InfAdic.obsFisco.New()->xCampo = u"xCampo1"_s;
    const QByteArray xml = canc.GerarXML(true);
    // The notes' group stays empty and the signature goes along only because all three values are set.
    const QString esperado = uR"(<?xml version="1.0" encoding="UTF-8"?><CFeCanc><infCFe chCanc="CFe)"_s + cfetestes::kChave +
                             uR"("><ide><CNPJ>16716114000172</CNPJ><signAC>)"_s + cfetestes::kSignAC +
                             uR"(</signAC><numeroCaixa>002</numeroCaixa></ide><emit></emit><dest></dest><total></total>)"
                             uR"(<infAdic></infAdic></infCFe><Signature )"_s;
    // A prefix and a suffix are compared, so the contents of the signature are left to the full
    // form's test. The prefix fixes the order of the groups and shows that emit, dest and total
    // are written as empty pairs even though the model has an issuer, a buyer and a total.
    EXPECT_TRUE(QString::fromUtf8(xml).startsWith(esperado)) << xml.toStdString();
    EXPECT_TRUE(xml.endsWith("</Signature></CFeCanc>"));
    EXPECT_TRUE(canc.XMLSemAlertas()) << canc.ListaDeAlertas.join(u'\n').toStdString();
    testsupport::guardaArtefato(u"cfe/cancelamento-aplicacao.xml"_s, xml);

    // Without signature values and notes, the request holds nothing more.
    TCFeCanc pedido;
    // This filler leaves the signature values unset, so the Signature element must disappear as a
    // whole instead of being written empty.
    cfetestes::preencherCancelamentoPedido(pedido);
    EXPECT_EQ(esquemas::validar(pedido.GerarXML(true), esquema(true)), QStringList());
    // The whole text is compared because a schema accepts optional elements. An extra element the
    // layout tolerates would pass the validation above and fail here.
    EXPECT_EQ(QString::fromUtf8(pedido.GerarXML(true)),
              uR"(<?xml version="1.0" encoding="UTF-8"?><CFeCanc><infCFe chCanc="CFe)"_s + cfetestes::kChave +
                  uR"("><ide><CNPJ>16716114000172</CNPJ><signAC>)"_s + cfetestes::kSignAC +
                  uR"(</signAC><numeroCaixa>002</numeroCaixa></ide><emit></emit><dest></dest><total></total>)"
                  uR"(</infCFe></CFeCanc>)"_s);
}

TEST(CFeCanc, DestinatarioNaFormaDaAplicacao_SoAntesDaVersao007)
{
    struct Caso {
        double versao;
        bool comDocumento;
    };
    // The cases stand on both sides of the limit: 0.06 still writes the buyer's document and 0.07
    // itself no longer does. Version 0.0, a model whose version was not set, counts as an old one.
    for (const Caso &c : {Caso{0.0, true}, Caso{0.06, true}, Caso{0.07, false}, Caso{0.08, false}}) {
        SCOPED_TRACE(c.versao);
        TCFeCanc canc;
        cfetestes::preencherCancelamentoPedido(canc);
        canc.infCFe.versao = c.versao;
        // The document is given with its punctuation, and the writer must drop it: 111.444.777-35
        // goes out as 11144477735. Eleven digits select the CPF element.
        canc.Dest.CNPJCPF = u"111.444.777-35"_s;
        const QByteArray xml = canc.GerarXML(true);
        EXPECT_EQ(xml.contains("<dest><CPF>11144477735</CPF></dest>"), c.comDocumento) << xml.toStdString();
    }
}

TEST(CFeCanc, FormaCompleta_LidaEEscritaDeNovoIgual)
{
    TCFeCanc canc;
    cfetestes::preencherCancelamentoCompleto(canc);
    const QByteArray xml = canc.GerarXML(false);
    EXPECT_TRUE(canc.XMLSemAlertas()) << canc.ListaDeAlertas.join(u'\n').toStdString();
    EXPECT_EQ(esquemas::validar(xml, esquema(false)), QStringList());
    // The cancellation has two emission date-times, one in infCFe and one in ide. The fixture
    // gives them different hours, 14:40:01 written as 144001 and 14:30:05 as 143005, so swapping
    // the two levels would show. Numbers are padded with zeros to the layout's width: receipt 2
    // becomes 000002.
    EXPECT_TRUE(xml.contains(QStringLiteral(R"(<infCFe versao="0.08" Id="CFe%1" chCanc="CFe%2"><dEmi>20170612</dEmi><hEmi>144001</hEmi><ide><cUF>35</cUF><cNF>002341</cNF><mod>59</mod><nserieSAT>900001231</nserieSAT><nCFe>000002</nCFe><dEmi>20170612</dEmi><hEmi>143005</hEmi><cDV>1</cDV><CNPJ>16716114000172</CNPJ>)")
                                 .arg(cfetestes::kChaveCanc, cfetestes::kChave)
                                 .toUtf8()))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<nro>007</nro>"));
    // The nine digits of the IE are filled with three blanks to twelve characters. The reader has
    // to take the blanks off again, or the value in the model would change with a round trip.
    EXPECT_TRUE(xml.contains("<IE>123456789   </IE>"));
    EXPECT_TRUE(xml.contains("<dest><CPF>11144477735</CPF></dest><total><vCFe>25.00</vCFe></total>"));
    // The signature's reference must name the Id of this same document, which is the prefix CFe
    // and the cancellation's own key, not the key of the cancelled sale.
    EXPECT_TRUE(xml.contains("<Reference URI=\"#CFe" + cfetestes::kChaveCanc.toLatin1() + "\">"));
    testsupport::guardaArtefato(u"cfe/cancelamento-completo.xml"_s, xml);

    TCFeCanc lido;
    lido.SetXMLString(xml);
    EXPECT_EQ(lido.XMLOriginal, xml);
    // The two keys are kept differently: ID holds the bare key, without the CFe prefix the
    // attribute has, while chCanc keeps its prefix. Code that compares or joins the two must add
    // or remove the prefix itself.
    EXPECT_EQ(lido.infCFe.ID, cfetestes::kChaveCanc);
    EXPECT_EQ(lido.infCFe.chCanc, u"CFe"_s + cfetestes::kChave);
    EXPECT_EQ(lido.infCFe.Emissao(), QDateTime(QDate(2017, 6, 12), QTime(14, 40, 1)));
    EXPECT_EQ(lido.ide.Emissao(), QDateTime(QDate(2017, 6, 12), QTime(14, 30, 5)));
    EXPECT_EQ(lido.Emit.IE, u"123456789"_s); // the writer pads it again
    EXPECT_EQ(lido.Total.vCFe, moeda("25"));
    EXPECT_EQ(lido.signature.SignatureValue, u"YXNzaW5hdHVyYQ=="_s);
    // Byte equality after a read catches a field that the reader loses or alters, including the IE
    // whose padding was taken off.
    EXPECT_EQ(lido.GerarXML(false), xml);
    TCFeCancW w(lido);
    // The name comes from the cancellation's own key in ID. The cancelled sale's key in chCanc
    // plays no part in it.
    EXPECT_EQ(w.ObterNomeArquivo(), cfetestes::kChaveCanc + u"-can-cfe.xml"_s);

    // Clear after a read leaves no emission date-time behind.
    lido.Clear();
    EXPECT_FALSE(lido.infCFe.Emissao().isValid());
    EXPECT_TRUE(lido.infCFe.chCanc.isEmpty());
}

TEST(CFeCanc, HoraMeiaNoite_OmitidaNosDoisNiveis)
{
    TCFeCanc canc;
    cfetestes::preencherCancelamentoCompleto(canc);
    // QTime(0, 0) is a valid time, not a null one, yet the writer leaves hEmi out for it. The date
    // is still written at both levels, hence the count of two below.
    canc.infCFe.setHEmi(QTime(0, 0));
    canc.ide.setHEmi(QTime(0, 0));
    const QByteArray xml = canc.GerarXML(false);
    EXPECT_FALSE(xml.contains("<hEmi>")) << xml.toStdString();
    EXPECT_EQ(xml.count("<dEmi>20170612</dEmi>"), 2);
}

TEST(CFeCanc, ObsFisco_AlertasComZ04EOnzeItensTodosEscritos)
{
    // Both versions are tried because the sale moves its notes out of infAdic from 0.08 on. The
    // cancellation keeps them in InfAdic in both.
    for (const double versao : {0.07, 0.08}) {
        SCOPED_TRACE(versao);
        TCFeCanc canc;
        cfetestes::preencherCancelamentoCompleto(canc, versao);
        for (int i = 0; i < 11; ++i) {
            cfe::TobsFiscoCollectionItem &o = *canc.InfAdic.obsFisco.New();
            // Item 0 has a name of 21 characters, which is too long, item 1 has no name, and items
            // 2 to 10 are named campo2 to campo10. A single document thus raises the length, the
            // empty value and the count alerts together.
            o.xCampo = i == 0 ? QString(21, u'x') : (i == 1 ? QString() : u"campo%1"_s.arg(i));
            o.xTexto = u"texto"_s;
        }
        const QByteArray xml = canc.GerarXML(false);
        // Going over the maximum of 10 raises an alert but cuts nothing: the eleventh note is
        // still written, and the reader below takes eleven back in the same order.
        EXPECT_EQ(xml.count("<obsFisco xCampo="), 11);
        const QString alertas = canc.ListaDeAlertas.join(u'\n');
        EXPECT_TRUE(alertas.contains(u"ID:Z03/obsFisco(Observações de interesse do Fisco) - Número de ocorrências maior que o máximo permitido - Máximo 10"_s))
            << alertas.toStdString();
        EXPECT_TRUE(alertas.contains(u"ID:Z04/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido"_s));
        EXPECT_TRUE(alertas.contains(u"ID:Z04/xCampo(Identificação do Campo) - Nenhum valor informado"_s));

        TCFeCanc lido;
        lido.SetXMLString(xml);
        EXPECT_EQ(lido.InfAdic.obsFisco.Count(), 11);
        EXPECT_EQ(lido.InfAdic.obsFisco[2].xCampo, u"campo2"_s);
    }
}

TEST(CFeCanc, PreencherDaVenda_ChaveCaixaEDocumentoDoComprador)
{
    TCFe venda;
    cfetestes::preencherCompleto(venda);
    venda.Dest.CNPJCPF = u"11144477735"_s;
    TCFeCanc canc;
    // A note left over from earlier use is planted here, so that the final count of zero proves
    // that PreencherDaVenda empties the notes instead of adding to them.
    canc.InfAdic.obsFisco.New();
    canc.PreencherDaVenda(venda);
    // The sale keeps its key without a prefix, and PreencherDaVenda puts CFe before it to form the
    // reference.
    EXPECT_EQ(canc.infCFe.chCanc, u"CFe"_s + cfetestes::kChave);
    EXPECT_EQ(canc.ide.CNPJ, venda.ide.CNPJ);
    EXPECT_EQ(canc.ide.signAC, venda.ide.signAC);
    EXPECT_EQ(canc.ide.numeroCaixa, 1);
    EXPECT_EQ(canc.Dest.CNPJCPF, u"11144477735"_s);
    EXPECT_EQ(canc.Emit.IE, venda.Emit.IE);
    EXPECT_EQ(canc.InfAdic.obsFisco.Count(), 0);
}

// A shop whose CNPJ has letters: its CF-e key keeps them in the cancellation's reference, in the
// sale's file name and in the cancellation's own Id and file name.
TEST(CFeCanc, ChaveComCnpjAlfanumerico_LetrasMantidas)
{
    // Both keys have 44 characters, with the fourteen of the CNPJ starting at the seventh. A step
    // that kept digits alone would drop the five letters and leave 39 characters.
    const QString chave = u"35260812ABC34501DE35590009000012310000011234"_s;
    const QString chaveCanc = u"35260812ABC34501DE35590009000012320000022341"_s;
    TCFe venda;
    cfetestes::preencherCompleto(venda);
    venda.infCFe.ID = chave;
    EXPECT_EQ(TCFeW(venda).ObterNomeArquivo(), chave + u"-cfe.xml"_s);
    TCFeCanc canc;
    canc.PreencherDaVenda(venda);
    EXPECT_EQ(canc.infCFe.chCanc, u"CFe"_s + chave);
    // PreencherDaVenda sets the reference to the sale. The cancellation's own ID is set
    // separately, and the file name depends on it.
    canc.infCFe.ID = chaveCanc;
    EXPECT_EQ(TCFeCancW(canc).ObterNomeArquivo(), chaveCanc + u"-can-cfe.xml"_s);
}

TEST(CFeCanc, ClearSessao_GuardaChaveDispositivoEEmitente)
{
    TCFeCanc canc;
    cfetestes::preencherCancelamentoCompleto(canc);
    // The document is generated first so that XMLOriginal holds something. Without this call the
    // last check of the test would pass even if ClearSessao did not touch it.
    canc.GerarXML(false);
    canc.ClearSessao();
    // The key of the cancelled sale survives the reset together with the device and the issuer.
    // The receipt number, buyer, total, signature and XML of record go.
    EXPECT_EQ(canc.infCFe.chCanc, u"CFe"_s + cfetestes::kChave);
    EXPECT_EQ(canc.ide.nserieSAT, 900001231);
    EXPECT_EQ(canc.ide.signAC, cfetestes::kSignAC);
    EXPECT_EQ(canc.Emit.CNPJ, u"11222333000181"_s);
    EXPECT_EQ(canc.ide.nCFe, 0);
    EXPECT_TRUE(canc.Dest.CNPJCPF.isEmpty());
    EXPECT_EQ(canc.Total.vCFe, moeda("0"));
    EXPECT_TRUE(canc.signature.DigestValue.isEmpty());
    EXPECT_TRUE(canc.XMLOriginal.isEmpty());
}

TEST(CFeCanc, ArquivoComONomeDaChave_GravadoELidoComOsMesmosBytes)
{
    testsupport::TempDir pasta;
    TCFeCanc canc;
    cfetestes::preencherCancelamentoCompleto(canc);
    const QString caminho = pasta.path() + u'/' + TCFeCancW(canc).ObterNomeArquivo();
    EXPECT_TRUE(caminho.endsWith(u'/' + cfetestes::kChaveCanc + u"-can-cfe.xml"_s));
    // Nothing was generated before this call, so SaveToFile has to produce the text itself and
    // keep it in XMLOriginal, which is compared with the bytes read back below.
    ASSERT_TRUE(canc.SaveToFile(caminho));
    testsupport::guardaArquivoArtefato(u"cfe/"_s + cfetestes::kChaveCanc + u"-can-cfe.xml"_s, caminho);
    TCFeCanc lido;
    ASSERT_TRUE(lido.LoadFromFile(caminho));
    EXPECT_EQ(lido.XMLOriginal, canc.XMLOriginal);
    EXPECT_EQ(lido.NomeArquivo, caminho);
    EXPECT_EQ(lido.ide.nCFe, 2);
}

TEST(CFeCanc, Lotes_CadaItemUmDocumentoInteiro)
{
    TLoteCFeCancCollection lote;
    // A batch item is passed to the same filler as a single cancellation, so it carries the whole
    // document. The second item gets just a reference, which shows that the items share no fields.
    cfetestes::preencherCancelamentoCompleto(*lote.New());
    lote.New()->infCFe.chCanc = u"CFe1"_s;
    ASSERT_EQ(lote.Count(), 2);
    EXPECT_EQ(lote[0].ide.nCFe, 2);
    EXPECT_EQ(lote[1].infCFe.chCanc, u"CFe1"_s);
    TLoteCFeCollection vendas;
    cfetestes::preencherCompleto(*vendas.New());
    EXPECT_EQ(vendas[0].ide.nserieSAT, 900001231);
}

TEST(CFeCanc, SetXMLStringQueFalhaNoMeio_ModeloFicaComoEstava)
{
    TCFeCanc canc;
    cfetestes::preencherCancelamentoCompleto(canc);
    const QByteArray antes = canc.GerarXML(false);
    QByteArray xml = antes;
    // Hour 25 and minute 61 make no time. The replacement hits ide alone, since infCFe holds
    // 144001, so the read fails after part of the document has gone by.
    xml.replace("<hEmi>143005</hEmi>", "<hEmi>256199</hEmi>");
    EXPECT_THROW(canc.SetXMLString(xml), base::Error);
    EXPECT_EQ(canc.XMLOriginal, antes);
    EXPECT_EQ(canc.ide.nCFe, 2);
    // The total comes after the bad hour in the text. A read straight into a cleared model would
    // have stopped before it and left zero here.
    EXPECT_EQ(canc.Total.vCFe, moeda("25"));
}
