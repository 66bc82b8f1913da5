// The builder on stored manifests: unloading municipalities grouped by the recipients' cities,
// the issuer and carrier codes, every trailer "002", the owner only for another's cargo, the
// insurance and contracting party of a transport service only, and the refusals before building.
#include "MDFeFixture.h"

#include "platform/base/Error.h"
#include "transport/PreencheMDFe.h"

#include <gtest/gtest.h>

namespace transporttest {
namespace {

// The three helpers work on entry 0 of the component's manifest list. constroi and recusa clear
// that list first, so a reference returned by constroi belongs to an entry that the next call to
// either removes; finish reading it before building again.
class PreencheMDFe : public MDFeTest {
protected:
    mdfe::TMDFe &constroi(int codigo)
    {
        dm->ConfiguraMDFe();
        dm->DAZuMDFe.Manifestos().Clear();
        transport::PreencheMDFe(*dados, codigo, dm->DAZuMDFe.Manifestos());
        return dm->DAZuMDFe.Manifestos()[0].MDFe();
    }
    // Generates the XML from whatever the list holds, so constroi has to run first.
    QString xml()
    {
        dm->DAZuMDFe.Manifestos().GerarMDFe();
        return dm->DAZuMDFe.Manifestos()[0].XMLOriginal();
    }
    // Returns the refusal's message, or "aceito" when nothing was thrown, so a refusal that fails
    // to come shows as a text mismatch. An exception of another type is not caught here and fails
    // the test. Unlike constroi, it does not configure the component; the caller must.
    QString recusa(int codigo)
    {
        dm->DAZuMDFe.Manifestos().Clear();
        try {
            transport::PreencheMDFe(*dados, codigo, dm->DAZuMDFe.Manifestos());
        } catch (const base::Error &e) {
            EXPECT_EQ(dm->DAZuMDFe.Manifestos().Count(), 0) << "nothing appended";
            return e.message();
        }
        return u"aceito"_s;
    }
};

// The Belo Horizonte document sits between the two for Rio on purpose: the third has to rejoin the
// first group instead of opening a new one, and the groups keep the order in which their cities
// were first met.
TEST_F(PreencheMDFe, DocumentsAreUnloadedWhereTheirRecipientsAre)
{
    const int m = manifesto();
    const QString rio1 = documento(m, 1, 101);
    const QString bh = documento(m, 3, 102);
    const QString rio2 = documento(m, 2, 103);
    const mdfe::TMDFe &f = constroi(m);
    ASSERT_EQ(f.infDoc.infMunDescarga.Count(), 2);
    EXPECT_EQ(f.infDoc.infMunDescarga[0].cMunDescarga, 3304557);
    EXPECT_EQ(f.infDoc.infMunDescarga[0].xMunDescarga, u"RIO DE JANEIRO"_s);
    ASSERT_EQ(f.infDoc.infMunDescarga[0].infNFe.Count(), 2);
    EXPECT_EQ(f.infDoc.infMunDescarga[0].infNFe[0].chNFe, rio1);
    EXPECT_EQ(f.infDoc.infMunDescarga[0].infNFe[1].chNFe, rio2);
    EXPECT_EQ(f.infDoc.infMunDescarga[1].cMunDescarga, 3106200);
    ASSERT_EQ(f.infDoc.infMunDescarga[1].infNFe.Count(), 1);
    EXPECT_EQ(f.infDoc.infMunDescarga[1].infNFe[0].chNFe, bh);
    // An NFE manifest puts its keys under infNFe; the CT-e list of the same municipality stays
    // empty.
    EXPECT_EQ(f.infDoc.infMunDescarga[0].infCTe.Count(), 0);
    // One authorised download per recipient document that has one, digits only.
    ASSERT_EQ(f.autXML.Count(), 2);
    EXPECT_EQ(f.autXML[0].CNPJCPF, u"33000167000101"_s);
    EXPECT_EQ(f.autXML[1].CNPJCPF, u"17167396000169"_s);
    // Counted over both municipalities: two keys in Rio plus one in Belo Horizonte.
    EXPECT_EQ(f.tot.qNFe, 3);
    EXPECT_EQ(f.tot.cUnid, dfe::uKG);
    EXPECT_EQ(f.tot.qCarga, base::Currency::fromString(u"1250.125"_s));
    EXPECT_EQ(f.tot.vCarga, base::Currency::fromString(u"15000.50"_s));
}

// The layout takes at most ten authorised downloaders: twelve recipients give the first ten, and
// the manifest still validates.
TEST_F(PreencheMDFe, AtMostTenAuthorisedDownloadersTheFirstMet)
{
    const int m = manifesto();
    // Each pass makes a recipient with its own CNPJ, 11222333000100 plus i times 100 padded to 14
    // digits, so no two entries could be merged as duplicates. The codes 10 to 21 stay clear of
    // the low recipient codes used by the other tests.
    for (int i = 0; i < 12; ++i) {
        const int codigo = 10 + i;
        executa(u"insert into CTE_DESTINATARIO (CODIGO, NOME, ID_CIDADE, CIDADE, UF, CNPJ, FK_EMPRESA)"
                " values (:c, 'CLIENTE', 3304557, 'RIO DE JANEIRO', 'RJ', :cnpj, 1)"_s,
                {{u"c"_s, codigo}, {u"cnpj"_s, u"%1"_s.arg(11222333000100LL + i * 100, 14, 10, QLatin1Char('0'))}});
        documento(m, codigo, 200 + i);
    }
    const mdfe::TMDFe &f = constroi(m);
    ASSERT_EQ(f.autXML.Count(), 10);
    EXPECT_EQ(f.autXML[0].CNPJCPF, u"11222333000100"_s);
    // The tenth recipient has i = 9, hence 000100 + 900 = 001000 at the end; those ending in
    // 001100 and 001200 are left out.
    EXPECT_EQ(f.autXML[9].CNPJCPF, u"11222333001000"_s);
    // Signed first, so that Validar checks the signed manifest; it reports a failure by throwing.
    dm->DAZuMDFe.Manifestos().Assinar();
    EXPECT_NO_THROW(dm->DAZuMDFe.Manifestos().Validar());
}

TEST_F(PreencheMDFe, IssuerAndCarrierCodesFollowTheHeader)
{
    // A null tpTransp means the element must be missing from the XML, not present and empty.
    struct Caso {
        const char *tipoMdfe, *tipo, *tpEmit, *tpTransp;
    };
    // tpEmit follows TIPO_MDFE alone (NFE gives 2, CTE gives 1), while tpTransp follows TIPO: ETC
    // 1, TAC 2, CTC 3. The texts NENHUM and OUTRO match none of these and produce no element.
    const Caso casos[] = {{"NFE", "ETC", "2", "1"}, {"NFE", "TAC", "2", "2"}, {"CTE", "CTC", "1", "3"},
                          {"CTE", "NENHUM", "1", nullptr}, {"NFE", "OUTRO", "2", nullptr}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipoMdfe) + " " + c.tipo);
        // The contracting party is filled in for the NFE rows too, because a CTE manifest without
        // one is refused before it is built.
        const int m = manifesto({{u"TIPO_MDFE"_s, QLatin1String(c.tipoMdfe)}, {u"TIPO"_s, QLatin1String(c.tipo)},
                                 {u"CNPJ_RESPONSAVEL"_s, u"33.000.167/0001-01"_s}});
        // The document's model has to suit the manifest, 57 under CTE and 55 under NFE; adding m
        // to the number keeps the documents of successive passes apart.
        documento(m, 1, 200 + m, QLatin1String(c.tipoMdfe) == QLatin1String("CTE") ? u"57"_s : u"55"_s);
        constroi(m);
        const QString x = xml();
        EXPECT_TRUE(x.contains(u"<tpEmit>%1</tpEmit>"_s.arg(QLatin1String(c.tpEmit)))) << x.toStdString();
        if (c.tpTransp)
            EXPECT_TRUE(x.contains(u"<tpTransp>%1</tpTransp>"_s.arg(QLatin1String(c.tpTransp))));
        else
            EXPECT_FALSE(x.contains(u"<tpTransp>"_s));
        // The manifest's own model, which stays 58 whether it carries model 55 or 57 documents.
        EXPECT_TRUE(x.contains(u"<mod>58</mod>"_s));
        EXPECT_TRUE(x.contains(u"<IE>123456789110</IE>"_s)) << "the issuer's IE without punctuation";
        // Eight digits with the leading zero, which would be lost if the postal code passed
        // through an integer.
        EXPECT_TRUE(x.contains(u"<CEP>01310100</CEP>"_s));
    }
}

