// Code converters: the documented edge cases, and every converter against the enumerations of
// the official NF-e, CT-e and MDF-e schemas (read from the XSD files, not copied here).
#include "documents/dfe/Conversao.h"
#include "documents/model/RegistroEventos.h"
#include "platform/base/Error.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;

namespace {

// One ok flag runs through all the calls, so the order matters: a check for true that follows a
// failed read shows that the converter sets the flag itself instead of leaving the old value.
TEST(FiscalXmlConversao, TableConverters_EdgeCases)
{
    bool ok = true;
    // Writing is not one-to-one. Both lines deal with "10": cstPart10 writes it, but reading it
    // gives cst10, so a partition value does not survive a trip through text. Only the reading
    // code "10part" leads back to it.
    EXPECT_EQ(CSTIcmsToStr(cstPart10), u"10"_s);
    EXPECT_EQ(StrToCSTIcms(ok, u"10"_s), cst10);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCSTIcms(ok, u"10part"_s), cstPart10);
    // The written and read codes differ here: the member goes out as "90" but is recognised on
    // input as "91".
    EXPECT_EQ(CSTIcmsToStr(cstICMSOutraUF), u"90"_s);
    EXPECT_EQ(StrToCSTIcms(ok, u"91"_s), cstICMSOutraUF);
    EXPECT_EQ(StrToCSTIcms(ok, u"sn"_s), cstICMSSN);
    EXPECT_TRUE(ok);
    // A member with no ICMS code writes an empty string, so callers cannot assume that every
    // member yields text.
    EXPECT_EQ(CSTIcmsToStr(cst01), QString());
    EXPECT_EQ(StrToCSTIcms(ok, u"77"_s), cstVazio);
    EXPECT_FALSE(ok);

