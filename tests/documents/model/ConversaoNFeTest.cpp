// NF-e code converters: every row of every code table both ways, the documented edge cases, and
// every enumeration of the official NF-e 4.00 layout schema read back (from the XSD, not copied).
#include "documents/model/ConversaoNFe.h"
#include "documents/model/EventosNFe.h"
#include "platform/base/Error.h"
#include "support/esquemas/EsquemasFiscais.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace dfe;

using namespace docfiscal;

using namespace Qt::StringLiterals;

namespace {

// One converter pair with its expected table: (value, code) rows in table order.
struct TabelaConversor {
    // Shown in failure output through PrintTo and, stripped to letters and digits, used as the
    // suffix of the test's name. After that stripping it must still be non-empty and differ from
    // the other tables' names.
    std::string nome;
    // Takes the enum value as an int, so that converters of different enum types fit in one struct
    // and one parameterized test.
    std::function<QString(int)> paraTexto;
    // The bool is the converter's ok flag, set to tell whether the text was a known code.
    std::function<int(bool &, const QString &)> deTexto;
    // The order counts. Where a value or a code repeats, the later row is the expected answer, and
    // the first row holds the value expected for unknown text.
    std::vector<std::pair<int, QString>> linhas;
};

// Erases the enum type of a converter pair. E is deduced from both function pointers and from the
// rows, so a row of another enum does not compile, and a value without an enumerator has to be
// cast, as in TpcnBandeiraCartao(255).
template <typename E>
TabelaConversor tabela(const char *nome, QString (*to)(E), E (*from)(bool &, const QString &),
                       std::initializer_list<std::pair<E, const char16_t *>> linhas)
{
    // The lambdas capture the function pointers by value, so the table stays usable after this
    // call returns. The cast back to E also carries 255 through unchanged.
    TabelaConversor t{nome, [to](int v) { return to(E(v)); },
                      [from](bool &ok, const QString &s) { return int(from(ok, s)); }, {}};
    // An empty literal becomes an empty QString, which Qt compares equal to a null one, so a
    // converter may return QString() for a row whose code is u"".
    for (const auto &[valor, codigo] : linhas)
        t.linhas.emplace_back(int(valor), QString::fromUtf16(codigo));
    return t;
}

// Builds the expected tables, one for each converter pair. They are written out by hand and not
// read from the converters, so a changed code in the product shows up as a mismatch here.
std::vector<TabelaConversor> tabelas()
{
    // Repeated rows are deliberate input to the last-row rule. In CRT, crtRegimeNormal has "" and
    // "3", so it must write "3" while both texts read back to it. In servico, "RecepcaoEvento"
    // stands on three rows and must read as the last, LayNFeEventoAN. Moving such rows, or the
    // first row of a table, changes what the test expects.
    return {
        tabela("indPag", IndicadorPagamentoToStr, StrToIndicadorPagamento,
               {{ipVista, u"0"}, {ipPrazo, u"1"}, {ipOutras, u"2"}, {ipNenhum, u""}}),
        tabela("modBC", DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms,
               {{dbiMargemValorAgregado, u"0"}, {dbiPauta, u"1"}, {dbiPrecoTabelado, u"2"},
                {dbiValorOperacao, u"3"}, {dbiNenhum, u""}}),
        tabela("modBCST", DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST,
               {{dbisPrecoTabelado, u"0"}, {dbisListaNegativa, u"1"}, {dbisListaPositiva, u"2"},
                {dbisListaNeutra, u"3"}, {dbisMargemValorAgregado, u"4"}, {dbisPauta, u"5"},
                {dbisValordaOperacao, u"6"}, {TpcnDeterminacaoBaseIcmsST(255), u""}}),
        tabela("motDesICMS", MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS,
               {{mdiTaxi, u"1"}, {mdiDeficienteFisico, u"2"}, {mdiProdutorAgropecuario, u"3"},
                {mdiFrotistaLocadora, u"4"}, {mdiDiplomaticoConsular, u"5"}, {mdiAmazoniaLivreComercio, u"6"},
                {mdiSuframa, u"7"}, {mdiVendaOrgaosPublicos, u"8"}, {mdiOutros, u"9"},
                {mdiDeficienteCondutor, u"10"}, {mdiDeficienteNaoCondutor, u"11"}, {mdiOrgaoFomento, u"12"},
                {mdiOlimpiadaRio2016, u"16"}, {mdiSolicitadoFisco, u"90"},
                {TpcnMotivoDesoneracaoICMS(255), u""}}),
        tabela("CST IPI", CSTIpiToStr, StrToCSTIpi,
               {{ipi00, u"00"}, {ipi49, u"49"}, {ipi50, u"50"}, {ipi99, u"99"}, {ipi01, u"01"}, {ipi02, u"02"},
                {ipi03, u"03"}, {ipi04, u"04"}, {ipi05, u"05"}, {ipi51, u"51"}, {ipi52, u"52"}, {ipi53, u"53"},
                {ipi54, u"54"}, {ipi55, u"55"}}),
        tabela("indProc", IndicadorProcessoToStr, StrToIndicadorProcesso,
               {{ipSEFAZ, u"0"}, {ipJusticaFederal, u"1"}, {ipJusticaEstadual, u"2"}, {ipSecexRFB, u"3"},
                {ipCONFAZ, u"4"}, {ipOutros, u"9"}}),
        tabela("CRT", CRTToStr, StrToCRT,
               {{crtRegimeNormal, u""}, {crtSimplesNacional, u"1"}, {crtSimplesExcessoReceita, u"2"},
                {crtRegimeNormal, u"3"}, {crtMEI, u"4"}}),
        tabela("indTot", IndicadorTotalToStr, StrToIndicadorTotal,
               {{itNaoSomaTotalNFe, u"0"}, {itSomaTotalNFe, u"1"}}),
        tabela("refECF mod", ECFModRefToStr, StrToECFModRef,
               {{ECFModRefVazio, u""}, {ECFModRef2B, u"2B"}, {ECFModRef2C, u"2C"}, {ECFModRef2D, u"2D"}}),
        tabela("cSitTrib", ISSQNcSitTribToStr, StrToISSQNcSitTrib,
               {{ISSQNcSitTribVazio, u""}, {ISSQNcSitTribNORMAL, u"N"}, {ISSQNcSitTribRETIDA, u"R"},
                {ISSQNcSitTribSUBSTITUTA, u"S"}, {ISSQNcSitTribISENTA, u"I"}}),
        tabela("idDest", DestinoOperacaoToStr, StrToDestinoOperacao,
               {{doInterna, u"1"}, {doInterestadual, u"2"}, {doExterior, u"3"}}),
        tabela("indFinal", ConsumidorFinalToStr, StrToConsumidorFinal, {{cfNao, u"0"}, {cfConsumidorFinal, u"1"}}),
        tabela("indPres", PresencaCompradorToStr, StrToPresencaComprador,
               {{pcNao, u"0"}, {pcPresencial, u"1"}, {pcInternet, u"2"}, {pcTeleatendimento, u"3"},
                {pcEntregaDomicilio, u"4"}, {pcPresencialForaEstabelecimento, u"5"}, {pcOutros, u"9"}}),
        tabela("tPag", FormaPagamentoToStr, StrToFormaPagamento,
               {{fpDinheiro, u"01"}, {fpCheque, u"02"}, {fpCartaoCredito, u"03"}, {fpCartaoDebito, u"04"},
                {fpCreditoLoja, u"05"}, {fpValeAlimentacao, u"10"}, {fpValeRefeicao, u"11"},
                {fpValePresente, u"12"}, {fpValeCombustivel, u"13"}, {fpDuplicataMercantil, u"14"},
                {fpBoletoBancario, u"15"}, {fpDepositoBancario, u"16"}, {fpPagamentoInstantaneo, u"17"},
                {fpTransfBancario, u"18"}, {fpProgramaFidelidade, u"19"}, {fpSemPagamento, u"90"},
                {fpRegimeEspecial, u"98"}, {fpOutro, u"99"}, {fpPagamentoInstantaneoEstatico, u"20"},
                {fpCreditoEmLojaPorDevolucao, u"21"}, {fpFalhaHardware, u"22"}}),
        tabela("tBand", BandeiraCartaoToStr, StrToBandeiraCartao,
               {{bcVisa, u"01"}, {bcMasterCard, u"02"}, {bcAmericanExpress, u"03"}, {bcSorocred, u"04"},
                {bcDinersClub, u"05"}, {bcElo, u"06"}, {bcHipercard, u"07"}, {bcAura, u"08"}, {bcCabal, u"09"},
                {bcAlelo, u"10"}, {bcBanesCard, u"11"}, {bcCalCard, u"12"}, {bcCredz, u"13"}, {bcDiscover, u"14"},
                {bcGoodCard, u"15"}, {bcGreenCard, u"16"}, {bcHiper, u"17"}, {bcJcB, u"18"}, {bcMais, u"19"},
                {bcMaxVan, u"20"}, {bcPolicard, u"21"}, {bcRedeCompras, u"22"}, {bcSodexo, u"23"},
                {bcValeCard, u"24"}, {bcVerocheque, u"25"}, {bcVR, u"26"}, {bcTicket, u"27"}, {bcOutros, u"99"},
                {TpcnBandeiraCartao(255), u""}}),
        tabela("tpViaTransp", TipoViaTranspToStr, StrToTipoViaTransp,
               {{tvMaritima, u"1"}, {tvFluvial, u"2"}, {tvLacustre, u"3"}, {tvAerea, u"4"}, {tvPostal, u"5"},
                {tvFerroviaria, u"6"}, {tvRodoviaria, u"7"}, {tvConduto, u"8"}, {tvMeiosProprios, u"9"},
                {tvEntradaSaidaFicta, u"10"}, {tvCourier, u"11"}, {tvEmMaos, u"12"}, {tvPorReboque, u"13"}}),
        tabela("tpIntermedio", TipoIntermedioToStr, StrToTipoIntermedio,
               {{tiContaPropria, u"1"}, {tiContaOrdem, u"2"}, {tiEncomenda, u"3"}}),
        tabela("indISS", IndISSToStr, StrToIndISS,
               {{iiExigivel, u"1"}, {iiNaoIncidencia, u"2"}, {iiIsencao, u"3"}, {iiExportacao, u"4"},
                {iiImunidade, u"5"}, {iiExigSuspDecisaoJudicial, u"6"}, {iiExigSuspProcessoAdm, u"7"}}),
        tabela("tpAutor", TipoAutorToStr, StrToTipoAutor,
               {{taEmpresaEmitente, u"1"}, {taEmpresaDestinataria, u"2"}, {taEmpresa, u"3"}, {taFisco, u"5"},
                {taRFB, u"6"}, {taOutros, u"9"}}),
        tabela("indOp", IndOperacaoToStr, StrToIndOperacao,
               {{ioConsultaCSC, u"1"}, {ioNovoCSC, u"2"}, {ioRevogaCSC, u"3"}}),
        tabela("indSomaPISST", IndSomaPISSTToStr, StrToIndSomaPISST,
               {{ispNenhum, u""}, {ispPISSTNaoCompoe, u"0"}, {ispPISSTCompoe, u"1"}}),
        tabela("indSomaCOFINSST", IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST,
               {{iscNenhum, u""}, {iscCOFINSSTNaoCompoe, u"0"}, {iscCOFINSSTCompoe, u"1"}}),
        tabela("finNFe", FinalidadeNFeToStr, StrToFinalidadeNFe,
               {{fnNormal, u"1"}, {fnComplementar, u"2"}, {fnAjuste, u"3"}, {fnDevolucao, u"4"}, {fnNotaCredito, u"5"},
                {fnNotaDebito, u"6"}}),
        tabela("tpOp", TipoOperacaoToStr, StrToTipoOperacao,
               {{toVendaConcessionaria, u"1"}, {toFaturamentoDireto, u"2"}, {toVendaDireta, u"3"}, {toOutros, u"0"}}),
        tabela("condVeic", CondicaoVeiculoToStr, StrToCondicaoVeiculo,
               {{cvAcabado, u"1"}, {cvInacabado, u"2"}, {cvSemiAcabado, u"3"}}),
        tabela("tpArma", TipoArmaToStr, StrToTipoArma, {{taUsoPermitido, u"0"}, {taUsoRestrito, u"1"}}),
        tabela("indEscala", IndEscalaToStr, StrToIndEscala,
               {{ieRelevante, u"S"}, {ieNaoRelevante, u"N"}, {ieNenhum, u""}}),
        tabela("modFrete", ModalidadeFreteToStr, StrToModalidadeFrete,
               {{mfContaEmitente, u"0"}, {mfContaDestinatario, u"1"}, {mfContaTerceiros, u"2"},
                {mfProprioRemetente, u"3"}, {mfProprioDestinatario, u"4"}, {mfSemFrete, u"9"}}),
        tabela("tpAutorizacao", TpAutorizacaoToStr, StrToTpAutorizacao,
               {{taNaoPermite, u"0"}, {taPermite, u"1"}, {taNaoInformar, u""}}),
        tabela("indIntermed", IndIntermedToStr, StrToIndIntermed,
               {{iiSemOperacao, u""}, {iiOperacaoSemIntermediador, u"0"}, {iiOperacaoComIntermediador, u"1"}}),
        tabela("tpAto", TpAtoToStr, StrToTpAto,
               {{taNenhum, u""}, {taTermoAcordo, u"08"}, {taRegimeEspecial, u"10"}, {taAutorizacaoEspecifica, u"12"},
                {taAjusteSNIEF, u"14"}, {taConvenioICMS, u"15"}}),
        tabela("indImport", IndImportToStr, StrToIndImport, {{iiNacional, u"0"}, {iiImportado, u"1"}}),
        tabela("motRedAdRem", MotRedAdRemToStr, StrToMotRedAdRem, {{motTranspColetivo, u"1"}, {motOutros, u"9"}}),
        tabela("tpMotivo", TpMotivoToStr, StrToTpMotivo,
               {{tmNaoEncontrado, u"1"}, {tmRecusa, u"2"}, {tmInexistente, u"3"}, {tmOutro, u"4"}}),
        tabela("mod", ModeloDFToStr, StrToModeloDF, {{moNFe, u"55"}, {moNFCe, u"65"}}),
        tabela("servico", LayOutToServico, ServicoToLayOut,
               {{LayNfeRecepcao, u"NfeRecepcao"}, {LayNfeRetRecepcao, u"NfeRetRecepcao"},
                {LayNfeCancelamento, u"NfeCancelamento"}, {LayNfeInutilizacao, u"NfeInutilizacao"},
                {LayNfeConsulta, u"NfeConsultaProtocolo"}, {LayNfeStatusServico, u"NfeStatusServico"},
                {LayNfeCadastro, u"NfeConsultaCadastro"}, {LayNFeCCe, u"RecepcaoEvento"},
                {LayNFeEvento, u"RecepcaoEvento"}, {LayNFeEventoAN, u"RecepcaoEvento"},
                {LayNFeConsNFeDest, u"NfeConsultaDest"}, {LayNFeDownloadNFe, u"NfeDownloadNF"},
                {LayNfeAutorizacao, u"NfeAutorizacao"}, {LayNfeRetAutorizacao, u"NfeRetAutorizacao"},
                {LayAdministrarCSCNFCe, u"AdministrarCSCNFCe"}, {LayDistDFeInt, u"NFeDistribuicaoDFe"},
                {LayNFCeEPEC, u"EventoEPEC"}}),
        tabela("tpEvento", TpEventoToStr, StrToTpEvento,
               {{teNaoMapeado, u"-99999"}, {teCCe, u"110110"}, {teCancelamento, u"110111"}, {teCancSubst, u"110112"},
                {teEPECNFe, u"110140"}, {tePedProrrog1, u"111500"}, {tePedProrrog2, u"111501"},
                {teCanPedProrrog1, u"111502"}, {teCanPedProrrog2, u"111503"}, {teManifDestConfirmacao, u"210200"},
                {teManifDestCiencia, u"210210"}, {teManifDestDesconhecimento, u"210220"},
                {teManifDestOperNaoRealizada, u"210240"}, {teComprEntregaNFe, u"110130"},
                {teCancComprEntregaNFe, u"110131"}, {teAtorInteressadoNFe, u"110150"},
                {teInsucessoEntregaNFe, u"110192"}, {teCancInsucessoEntregaNFe, u"110193"},
                {teConcFinanceira, u"110750"}, {teCancConcFinanceira, u"110751"},
                {teRegistroPassagemMDFe, u"510630"}}),
    };
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the struct. Without it a failing parameter would be printed as raw bytes instead of
// the table's name.
void PrintTo(const TabelaConversor &t, std::ostream *os)
{
    *os << t.nome;
}

// Carries one table per test instance, so a fault in one converter fails under that table's name
// and the others still run.
class NFeConverters : public testing::TestWithParam<TabelaConversor> {};

// Every row both ways: the last row of a value gives its code, the last row of a code its value;
// a text that is no code gives ok false and the first row's value.
TEST_P(NFeConverters, EveryRow_ConvertsBothWays)
{
    const TabelaConversor &t = GetParam();
    for (const auto &[valor, codigo] : t.linhas) {
        SCOPED_TRACE(codigo.toStdString());
        // Both expected results get filled below, since the row being tested is itself among the
        // rows scanned.
        QString codigoEsperado;
        int valorEsperado = -1;
        // Scans the whole table without a break, so that a later match overwrites an earlier one.
        // For the CRT row with the code "", codigoEsperado is first "" and then "3", while
        // valorEsperado stays crtRegimeNormal.
        for (const auto &[v, c] : t.linhas) {
            if (v == valor)
                codigoEsperado = c;
            // Ignores case as the converters are expected to, so two codes that differ just in
            // case would count as one code here, and the later row would win.
            if (c.compare(codigo, Qt::CaseInsensitive) == 0)
                valorEsperado = v;
        }
        EXPECT_EQ(t.paraTexto(valor), codigoEsperado);
        // Starts at false so that the true expected afterwards must have been set by the
        // converter. It is reset again before the lower-case call for the same reason.
        bool ok = false;
        EXPECT_EQ(t.deTexto(ok, codigo), valorEsperado);
        EXPECT_TRUE(ok);
        ok = false;
        // For codes made of digits this repeats the call above; it matters for codes with letters,
        // such as "2B" read from "2b" or "NfeRecepcao" from "nferecepcao".
        EXPECT_EQ(t.deTexto(ok, codigo.toLower()), valorEsperado) << "letter case is ignored";
        EXPECT_TRUE(ok);
    }
    // Starts at true this time, so a converter that leaves the flag alone on unknown text fails
    // the check.
    bool ok = true;
    // The fallback is a real member of the enum, for instance ipi00 for the IPI codes, so the
    // value alone cannot tell a caller that the text was unknown; the flag must be read.
    EXPECT_EQ(t.deTexto(ok, u"não é código"_s), t.linhas.front().first);
    EXPECT_FALSE(ok);
}

// Registers one test per table. The last argument names the instance, and GoogleTest demands names
// that are unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Tabelas, NFeConverters, testing::ValuesIn(tabelas()),
                         [](const testing::TestParamInfo<TabelaConversor> &info) {
                             std::string nome;
                             // Drops the spaces from the name: "refECF mod" becomes "refECFmod",
                             // which also keeps it apart from the table named "mod".
                             for (char c : info.param.nome)
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     nome += c;
                             return nome;
                         });

// Pins single results by literal value, independent of the table scan above, chiefly how an empty
// text differs from an unknown one.
TEST(NFeConvertersEdge, NotInformedMembersAndDuplicates)
{
    bool ok = false;
    EXPECT_EQ(CRTToStr(crtRegimeNormal), u"3"_s);
    // Empty text and the unknown "5" both give crtRegimeNormal; the flag is what separates them,
    // true for the first and false for the second.
    EXPECT_EQ(StrToCRT(ok, QString()), crtRegimeNormal);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToCRT(ok, u"5"_s), crtRegimeNormal);
    EXPECT_FALSE(ok);
    // For these enums 255 stands for the empty code: empty text reads as 255 with ok true, and 255
    // writes back as empty text.
    EXPECT_EQ(int(StrToDeterminacaoBaseIcmsST(ok, QString())), 255);
    EXPECT_TRUE(ok);
    EXPECT_EQ(int(StrToMotivoDesoneracaoICMS(ok, QString())), 255);
    EXPECT_EQ(int(StrToBandeiraCartao(ok, QString())), 255);
    EXPECT_EQ(DeterminacaoBaseIcmsSTToStr(TpcnDeterminacaoBaseIcmsST(255)), QString());
    // "06" falls in the gap of the payment codes between "05" and "10". It yields fpDinheiro, the
    // first row, with ok false, so a caller that ignores the flag would record cash.
    EXPECT_EQ(StrToFormaPagamento(ok, u"06"_s), fpDinheiro);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToIndEscala(ok, u"s"_s), ieRelevante);
    EXPECT_EQ(StrToECFModRef(ok, u"2b"_s), ECFModRef2B);
    // The IPI table has no row with an empty code, so empty text counts as unknown here, unlike in
    // CRT or modBCST.
    EXPECT_EQ(StrToCSTIpi(ok, QString()), ipi00);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ServicoToLayOut(ok, u"nferecepcao"_s), LayNfeRecepcao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ServicoToLayOut(ok, u"Outro"_s), LayNfeRecepcao);
    EXPECT_FALSE(ok);
    // A layout that has no row in the servico table writes as empty text instead of borrowing
    // another service's name.
    EXPECT_EQ(LayOutToServico(LayURLConsultaNFCe), QString());
    EXPECT_EQ(StrToModeloDF(ok, u"57"_s), moNFe);
    EXPECT_FALSE(ok);
}