TEST_F(PreencheMDFe, EveryTrailerIs002AndTheOwnerComesOnlyForAnothersCargo)
{
    // CARGA_PROPRIA "S" means the issuer's own cargo. It changes the tractor's owner block and
    // nothing else checked here: the trailers are expected to be the same in both passes.
    for (const char *propria : {"N", "S"}) {
        SCOPED_TRACE(propria);
        const int m = manifesto({{u"CARGA_PROPRIA"_s, QLatin1String(propria)}});
        documento(m, 1, 300 + m);
        const mdfe::TMDFe &f = constroi(m);
        const mdfe::TveicTracao &v = f.rodo.veicTracao;
        EXPECT_EQ(v.cInt, u"001"_s);
        EXPECT_EQ(v.placa, kPlaca);
        EXPECT_EQ(v.tara, 8001) << "whole kilograms";
        EXPECT_EQ(v.capKG, 30000);
        EXPECT_EQ(v.tpRod, dfe::trCavaloMecanico);
        ASSERT_EQ(v.condutor.Count(), 1);
        EXPECT_EQ(v.condutor[0].CPF, u"52998224725"_s);
        if (QLatin1String(propria) == QLatin1String("S"))
            EXPECT_TRUE(v.prop.CNPJCPF.isEmpty());
        else {
            EXPECT_EQ(v.prop.CNPJCPF, u"11444777000161"_s);
            EXPECT_EQ(v.prop.IE, u"987654321000"_s);
            EXPECT_EQ(v.prop.RNTRC, u"12345678"_s);
            EXPECT_EQ(v.prop.tpProp, dfe::tpOutros);
        }
        ASSERT_EQ(f.rodo.veicReboque.Count(), 2) << "the trailers of this tractor only";
        // The internal code is not a running number: the second trailer is "002" as well, not
        // "003".
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(f.rodo.veicReboque[i].cInt, u"002"_s);
            EXPECT_EQ(f.rodo.veicReboque[i].prop.CNPJCPF, u"11444777000161"_s) << "a trailer always has its owner";
        }
        // Tractor and trailer share the owner's CNPJ, so the RNTRC is what shows that the
        // trailer's own data was used: 87654321 here against 12345678 on the tractor.
        EXPECT_EQ(f.rodo.veicReboque[0].prop.RNTRC, u"87654321"_s);
        EXPECT_EQ(f.rodo.veicReboque[1].placa, u"REB2B22"_s);
    }
}

