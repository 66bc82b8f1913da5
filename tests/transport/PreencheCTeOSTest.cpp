// The CT-e OS builder on stored rows: the fiscal note text, the service type, the ICMS group by
// regime and route, the insurance responsible, the charter, the environment mapping, the
// technical responsible only when the company has one, and what it refuses before the list.
#include "CTeOSFixture.h"

#include "core/Dados.h"
#include "platform/base/Error.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "transport/PreencheCTeOS.h"

#include <gtest/gtest.h>

namespace transporttest {
namespace {

namespace xml = testsupport::sefaz;

// Each test stores CT-e OS rows with cteOS(), builds one with constroi() and compares the fields
// of the document with fixed values. The company's regime, its parameters and the technical
// responsible are changed by SQL before a build, since each build starts from the stored row
// again. Two tests go on to configure the component, sign the document and check its XML against
// the schema. The last test calls the builder directly, so that it can watch what a refusal does
// to the component's list.
class PreencheCTeOS : public CTeOSTest {
protected:
    // The result is a reference into the component's list, and the next call clears that list.
    // Read everything needed from one document before building another; with the list emptied
    // first, the new document is at index 0.
    cte::Conhecimento &constroi(int codigo)
    {
        dm->DAZuCTe.Conhecimentos().Clear();
        transport::PreencheCTeOS(*dados, codigo, dm->DAZuCTe.Conhecimentos());
        return dm->DAZuCTe.Conhecimentos()[0];
    }
};

TEST_F(PreencheCTeOS, TheStoredRowBecomesAValidSignedCTeOS)
{
    const int c = cteOS();
    cte::Conhecimento &d = constroi(c);
    const cte::TCTe &t = d.CTe();
    EXPECT_EQ(t.ide.modelo, 67);
    EXPECT_EQ(t.ide.serie, 1);
    EXPECT_EQ(t.ide.natOp, u"PRESTACAO SERVICO TRANSPORTE"_s);
    EXPECT_EQ(t.ide.cUF, 35);
    EXPECT_EQ(t.ide.tpServ, cte::tsTranspPessoas) << "a new row is passenger transport";
    EXPECT_EQ(t.imp.infAdFisco, u"Lei da Transparencia: O valor aproximado de tributos incidentes sobre o preço deste"
                                u" servico é de R$1.234,50 Fonte: IBPT"_s);
    EXPECT_EQ(t.toma.CNPJCPF, u"11444777000161"_s);
    EXPECT_EQ(t.toma.enderToma.CEP, 1310100);
    EXPECT_EQ(t.infCTeNorm.rodoOS.TAF, kTAF);
    EXPECT_EQ(t.infCTeNorm.rodoOS.veic.placa, u"ONI1B23"_s);
    EXPECT_TRUE(t.infRespTec.CNPJ.isEmpty()) << "the company has no technical responsible";

    // The component is switched to the CT-e OS model before it is configured and signs, and is put
    // back to moCTe only after the XML has been copied into doc.
    dm->DAZuCTe.Configuracoes().Geral().SetModeloDF(cte::moCTeOS);
    dm->ConfiguraCTe();
    d.Assinar();
    const QByteArray doc = d.XMLOriginal().toUtf8();
    dm->DAZuCTe.Configuracoes().Geral().SetModeloDF(cte::moCTe);
    EXPECT_TRUE(doc.contains("<CTeOS")) << doc.left(300).toStdString();
    EXPECT_FALSE(doc.contains("<infRespTec>"));
    // The component writes the text without accents, as it does every text.
    EXPECT_TRUE(doc.contains("<infAdFisco>Lei da Transparencia: O valor aproximado de tributos incidentes sobre o "
                             "preco deste servico e de R$1.234,50 Fonte: IBPT</infAdFisco>"))
        << doc.toStdString();
    // An empty text means the document is valid. Comparing the text itself, rather than a yes or
    // no, puts the schema's complaint into the failure output.
    EXPECT_EQ(xml::erroDeSchema(doc, u"cte/schemas/v4_0/cteOS_v4.00.xsd"_s).toStdString(), "");
    testsupport::guardaArtefato(u"transport/cteos/construido-cteos.xml"_s, doc);
}

TEST_F(PreencheCTeOS, TheServiceTypeComesFromTIPOSERVICO)
{
    // The type is a QVariant because the same mapping also has to cope with a null, checked after
    // the loop.
    const struct {
        QVariant tipo;
        cte::TpcteTipoServico servico;
    } casos[] = {{0, cte::tsNormal},          {1, cte::tsSubcontratacao}, {2, cte::tsRedespacho},
                 {3, cte::tsIntermediario},   {4, cte::tsMultimodal},     {5, cte::tsTranspPessoas},
                 {6, cte::tsTranspValores},   {7, cte::tsExcessoBagagem}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo.toInt());
        EXPECT_EQ(constroi(cteOS({{u"TIPOSERVICO"_s, caso.tipo}})).CTe().ide.tpServ, caso.servico);
    }
    // Values without a service type give a false result: 8 is one past the table. The null must be
    // told apart from 0, because QVariant().toInt() is also 0 and the table maps 0 to tsNormal.
    EXPECT_FALSE(transport::TipoServicoCTeOS(8));
    EXPECT_FALSE(transport::TipoServicoCTeOS(QVariant()));
}

TEST_F(PreencheCTeOS, TheICMSGroupFollowsTheRegimeAndTheStateWhereTheServiceStarts)
{
    // CRT 1 gives the simplified group from either state. For CRT 3 the starting state decides:
    // SP, the issuer's own state, gives cst90 and RJ gives cstICMSOutraUF. CRT 2 starting in MG
    // lands in the other-state group as well.
    const struct {
        const char *crt, *ufIni;
        dfe::TpcnCSTIcms grupo;
    } casos[] = {{"1", "SP", dfe::cstICMSSN}, {"1", "RJ", dfe::cstICMSSN}, {"3", "SP", dfe::cst90},
                 {"3", "RJ", dfe::cstICMSOutraUF}, {"2", "MG", dfe::cstICMSOutraUF}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.crt) + caso.ufIni);
        // The regime belongs to the company, not to the CT-e row, so it has to be changed before
        // the build. It stays changed afterwards: the loop ends on CRT 2, which is why CRT 1 is
        // set again before the XML check.
        executa(u"update EMPRESA set CRT = :C where CODIGO = 1"_s, {{u"C"_s, QLatin1String(caso.crt)}});
        const cte::TICMS &icms = constroi(cteOS({{u"UFINI"_s, QLatin1String(caso.ufIni)}})).CTe().imp.ICMS;
        EXPECT_EQ(icms.SituTrib, caso.grupo);
    }
    // The simplified group on paper as the layout writes it.
    executa(u"update EMPRESA set CRT = '1' where CODIGO = 1"_s);
    cte::Conhecimento &d = constroi(cteOS());
    dm->ConfiguraCTe();
    d.Assinar();
    const QByteArray doc = d.XMLOriginal().toUtf8();
    EXPECT_TRUE(doc.contains("<ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN>")) << doc.toStdString();
    EXPECT_EQ(xml::erroDeSchema(doc, u"cte/schemas/v4_0/cteOS_v4.00.xsd"_s).toStdString(), "");
}