// This converter has no ok flag. Empty text means no guide, while other text outside the codes
// raises base::Error, so callers have to be ready for the exception.
TEST(NFeConvertersEdge, GuideKind_IsExactAndRaisesOnUnknownText)
{
    EXPECT_EQ(StrToTpGuia(QString()), tpgNenhum);
    EXPECT_EQ(StrToTpGuia(u"7"_s), tpgGuiaFlorestal);
    EXPECT_EQ(TpGuiaToStr(tpgGTA), u"1"_s);
    // The two values just outside the codes "1" to "7". "0" is refused as well: the absence of a
    // guide is expressed by empty text.
    for (const QString &texto : {u"8"_s, u"0"_s}) {
        try {
            StrToTpGuia(texto);
            // Reached when nothing was thrown. ADD_FAILURE records the failure without leaving the
            // loop, so the next text is still tried.
            ADD_FAILURE() << "no exception for " << texto.toStdString();
        } catch (const base::Error &e) {
            // The message ends with the refused text itself, for example "Valor string inválido
            // para TtpGuia: 8".
            EXPECT_EQ(e.message(), u"Valor string inválido para TtpGuia: "_s + texto);
        }
    }
}

TEST(NFeConvertersEdge, VersionsSchemasAndModels)
{
    bool ok = false;
    struct Caso { double numero; TpcnVersaoDF versao; };
    // The cases fit the highest version that does not exceed the number, with anything below 3
    // taken as ve200: 3.09 stays at ve300 and is not rounded up to 3.10, 4.01 gives ve400, and 0
    // gives ve200 with ok still true.
    for (const Caso &c : {Caso{3.1, ve310}, Caso{3.09, ve300}, Caso{2.5, ve200}, Caso{0, ve200}, Caso{4.01, ve400},
                          Caso{u"3.10"_s.toDouble(), ve310}, Caso{3, ve300}, Caso{4, ve400}}) {
        SCOPED_TRACE(c.numero);
        ok = false;
        EXPECT_EQ(DblToVersaoDF(ok, c.numero), c.versao);
        EXPECT_TRUE(ok);
    }
    // NaN compares false with every bound, so it fits no version. It has to come back as ve310
    // with ok false, the one number in this test that is refused.
    EXPECT_EQ(DblToVersaoDF(ok, std::numeric_limits<double>::quiet_NaN()), ve310);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DblToVersaoDF(ok, VersaoDFToDbl(ve310)), ve310);
    // Two decimals are kept: the text is "3.10", not the "3.1" that plain number formatting would
    // give.
    EXPECT_EQ(VersaoDFToStr(ve310), u"3.10"_s);
    EXPECT_EQ(VersaoQrCodeToDbl(veqr200), 2);
    EXPECT_EQ(VersaoQrCodeToStr(veqr100), u"1"_s);
    // The schema name is the enumerator without "sch", its letter case kept: "distDFeInt" starts
    // in lower case and "EnvEventoCancNFe" in upper case.
    EXPECT_EQ(SchemaNFeToStr(schErro), u"Erro"_s);
    EXPECT_EQ(SchemaNFeToStr(schdistDFeInt), u"distDFeInt"_s);
    EXPECT_EQ(SchemaNFeToStr(schEnvEventoCancNFe), u"EnvEventoCancNFe"_s);
    EXPECT_EQ(SchemaNFeToStr(schCancConcFinanceira), u"CancConcFinanceira"_s);
    // The schema cannot be derived from the layout's name: LayNfeAutorizacao maps to schNfe and
    // LayNfeRetAutorizacao to schretEnviNFe. A layout that is just a URL maps to schErro.
    EXPECT_EQ(LayOutToSchema(LayNfeAutorizacao), schNfe);
    EXPECT_EQ(LayOutToSchema(LayNfeRetAutorizacao), schretEnviNFe);
    EXPECT_EQ(LayOutToSchema(LayNFeURLQRCode), schErro);
    // Runs the whole chain, from service name to layout to schema to schema name, so a break in
    // any of the three steps shows here.
    EXPECT_EQ(SchemaNFeToStr(LayOutToSchema(ServicoToLayOut(ok, u"NfeStatusServico"_s))), u"consStatServ"_s);
    EXPECT_EQ(ModeloDFToPrefixo(moNFCe), u"NFCe"_s);
    EXPECT_EQ(ModeloDFToPrefixo(moNFe), u"NFe"_s);
}