    // An unknown code falls back to taProducao, a real environment. The returned value alone
    // cannot tell "3" from a genuine production code, so callers must look at ok.
    EXPECT_EQ(StrToTipoAmbiente(ok, u"3"_s), taProducao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToTipoAmbiente(ok, u"2"_s), taHomologacao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(OrigemMercadoriaToStr(oeVazio), QString());
    EXPECT_EQ(CSOSNIcmsToStr(csosnVazio), QString());
    // Empty text is a valid reading for this converter: it gives csosnVazio with ok true,
    // mirroring the empty string that csosnVazio writes.
    EXPECT_EQ(StrToCSOSNIcms(ok, QString()), csosnVazio);
    EXPECT_TRUE(ok);
    EXPECT_EQ(TpIntegraToStr(tiNaoInformado), QString());
    EXPECT_EQ(IndicadorExToStr(tieNenhum), QString());
    EXPECT_EQ(StrToIndRatISSQN(ok, u"s"_s), irSim);
    EXPECT_TRUE(ok);
    // Two codes share one member: "0" reads as RTRegimeNormal, yet that member writes "3". The
    // unknown code "2" returns the same member, told apart only by ok being false.
    EXPECT_EQ(StrToRegTrib(ok, u"0"_s), RTRegimeNormal);
    EXPECT_EQ(StrToRegTrib(ok, u"1"_s), RTSimplesNacional);
    EXPECT_EQ(RegTribToStr(RTRegimeNormal), u"3"_s);
    EXPECT_EQ(StrToRegTrib(ok, u"2"_s), RTRegimeNormal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToRegTribISSQN(ok, u"9"_s), RTISSNenhum);
    EXPECT_EQ(RegTribISSQNToStr(RTISSNenhum), u"0"_s);
    EXPECT_EQ(StrToTipoEmissao(ok, u"1"_s), teNormal);
    EXPECT_EQ(StrToTipoImpressao(ok, u"1"_s), tiRetrato);
    EXPECT_EQ(StrToSituacaoNFe(ok, u"4"_s), snEncerrado);
    EXPECT_EQ(StrToIndRegra(ok, u"t"_s), irTruncamento);
    EXPECT_EQ(StrToCodigoMP(ok, u"17"_s), mpPagamentoInstantaneo);
    // The fallback for an unknown payment code is again a usable member, mpDinheiro, so ignoring
    // ok would record "20" as cash.
    EXPECT_EQ(StrToCodigoMP(ok, u"20"_s), mpDinheiro);
    EXPECT_FALSE(ok);
}

TEST(FiscalXmlConversao, GenericConverters_LastMatchWinsFirstValueWhenNone)
{
    bool ok = true;
    // The result 3 rules out a case-blind search that stops at its first hit, which would take "B"
    // and return 2.
    EXPECT_EQ(StrToEnumerado(ok, u"b"_s, {u"A", u"B", u"b"}, {1, 2, 3}), 3);
    EXPECT_TRUE(ok);
    // With no match the first listed value, 7, comes back rather than zero, so the order of the
    // value list decides each converter's fallback.
    EXPECT_EQ(StrToEnumerado(ok, u"x"_s, {u"A", u"B"}, {7, 8}), 7);
    EXPECT_FALSE(ok);
    // Value 2 stands at the second and third positions; the later one wins and gives "C".
    // Reordering duplicate entries in a table therefore changes what is written.
    EXPECT_EQ(EnumeradoToStr(2, {u"A", u"B", u"C"}, {1, 2, 2}), u"C"_s);
    EXPECT_EQ(EnumeradoToStr(9, {u"A"}, {1}), QString());
}

TEST(FiscalXmlConversao, DescriptionsPositionsAndGroups)
{
    EXPECT_EQ(CSTIcmsToDescricao(cst80), u"80 - RESPONSABILIDADE DO RECOLHIMENTO DO ICMS ATRIBUÍDO AO TOMADOR OU 3° POR ST"_s);
    EXPECT_EQ(CSTIcmsToDescricao(cst01), QString());
    EXPECT_EQ(CodigoMPToDescricao(mpPagamentoInstantaneo), u"Pagamento Instantâneo (PIX)"_s);
    EXPECT_EQ(ModalToDescricao(mdAquaviario), u"AQUAVIÁRIO"_s);
    EXPECT_EQ(UnidadeMedidaToSigla(uUNIDADE), u"UND"_s);
    // The cast makes a value outside the enumeration, which the table below lists with 6 members.
    // This function answers with a visible text, where the ICMS description above gives an empty
    // string.
    EXPECT_EQ(UnidadeMedidaToSigla(TUnidMed(9)), u"NÃO DEFINIDO"_s);
    EXPECT_EQ(CSTIcmsToPosicaoLayout(cst50), u"06"_s);
    EXPECT_EQ(CSTIcmsToPosicaoLayout(cstRep60), u"10b"_s);
    EXPECT_EQ(CSTIcmsToPosicaoLayout(cst45), QString());
    // Several codes can share one layout group: 203 is reported under group 202.
    EXPECT_EQ(CSOSNToGrupoICMSSN(csosn203), u"202"_s);
    EXPECT_EQ(CSOSNToPosicaoLayout(csosn400), u"10d"_s);
    // The starting text is a marker: csosnVazio must leave the output argument as it was, so a
    // caller sees its earlier content and not an empty string. The next call then shows a real
    // code overwriting it.
    QString alvo = u"antes"_s;
    CSOSNIcmsToGrupo(csosnVazio, alvo);
    EXPECT_EQ(alvo, u"antes"_s);
    CSOSNIcmsToID(csosn900, alvo);
    EXPECT_EQ(alvo, u"10h"_s);
}

TEST(FiscalXmlConversao, StatesEventsAndSchemas)
{
    EXPECT_EQ(UFToCodigoUF(u"SP"_s), 35);
    // State lookup is case-sensitive, and an unknown abbreviation gives -1. The reverse lookup
    // signals an unknown number with an empty string.
    EXPECT_EQ(UFToCodigoUF(u"sp"_s), -1);
    EXPECT_EQ(CodigoUFToUF(53), u"DF"_s);
    EXPECT_EQ(CodigoUFToUF(99), QString());
    EXPECT_EQ(TpEventoToStr(teCancelamento), u"110111"_s);
    // The unmapped member still writes a code, "-99999", so testing for empty text does not detect
    // it.
    EXPECT_EQ(TpEventoToStr(teNaoMapeado), u"-99999"_s);
    EXPECT_EQ(TpEventoToStr(teRegistroPassagemMDFe), u"510630"_s);
    EXPECT_EQ(TipoEventoToStr(teCancSubst), u"CancelamentoPorSubstituicao"_s);
    EXPECT_EQ(TipoEventoToStr(teEncerramento), u"Encerramento"_s);
    EXPECT_EQ(TipoEventoToStr(tePagamentoOperacao), QString());
    // The part from the underscore on is dropped before the lookup: "resNFe_v1.01" is matched as
    // "resNFe". The third case shows that the "sch" prefix may already be present and that letter
    // case is ignored.
    EXPECT_EQ(StrToSchemaDFe(u"resNFe_v1.01"_s), schresNFe);
    EXPECT_EQ(StrToSchemaDFe(u"procEventoNFe"_s), schprocEventoNFe);
    EXPECT_EQ(StrToSchemaDFe(u"schPROCMDFE_v3.00"_s), schprocMDFe);
    // An unknown name throws instead of returning a fallback. The catch block allows the message
    // to be checked: it quotes the normalised name, with "sch" added and "_v1.00" removed.
    // ADD_FAILURE is reached only when nothing is thrown.
    try {
        StrToSchemaDFe(u"resXYZ_v1.00"_s);
        ADD_FAILURE();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"\"schresXYZ\" não é um valor TSchemaDFe válido."_s);
    }
}

