// Reader and writer together: a document read, written by TNFeW, read again and written again
// gives the same XML (so the second model holds every written value of the first), and the written
// XML validates against the official 4.00 schema. Runs on the hand-made documents (a full NF-e, a
// Simples Nacional NFC-e) and on the published authorised documents.
#include "NFeRTestes.h"

#include "documents/model/FusoHorario.h"
#include "documents/model/NFeW.h"
#include "EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <iostream>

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
    const QString env = qEnvironmentVariable("FISCAL_SAMPLES_DIR");
    const QDir amostras(env.isEmpty() ? esquemas::pastaExemplos() + u"/nfe"_s : env);
    for (const QString &nome : amostras.entryList({u"*-nfe.xml"_s}, QDir::Files, QDir::Name))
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
        const QString esquema = esquemas::pastaEsquemas() + u"/nfe/schemas/v4_0/"_s +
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

} // namespace