TEST(NFeConvertersEdge, PrintedDescriptions)
{
    // The free description replaces the standard text for fpOutro alone. With fpCheque it is
    // ignored, and fpOutro without one prints "Outro".
    EXPECT_EQ(DescricaoFormaPagamento(fpOutro, u"Permuta"_s), u"Permuta"_s);
    EXPECT_EQ(DescricaoFormaPagamento(fpOutro), u"Outro"_s);
    EXPECT_EQ(DescricaoFormaPagamento(fpCheque, u"Permuta"_s), u"Cheque"_s);
    EXPECT_EQ(DescricaoFormaPagamento(fpFalhaHardware), u"Falha de hardware do sistema emissor"_s);
    EXPECT_EQ(DescricaoBandeiraCartao(bcOutros), u"Outros"_s);
    EXPECT_EQ(DescricaoBandeiraCartao(TpcnBandeiraCartao(255)), QString());
    // The same freight code prints differently by layout version: "DEST/REM" in 3.10 and
    // "DESTINATARIO" in 4.00.
    EXPECT_EQ(DescricaoModalidadeFrete(mfContaDestinatario, ve310), u"1 - DEST/REM"_s);
    EXPECT_EQ(DescricaoModalidadeFrete(mfContaDestinatario, ve400), u"1 - DESTINATARIO"_s);
    EXPECT_EQ(DescricaoModalidadeFrete(mfSemFrete, ve400), u"9 - SEM FRETE"_s);
    // An undefined code is printed straight before the words, with no hyphen or space, whereas a
    // defined one gets a hyphen and, for the vehicle type, two digits: 6 becomes "06-AUTOMÓVEL".
    EXPECT_EQ(DescricaoTipoVeiculo(27), u"27NÃO DEFINIDO"_s);
    EXPECT_EQ(DescricaoTipoVeiculo(6), u"06-AUTOMÓVEL"_s);
    EXPECT_EQ(DescricaoCorDenatran(u"17"_s), u"17NÃO DEFINIDA"_s);
    // Text that is not a number takes the undefined path too and is echoed as received, without
    // raising.
    EXPECT_EQ(DescricaoCorDenatran(u"x"_s), u"xNÃO DEFINIDA"_s);
    EXPECT_EQ(DescricaoCorDenatran(u"07"_s), u"07-GRENÁ"_s);
    EXPECT_EQ(DescricaoCombustivel(u"18"_s), u"18-GASOLINA/ELÉTRICO"_s);
    EXPECT_EQ(DescricaoCombustivel(u"0"_s), u"0NÃO DEFINIDO"_s);
    EXPECT_EQ(DescricaoEspecieVeiculo(8), u"8NÃO DEFINIDA"_s);
    EXPECT_EQ(DescricaoRestricaoVeiculo(9), u"9-OUTRAS"_s);
    // The restriction codes have a gap: 9 is defined while 5 is not, so a plain upper limit would
    // not be enough to tell them apart.
    EXPECT_EQ(DescricaoRestricaoVeiculo(5), u"5NÃO DEFINIDO"_s);
    EXPECT_EQ(DescricaoCondicaoVIN(u"R"_s), u"R-REMARCADO"_s);
    // Letter case counts here, unlike in the code converters, and the unknown text is not echoed
    // before the words.
    EXPECT_EQ(DescricaoCondicaoVIN(u"r"_s), u"NÃO DEFINIDA"_s);
    EXPECT_EQ(DescricaoIndicadorProcesso(ipSecexRFB), u"SECEX / RFB"_s);
    EXPECT_EQ(DescricaoTipoOperacaoVeiculo(toOutros), u"0-OUTROS"_s);
    EXPECT_EQ(DescricaoCondicaoVeiculo(cvSemiAcabado), u"3-SEMI-ACABADO"_s);
    EXPECT_EQ(DescricaoTipoArma(taUsoRestrito), u"1-USO RESTRITO"_s);
}