TEST(FiscalXmlConversao, EventRegistry_KindIgnoresCaseFirstRegistrationKept)
{
    RegistrarStrToTpEventoDFe([](bool &ok, const QString &c) { ok = c == u"110111"; return ok ? teCancelamento : teNaoMapeado; },
                              u"NFe"_s);
    // This second converter accepts any code and answers teCCe. Had it replaced the first one, the
    // lookup of "110111" below would return teCCe instead of teCancelamento.
    RegistrarStrToTpEventoDFe([](bool &ok, const QString &) { ok = true; return teCCe; }, u"nfe"_s);
    bool ok = false;
    EXPECT_EQ(StrToTpEventoDFe(ok, u"110111"_s, u"nfe"_s), teCancelamento);
    EXPECT_TRUE(ok);
    // The flag is preset to true because an unregistered kind does not write to it. For such a
    // kind only the returned teNaoMapeado signals failure.
    ok = true;
    EXPECT_EQ(StrToTpEventoDFe(ok, u"110111"_s, u"XYZ"_s), teNaoMapeado);
    EXPECT_TRUE(ok); // untouched
}

// One converter pair against the codes a schema allows: every schema code reads back to a value
// that writes the same code, and every code the converter writes is one the schemas allow.
struct ParConversor {
    const char *nome;
    // The write check casts 0 to valores - 1 to the enumeration, so members must be numbered from
    // zero without gaps. A newly added member stays unchecked until this count is raised.
    int valores; // members of the enumeration
    std::function<QString(int)> paraTexto;
    std::function<int(bool &, const QString &)> deTexto;
    QList<std::pair<QString, QString>> elementos; // (schema folder, XPath of xs:element nodes)
    // These codes are exempt from the write check only; a code found in a schema must still read
    // and write back correctly.
    QSet<QString> semEsquema; // codes the converter writes that no schema here holds, and why below
};

// Wraps a typed converter pair in int-based functions so that different enumerations fit in one
// list. E is deduced from both function pointers, so pairing converters of two different
// enumerations does not compile.
template <typename E>
ParConversor par(const char *nome, int valores, QString (*to)(E), E (*from)(bool &, const QString &),
                 QList<std::pair<QString, QString>> elementos, QSet<QString> semEsquema = {})
{
    return {nome, valores, [to](int v) { return to(E(v)); }, [from](bool &ok, const QString &s) { return int(from(ok, s)); },
            std::move(elementos), std::move(semEsquema)};
}

// Matches declarations of that name at any depth, so it suits names whose every occurrence in the
// schema has the same meaning.
QString el(const QString &nome)
{
    return u"//xs:element[@name='"_s + nome + u"']"_s;
}

// Restricts the search to descendants of a named group. CST needs this because it appears under
// ICMS, PIS and COFINS with different code lists.
QString dentro(const QString &grupo, const QString &nome)
{
    return u"//xs:element[@name='"_s + grupo + u"']//xs:element[@name='"_s + nome + u"']"_s;
}

