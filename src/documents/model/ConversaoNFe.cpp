// Code tables of the NF-e/NFC-e enumerations and the converters built on them.
#include "documents/model/ConversaoNFe.h"

#include "platform/base/Error.h"

#include <array>
#include <cmath>

using namespace dfe;

namespace docfiscal {

// One table converter pair: the codes in C(...), then the values in the same order.
#define PAR_NFE(To, From, Tipo, CODES, ...)                                                       \
    QString To(Tipo v) { return EnumeradoToStr(v, CODES, std::initializer_list<Tipo>{__VA_ARGS__}); } \
    Tipo From(bool &ok, const QString &s)                                                       \
    {                                                                                           \
        return StrToEnumerado(ok, s, CODES, std::initializer_list<Tipo>{__VA_ARGS__});          \
    }

// Converts the NF-e/NFC-e enumerations to and from their document codes and gives readable texts
// for them. Two kinds of table are used, with different rules. The PAR_NFE pairs name each code
// and value side by side, so they do not depend on how the enumeration is declared. The
// description functions mostly index an array with the enumeration's number or with a code less
// one, so the order of the array is part of their meaning. An index outside such an array gives
// empty text, while codes read from text report failure through `ok` or, for TtpGuia, by an
// exception.
#define C(...) std::initializer_list<QStringView>{__VA_ARGS__}

// Each use defines two functions from one pair of lists, where the code at a position belongs to
// the value at the same position: here "1" goes with ipPrazo and the empty code with ipNenhum. A
// code added without its value, or in another place, would shift the pairs after it.
PAR_NFE(IndicadorPagamentoToStr, StrToIndicadorPagamento, TpcnIndicadorPagamento, C(u"0", u"1", u"2", u""),
        ipVista, ipPrazo, ipOutras, ipNenhum)

PAR_NFE(DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms, TpcnDeterminacaoBaseIcms,
        C(u"0", u"1", u"2", u"3", u""), dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao,
        dbiNenhum)

PAR_NFE(DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST, TpcnDeterminacaoBaseIcmsST,
        C(u"0", u"1", u"2", u"3", u"4", u"5", u"6", u""), dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva,
        dbisListaNeutra, dbisMargemValorAgregado, dbisPauta, dbisValordaOperacao, dbisNenhum)

PAR_NFE(MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS, TpcnMotivoDesoneracaoICMS,
        C(u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12", u"16", u"90", u""),
        mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora, mdiDiplomaticoConsular,
        mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
        mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016, mdiSolicitadoFisco, mdiNenhum)

PAR_NFE(CSTIpiToStr, StrToCSTIpi, TpcnCstIpi,
        C(u"00", u"49", u"50", u"99", u"01", u"02", u"03", u"04", u"05", u"51", u"52", u"53", u"54", u"55"),
        ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55)

PAR_NFE(IndicadorProcessoToStr, StrToIndicadorProcesso, TpcnIndicadorProcesso,
        C(u"0", u"1", u"2", u"3", u"4", u"9"), ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipCONFAZ,
        ipOutros)

// The regular regime stands twice: the empty code reads as it, and "3" (the later entry) is written.
PAR_NFE(CRTToStr, StrToCRT, TpcnCRT, C(u"", u"1", u"2", u"3", u"4"), crtRegimeNormal, crtSimplesNacional,
        crtSimplesExcessoReceita, crtRegimeNormal, crtMEI)

PAR_NFE(IndicadorTotalToStr, StrToIndicadorTotal, TpcnIndicadorTotal, C(u"0", u"1"), itNaoSomaTotalNFe,
        itSomaTotalNFe)

PAR_NFE(ECFModRefToStr, StrToECFModRef, TpcnECFModRef, C(u"", u"2B", u"2C", u"2D"), ECFModRefVazio,
        ECFModRef2B, ECFModRef2C, ECFModRef2D)

PAR_NFE(ISSQNcSitTribToStr, StrToISSQNcSitTrib, TpcnISSQNcSitTrib, C(u"", u"N", u"R", u"S", u"I"),
        ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA,
        ISSQNcSitTribISENTA)

PAR_NFE(DestinoOperacaoToStr, StrToDestinoOperacao, TpcnDestinoOperacao, C(u"1", u"2", u"3"), doInterna,
        doInterestadual, doExterior)

PAR_NFE(ConsumidorFinalToStr, StrToConsumidorFinal, TpcnConsumidorFinal, C(u"0", u"1"), cfNao,
        cfConsumidorFinal)

PAR_NFE(PresencaCompradorToStr, StrToPresencaComprador, TpcnPresencaComprador,
        C(u"0", u"1", u"2", u"3", u"4", u"5", u"9"), pcNao, pcPresencial, pcInternet, pcTeleatendimento,
        pcEntregaDomicilio, pcPresencialForaEstabelecimento, pcOutros)

PAR_NFE(FormaPagamentoToStr, StrToFormaPagamento, TpcnFormaPagamento,
        C(u"01", u"02", u"03", u"04", u"05", u"10", u"11", u"12", u"13", u"14", u"15", u"16", u"17", u"18",
          u"19", u"90", u"98", u"99", u"20", u"21", u"22"),
        fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao, fpValeRefeicao,
        fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
        fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade, fpSemPagamento, fpRegimeEspecial,
        fpOutro, fpPagamentoInstantaneoEstatico, fpCreditoEmLojaPorDevolucao, fpFalhaHardware)

PAR_NFE(BandeiraCartaoToStr, StrToBandeiraCartao, TpcnBandeiraCartao,
        C(u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09", u"10", u"11", u"12", u"13", u"14",
          u"15", u"16", u"17", u"18", u"19", u"20", u"21", u"22", u"23", u"24", u"25", u"26", u"27", u"99",
          u""),
        bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard, bcAura, bcCabal,
        bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard, bcGreenCard, bcHiper, bcJcB, bcMais,
        bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR, bcTicket, bcOutros,
        bcNenhum)

PAR_NFE(TipoViaTranspToStr, StrToTipoViaTransp, TpcnTipoViaTransp,
        C(u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12", u"13"), tvMaritima,
        tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria, tvConduto, tvMeiosProprios,
        tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque)

PAR_NFE(TipoIntermedioToStr, StrToTipoIntermedio, TpcnTipoIntermedio, C(u"1", u"2", u"3"), tiContaPropria,
        tiContaOrdem, tiEncomenda)

PAR_NFE(IndISSToStr, StrToIndISS, TpcnindISS, C(u"1", u"2", u"3", u"4", u"5", u"6", u"7"), iiExigivel,
        iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial, iiExigSuspProcessoAdm)

PAR_NFE(TipoAutorToStr, StrToTipoAutor, TpcnTipoAutor, C(u"1", u"2", u"3", u"5", u"6", u"9"),
        taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros)

PAR_NFE(IndOperacaoToStr, StrToIndOperacao, TpcnIndOperacao, C(u"1", u"2", u"3"), ioConsultaCSC, ioNovoCSC,
        ioRevogaCSC)

PAR_NFE(IndSomaPISSTToStr, StrToIndSomaPISST, TIndSomaPISST, C(u"", u"0", u"1"), ispNenhum, ispPISSTNaoCompoe,
        ispPISSTCompoe)

PAR_NFE(IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST, TIndSomaCOFINSST, C(u"", u"0", u"1"), iscNenhum,
        iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe)

PAR_NFE(FinalidadeNFeToStr, StrToFinalidadeNFe, TpcnFinalidadeNFe, C(u"1", u"2", u"3", u"4", u"5", u"6"),
        fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnNotaCredito, fnNotaDebito)

PAR_NFE(TipoOperacaoToStr, StrToTipoOperacao, TpcnTipoOperacao, C(u"1", u"2", u"3", u"0"),
        toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros)

PAR_NFE(CondicaoVeiculoToStr, StrToCondicaoVeiculo, TpcnCondicaoVeiculo, C(u"1", u"2", u"3"), cvAcabado,
        cvInacabado, cvSemiAcabado)

PAR_NFE(TipoArmaToStr, StrToTipoArma, TpcnTipoArma, C(u"0", u"1"), taUsoPermitido, taUsoRestrito)

PAR_NFE(IndEscalaToStr, StrToIndEscala, TpcnIndEscala, C(u"S", u"N", u""), ieRelevante, ieNaoRelevante, ieNenhum)

PAR_NFE(ModalidadeFreteToStr, StrToModalidadeFrete, TpcnModalidadeFrete, C(u"0", u"1", u"2", u"3", u"4", u"9"),
        mfContaEmitente, mfContaDestinatario, mfContaTerceiros, mfProprioRemetente, mfProprioDestinatario,
        mfSemFrete)

PAR_NFE(TpAutorizacaoToStr, StrToTpAutorizacao, TAutorizacao, C(u"0", u"1", u""), taNaoPermite, taPermite,
        taNaoInformar)

PAR_NFE(IndIntermedToStr, StrToIndIntermed, TindIntermed, C(u"", u"0", u"1"), iiSemOperacao,
        iiOperacaoSemIntermediador, iiOperacaoComIntermediador)

PAR_NFE(TpAtoToStr, StrToTpAto, TtpAto, C(u"", u"08", u"10", u"12", u"14", u"15"), taNenhum, taTermoAcordo,
        taRegimeEspecial, taAutorizacaoEspecifica, taAjusteSNIEF, taConvenioICMS)

PAR_NFE(IndImportToStr, StrToIndImport, TindImport, C(u"0", u"1"), iiNacional, iiImportado)

PAR_NFE(MotRedAdRemToStr, StrToMotRedAdRem, TmotRedAdRem, C(u"1", u"9"), motTranspColetivo, motOutros)

PAR_NFE(TpMotivoToStr, StrToTpMotivo, TtpMotivo, C(u"1", u"2", u"3", u"4"), tmNaoEncontrado, tmRecusa,
        tmInexistente, tmOutro)

// "RecepcaoEvento" stands three times: it reads as the last, LayNFeEventoAN.
PAR_NFE(LayOutToServico, ServicoToLayOut, TLayOut,
        C(u"NfeRecepcao", u"NfeRetRecepcao", u"NfeCancelamento", u"NfeInutilizacao", u"NfeConsultaProtocolo",
          u"NfeStatusServico", u"NfeConsultaCadastro", u"RecepcaoEvento", u"RecepcaoEvento", u"RecepcaoEvento",
          u"NfeConsultaDest", u"NfeDownloadNF", u"NfeAutorizacao", u"NfeRetAutorizacao", u"AdministrarCSCNFCe",
          u"NFeDistribuicaoDFe", u"EventoEPEC"),
        LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao, LayNfeConsulta,
        LayNfeStatusServico, LayNfeCadastro, LayNFeCCe, LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest,
        LayNFeDownloadNFe, LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe, LayDistDFeInt,
        LayNFCeEPEC)

PAR_NFE(ModeloDFToStr, StrToModeloDF, TpcnModeloDF, C(u"55", u"65"), moNFe, moNFCe)

namespace {

// The position is the numeric value of TtpGuia, used in both directions by the two functions
// below. The empty first entry makes value 0 the "no guide" case.
constexpr std::array<const char16_t *, 8> kTpGuia = {u"", u"1", u"2", u"3", u"4", u"5", u"6", u"7"};

// The text at `indice`, or empty outside the list.
template <size_t N>
QString textoDe(const std::array<const char16_t *, N> &lista, int indice)
{
    // The sign is tested before the cast, since a negative number turned into size_t would become
    // a huge one. A value with no entry in the list therefore gives empty text and no read outside
    // the array.
    return indice >= 0 && size_t(indice) < N ? QString::fromUtf16(lista[size_t(indice)]) : QString();
}

// A whole number in the text, or 0.
int inteiroDe(const QString &texto)
{
    // Surrounding blanks are ignored, so " 07 " gives 7. Text with anything else in it, such as
    // "7A", or a number too large for an int gives 0, which the callers treat as undefined because
    // their codes start at 1.
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// A value outside the table gives empty text, the same result as value 0.
QString TpGuiaToStr(TtpGuia v)
{
    return textoDe(kTpGuia, int(v));
}

// Searches the table and turns the position found back into the enumeration. The comparison is
// exact: "1" is found but " 1" is not, and empty text is accepted as value 0.
TtpGuia StrToTpGuia(const QString &s)
{
    for (size_t i = 0; i < kTpGuia.size(); ++i)
        if (s == QStringView(kTpGuia[i]))
            return TtpGuia(i);
    // There is no `ok` flag here, unlike in the PAR_NFE converters, so callers have to expect the
    // exception for an unknown code.
    throw base::Error(QStringLiteral("Valor string inválido para TtpGuia: %1").arg(s));
}

// Indexed by the enumeration's number and not by the written code: ipOutros has the code "9" but
// takes the sixth text. The texts therefore need the order in which the values are declared.
QString DescricaoIndicadorProcesso(TpcnIndicadorProcesso v)
{
    static constexpr std::array<const char16_t *, 6> t = {u"SEFAZ", u"JUSTIÇA FEDERAL", u"JUSTIÇA ESTADUAL",
                                                          u"SECEX / RFB", u"CONFAZ", u"OUTROS"};
    return textoDe(t, int(v));
}

// The texts follow the order of the values in the FormaPagamentoToStr pair, where the codes are
// not ascending: "20" comes after "99", so "PIX - Estático" stands after "Outro". Sorting this
// list by code would give wrong descriptions.
QString DescricaoFormaPagamento(TpcnFormaPagamento v, const QString &xPag)
{
    static constexpr std::array<const char16_t *, 21> t = {
        u"Dinheiro", u"Cheque", u"Cartão de Crédito", u"Cartão de Débito", u"Cartão da Loja (Private Label)",
        u"Vale Alimentação", u"Vale Refeição", u"Vale Presente", u"Vale Combustível", u"Duplicata Mercantil",
        u"Boleto Bancário", u"Deposito Bancário", u"PIX - Dinâmico", u"Transferência Bancária",
        u"Programa Fidelidade", u"Sem Pagamento", u"Regime Especial NFF", u"Outro", u"PIX - Estático",
        u"Crédito em Loja", u"Falha de hardware do sistema emissor"};
    // The free description replaces the fixed text for fpOutro alone; for other means of payment
    // xPag is ignored. It is not trimmed, so a text of blanks counts as given.
    if (v == fpOutro && !xPag.isEmpty())
        return xPag;
    return textoDe(t, int(v));
}

// Follows the value order of the BandeiraCartaoToStr pair, which has one value more: bcNenhum,
// after bcOutros, has no text here. It falls outside the array and comes out empty.
QString DescricaoBandeiraCartao(TpcnBandeiraCartao v)
{
    static constexpr std::array<const char16_t *, 28> t = {
        u"Visa", u"MasterCard", u"AmericanExpress", u"Sorocred", u"Diners Club", u"Elo", u"Hipercard",
        u"Aura", u"Cabal", u"Alelo", u"BanesCard", u"CalCard", u"Credz", u"Discover", u"GoodCard",
        u"GreenCard", u"Hiper", u"JcB", u"Mais", u"MaxVan", u"Policard", u"RedeCompras", u"Sodexo",
        u"ValeCard", u"Verocheque", u"VR", u"Ticket", u"Outros"};
    return textoDe(t, int(v));
}

// The two tables differ in the first two texts only: what ve400 calls REMETENTE and DESTINATARIO
// was EMITENTE and DEST/REM before. Both are indexed by position, so "9 - SEM FRETE" is the sixth
// entry, not the tenth.
QString DescricaoModalidadeFrete(TpcnModalidadeFrete v, TpcnVersaoDF versao)
{
    static constexpr std::array<const char16_t *, 6> antes = {u"0 - EMITENTE", u"1 - DEST/REM", u"2 - TERCEIROS",
                                                              u"3 - PROP/REMT", u"4 - PROP/DEST", u"9 - SEM FRETE"};
    static constexpr std::array<const char16_t *, 6> v4 = {u"0 - REMETENTE", u"1 - DESTINATARIO", u"2 - TERCEIROS",
                                                           u"3 - PROP/REMT", u"4 - PROP/DEST", u"9 - SEM FRETE"};
    // Every version other than ve400 takes the older wording.
    return versao == ve400 ? textoDe(v4, int(v)) : textoDe(antes, int(v));
}

// "0-OUTROS" stands last because the list follows the values of the TipoOperacaoToStr pair, whose
// codes run 1, 2, 3, 0. The digit inside the text is not its index.
QString DescricaoTipoOperacaoVeiculo(TpcnTipoOperacao v)
{
    static constexpr std::array<const char16_t *, 4> t = {u"1-VENDA CONCESSIONÁRIA", u"2-FAT. DIRETO CONS. FINAL",
                                                          u"3-VENDA DIRETA", u"0-OUTROS"};
    return textoDe(t, int(v));
}

// The texts start at 1 but the index starts at 0: the first value gives "1-ACABADO".
QString DescricaoCondicaoVeiculo(TpcnCondicaoVeiculo v)
{
    static constexpr std::array<const char16_t *, 3> t = {u"1-ACABADO", u"2-INACABADO", u"3-SEMI-ACABADO"};
    return textoDe(t, int(v));
}

// In this table the position and the printed digit are the same, unlike in the vehicle tables
// above.
QString DescricaoTipoArma(TpcnTipoArma v)
{
    static constexpr std::array<const char16_t *, 2> t = {u"0-USO PERMITIDO", u"1-USO RESTRITO"};
    return textoDe(t, int(v));
}

// Only the exact capital letters are recognised. A lower-case "r", a letter with blanks around it
// or an empty text gives "NÃO DEFINIDA".
QString DescricaoCondicaoVIN(const QString &VIN)
{
    if (VIN == u"R")
        return QStringLiteral("R-REMARCADO");
    if (VIN == u"N")
        return QStringLiteral("N-NORMAL");
    return QStringLiteral("NÃO DEFINIDA");
}

// Takes the code as text, with or without the leading zero: "4" and "04" both become 4 and give
// "04-BRANCA", the entry at index 3.
QString DescricaoCorDenatran(const QString &cCorDENATRAN)
{
    static constexpr std::array<const char16_t *, 16> t = {
        u"01-AMARELO", u"02-AZUL", u"03-BEGE", u"04-BRANCA", u"05-CINZA", u"06-DOURADA", u"07-GRENÁ",
        u"08-LARANJA", u"09-MARROM", u"10-PRATA", u"11-PRETA", u"12-ROSA", u"13-ROXA", u"14-VERDE",
        u"15-VERMELHA", u"16-FANTASIA"};
    const int n = inteiroDe(cCorDENATRAN);
    // Outside 1 to 16 the text received is kept and the notice is joined to it: "17" gives "17NÃO
    // DEFINIDA", and an empty code gives the notice alone.
    return n >= 1 && n <= 16 ? textoDe(t, n - 1) : cCorDENATRAN + QStringLiteral("NÃO DEFINIDA");
}

// Same scheme as DescricaoCorDenatran, with codes 1 to 18: "16" reads as 16 and takes index 15,
// "16-ÁLCOOL/GASOLINA".
QString DescricaoCombustivel(const QString &tpComb)
{
    static constexpr std::array<const char16_t *, 18> t = {
        u"01-ÁLCOOL", u"02-GASOLINA", u"03-DIESEL", u"04-GASOGÊNIO", u"05-GÁS METANO",
        u"06-ELETRICO/F INTERNA", u"07-ELETRICO/F EXTERNA", u"08-GASOLINA/GNC", u"09-ÁLCOOL/GNC",
        u"10-DIESEL / GNC", u"11-VIDE CAMPO OBSERVAÇÃO", u"12-ÁLCOOL/GNV", u"13-GASOLINA/GNV",
        u"14-DIESEL/GNV", u"15-GÁS NATURAL VEICULAR", u"16-ÁLCOOL/GASOLINA", u"17-GASOLINA/ÁLCOOL/GNV",
        u"18-GASOLINA/ELÉTRICO"};
    const int n = inteiroDe(tpComb);
    // The upper bound has to grow together with the table: a new nineteenth text would stay
    // unreachable while the test still says 18.
    return n >= 1 && n <= 18 ? textoDe(t, n - 1) : tpComb + QStringLiteral("NÃO DEFINIDO");
}

// The code arrives as a number here, so no text is parsed: 6 takes index 5, "06-AUTOMÓVEL". An
// unknown code is printed in front of the notice, 0 giving "0NÃO DEFINIDO".
QString DescricaoTipoVeiculo(int tpVeic)
{
    static constexpr std::array<const char16_t *, 26> t = {
        u"01-BICICLETA", u"02-CICLOMOTOR", u"03-MOTONETA", u"04-MOTOCICLETA", u"05-TRICICLO",
        u"06-AUTOMÓVEL", u"07-MICROONIBUS", u"08-ONIBUS", u"09-BONDE", u"10-REBOQUE", u"11-SEMI-REBOQUE",
        u"12-CHARRETE", u"13-CAMIONETA", u"14-CAMINHÃO", u"15-CARROÇA", u"16-CARRO DE MÃO",
        u"17-CAMINHÃO TRATOR", u"18-TRATOR DE RODAS", u"19-TRATOR DE ESTEIRAS", u"20-TRATOR MISTO",
        u"21-QUADRICICLO", u"22-CHASSI/PLATAFORMA", u"23-CAMINHONETE", u"24-SIDE-CAR", u"25-UTILITÁRIO",
        u"26-MOTOR-CASA"};
    return tpVeic >= 1 && tpVeic <= 26 ? textoDe(t, tpVeic - 1)
                                       : QString::number(tpVeic) + QStringLiteral("NÃO DEFINIDO");
}

// Codes 1 to 7 map to the entry one position lower, so 3 gives "03-MISTO"; 8 is already undefined
// and gives "8NÃO DEFINIDA".
QString DescricaoEspecieVeiculo(int espVeic)
{
    static constexpr std::array<const char16_t *, 7> t = {u"01-PASSAGEIRO", u"02-CARGA", u"03-MISTO",
                                                          u"04-CORRIDA", u"05-TRAÇÃO", u"06-ESPECIAL",
                                                          u"07-COLEÇÃO"};
    return espVeic >= 1 && espVeic <= 7 ? textoDe(t, espVeic - 1)
                                        : QString::number(espVeic) + QStringLiteral("NÃO DEFINIDA");
}

// A switch and not an array, because the codes jump from 4 to 9.
QString DescricaoRestricaoVeiculo(int tpRest)
{
    switch (tpRest) {
    case 0: return QStringLiteral("0-NÃO HÁ");
    case 1: return QStringLiteral("1-ALIENAÇÃO FIDUCIÁRIA");
    case 2: return QStringLiteral("2-RESERVA DE DOMICÍLIO");
    case 3: return QStringLiteral("3-RESERVA DE DOMÍNIO");
    case 4: return QStringLiteral("4-PENHOR DE VEÍCULOS");
    case 9: return QStringLiteral("9-OUTRAS");
    // Covers the gap as well as values outside the range: 5 gives "5NÃO DEFINIDO".
    default: return QString::number(tpRest) + QStringLiteral("NÃO DEFINIDO");
    }
}

// Several services can share one schema, so the mapping cannot be reversed. Each layout listed in
// the LayOutToServico pair has a case here; a new one needs its own, or it ends up as schErro.
TSchemaNFe LayOutToSchema(TLayOut v)
{
    switch (v) {
    // Both ways of sending a document, the older reception and the authorization, are mapped to
    // the schema of the document itself.
    case LayNfeRecepcao:
    case LayNfeAutorizacao: return schNfe;
    case LayNfeRetRecepcao: return schconsReciNFe;
    case LayNfeCancelamento: return schcancNFe;
    case LayNfeInutilizacao: return schInutNFe;
    case LayNfeConsulta: return schconsSitNFe;
    case LayNfeStatusServico: return schconsStatServ;
    case LayNfeCadastro: return schconsCad;
    // The three event layouts share the service name "RecepcaoEvento", which reads back as
    // LayNFeEventoAN alone. As all three lead to the same schema, that loss makes no difference to
    // the result here.
    case LayNFeCCe:
    case LayNFeEvento:
    case LayNFeEventoAN: return schenvEvento;
    case LayNFeConsNFeDest: return schconsNFeDest;
    case LayNFeDownloadNFe: return schdownloadNFe;
    case LayNfeRetAutorizacao: return schretEnviNFe;
    case LayAdministrarCSCNFCe: return schadmCscNFCe;
    case LayDistDFeInt: return schdistDFeInt;
    case LayNFCeEPEC: return scheventoEPEC;
    // The result for a value without a case; SchemaNFeToStr gives "Erro" for it.
    default: return schErro;
    }
}

// Completes the step from service to schema name: LayNfeConsulta becomes schconsSitNFe in
// LayOutToSchema and "consSitNFe" here. A value inserted in the middle of the enumeration needs
// its text at the same position, or the names after it shift by one.
QString SchemaNFeToStr(TSchemaNFe v)
{
    // The value names without their "sch" prefix, in the enumeration's order.
    static constexpr std::array<const char16_t *, 35> t = {
        u"Erro", u"Nfe", u"cancNFe", u"InutNFe", u"EnvCCe", u"EnvEventoCancNFe", u"EnvConfRecebto", u"EnvEPEC",
        u"consReciNFe", u"consSitNFe", u"consStatServ", u"consCad", u"envEvento", u"consNFeDest",
        u"downloadNFe", u"retEnviNFe", u"admCscNFCe", u"distDFeInt", u"eventoEPEC", u"CancSubst",
        u"PedProrrog1", u"PedProrrog2", u"CanPedProrrog1", u"CanPedProrrog2", u"ManifDestConfirmacao",
        u"ManifDestCiencia", u"ManifDestDesconhecimento", u"ManifDestOperNaoRealizada", u"CompEntrega",
        u"CancCompEntrega", u"AtorInteressadoNFe", u"InsucessoEntregaNFe", u"CancInsucessoEntregaNFe",
        u"ConcFinanceira", u"CancConcFinanceira"};
    return textoDe(t, int(v));
}

// The text form with two decimals, by position: ve310 gives "3.10", where the number from
// VersaoDFToDbl is 3.1.
QString VersaoDFToStr(TpcnVersaoDF v)
{
    static constexpr std::array<const char16_t *, 4> t = {u"2.00", u"3.00", u"3.10", u"4.00"};
    return textoDe(t, int(v));
}

// Goes by name and not by position, so it does not depend on the order of the enumeration as
// VersaoDFToStr does.
double VersaoDFToDbl(TpcnVersaoDF v)
{
    switch (v) {
    case ve200: return 2;
    case ve300: return 3;
    case ve310: return 3.1;
    case ve400: return 4;
    }
    // Reached when the value is none of the four named versions; 0 is no layout number, so callers
    // can tell it apart.
    return 0;
}

// Sorts the number into ranges and does not look for an exact version: 2.5 gives ve200, 3.05 gives
// ve300, 3.5 gives ve310 and 5 gives ve400. Numbers between versions are therefore accepted with
// `ok` true.
TpcnVersaoDF DblToVersaoDF(bool &ok, double versao)
{
    // Set first, so that each early return below reports success and only the end of the function
    // has to change it.
    ok = true;
    // The 3.1 bound lies just below the double nearest 3.1, so 3.10 read from text is ve310.
    constexpr long double limite31 = 3.1L;
    // Has no lower bound: 0 and negative numbers also count as ve200.
    if (versao < 3)
        return ve200;
    if (versao < limite31 && versao >= 3)
        return ve300;
    // The bound belongs to this range, not to the one before. Where long double is no wider than
    // double, 3.1 equals the bound exactly, and ">=" still gives ve310.
    if (versao < 4 && versao >= limite31)
        return ve310;
    if (versao >= 4)
        return ve400;
    // The ranges above cover every ordinary number, so this point is left for NaN, for which each
    // comparison is false. ve310 is then just a filler value, and `ok` tells the caller not to use
    // it.
    ok = false;
    return ve310;
}

// Indexed by position, so the first value of the enumeration is written "0".
QString VersaoQrCodeToStr(TpcnVersaoQrCode v)
{
    static constexpr std::array<const char16_t *, 3> t = {u"0", u"1", u"2"};
    return textoDe(t, int(v));
}

// Compares by name: veqr100 gives 1, veqr200 gives 2 and any other value gives 0.
double VersaoQrCodeToDbl(TpcnVersaoQrCode v)
{
    return v == veqr100 ? 1 : v == veqr200 ? 2 : 0;
}

// Only moNFCe gets its own prefix; any other value is treated as an NF-e, so there is no failure
// case.
QString ModeloDFToPrefixo(TpcnModeloDF v)
{
    return v == moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

} // namespace docfiscal
