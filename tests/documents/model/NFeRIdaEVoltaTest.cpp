// Reader and writer together: a document read, written by TNFeW, read again and written again
// gives the same XML (so the second model holds every written value of the first), and the written
// XML validates against the official 4.00 schema. Runs on the hand-made documents (a full NF-e, a
// Simples Nacional NFC-e) and on the published authorised documents.
#include "NFeRTestes.h"

#include "documents/dfe/FusoHorario.h"
#include "documents/model/NFeW.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "support/nfe/IdaEVoltaNFe.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <iostream>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;

namespace {

QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Escrita {
    QString xml;
    QStringList alertas;
};

Escrita escrever(TNFe &doc)
{
    TNFeW escritor(doc);
    escritor.Gerador.Opcoes.RetirarAcentos = false;
    escritor.GerarXml();
    return {escritor.Gerador.ArquivoFormatoXML, escritor.Gerador.ListaDeAlertas};
}

QStringList documentos()
{
    QStringList caminhos;
    const QDir feitos(esquemas::raizRepositorio() + u"/tests/data/nfe/reader"_s);
    for (const QString &nome : feitos.entryList({u"*.xml"_s}, QDir::Files, QDir::Name))
        caminhos << feitos.filePath(nome);
    // Every NF-e of the published samples, whatever its file is called (an authorised one may be
    // "-procNFe.xml").
    const QDir amostras(idavolta::pastaAmostras());
    for (const QString &nome : idavolta::amostras())
        caminhos << amostras.filePath(nome);
    return caminhos;
}

// The first line that differs, with a little of its surroundings.
QString primeiraDiferenca(const QString &a, const QString &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return u"1ª: ..."_s + a.mid(qMax<qsizetype>(0, i - 60), 120) + u"\n2ª: ..."_s + b.mid(qMax<qsizetype>(0, i - 60), 120);
}

TEST(NFeReaderRoundTrip, ReadWriteReadWriteGivesTheSameValidXml)
{
    const TTimeZoneConf anterior = TimeZoneConfNFe();
    TimeZoneConfNFe().ModoDeteccao = tzPCN; // documents carry their state's offset
    for (const QString &caminho : documentos()) {
        SCOPED_TRACE(caminho.toStdString());
        auto primeiro = nfer::ler(lerArquivo(caminho));
        const Escrita e1 = escrever(*primeiro);
        // Alerts are the writer's checks of the content (a published document may carry a GTIN
        // with a wrong check digit); they are shown, not counted against the reading.
        if (!e1.alertas.isEmpty())
            std::cout << caminho.toStdString() << ": " << e1.alertas.join(u"; "_s).toStdString() << '\n';
        const bool proc = e1.xml.startsWith(u"<nfeProc"_s);
        const QString esquema = esquemas::pastaEsquemas() + u"/nfe-pl010/"_s +
                                (proc ? u"procNFe_v4.00.xsd"_s : u"nfe_v4.00.xsd"_s);
        EXPECT_EQ(esquemas::validar(e1.xml.toUtf8(), esquema), QStringList());

        auto segundo = nfer::ler(e1.xml);
        const Escrita e2 = escrever(*segundo);
        EXPECT_TRUE(e1.xml == e2.xml) << primeiraDiferenca(e1.xml, e2.xml).toStdString();
        EXPECT_EQ(segundo->Det.Count(), primeiro->Det.Count());
        EXPECT_EQ(segundo->Total.ICMSTot.vNF, primeiro->Total.ICMSTot.vNF);
        EXPECT_EQ(segundo->procNFe.nProt, primeiro->procNFe.nProt);
    }
    TimeZoneConfNFe() = anterior;
}

// A numeric code of zeros is read as the key builder's "keep zero" value, so the rewritten key
// keeps the zeros instead of drawing a new code. (A document read keeps its key: the record of what
// it had is dropped here so that the key is built again, as for a document made here.)
TEST(NFeReaderRoundTrip, ZeroNumericCodeStaysZeroInTheRewrittenKey)
{
    const TTimeZoneConf anterior = TimeZoneConfNFe();
    TimeZoneConfNFe().ModoDeteccao = tzPCN;
    const QString fonte = lerArquivo(esquemas::raizRepositorio() + u"/tests/data/nfe/reader/completa-v400.xml"_s)
                              .replace(u"<cNF>12345678</cNF>"_s, u"<cNF>00000000</cNF>"_s);
    auto doc = nfer::ler(fonte);
    doc->ElementosLidos.Limpar();
    EXPECT_EQ(doc->Ide.cNF, -2);
    const Escrita e1 = escrever(*doc);
    EXPECT_TRUE(e1.xml.contains(u"<cNF>00000000</cNF>"_s));
    EXPECT_EQ(doc->infNFe.ID.mid(3 + 35, 8), u"00000000"_s) << doc->infNFe.ID.toStdString();
    auto segundo = nfer::ler(e1.xml);
    EXPECT_EQ(segundo->Ide.cNF, -2);
    EXPECT_TRUE(escrever(*segundo).xml == e1.xml);
    TimeZoneConfNFe() = anterior;
}

// Older layouts have no schema here; their round trip must still keep every written value.
TEST(NFeReaderRoundTrip, OlderLayoutsWriteTheSameXmlTwice)
{
    const QString item = nfer::det(1, u"<cProd>1</cProd><cEAN></cEAN><xProd>Caneta</xProd><NCM>96081000</NCM><CFOP>5102</CFOP>"
                                      u"<uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>1.5000</vUnCom><vProd>3.00</vProd><cEANTrib></cEANTrib>"
                                      u"<uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>1.5000</vUnTrib><indTot>1</indTot>"_s,
                                   u"<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>3.00</vBC><pICMS>18.00</pICMS>"
                                   u"<vICMS>0.54</vICMS></ICMS00></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS>"
                                   u"<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"_s);
    const QString partes = u"<emit><CNPJ>11222333000181</CNPJ><xNome>Loja</xNome><enderEmit><xLgr>Rua</xLgr><nro>1</nro>"
                           u"<xBairro>Centro</xBairro><cMun>4106902</cMun><xMun>Curitiba</xMun><UF>PR</UF></enderEmit>"
                           u"<IE>9044016688</IE><CRT>3</CRT></emit><dest><CPF>12345678909</CPF><xNome>Cliente</xNome>%1</dest>"_s;
    const QString resto = u"<total><ICMSTot><vBC>3.00</vBC><vICMS>0.54</vICMS><vProd>3.00</vProd><vNF>3.00</vNF></ICMSTot></total>"
                          u"<transp><modFrete>9</modFrete></transp>"_s;
    const struct {
        const char *nome;
        QString xml;
        QString marca; // a value only that layout writes
    } casos[] = {
        {"3.10", nfer::nfe(u"<ide><cUF>41</cUF><cNF>1</cNF><natOp>Venda</natOp><indPag>0</indPag><mod>65</mod><serie>1</serie>"
                           u"<nNF>5</nNF><dhEmi>2016-05-04T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
                           u"<cMunFG>4106902</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><tpAmb>2</tpAmb><finNFe>1</finNFe>"
                           u"<indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>1</verProc></ide>"_s +
                               partes.arg(u"<indIEDest>9</indIEDest>"_s) + item + resto +
                               u"<pag><tPag>01</tPag><vPag>2.00</vPag></pag><pag><tPag>03</tPag><vPag>1.00</vPag><card>"
                               u"<tpIntegra>2</tpIntegra><CNPJ>11222333000181</CNPJ><tBand>02</tBand><cAut>9</cAut></card></pag>"_s,
                           u"3.10"_s),
         u"<tBand>02</tBand>"_s},
        {"2.00", nfer::nfe(u"<ide><cUF>41</cUF><cNF>1</cNF><natOp>Venda</natOp><indPag>1</indPag><mod>55</mod><serie>1</serie>"
                           u"<nNF>6</nNF><dEmi>2012-05-04</dEmi><dSaiEnt>2012-05-05</dSaiEnt><hSaiEnt>09:10:11</hSaiEnt>"
                           u"<tpNF>1</tpNF><cMunFG>4106902</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><tpAmb>2</tpAmb>"
                           u"<finNFe>1</finNFe><procEmi>0</procEmi><verProc>1</verProc></ide>"_s +
                               partes.arg(QString()) + item + resto,
                           u"2.00"_s),
         u"<hSaiEnt>09:10:11</hSaiEnt>"_s},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto primeiro = nfer::ler(caso.xml);
        const Escrita e1 = escrever(*primeiro);
        EXPECT_TRUE(e1.xml.contains(caso.marca)) << e1.xml.toStdString();
        auto segundo = nfer::ler(e1.xml);
        const Escrita e2 = escrever(*segundo);
        EXPECT_TRUE(e1.xml == e2.xml) << primeiraDiferenca(e1.xml, e2.xml).toStdString();
        EXPECT_EQ(segundo->pag.Count(), primeiro->pag.Count());
        EXPECT_EQ(segundo->Ide.hSaiEnt.time(), primeiro->Ide.hSaiEnt.time());
        EXPECT_EQ(segundo->Ide.indPag, primeiro->Ide.indPag);
    }
}

} // namespace