TEST(FiscalXmlConversao, EveryConverter_AgreesWithTheOfficialSchemaEnumerations)
{
    const QList<ParConversor> pares = {
        par("tpImp", 6, TipoImpressaoToStr, StrToTipoImpressao, {{u"nfe"_s, el(u"tpImp"_s)}, {u"cte"_s, el(u"tpImp"_s)}}),
        par("tpEmis", 9, TipoEmissaoToStr, StrToTipoEmissao,
            {{u"nfe"_s, el(u"tpEmis"_s)}, {u"cte"_s, el(u"tpEmis"_s)}, {u"mdfe"_s, el(u"tpEmis"_s)}}),
        par("tpAmb", 2, TipoAmbienteToStr, StrToTipoAmbiente, {{u"nfe"_s, el(u"tpAmb"_s)}, {u"cte"_s, el(u"tpAmb"_s)}}),
        par("procEmi", 4, ProcessoEmissaoToStr, StrToProcessoEmissao, {{u"nfe"_s, el(u"procEmi"_s)}}),
        // "9" is reserved by the layout manual and not yet in the schema.
        par("orig", 11, OrigemMercadoriaToStr, StrToOrigemMercadoria, {{u"nfe"_s, el(u"orig"_s)}}, {u"9"_s}),
        par("CSOSN", 11, CSOSNIcmsToStr, StrToCSOSNIcms, {{u"nfe"_s, el(u"CSOSN"_s)}}),
        // "SN" names the Simples Nacional group of the writers; it is never written as a CST.
        // Written but accepted by no current schema: "45" is the CT-e group ICMS45 (whose CST is 40,
        // 41 or 51) and "80" and "81" belong to earlier CT-e layouts.
        par("CST ICMS", 33, CSTIcmsToStr, StrToCSTIcms,
            {{u"nfe"_s, dentro(u"ICMS"_s, u"CST"_s)},
             {u"cte"_s, u"//xs:complexType[@name='TImp']//xs:element[@name='CST']"_s}},
            {u"SN"_s, u"45"_s, u"80"_s, u"81"_s}),
        par("CST PIS", 33, CSTPisToStr, StrToCSTPis, {{u"nfe"_s, dentro(u"PIS"_s, u"CST"_s)}}),
        par("CST COFINS", 33, CSTCofinsToStr, StrToCSTCofins, {{u"nfe"_s, dentro(u"COFINS"_s, u"CST"_s)}}),
        // "00" (not applicable) belongs to earlier CT-e road layouts; MDF-e 3.00 starts at "01".
        par("tpRod", 7, TipoRodadoToStr, StrToTipoRodado, {{u"mdfe"_s, el(u"tpRod"_s)}}, {u"00"_s}),
        par("tpCar", 6, TipoCarroceriaToStr, StrToTipoCarroceria, {{u"mdfe"_s, el(u"tpCar"_s)}}),
        // NF-e's ISSQN regime; "0" (none) exists only in the CF-e.
        par("cRegTribISSQN", 7, RegTribISSQNToStr, StrToRegTribISSQN, {{u"nfe"_s, el(u"cRegTrib"_s)}}, {u"0"_s}),
        par("tpUnidTransp", 7, UnidTranspToStr, StrToUnidTransp, {{u"cte"_s, el(u"tpUnidTransp"_s)}, {u"mdfe"_s, el(u"tpUnidTransp"_s)}}),
        par("tpUnidCarga", 4, UnidCargaToStr, StrToUnidCarga, {{u"cte"_s, el(u"tpUnidCarga"_s)}, {u"mdfe"_s, el(u"tpUnidCarga"_s)}}),
        par("indIEDest", 3, IndIEDestToStr, StrToIndIEDest, {{u"nfe"_s, el(u"indIEDest"_s)}, {u"cte"_s, el(u"indIEToma"_s)}}),
        par("indIncentivo", 2, IndIncentivoToStr, StrToIndIncentivo, {{u"nfe"_s, el(u"indIncentivo"_s)}}),
        par("tpProp", 3, TipoProprietarioToStr, StrToTipoProprietario, {{u"cte"_s, el(u"tpProp"_s)}, {u"mdfe"_s, el(u"tpProp"_s)}}),
        par("cUnid", 6, UnidadeMedidaToStr, StrToUnidadeMedida, {{u"cte"_s, el(u"cUnid"_s)}}),
        par("modal", 6, ModalToStr, StrToModal, {{u"cte"_s, el(u"modal"_s)}}),
        par("tpNav", 2, TipoNavegacaoToStr, StrToTipoNavegacao, {{u"cte"_s, el(u"tpNav"_s)}, {u"mdfe"_s, el(u"tpNav"_s)}}),
        par("tpIntegra", 3, TpIntegraToStr, StrToTpIntegra, {{u"nfe"_s, el(u"tpIntegra"_s)}}),
        par("tpNF", 2, TipoNFeToStr, StrToTipoNFe, {{u"nfe"_s, el(u"tpNF"_s)}}),
        // Yes/no indicators: CT-e multimodal's negotiable indicator is 1 yes, 0 no.
        par("indNegociavel", 2, IndicadorToStr, StrToIndicador, {{u"cte"_s, el(u"indNegociavel"_s)}}),
        par("indNegociavel (optional)", 3, IndicadorExToStr, StrToIndicadorEx, {{u"cte"_s, el(u"indNegociavel"_s)}}),
    };
    for (const ParConversor &p : pares) {
        SCOPED_TRACE(p.nome);
        // Collects the codes of all the sources in a row, because a converter shared by several
        // documents may write a code that just one of them allows.
        QSet<QString> permitidos;
        for (const auto &[pasta, xpath] : p.elementos) {
            const QSet<QString> codigos = esquemas::enumeracoes(pasta, xpath);
            // An XPath that matches nothing would leave the loop below without iterations and the
            // row would pass unchecked.
            EXPECT_FALSE(codigos.isEmpty()) << pasta.toStdString() << " " << xpath.toStdString();
            permitidos += codigos;
            for (const QString &codigo : codigos) {
                bool ok = false;
                const int v = p.deTexto(ok, codigo);
                EXPECT_TRUE(ok) << "schema code " << codigo.toStdString() << " in " << pasta.toStdString();
                EXPECT_EQ(p.paraTexto(v), codigo);
            }
        }
        for (int v = 0; v < p.valores; ++v) {
            const QString codigo = p.paraTexto(v);
            // Members that stand for "not given" write empty text and are skipped. For tpRod, "00"
            // is also skipped because its row lists it as an exception.
            if (!codigo.isEmpty() && !p.semEsquema.contains(codigo)) {
                EXPECT_TRUE(permitidos.contains(codigo)) << "writes " << codigo.toStdString() << " for member " << v;
            }
        }
    }
}

