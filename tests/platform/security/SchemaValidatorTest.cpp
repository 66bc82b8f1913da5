// The shipped schemas against the published samples (the unsigned ones signed first with a test
// A1, as a program would before sending), libxml2's messages for a wrong field, and schemas parsed
// once and shared by threads.
#include "SecurityFixtures.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "platform/security/SchemaValidator.h"
#include "platform/security/XmlSignature.h"
#include "support/Artifacts.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <thread>
#include <vector>

namespace {

using security::schemaErrors;

struct Amostra {
    QString arquivo;
    QString esquema;      // below the programs' Schemas folder
    QString assinarAntes; // the element to sign first, for a request published unsigned
    bool evento = false;  // an event: its detail validated against the schema of its type too
};

void PrintTo(const Amostra &a, std::ostream *os) { *os << QFileInfo(a.arquivo).fileName().toStdString(); }

const QString kNFe = QStringLiteral("nfe-pl010/");
const QString kMDFe = QStringLiteral("mdfe/schemas/v3_0/");

std::vector<Amostra> amostras()
{
    std::vector<Amostra> out;
    auto add = [&](const QString &pasta, const QString &filtro, const QString &esquema, const QString &assinar = {},
                   bool evento = false) {
        for (const QString &f : fixtures::amostras(pasta, filtro))
            out.push_back({f, esquema, assinar, evento});
    };
    add(QStringLiteral("nfe"), QStringLiteral("*-nfe.xml"), kNFe + QStringLiteral("procNFe_v4.00.xsd"));
    add(QStringLiteral("nfe"), QStringLiteral("*-ped-inu.xml"), kNFe + QStringLiteral("inutNFe_v4.00.xsd"),
        QStringLiteral("infInut"));
    add(QStringLiteral("mdfe"), QStringLiteral("*-mdfe.xml"), kMDFe + QStringLiteral("mdfe_v3.00.xsd"),
        QStringLiteral("infMDFe"));
    add(QStringLiteral("mdfe"), QStringLiteral("*-ped-eve.xml"), kMDFe + QStringLiteral("eventoMDFe_v3.00.xsd"),
        QStringLiteral("infEvento"), true);
    add(QStringLiteral("mdfe"), QStringLiteral("*-ped-cons-mdfe-naoenc.xml"), kMDFe + QStringLiteral("consMDFeNaoEnc_v3.00.xsd"));
    add(QStringLiteral("mdfe"), QStringLiteral("*-ped-rec.xml"), kMDFe + QStringLiteral("consReciMDFe_v3.00.xsd"));
    return out;
}

// The CT-e samples follow layout 3.00, and only the 4.00 schemas of the CT-e are published in the
// repository: there is no schema to check them against.
const QStringList kSemEsquemaPublicado{QStringLiteral("cte")};

// The MDF-e's detail schemas sit beside its event envelope, named after their element but for the
// inclusion of documents.
security::EventDetailSchema detalheMDFe()
{
    return security::detailSchemaBeside(kMDFe + QStringLiteral("eventoMDFe_v3.00.xsd"),
                                        {{QStringLiteral("110115"), QStringLiteral("evInclusaoDFeMDFe")}});
}

std::string nomeDoCaso(const testing::TestParamInfo<Amostra> &info)
{
    QString nome = QFileInfo(info.param.arquivo).completeBaseName();
    nome.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
    return (nome.size() > 60 ? nome.left(20) + u'_' + nome.right(24) : nome).toStdString();
}

class SchemaTest : public testing::Test {
protected:
    // The programs' folder of the build, where the build installs the schemas.
    base::ProgramFolderOverride m_programa{QStringLiteral(RIDA_BIN_DIR)};
};

class PublishedSample : public testing::WithParamInterface<Amostra>, public SchemaTest {};

TEST_P(PublishedSample, ValidatesAgainstItsShippedSchema)
{
    const Amostra &a = GetParam();
    QByteArray xml = fixtures::leArquivo(a.arquivo);
    ASSERT_FALSE(xml.isEmpty());
    if (!a.assinarAntes.isEmpty())
        xml = security::signXml(xml, a.assinarAntes, fixtures::a1Padrao()).xml;
    testsupport::guardaArtefato(QStringLiteral("validados/") + QFileInfo(a.arquivo).fileName(), xml);
    const QStringList erros = a.evento ? security::eventSchemaErrors(xml, a.esquema, detalheMDFe()) : schemaErrors(xml, a.esquema);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
    EXPECT_NO_THROW(security::validateXml(xml, a.esquema));
}

// Published payment events whose detail breaks its own schema: the envelope alone lets them
// through (its detEvento is open), the event's validation refuses them on the detail.
TEST_F(SchemaTest, AnEventWhoseDetailBreaksItsTypesSchemaIsRefused)
{
    const QStringList invalidos = fixtures::amostras(QStringLiteral("mdfe/invalid"), QStringLiteral("*-ped-eve.xml"));
    ASSERT_EQ(invalidos.size(), 2);
    for (const QString &f : invalidos) {
        SCOPED_TRACE(f.toStdString());
        const QByteArray xml = security::signXml(fixtures::leArquivo(f), QStringLiteral("infEvento"), fixtures::a1Padrao()).xml;
        testsupport::guardaArtefato(QStringLiteral("invalid/validados/") + QFileInfo(f).fileName(), xml);
        const QString envelope = kMDFe + QStringLiteral("eventoMDFe_v3.00.xsd");
        EXPECT_EQ(schemaErrors(xml, envelope), QStringList());
        const QStringList erros = security::eventSchemaErrors(xml, envelope, detalheMDFe());
        ASSERT_FALSE(erros.isEmpty());
        EXPECT_TRUE(erros.first().startsWith(QStringLiteral("Detalhe do evento 110116: Element "
                                                            "'{http://www.portalfiscal.inf.br/mdfe}qtdViagens': [facet 'pattern']")))
            << erros.join(u'\n').toStdString();
    }

    // A type whose schema is not known fails too, rather than passing unchecked.
    const QByteArray valido = security::signXml(fixtures::leArquivo(fixtures::amostras(QStringLiteral("mdfe"),
                                                                                      QStringLiteral("cancelameto*")).value(0)),
                                                QStringLiteral("infEvento"), fixtures::a1Padrao()).xml;
    EXPECT_EQ(security::eventSchemaErrors(valido, kMDFe + QStringLiteral("eventoMDFe_v3.00.xsd"), detalheMDFe()),
              QStringList());
    EXPECT_EQ(security::eventSchemaErrors(valido, kMDFe + QStringLiteral("eventoMDFe_v3.00.xsd"),
                                          [](const QString &, const QString &, const QString &) { return QString(); }),
              QStringList{QStringLiteral("Esquema do detalhe do evento 110111 (evCancMDFe) não foi definido")});
}

INSTANTIATE_TEST_SUITE_P(Samples, PublishedSample, testing::ValuesIn(amostras()), nomeDoCaso);

TEST_F(SchemaTest, EveryPublishedSampleHasASchemaOrAReasonWhyNot)
{
    QStringList cobertas;
    for (const Amostra &a : amostras())
        cobertas << QFileInfo(a.arquivo).fileName();
    for (const QString &pasta : {QStringLiteral("nfe"), QStringLiteral("mdfe"), QStringLiteral("cte")})
        for (const QString &f : fixtures::amostras(pasta, QStringLiteral("*.*"))) {
            if (!kSemEsquemaPublicado.contains(pasta) && !f.endsWith(QStringLiteral("README.md"))) {
                EXPECT_TRUE(cobertas.contains(QFileInfo(f).fileName())) << f.toStdString();
            }
        }
}

TEST_F(SchemaTest, AWrongFieldGivesLibxmlsMessageNamingTheElementAndLine)
{
    QByteArray xml = fixtures::leArquivo(fixtures::amostras(QStringLiteral("nfe"), QStringLiteral("*-nfe.xml")).first());
    xml.replace("<cUF>26</cUF>", "<cUF>2X</cUF>");
    testsupport::guardaArtefato(QStringLiteral("invalid/validados/cUF-errado.xml"), xml);
    const QStringList erros = schemaErrors(xml, kNFe + QStringLiteral("procNFe_v4.00.xsd"));
    ASSERT_FALSE(erros.isEmpty());
    EXPECT_TRUE(erros.first().startsWith(QStringLiteral("Element '{http://www.portalfiscal.inf.br/nfe}cUF': ")))
        << erros.first().toStdString();
    EXPECT_TRUE(erros.first().endsWith(QStringLiteral("(linha 6)"))) << erros.first().toStdString();
    try {
        security::validateXml(xml, kNFe + QStringLiteral("procNFe_v4.00.xsd"));
        FAIL() << "a wrong field must be refused";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), erros.join(u'\n'));
    }
}