TEST_F(PreencheMDFe, InsuranceAndContractingPartyBelongToATransportServiceOnly)
{
    // This NFE manifest has both a contracting party and an insurer stored, so the empty lists
    // below come from the manifest's type and not from missing data.
    const int nfe = manifesto({{u"CNPJ_RESPONSAVEL"_s, u"33.000.167/0001-01"_s}});
    documento(nfe, 1, 401);
    seguradora(nfe, 1, u"Emitente"_s, {u"AV-1"_s});
    const mdfe::TMDFe &f = constroi(nfe);
    EXPECT_EQ(f.seg.Count(), 0);
    EXPECT_EQ(f.rodo.infANTT.infContratante.Count(), 0);

    const int cte = manifesto({{u"TIPO_MDFE"_s, u"CTE"_s}, {u"CNPJ_RESPONSAVEL"_s, u"33.000.167/0001-01"_s}});
    documento(cte, 1, 402, u"57"_s);
    seguradora(cte, 2, u"Tomador"_s, {u"AV-2"_s, u"AV-3"_s});
    // The unknown text stands between a Tomador row and an Emitente row: it must take over
    // rsTomadorServico from the first, and the third must show that a known text sets the value
    // anew.
    seguradora(cte, 3, u"?"_s, {});
    seguradora(cte, 4, u"Emitente"_s, {u"AV-4"_s});
    const mdfe::TMDFe &g = constroi(cte);
    ASSERT_EQ(g.seg.Count(), 3);
    EXPECT_EQ(g.seg[0].respSeg, mdfe::rsTomadorServico);
    EXPECT_EQ(g.seg[0].CNPJCPF, u"33000167000101"_s) << "the contracting party's document, not the insurer's";
    // CNPJ is the insurer's own number, while CNPJCPF names the party responsible for the
    // insurance; the two are easily swapped.
    EXPECT_EQ(g.seg[0].CNPJ, u"33164021000100"_s);
    EXPECT_EQ(g.seg[0].nApol, u"APOL-2"_s);
    ASSERT_EQ(g.seg[0].aver.Count(), 2);
    EXPECT_EQ(g.seg[1].respSeg, mdfe::rsTomadorServico) << "an unknown text keeps the row before";
    EXPECT_EQ(g.seg[2].respSeg, mdfe::rsEmitente);
    // With the issuer responsible, no document is written for the responsible party.
    EXPECT_TRUE(g.seg[2].CNPJCPF.isEmpty());
    // The contracting party comes from the header, so three insurers still give one entry.
    ASSERT_EQ(g.rodo.infANTT.infContratante.Count(), 1);
    EXPECT_EQ(g.rodo.infANTT.infContratante[0].CNPJCPF, u"33000167000101"_s);
    ASSERT_EQ(g.infDoc.infMunDescarga[0].infCTe.Count(), 1);
    EXPECT_EQ(g.tot.qCTe, 1) << "the keys sent, not the header's stale count of 3";
    const QString x = xml();
    EXPECT_TRUE(x.contains(u"<respSeg>2</respSeg>"_s)) << x.toStdString();
}