TEST_F(PreencheCTeOS, TheInsuranceResponsibleIsTheIssuerOnlyFor4)
{
    // Anything but 4 falls to the taker, including 0 and a null column, so a row where nobody
    // chose a responsible still gets one.
    const struct {
        QVariant resp;
        cte::TpcteRspSeg esperado;
    } casos[] = {{4, cte::rsEmitenteCTe}, {5, cte::rsTomadorServico}, {0, cte::rsTomadorServico},
                 {3, cte::rsTomadorServico}, {QVariant(), cte::rsTomadorServico}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.resp.toString().toStdString());
        const cte::TCTe &t = constroi(cteOS({{u"RESPSEG"_s, caso.resp}})).CTe();
        // An assertion that stops the test, because the next line reads index 0 of this list.
        ASSERT_EQ(t.infCTeNorm.seg.Count(), 1);
        EXPECT_EQ(t.infCTeNorm.seg[0].respSeg, caso.esperado);
    }
}

TEST_F(PreencheCTeOS, TheEnvironmentHasOneMapping)
{
    // These stored values do not follow the codes of the fiscal layout, where tpAmb 1 is
    // production and 2 is testing. Here AMBIENTE 1 gives the testing environment, while 0 and 2
    // both give production.
    const struct {
        QVariant ambiente;
        dfe::TpcnTipoAmbiente tpAmb;
    } casos[] = {{1, dfe::taHomologacao}, {0, dfe::taProducao}, {2, dfe::taProducao}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.ambiente.toInt());
        parametros(u"AMBIENTE = :A"_s, {{u"A"_s, caso.ambiente}});
        // The document and the component must agree: one marked for testing but sent to
        // production, or the reverse, is rejected by the tax authority.
        EXPECT_EQ(constroi(cteOS()).CTe().ide.tpAmb, caso.tpAmb);
        EXPECT_EQ(transport::TdmCTe::Ambiente(caso.ambiente), caso.tpAmb) << "the component's own";
    }
}

