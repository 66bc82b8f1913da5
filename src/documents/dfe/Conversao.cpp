// Code tables of the shared layout enumerations and the converters built on them.
#include "documents/dfe/Conversao.h"

#include "platform/base/Error.h"

#include <array>
#include <vector>

namespace dfe {

// One table converter pair: the codes in L(...), then the values in the same order.
#define CONVERSOR(To, From, Tipo, CODES, ...)                                                     \
    QString To(Tipo v) { return EnumeradoToStr(v, CODES, std::initializer_list<Tipo>{__VA_ARGS__}); } \
    Tipo From(bool &ok, const QString &s)                                                       \
    {                                                                                           \
        return StrToEnumerado(ok, s, CODES, std::initializer_list<Tipo>{__VA_ARGS__});          \
    }

// Wraps the codes in a typed list, and its parentheses keep their commas from splitting the CODES
// argument of CONVERSOR. The converters rest on position: the n-th code belongs to the n-th value,
// whatever number the enum gives it, so a code and its value must be added or moved together. With
// L(u"1", u"0") and tiSim, tiNao, "1" pairs with tiSim. Functions further down turn values into
// descriptions, layout positions and groups, some through such paired lists and others by using
// the enum value as an array index, which ties them to the enum's order.
#define L(...) std::initializer_list<QStringView>{__VA_ARGS__}

CONVERSOR(TipoImpressaoToStr, StrToTipoImpressao, TpcnTipoImpressao,
          L(u"0", u"1", u"2", u"3", u"4", u"5"),
          tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica)

CONVERSOR(TipoEmissaoToStr, StrToTipoEmissao, TpcnTipoEmissao,
          L(u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"),
          teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine)

CONVERSOR(TipoAmbienteToStr, StrToTipoAmbiente, TpcnTipoAmbiente, L(u"1", u"2"),
          taProducao, taHomologacao)

CONVERSOR(ProcessoEmissaoToStr, StrToProcessoEmissao, TpcnProcessoEmissao,
          L(u"0", u"1", u"2", u"3"),
          peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco)

CONVERSOR(OrigemMercadoriaToStr, StrToOrigemMercadoria, TpcnOrigemMercadoria,
          L(u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u""),
          oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
           oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
           oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
           oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70,
           oeReservadoParaUsoFuturo, oeVazio)

CONVERSOR(CSOSNIcmsToStr, StrToCSOSNIcms, TpcnCSOSNIcms,
          L(u"", u"101", u"102", u"103", u"201", u"202", u"203", u"300", u"400", u"500", u"900"),
          csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300,
           csosn400, csosn500, csosn900)

#define CST_VALORES                                                                            \
    {cstVazio, cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, \
     cst81, cst90, cstICMSOutraUF, cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60, cst02,   \
     cst15, cst53, cst61}

QString CSTIcmsToStr(TpcnCSTIcms v)
{
    // Writes the two-digit code alone, so several values share one text: cst90, cstICMSOutraUF and
    // cstPart90 all give "90". Reading that text back yields cst90, so the variant is lost unless
    // the caller keeps it elsewhere.
    return EnumeradoToStr(v,
                          L(u"", u"00", u"10", u"20", u"30", u"40", u"41", u"45", u"50", u"51", u"60",
                            u"70", u"80", u"81", u"90", u"90", u"SN", u"10", u"90", u"41", u"60", u"02",
                            u"15", u"53", u"61"),
                          CST_VALORES);
}

// Takes distinct codes where the writer repeats them, since a repeated code could not name one
// value. "10" gives cst10 and "10part" gives cstPart10; likewise "41rep" gives cstRep41 and "91"
// gives cstICMSOutraUF. The caller has to build these forms before calling.
TpcnCSTIcms StrToCSTIcms(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s,
                          L(u"", u"00", u"10", u"20", u"30", u"40", u"41", u"45", u"50", u"51", u"60",
                            u"70", u"80", u"81", u"90", u"91", u"SN", u"10part", u"90part", u"41rep",
                            u"60rep", u"02", u"15", u"53", u"61"),
                          CST_VALORES);
}

// Shared by the PIS and COFINS converters, so a new code here needs a value at the same place in
// both lists. The codes have gaps, and the tenth entry, "49", pairs with pis49 and cof49.
#define CST_PIS_CODIGOS                                                                            \
    L(u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09", u"49", u"50", u"51", u"52",   \
      u"53", u"54", u"55", u"56", u"60", u"61", u"62", u"63", u"64", u"65", u"66", u"67", u"70",   \
      u"71", u"72", u"73", u"74", u"75", u"98", u"99")

CONVERSOR(CSTPisToStr, StrToCSTPis, TpcnCstPis, CST_PIS_CODIGOS,
          pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52,
           pis53, pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70,
           pis71, pis72, pis73, pis74, pis75, pis98, pis99)

CONVERSOR(CSTCofinsToStr, StrToCSTCofins, TpcnCstCofins, CST_PIS_CODIGOS,
          cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52,
           cof53, cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70,
           cof71, cof72, cof73, cof74, cof75, cof98, cof99)

CONVERSOR(TipoRodadoToStr, StrToTipoRodado, TpcteTipoRodado,
          L(u"00", u"01", u"02", u"03", u"04", u"05", u"06"),
          trNaoAplicavel, trTruck, trToco, trCavaloMecanico, trVAN, trUtilitario, trOutros)

CONVERSOR(TipoCarroceriaToStr, StrToTipoCarroceria, TpcteTipoCarroceria,
          L(u"00", u"01", u"02", u"03", u"04", u"05"),
          tcNaoAplicavel, tcAberta, tcFechada, tcGraneleira, tcPortaContainer, tcSider)

// "0" is read as the normal regime too, but the normal regime is always written as "3".
CONVERSOR(RegTribToStr, StrToRegTrib, TpcnRegTrib, L(u"0", u"1", u"3"),
          RTRegimeNormal, RTSimplesNacional, RTRegimeNormal)

CONVERSOR(RegTribISSQNToStr, StrToRegTribISSQN, TpcnRegTribISSQN,
          L(u"0", u"1", u"2", u"3", u"4", u"5", u"6"),
          RTISSNenhum, RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais,
           RTISSCooperativa, RTISSMEI, RTISSMEEPP)

CONVERSOR(IndRatISSQNToStr, StrToIndRatISSQN, TpcnindRatISSQN, L(u"S", u"N"), irSim, irNao)

CONVERSOR(IndRegraToStr, StrToIndRegra, TpcnindRegra, L(u"A", u"T"), irArredondamento, irTruncamento)

CONVERSOR(CodigoMPToStr, StrToCodigoMP, TpcnCodigoMP,
          L(u"01", u"02", u"03", u"04", u"05", u"10", u"11", u"12", u"13", u"15", u"16", u"17", u"18",
            u"19", u"90", u"99"),
          mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja, mpValeAlimentacao,
           mpValeRefeicao, mpValePresente, mpValeCombustivel, mpBoletoBancario, mpDepositoBancario,
           mpPagamentoInstantaneo, mpTransfBancario, mpProgramaFidelidade, mpSemPagamento, mpOutros)

CONVERSOR(UnidTranspToStr, StrToUnidTransp, TpcnUnidTransp,
          L(u"1", u"2", u"3", u"4", u"5", u"6", u"7"),
          utRodoTracao, utRodoReboque, utNavio, utBalsa, utAeronave, utVagao, utOutros)

CONVERSOR(UnidCargaToStr, StrToUnidCarga, TpcnUnidCarga, L(u"1", u"2", u"3", u"4"),
          ucContainer, ucULD, ucPallet, ucOutros)

CONVERSOR(IndIEDestToStr, StrToIndIEDest, TpcnindIEDest, L(u"1", u"2", u"9"),
          inContribuinte, inIsento, inNaoContribuinte)

CONVERSOR(IndIncentivoToStr, StrToIndIncentivo, TpcnindIncentivo, L(u"1", u"2"), iiSim, iiNao)

CONVERSOR(TipoProprietarioToStr, StrToTipoProprietario, TpcteProp, L(u"0", u"1", u"2"),
          tpTACAgregado, tpTACIndependente, tpOutros)

CONVERSOR(UnidadeMedidaToStr, StrToUnidadeMedida, TUnidMed, L(u"00", u"01", u"02", u"03", u"04", u"05"),
          uM3, uKG, uTON, uUNIDADE, uLITROS, uMMBTU)

TSituacaoDFe StrToSituacaoNFe(bool &ok, const QString &s)
{
    // Stands outside CONVERSOR, which would define a writing function as well. "3" gives
    // snCancelado.
    return StrToEnumerado(ok, s, L(u"1", u"2", u"3", u"4"),
                          {snAutorizado, snDenegado, snCancelado, snEncerrado});
}

CONVERSOR(ModalToStr, StrToModal, TpcteModal, L(u"01", u"02", u"03", u"04", u"05", u"06"),
          mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal)

CONVERSOR(TipoNavegacaoToStr, StrToTipoNavegacao, TTipoNavegacao, L(u"0", u"1"), tnInterior, tnCabotagem)

CONVERSOR(TpIntegraToStr, StrToTpIntegra, TtpIntegra, L(u"", u"1", u"2"),
          tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado)

CONVERSOR(IndicadorToStr, StrToIndicador, TIndicador, L(u"1", u"0"), tiSim, tiNao)

CONVERSOR(IndicadorExToStr, StrToIndicadorEx, TIndicadorEx, L(u"", u"1", u"0"), tieNenhum, tieSim, tieNao)

CONVERSOR(TipoNFeToStr, StrToTipoNFe, TpcnTipoNFe, L(u"0", u"1"), tnEntrada, tnSaida)

QString CSTIcmsToDescricao(TpcnCSTIcms v)
{
    // Uses the same value list as CSTIcmsToStr, so the texts must keep its order. Unlike the
    // codes, they tell the variants apart: cst10 and cstPart10 both start with "10" but have their
    // own descriptions.
    return EnumeradoToStr(
        v,
        L(u"VAZIO", u"00 - TRIBUTAÇÃO NORMAL DO ICMS",
          u"10 - TRIBUTAÇÃO COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA",
          u"20 - TRIBUTAÇÃO COM REDUÇÃO DE BC DO ICMS",
          u"30 - TRIBUTAÇÃO ISENTA E COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA", u"40 - ICMS ISENÇÃO",
          u"41 - ICMS NÃO TRIBUTADO", u"45 - ICMS ISENTO, NÃO TRIBUTADO OU DIFERIDO",
          u"50 - ICMS SUSPENSÃO", u"51 - ICMS DIFERIDO", u"60 - ICMS COBRADO POR SUBSTITUIÇÃO TRIBUTÁRIA",
          u"70 - TRIBUTAÇÃO COM REDUÇÃO DE BC E COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA",
          u"80 - RESPONSABILIDADE DO RECOLHIMENTO DO ICMS ATRIBUÍDO AO TOMADOR OU 3° POR ST",
          u"81 - ICMS DEVIDO À OUTRA UF", u"90 - ICMS OUTROS",
          u"90 - ICMS DEVIDO A UF DE ORIGEM DA PRESTACAO, QUANDO DIFERENTE DA UF DO EMITENTE",
          u"90 - SIMPLES NACIONAL",
          u"10 - TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA - PARTILHA",
          u"90 - OUTROS - PARTILHA", u"41 - NÃO TRIBUTADO - REPASSE",
          u"60 - COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA - REPASSE",
          u"02 - Tributação monofásica própria sobre combustíveis",
          u"15 - Tributação monofásica própria e com responsabilidade pela retenção sobre combustíveis",
          u"53 - Tributação monofásica sobre combustíveis com recolhimento diferido",
          u"61 - Tributação monofásica sobre combustíveis cobrada anteriormente"),
        CST_VALORES);
}

// The enum value itself is the index, so the texts must follow the order of TpcnCodigoMP, counted
// from 0. A value inserted in the middle of the enum without its text here would shift the later
// descriptions. The index is not the payment code: code "10" is the sixth entry of the converter
// table, and its text is the sixth one here.
QString CodigoMPToDescricao(TpcnCodigoMP v)
{
    static const std::array<const char16_t *, 16> textos = {
        u"Dinheiro", u"Cheque", u"Cartão de Crédito", u"Cartão de Débito", u"Crédito Loja",
        u"Vale Alimentação", u"Vale Refeição", u"Vale Presente", u"Vale Combustível",
        u"Boleto Bancário", u"Depósito Bancário", u"Pagamento Instantâneo (PIX)",
        u"Transferência Bancária", u"Programa de Fidelidade", u"Sem Pagamento", u"Outros"};
    // The cast turns a negative value into a very large one, so this one test catches both ends of
    // the range and gives an empty string.
    return size_t(v) < textos.size() ? QString::fromUtf16(textos[v]) : QString();
}

// Indexed by the enum value, like CodigoMPToDescricao, so the texts depend on the order of
// TpcteModal.
QString ModalToDescricao(TpcteModal v)
{
    static const std::array<const char16_t *, 6> textos = {u"RODOVIÁRIO", u"AÉREO", u"AQUAVIÁRIO",
                                                           u"FERROVIÁRIO", u"DUTOVIÁRIO", u"MULTIMODAL"};
    return size_t(v) < textos.size() ? QString::fromUtf16(textos[v]) : QString();
}

QString UnidadeMedidaToSigla(TUnidMed v)
{
    static const std::array<const char16_t *, 6> siglas = {u"M3", u"KG", u"TON", u"UND", u"LT", u"MMBTU"};
    // An out-of-range value gives a visible text here, not the empty string that the two functions
    // above return.
    return size_t(v) < siglas.size() ? QString::fromUtf16(siglas[v]) : QStringLiteral("NÃO DEFINIDO");
}

// Several values share a layout position: cst40, cst41 and cst50 give "06", cstPart10 and
// cstPart90 give "10a", and the two cstRep values give "10b". The table has no entry for cstVazio,
// cst45, cstICMSOutraUF or cstICMSSN, so a caller should not expect a position for them.
QString CSTIcmsToPosicaoLayout(TpcnCSTIcms v)
{
    return EnumeradoToStr(v,
                          L(u"02", u"03", u"04", u"05", u"06", u"06", u"06", u"07", u"08", u"09", u"10",
                            u"11", u"12", u"10a", u"10a", u"10b", u"10b", u"13", u"14", u"15", u"16"),
                          {cst00, cst10, cst20, cst30, cst40, cst41, cst50, cst51, cst60, cst70, cst80,
                           cst81, cst90, cstPart10, cstPart90, cstRep41, cstRep60, cst02, cst15, cst53,
                           cst61});
}

// Both functions below pair their texts with this list by position, so a change here has to be
// made in both. csosnVazio is left out because it has no group.
#define CSOSN_GRUPOS                                                                              \
    {csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400, csosn500,   \
     csosn900}

// Folds the codes that share a group: 102, 103, 300 and 400 give "102", 202 and 203 give "202",
// and the rest keep their own number.
QString CSOSNToGrupoICMSSN(TpcnCSOSNIcms v)
{
    return EnumeradoToStr(v, L(u"101", u"102", u"102", u"201", u"202", u"202", u"102", u"102", u"500", u"900"),
                          CSOSN_GRUPOS);
}

// Follows the same grouping as CSOSNToGrupoICMSSN: 102, 103, 300 and 400 share "10d", and 202 and
// 203 share "10f". A code moved to another group must be moved in both functions.
QString CSOSNToPosicaoLayout(TpcnCSOSNIcms v)
{
    return EnumeradoToStr(v, L(u"10c", u"10d", u"10d", u"10e", u"10f", u"10f", u"10d", u"10d", u"10g", u"10h"),
                          CSOSN_GRUPOS);
}

void CSOSNIcmsToGrupo(TpcnCSOSNIcms v, QString &target)
{
    // The table has no entry for csosnVazio, so target keeps what the caller put there.
    // CSOSNIcmsToID has the same rule.
    if (v != csosnVazio)
        target = CSOSNToGrupoICMSSN(v);
}

void CSOSNIcmsToID(TpcnCSOSNIcms v, QString &target)
{
    if (v != csosnVazio)
        target = CSOSNToPosicaoLayout(v);
}

namespace {

struct UF {
    // Points to a string literal, which lives as long as the program, so nothing has to be freed.
    const char16_t *sigla;
    int codigo;
};

// Serves both directions of lookup, which works because neither a sigla nor a code occurs twice.
// The size is fixed at 27: a further row needs a larger number, and a removed one a smaller, or a
// row with a null sigla and code 0 would remain at the end.
constexpr std::array<UF, 27> kUFs = {{
    {u"AC", 12}, {u"AL", 27}, {u"AP", 16}, {u"AM", 13}, {u"BA", 29}, {u"CE", 23}, {u"DF", 53},
    {u"ES", 32}, {u"GO", 52}, {u"MA", 21}, {u"MT", 51}, {u"MS", 50}, {u"MG", 31}, {u"PA", 15},
    {u"PB", 25}, {u"PR", 41}, {u"PE", 26}, {u"PI", 22}, {u"RJ", 33}, {u"RN", 24}, {u"RS", 43},
    {u"RO", 11}, {u"RR", 14}, {u"SC", 42}, {u"SP", 35}, {u"SE", 28}, {u"TO", 17},
}};

} // namespace

// Compares exactly, without trimming or changing case: "SP" gives 35, while "sp" and empty text
// give -1. The lookup behind SetUF signals an unknown state with 0, so the two results must not be
// tested the same way.
int UFToCodigoUF(const QString &uf)
{
    for (const UF &u : kUFs)
        if (uf == QStringView(u.sigla))
            return u.codigo;
    return -1;
}

// The reverse lookup: 35 gives "SP", and a code outside the table, such as the -1 of UFToCodigoUF,
// gives an empty string.
QString CodigoUFToUF(int codigo)
{
    for (const UF &u : kUFs)
        if (u.codigo == codigo)
            return QString::fromUtf16(u.sigla);
    return {};
}

// Accepts a schema name with or without the "sch" prefix and with a version suffix.
// "procEventoCTe_v3.00.xsd" is cut to "procEventoCTe", becomes "schprocEventoCTe" and matches
// index 7.
TSchemaDFe StrToSchemaDFe(const QString &s)
{
    static const std::array<const char16_t *, 15> nomes = {
        u"schresNFe", u"schresEvento", u"schprocNFe", u"schprocEventoNFe", u"schresCTe",
        u"schprocCTe", u"schprocCTeOS", u"schprocEventoCTe", u"schresMDFe", u"schprocMDFe",
        u"schprocEventoMDFe", u"schresBPe", u"schprocBPe", u"schprocEventoBPe", u"schprocGTVe"};
    QString nome = s;
    const qsizetype sublinhado = nome.indexOf(u'_');
    if (sublinhado >= 0)
        nome.truncate(sublinhado);
    // This test is case-sensitive although the comparison below is not, so the prefix has to be
    // given in lower case.
    if (!nome.startsWith(u"sch"))
        nome.prepend(u"sch");
    // The index becomes the enum value, so nomes must list the names in the order of TSchemaDFe,
    // counted from 0.
    for (size_t i = 0; i < nomes.size(); ++i)
        if (nome.compare(QStringView(nomes[i]), Qt::CaseInsensitive) == 0)
            return TSchemaDFe(i);
    // An unknown name throws and is not mapped to a default. The message shows the shortened,
    // prefixed name and not the text passed in; empty input is reported as "sch".
    throw base::Error(QStringLiteral("\"%1\" não é um valor TSchemaDFe válido.").arg(nome));
}

} // namespace dfe