TEST_F(SchemaTest, AMissingSchemaOrABrokenDocumentSaysSo)
{
    const QString ausente = QStringLiteral("nfe-pl010/naoExiste_v9.99.xsd");
    EXPECT_EQ(schemaErrors("<a/>", ausente),
              QStringList{QStringLiteral("Arquivo de esquema não encontrado: ") + base::schemasFolder() + u'/' + ausente});
    const QStringList quebrado = schemaErrors("<nfeProc><NFe>", kNFe + QStringLiteral("procNFe_v4.00.xsd"));
    ASSERT_EQ(quebrado.size(), 1);
    EXPECT_TRUE(quebrado.first().startsWith(QStringLiteral("XML mal formado: "))) << quebrado.first().toStdString();
}

// One parsed schema serves threads validating at the same time.
TEST_F(SchemaTest, ThreadsShareTheParsedSchema)
{
    const QByteArray valido = fixtures::leArquivo(fixtures::amostras(QStringLiteral("nfe"), QStringLiteral("*-nfe.xml")).first());
    QByteArray invalido = valido;
    invalido.replace("<cUF>26</cUF>", "<cUF>2X</cUF>");
    std::vector<std::thread> threads;
    std::vector<int> resultados(8, -1);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            int certos = 0;
            for (int n = 0; n < 5; ++n) {
                certos += schemaErrors(valido, kNFe + QStringLiteral("procNFe_v4.00.xsd")).isEmpty() ? 1 : 0;
                certos += schemaErrors(invalido, kNFe + QStringLiteral("procNFe_v4.00.xsd")).isEmpty() ? 0 : 1;
            }
            resultados[i] = certos;
        });
    for (std::thread &t : threads)
        t.join();
    for (int r : resultados)
        EXPECT_EQ(r, 10);
}

} // namespace