TEST_F(PreencheCTeOS, TheTechnicalResponsibleIsSentOnlyWhenTheCompanyHasOne)
{
    executa(u"insert into RESPONSAVEL_TECNICO (CODIGO, CNPJ, NOME, EMAIL, TELEFONE) values (1, '33.000.167/0001-01',"
            " 'SUPORTE CASA', 'suporte@softwarecasa.com.br', '(48)3333-1111')"_s);
    // The registered responsible is not enough by itself; the company's own flag has to be 'S'
    // before the group is filled.
    EXPECT_TRUE(constroi(cteOS()).CTe().infRespTec.CNPJ.isEmpty());
    executa(u"update EMPRESA set RESPONSAVEL_TECNICO = 'S' where CODIGO = 1"_s);
    const cte::TCTe &t = constroi(cteOS()).CTe();
    // The CNPJ and telephone were stored with punctuation and reach the document as digits only.
    EXPECT_EQ(t.infRespTec.CNPJ, u"33000167000101"_s);
    EXPECT_EQ(t.infRespTec.xContato, u"SUPORTE CASA"_s);
    EXPECT_EQ(t.infRespTec.fone, u"4833331111"_s);
}

TEST_F(PreencheCTeOS, TheStateRegistrationStandsForAMissingTAFAndBadRowsAreRefusedFirst)
{
    const QString registro = u"1234567890123456789012345"_s;
    const cte::TRodoOS &rodo =
        constroi(cteOS({{u"TAF"_s, QString()}, {u"NROREGESTADUAL"_s, registro}})).CTe().infCTeNorm.rodoOS;
    EXPECT_TRUE(rodo.TAF.isEmpty());
    EXPECT_EQ(rodo.NroRegEstadual, registro);

    const int semFretamento = cteOS();
    // A TAF of 4 digits is refused where 12 are asked for. It is written by an update after the
    // row exists, so that the builder meets it as stored data.
    executa(u"update CTE_MASTER set TAF = '4545' where CODIGO = :C"_s, {{u"C"_s, semFretamento}});
    const int cepRuim = cteOS({{u"FKTOMADOR"_s, 2}});
    // Cleared once for both refusals below. Going through constroi() would empty the list before
    // the second call and hide an entry left behind by the first.
    dm->DAZuCTe.Conhecimentos().Clear();
    try {
        transport::PreencheCTeOS(*dados, semFretamento, dm->DAZuCTe.Conhecimentos());
        ADD_FAILURE() << "built";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"Informe o TAF (12 dígitos) ou o Nº Registro Estadual (25 dígitos)!"_s);
    }
    // Only the kind of error is checked for this row, not its message.
    EXPECT_THROW(transport::PreencheCTeOS(*dados, cepRuim, dm->DAZuCTe.Conhecimentos()), base::Error);
    EXPECT_EQ(dm->DAZuCTe.Conhecimentos().Count(), 0) << "a refusal leaves the list as it was";
}

} // namespace
} // namespace transporttest