// The schema's codes of one coded element, and the converter that must read them.
struct CodigosDoEsquema {
    const char *nome;
    // Selects the xs:element declarations whose enumerations are collected; it may match several
    // places in the layout.
    QString xpath;
    std::function<int(bool &, const QString &)> deTexto;
    std::function<QString(int)> paraTexto;
};

// The counterpart of tabela without expected rows, because here the codes come from the schema. It
// takes the writer first and the reader second, while the struct stores them the other way round.
template <typename E>
CodigosDoEsquema doEsquema(const char *nome, const QString &xpath, QString (*to)(E), E (*from)(bool &, const QString &))
{
    return {nome, xpath, [from](bool &ok, const QString &s) { return int(from(ok, s)); },
            [to](int v) { return to(E(v)); }};
}

// Builds a path that finds the element at any depth below the group, for example
// //xs:element[@name='prod']//xs:element[@name='indTot']. The group is needed for names such as
// CST and mod, which the layout uses in several places with different codes.
QString noGrupo(const QString &grupo, const QString &nome)
{
    return u"//xs:element[@name='"_s + grupo + u"']//xs:element[@name='"_s + nome + u"']"_s;
}

// Every xs:enumeration of the coded elements of the NF-e 4.00 layout reads with ok true and
// writes back as the same code.
TEST(NFeConvertersSchema, EveryLayoutEnumeration_IsReadAndWrittenBack)
{
    // An element found under many tax groups, such as modBC, is searched over the whole schema.
    // "ide mod" spells out direct children instead, because a search at any depth below ide would
    // also pick up the mod of the referenced documents nested in it, refECF included.
    const QList<CodigosDoEsquema> casos = {
        doEsquema("indPag", noGrupo(u"detPag"_s, u"indPag"_s), IndicadorPagamentoToStr, StrToIndicadorPagamento),
        doEsquema("modBC", u"//xs:element[@name='modBC']"_s, DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms),
        doEsquema("modBCST", u"//xs:element[@name='modBCST']"_s, DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST),
        doEsquema("motDesICMS", u"//xs:element[@name='motDesICMS']"_s, MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS),
        doEsquema("motDesICMSST", u"//xs:element[@name='motDesICMSST']"_s, MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS),
        doEsquema("IPITrib CST", noGrupo(u"IPITrib"_s, u"CST"_s), CSTIpiToStr, StrToCSTIpi),
        doEsquema("IPINT CST", noGrupo(u"IPINT"_s, u"CST"_s), CSTIpiToStr, StrToCSTIpi),
        doEsquema("indProc", noGrupo(u"procRef"_s, u"indProc"_s), IndicadorProcessoToStr, StrToIndicadorProcesso),
        doEsquema("tpAto", noGrupo(u"procRef"_s, u"tpAto"_s), TpAtoToStr, StrToTpAto),
        doEsquema("CRT", noGrupo(u"emit"_s, u"CRT"_s), CRTToStr, StrToCRT),
        doEsquema("indTot", noGrupo(u"prod"_s, u"indTot"_s), IndicadorTotalToStr, StrToIndicadorTotal),
        doEsquema("indEscala", noGrupo(u"prod"_s, u"indEscala"_s), IndEscalaToStr, StrToIndEscala),
        doEsquema("refECF mod", noGrupo(u"refECF"_s, u"mod"_s), ECFModRefToStr, StrToECFModRef),
        doEsquema("ide mod", u"//xs:element[@name='ide']/xs:complexType/xs:sequence/xs:element[@name='mod']"_s, ModeloDFToStr, StrToModeloDF),
        doEsquema("idDest", noGrupo(u"ide"_s, u"idDest"_s), DestinoOperacaoToStr, StrToDestinoOperacao),
        doEsquema("indFinal", noGrupo(u"ide"_s, u"indFinal"_s), ConsumidorFinalToStr, StrToConsumidorFinal),
        doEsquema("indPres", noGrupo(u"ide"_s, u"indPres"_s), PresencaCompradorToStr, StrToPresencaComprador),
        doEsquema("indIntermed", noGrupo(u"ide"_s, u"indIntermed"_s), IndIntermedToStr, StrToIndIntermed),
        doEsquema("finNFe", noGrupo(u"ide"_s, u"finNFe"_s), FinalidadeNFeToStr, StrToFinalidadeNFe),
        doEsquema("tpViaTransp", noGrupo(u"DI"_s, u"tpViaTransp"_s), TipoViaTranspToStr, StrToTipoViaTransp),
        doEsquema("tpIntermedio", noGrupo(u"DI"_s, u"tpIntermedio"_s), TipoIntermedioToStr, StrToTipoIntermedio),
        doEsquema("indISS", noGrupo(u"ISSQN"_s, u"indISS"_s), IndISSToStr, StrToIndISS),
        doEsquema("indSomaPISST", noGrupo(u"PISST"_s, u"indSomaPISST"_s), IndSomaPISSTToStr, StrToIndSomaPISST),
        doEsquema("indSomaCOFINSST", noGrupo(u"COFINSST"_s, u"indSomaCOFINSST"_s), IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST),
        doEsquema("tpOp", noGrupo(u"veicProd"_s, u"tpOp"_s), TipoOperacaoToStr, StrToTipoOperacao),
        doEsquema("condVeic", noGrupo(u"veicProd"_s, u"condVeic"_s), CondicaoVeiculoToStr, StrToCondicaoVeiculo),
        doEsquema("tpArma", noGrupo(u"arma"_s, u"tpArma"_s), TipoArmaToStr, StrToTipoArma),
        doEsquema("modFrete", noGrupo(u"transp"_s, u"modFrete"_s), ModalidadeFreteToStr, StrToModalidadeFrete),
        doEsquema("indImport", noGrupo(u"origComb"_s, u"indImport"_s), IndImportToStr, StrToIndImport),
        doEsquema("motRedAdRem", u"//xs:element[@name='motRedAdRem']"_s, MotRedAdRemToStr, StrToMotRedAdRem),
    };
    for (const CodigosDoEsquema &c : casos) {
        SCOPED_TRACE(c.nome);
        const QSet<QString> codigos = esquemas::enumeracoes(u"nfe"_s, c.xpath);
        // A path that matches nothing would leave the inner loop without a single check and the
        // case would pass, so an empty set counts as a failure.
        EXPECT_FALSE(codigos.isEmpty()) << c.xpath.toStdString();
        for (const QString &codigo : codigos) {
            bool ok = false;
            const int valor = c.deTexto(ok, codigo);
            EXPECT_TRUE(ok) << "schema code " << codigo.toStdString();
            // Catches what the flag cannot: two schema codes read as the same value would write
            // back as one code, and one of them would differ. The comparison respects letter case,
            // since the schema does.
            EXPECT_EQ(c.paraTexto(valor), codigo);
        }
    }
    // The guide kind has no flag: every schema code reads without raising.
    const QSet<QString> guias = esquemas::enumeracoes(u"nfe"_s, noGrupo(u"guiaTransito"_s, u"tpGuia"_s));
    // Agrees with the codes "1" to "7" tried in the guide test above. A code added to the schema
    // fails here first, as a sign that the enum needs a member too.
    ASSERT_EQ(guias.size(), 7);
    for (const QString &codigo : guias)
        EXPECT_EQ(TpGuiaToStr(StrToTpGuia(codigo)), codigo);
}