// The carrier's state is optional: a document read without it is written back without it and
// without an alert, while a state that is not one still gives the alert.
TEST(NFeReaderRoundTrip, CarrierWithoutItsOptionalStateRaisesNoAlert)
{
    const TTimeZoneConf anterior = TimeZoneConfNFe();
    TimeZoneConfNFe().ModoDeteccao = tzPCN;
    const QString fonte = lerArquivo(esquemas::raizRepositorio() + u"/tests/data/nfe/reader/completa-v400.xml"_s);
    const QString comUF = u"<xMun>Contagem</xMun><UF>MG</UF></transporta>"_s;
    ASSERT_TRUE(fonte.contains(comUF));
    const QString alerta = u"ID:X10/UF(Sigla da UF) - Conteúdo inválido."_s;

    const Escrita semUF = escrever(*nfer::ler(QString(fonte).replace(comUF, u"<xMun>Contagem</xMun></transporta>"_s)));
    EXPECT_FALSE(semUF.alertas.join(u'\n').contains(u"X10"_s)) << semUF.alertas.join(u'\n').toStdString();
    EXPECT_TRUE(semUF.xml.contains(u"<xMun>Contagem</xMun></transporta>"_s));
    EXPECT_EQ(esquemas::validar(semUF.xml.toUtf8(), esquemas::pastaEsquemas() + u"/nfe-pl010/nfe_v4.00.xsd"_s),
              QStringList());

    const Escrita errada = escrever(*nfer::ler(QString(fonte).replace(comUF, u"<xMun>Contagem</xMun><UF>ZZ</UF></transporta>"_s)));
    EXPECT_TRUE(errada.alertas.join(u'\n').contains(alerta)) << errada.alertas.join(u'\n').toStdString();
    TimeZoneConfNFe() = anterior;
}