TEST_F(PreencheMDFe, WhatWouldStopTheBuildIsRefusedBeforeIt)
{
    // recusa leaves the configuration to its caller, so it is done once here for the whole test.
    dm->ConfiguraMDFe();
    // Neither this manifest nor the next has a document, yet the messages speak of the vehicle and
    // the driver.
    const int semVeiculo = manifesto({{u"PLACA"_s, u"ZZZ0Z00"_s}});
    EXPECT_EQ(recusa(semVeiculo), u"Veículo não foi encontrado!"_s);
    const int semMotorista = manifesto({{u"FK_MOTORISTA"_s, 9}});
    EXPECT_EQ(recusa(semMotorista), u"Motorista não foi encontrado!"_s);
    const int semCidade = manifesto();
    // The first document has a good recipient, so the message must name the key of the second, the
    // one that cannot be unloaded.
    documento(semCidade, 1, 501);
    const QString chave = documento(semCidade, 4, 502);
    EXPECT_EQ(recusa(semCidade), u"O documento %1 não tem destinatário com município de descarga!"_s.arg(chave));
    const int semDestinatario = manifesto();
    // A recipient code that leads to no row ends in the same message as a recipient without a
    // city.
    const QString outra = documento(semDestinatario, 99, 503);
    EXPECT_EQ(recusa(semDestinatario), u"O documento %1 não tem destinatário com município de descarga!"_s.arg(outra));
    // Neither unknown codes nor an empty text falls back to a default unit; the "2" further down
    // is accepted as tonnes.
    for (const char *unidade : {"0", "3", "5", ""}) {
        const int m = manifesto({{u"UNIDADE_CARGA"_s, QLatin1String(unidade)}});
        documento(m, 1, 600 + m);
        EXPECT_EQ(recusa(m), u"A Unidade de Carga do MDFe deve ser KG ou TON!"_s) << unidade;
    }
    const int tonelada = manifesto({{u"UNIDADE_CARGA"_s, u"2"_s}});
    documento(tonelada, 1, 599);
    EXPECT_EQ(constroi(tonelada).tot.cUnid, dfe::uTON);
    // No CNPJ_RESPONSAVEL is given. An NFE manifest builds without it, but a CTE one needs the
    // party.
    const int semContratante = manifesto({{u"TIPO_MDFE"_s, u"CTE"_s}});
    documento(semContratante, 1, 504, u"57"_s);
    EXPECT_EQ(recusa(semContratante), u"Informe o CNPJ/CPF do Responsável pela contratação do transporte!"_s);
}

} // namespace
} // namespace transporttest