// Payment means and card brands are constrained by form only: every code written has that form.
TEST(NFeConvertersSchema, PaymentAndCardCodes_HaveTheLayoutForm)
{
    // The field valores is a count, one past the highest enum value tried, since the loop below
    // runs from 0 and stops before it.
    struct Caso { QString elemento; std::function<QString(int)> paraTexto; int valores; };
    // The bounds rely on fpFalhaHardware and bcOutros being the last members of their enums; a
    // member added after them is not tested until its bound moves. The brand value 255 stays out,
    // because it writes an empty code.
    const QList<Caso> casos = {
        {u"tPag"_s, [](int v) { return FormaPagamentoToStr(TpcnFormaPagamento(v)); }, fpFalhaHardware + 1},
        {u"tBand"_s, [](int v) { return BandeiraCartaoToStr(TpcnBandeiraCartao(v)); }, bcOutros + 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.elemento.toStdString());
        const QStringList padroes = esquemas::padroes(u"nfe"_s, u"//xs:element[@name='"_s + c.elemento + u"']"_s);
        // Without a pattern every code would be reported as wrong, so the test stops here with the
        // real cause.
        ASSERT_FALSE(padroes.isEmpty());
        for (int v = 0; v < c.valores; ++v) {
            const QString codigo = c.paraTexto(v);
            bool casa = false;
            // One matching pattern is enough. Schema patterns apply to the whole text while
            // QRegularExpression searches anywhere in it, hence the anchoring: without it a
            // two-digit pattern such as [0-9]{2} would also accept "990".
            for (const QString &p : padroes)
                casa = casa || QRegularExpression(QRegularExpression::anchoredPattern(p)).match(codigo).hasMatch();
            EXPECT_TRUE(casa) << codigo.toStdString();
        }
    }
}

} // namespace