// The situation of a summarised NF-e in the distribution service: every code reads to its own value.
TEST(FiscalXmlConversao, SituationCodes_ReadEveryCodeOfTheDistributionSummary)
{
    const QSet<QString> codigos = esquemas::enumeracoes(u"nfe_dist_dfe"_s, el(u"cSitNFe"_s));
    ASSERT_FALSE(codigos.isEmpty());
    // A set drops duplicates, so if two codes read to the same value it ends up smaller than the
    // set of codes and the size comparison fails.
    QSet<int> valores;
    for (const QString &codigo : codigos) {
        bool ok = false;
        valores.insert(StrToSituacaoNFe(ok, codigo));
        EXPECT_TRUE(ok) << codigo.toStdString();
    }
    EXPECT_EQ(valores.size(), codigos.size());
}

// The CF-e payment codes are the national payment-means table that NF-e's tPag uses; its schema
// constrains tPag by form only, so every code must have that form.
TEST(FiscalXmlConversao, PaymentCodes_HaveTheFormOfTheNFePaymentMeans)
{
    const QStringList padroes = esquemas::padroes(u"nfe"_s, el(u"tPag"_s));
    ASSERT_FALSE(padroes.isEmpty());
    // Walks the members by number, so it relies on mpDinheiro and mpOutros being the two ends of a
    // range without gaps.
    for (int v = mpDinheiro; v <= mpOutros; ++v) {
        const QString codigo = CodigoMPToStr(TpcnCodigoMP(v));
        bool ok = false;
        EXPECT_EQ(StrToCodigoMP(ok, codigo), TpcnCodigoMP(v));
        EXPECT_TRUE(ok);
        // One matching pattern is enough. The patterns are anchored because schema patterns apply
        // to the whole value, while QRegularExpression would otherwise accept a match inside a
        // longer code.
        bool casa = false;
        for (const QString &p : padroes)
            casa = casa || QRegularExpression(QRegularExpression::anchoredPattern(p)).match(codigo).hasMatch();
        EXPECT_TRUE(casa) << codigo.toStdString();
    }
}

// Every event code the NF-e, CT-e and MDF-e schemas accept names a member of TpcnTpEvento.
TEST(FiscalXmlConversao, EventCodes_CoverEveryEventTheSchemasAccept)
{
    QSet<QString> conhecidos;
    // The bounds must remain the first and last members: an event added after
    // teRegistroPassagemMDFe would not be collected and its code would be reported as missing.
    for (int v = teNaoMapeado; v <= teRegistroPassagemMDFe; ++v)
        conhecidos.insert(TpEventoToStr(TpcnTpEvento(v)));
    QSet<QString> doEsquema;
    for (const QString &pasta : {u"nfe_evento_cancel"_s, u"nfe_evento_cce"_s, u"nfe_evento_mde"_s, u"nfe_epec"_s,
                                 u"nfe_entrega"_s, u"nfe_insucesso"_s, u"nfe_ator_interessado"_s, u"cte"_s, u"mdfe"_s})
        doEsquema += esquemas::enumeracoes(pasta, el(u"tpEvento"_s));
    ASSERT_FALSE(doEsquema.isEmpty());
    // Missing codes are gathered before the single check so that one failure lists them all;
    // sorting keeps the message stable, since QSet has no defined order.
    QStringList faltando;
    for (const QString &codigo : doEsquema)
        if (!conhecidos.contains(codigo))
            faltando << codigo;
    faltando.sort();
    EXPECT_TRUE(faltando.isEmpty()) << faltando.join(u' ').toStdString();
}

} // namespace
