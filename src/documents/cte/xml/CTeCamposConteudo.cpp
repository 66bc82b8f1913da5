// The CT-e field tables of the normal content, the modal groups and the groups only the CT-e OS,
// the GTV-e and the simplified CT-e have.
#include "documents/cte/xml/CTeCampos.h"

#include "documents/cte/model/ConversaoCTe.h"
#include "documents/dfe/Conversao.h"
#include "documents/dfe/FuncoesFiscais.h"

using namespace dfe;

namespace cte {

using namespace Qt::StringLiterals;

namespace {

// Version bounds for the row options. A .ate row stops before its version and a .desde row starts
// at it, so two rows meeting at the same bound never both apply. Whole numbers such as 3 and 4 are
// exact in a double, which keeps comparisons at the bound reliable.
constexpr double kV3 = 3;
constexpr double kV4 = 4;
// These texts are shared by several tables, so a wording change here reaches every row that uses
// the constant. Being arrays at namespace scope, they outlive the static tables that refer to
// them.
constexpr char16_t kDataEmissao[] = u"Data de emissão";
constexpr char16_t kDataPrevista[] = u"Data prevista de entrega";
// Series and subseries rows both use this text, so the description alone does not tell which of
// the two a row is about; the tag does.
constexpr char16_t kSerie[] = u"Série do Documento Fiscal";

// Hook for the .escrita option of the tcEsp document numbers (nDoc in CamposInfNF,
// CamposInfNFAquav and CamposInfDocRef). It has the plain text-to-text shape the option takes and
// leaves the decision of which characters stay to SomenteNumeros.
QString somenteDigitos(const QString &texto)
{
    return SomenteNumeros(texto);
}

// Layout 4.00 dropped the paper documents 00 to 06 and "other" (99) from the earlier documents.
bool tipoAnteriorDe400(const QString &codigo)
{
    // The comparison is by text, not by number, and works because the codes have two characters:
    // "10" sorts after "07" and before "13", while "06" and "99" fall outside. Codes of another
    // length would break it, since "1" and "100" also sort inside the range. An empty code is
    // rejected.
    return codigo >= u"07" && codigo <= u"13";
}

// Builds the tpDoc row of CamposIdDocAntPap, which needs it twice with different options. Keeping
// the tag, size, member and converters in one place stops the two versions of the row from
// drifting apart.
TCampoXML<TIdDocAntPapCollectionItem> tipoAnterior(TOpcoesCampo<TIdDocAntPapCollectionItem> opcoes)
{
    using G = TIdDocAntPapCollectionItem;
    // A coded field takes a pair of converters between the member and the description: one gives
    // the text for the model value, the other goes back. Both must know the same codes, or a value
    // written could not be read again.
    return {tcStr, u"#353", u"tpDoc", 2, 2, 1, &G::tpDoc, TipoDocumentoAnteriorToStr, StrToTipoDocumentoAnterior,
            u"Tipo do Documento Fiscal", opcoes};
}

} // namespace

// --- normal content ---

const TCamposXML<TInfCarga> &CamposInfCarga()
{
    using G = TInfCarga;
    // Each row gives the field type, ID, tag, minimum and maximum size, occurrence (1 required, 0
    // optional), member, description and, where needed, options. vCargaAverb is limited by .desde,
    // so a 2.00 document has only the first three rows.
    static const TCamposXML<G> c = {
        {tcDe2, u"#254", u"vCarga", 1, 15, 1, &G::vCarga, u"Valor total da mercadoria"},
        {tcStr, u"#255", u"proPred", 1, 60, 1, &G::proPred, u"Produto predominante"},
        {tcStr, u"#256", u"xOutCat", 1, 30, 0, &G::xOutCat, u"Outras características da carga"},
        {tcDe2, u"#250", u"vCargaAverb", 1, 15, 0, &G::vCargaAverb, u"Valor total da mercadoria", {.desde = kV3}},
    };
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference. Initialisation of a local static is thread-safe, and because the table is
    // const every caller shares the same rows.
    return c;
}

// Describes one quantity item; the caller goes through the list and applies the table to each
// item.
const TCamposXML<TInfQCollectionItem> &CamposInfQ()
{
    using G = TInfQCollectionItem;
    // The quantity uses tcDe4, unlike the monetary rows with tcDe2, so the two types are not
    // interchangeable. cUnid is a coded value of exactly two characters, while tpMed is free text
    // of up to 20.
    static const TCamposXML<G> c = {
        {tcStr, u"#258", u"cUnid", 2, 2, 1, &G::cUnid, UnidadeMedidaToStr, StrToUnidadeMedida,
         u"Código da unidade de medida"},
        {tcStr, u"#259", u"tpMed", 1, 20, 1, &G::tpMed, u"Tipo da Medida"},
        {tcDe4, u"#260", u"qCarga", 1, 15, 1, &G::qCarga, u"Quantidade"},
    };
    return c;
}

// Here serie comes before nDoc, whereas CamposInfDocRef has nDoc first. Each table keeps the order
// of its own group, so rows should not be rearranged to match another table.
const TCamposXML<TInfNFCollectionItem> &CamposInfNF()
{
    using G = TInfNFCollectionItem;
    // The tag "mod" maps to the member modelo, so searching the model for the tag name will not
    // find it. Dates have size 10 to 10, the length of a year-month-day date with hyphens. nDoc
    // passes through somenteDigitos when written, and nPeso has its own type, tcDe3.
    static const TCamposXML<G> c = {
        {tcStr, u"#263", u"nRoma", 1, 20, 0, &G::nRoma, u"Numero do Romaneio"},
        {tcStr, u"#264", u"nPed", 1, 20, 0, &G::nPed, u"Numero do Pedido"},
        {tcStr, u"#265", u"mod", 2, 2, 1, &G::modelo, ModeloNFToStr, StrToModeloNF, u"Modelo do Documento Fiscal"},
        {tcStr, u"#266", u"serie", 1, 3, 1, &G::serie, kSerie},
        {tcEsp, u"#267", u"nDoc", 1, 20, 1, &G::nDoc, u"Número da Nota Fiscal", {.escrita = somenteDigitos}},
        {tcDat, u"#268", u"dEmi", 10, 10, 1, &G::dEmi, kDataEmissao},
        {tcDe2, u"#269", u"vBC", 1, 15, 1, &G::vBC, u"Valor da BC do ICMS"},
        {tcDe2, u"#270", u"vICMS", 1, 15, 1, &G::vICMS, u"Valor do ICMS"},
        {tcDe2, u"#271", u"vBCST", 1, 15, 1, &G::vBCST, u"Valor da BC do ICMS ST"},
        {tcDe2, u"#272", u"vST", 1, 15, 1, &G::vST, u"Valor do ICMS Substituição Tributária"},
        {tcDe2, u"#273", u"vProd", 1, 15, 1, &G::vProd, u"Valor Total Bruto dos Produtos ou Serviços"},
        {tcDe2, u"#274", u"vNF", 1, 15, 1, &G::vNF, u"Valor Total do DF-e"},
        {tcInt, u"#275", u"nCFOP", 4, 4, 1, &G::nCFOP, u"CFOP"},
        {tcDe3, u"#276", u"nPeso", 1, 15, 0, &G::nPeso, u"Peso"},
        {tcStr, u"#277", u"PIN", 2, 9, 0, &G::PIN, u"Inscrição na SUFRAMA"},
        {tcDat, u"#278", u"dPrev", 10, 10, 0, &G::dPrev, kDataPrevista},
    };
    return c;
}

// The tags and sizes are the same as the PIN and dPrev rows of CamposInfNF, but with other IDs and
// another model type. A change to the limits of one usually has to be considered for the other.
const TCamposXML<TInfNFeCollectionItem> &CamposInfNFe()
{
    using G = TInfNFeCollectionItem;
    // Both rows are optional, so an item with neither value is still valid for this table and
    // yields only what the caller writes around it.
    static const TCamposXML<G> c = {
        {tcStr, u"#299", u"PIN", 2, 9, 0, &G::PIN, u"Inscrição na SUFRAMA"},
        {tcDat, u"#300", u"dPrev", 10, 10, 0, &G::dPrev, kDataPrevista},
    };
    return c;
}

const TCamposXML<TInfOutrosCollectionItem> &CamposInfOutros()
{
    using G = TInfOutrosCollectionItem;
    // Only tpDoc is required. The table does not tie descOutros to any particular tpDoc, so a rule
    // that depends on the chosen type has to live outside it.
    static const TCamposXML<G> c = {
        {tcStr, u"#320", u"tpDoc", 2, 2, 1, &G::tpDoc, TipoDocumentoToStr, StrToTipoDocumento,
         u"Tipo de documento originário"},
        {tcStr, u"#321", u"descOutros", 1, 100, 0, &G::descOutros, u"Descrição"},
        {tcStr, u"#322", u"nDoc", 1, 20, 0, &G::nDoc, u"Número do documento"},
        {tcDat, u"#323", u"dEmi", 10, 10, 0, &G::dEmi, kDataEmissao},
        {tcDe2, u"#324", u"vDocFisc", 1, 15, 0, &G::vDocFisc, u"Valor do documento"},
        {tcDat, u"#325", u"dPrev", 10, 10, 0, &G::dPrev, kDataPrevista},
    };
    return c;
}

// Unlike most name and state pairs, UF comes before xNome here; the rows follow the order of the
// group.
const TCamposXML<TEmiDocAntCollectionItem> &CamposEmiDocAnt()
{
    using G = TEmiDocAntCollectionItem;
    // Both fields are required, UF with exactly two characters and xNome with 2 to 60.
    static const TCamposXML<G> c = {
        {tcStr, u"#349", u"UF", 2, 2, 1, &G::UF, u"Sigla da UF"},
        {tcStr, u"#350", u"xNome", 2, 60, 1, &G::xNome, u"Razão social ou Nome"},
    };
    return c;
}

const TCamposXML<TIdDocAntPapCollectionItem> &CamposIdDocAntPap()
{
    using G = TIdDocAntPapCollectionItem;
    // The two tpDoc rows split at 4.00 and fill the same member. With code "00", layout 3.00 uses
    // the first row, which has no check on the code; layout 4.00 uses the second, where
    // tipoAnteriorDe400 returns false. Code "07" is accepted by both. The split must stay at one
    // bound, or a version would get the tag twice or not at all. Designators such as .desde and
    // .valido must also follow their declaration order, as C++ requires.
    static const TCamposXML<G> c = {
        tipoAnterior({.ate = kV4}),
        tipoAnterior({.desde = kV4, .valido = tipoAnteriorDe400}),
        {tcStr, u"#354", u"serie", 1, 3, 1, &G::serie, kSerie},
        {tcStr, u"#355", u"subser", 1, 2, 0, &G::subser, kSerie},
        {tcStr, u"#356", u"nDoc", 1, 30, 1, &G::nDoc, u"Numero do Documento Fiscal"},
        {tcDat, u"#357", u"dEmi", 10, 10, 1, &G::dEmi, kDataEmissao},
    };
    return c;
}

const TCamposXML<TSegCollectionItem> &CamposSeg()
{
    using G = TSegCollectionItem;
    // Only respSeg is required, as a one-character code. The other rows are optional and
    // independent, so nothing here demands a policy number when an insurer is given.
    static const TCamposXML<G> c = {
        {tcStr, u"#361", u"respSeg", 1, 1, 1, &G::respSeg, ResponsavelSeguroToStr, StrToResponsavelSeguro,
         u"Responsável pelo Seguro"},
        {tcStr, u"#362", u"xSeg", 1, 30, 0, &G::xSeg, u"Nome da Seguradora"},
        {tcStr, u"#363", u"nApol", 1, 20, 0, &G::nApol, u"Número da Apólice"},
        {tcStr, u"#364", u"nAver", 1, 20, 0, &G::nAver, u"Número da Averbação"},
        {tcDe2, u"#365", u"vCarga", 1, 15, 0, &G::vCarga, u"Valor da mercadoria para efeito de averbação"},
    };
    return c;
}

// Shares TPeriCollectionItem with CamposPeri3 and CamposInfTotAP. The version decides which tables
// apply, and members such as nONU and qTotProd serve both forms, so renaming or retyping one
// affects them all.
const TCamposXML<TPeriCollectionItem> &CamposPeri2()
{
    using G = TPeriCollectionItem;
    // qTotProd and qVolTipo are text, not numbers, so they can hold more than a bare figure.
    // qVolTipo and pontoFulgor share the ID #375, which means an ID does not always single out a
    // row; the tag does so here.
    static const TCamposXML<G> c = {
        {tcStr, u"#370", u"nONU", 1, 4, 1, &G::nONU, u"Número ONU/UN"},
        {tcStr, u"#371", u"xNomeAE", 1, 150, 1, &G::xNomeAE, u"Nome apropriado para embarque do produto"},
        {tcStr, u"#372", u"xClaRisco", 1, 40, 1, &G::xClaRisco, u"Classe e Risco secundário"},
        {tcStr, u"#373", u"grEmb", 1, 6, 0, &G::grEmb, u"Grupo de Embalagem"},
        {tcStr, u"#374", u"qTotProd", 1, 20, 1, &G::qTotProd, u"Quantidade total por produto"},
        {tcStr, u"#375", u"qVolTipo", 1, 60, 0, &G::qVolTipo, u"Quantidade e tipo de volumes"},
        {tcStr, u"#375", u"pontoFulgor", 1, 6, 0, &G::pontoFulgor, u"Ponto de Fulgor"},
    };
    return c;
}

const TCamposXML<TPeriCollectionItem> &CamposPeri3()
{
    using G = TPeriCollectionItem;
    // nONU keeps the limits it has in CamposPeri2. The total per product is not here because this
    // form puts it in a nested group, described by CamposInfTotAP.
    static const TCamposXML<G> c = {
        {tcStr, u"#13", u"nONU", 1, 4, 1, &G::nONU, u"Número ONU/UN"},
        {tcStr, u"#14", u"qTotEmb", 1, 20, 1, &G::qTotEmb, u"Quantidade Total de Embalagens"},
    };
    return c;
}

const TCamposXML<TPeriCollectionItem> &CamposInfTotAP()
{
    using G = TPeriCollectionItem;
    // qTotProd fills the same member as in CamposPeri2, under another ID. uniAP exists only in
    // this form and goes through converters, so the unit is a code rather than part of the
    // quantity text.
    static const TCamposXML<G> c = {
        {tcStr, u"#16", u"qTotProd", 1, 20, 1, &G::qTotProd, u"Quantidade total por produto"},
        {tcStr, u"#17", u"uniAP", 1, 1, 1, &G::uniAP, UniMedToStr, StrToUniMed, u"Unidade de Medida"},
    };
    return c;
}

const TCamposXML<TVeicNovosCollectionItem> &CamposVeicNovos()
{
    using G = TVeicNovosCollectionItem;
    // All six fields are required for each vehicle. chassi must have exactly 17 characters, the
    // standard length of a vehicle identification number.
    static const TCamposXML<G> c = {
        {tcStr, u"#378", u"chassi", 17, 17, 1, &G::chassi, u"Número do chassi"},
        {tcStr, u"#379", u"cCor", 1, 4, 1, &G::cCor, u"Cor do Veículo"},
        {tcStr, u"#380", u"xCor", 1, 40, 1, &G::xCor, u"Descrição da Cor"},
        {tcStr, u"#381", u"cMod", 1, 6, 1, &G::cMod, u"Modelo do Veículo"},
        {tcDe2, u"#382", u"vUnit", 1, 15, 1, &G::vUnit, u"Valor Unitário do Veículo"},
        {tcDe2, u"#383", u"vFrete", 1, 15, 1, &G::vFrete, u"Frete Unitário"},
    };
    return c;
}

const TCamposXML<TFat> &CamposFat()
{
    using G = TFat;
    // Every row is optional, so the occurrences alone never report an invoice with no data.
    // Whether the group should appear at all is for the caller to settle before using the table.
    static const TCamposXML<G> c = {
        {tcStr, u"#386", u"nFat", 1, 60, 0, &G::nFat, u"Número da fatura"},
        {tcDe2, u"#387", u"vOrig", 1, 15, 0, &G::vOrig, u"Valor Original da Fatura"},
        {tcDe2, u"#388", u"vDesc", 1, 15, 0, &G::vDesc, u"Valor do desconto"},
        {tcDe2, u"#389", u"vLiq", 1, 15, 0, &G::vLiq, u"Valor Líquido da Fatura"},
    };
    return c;
}

const TCamposXML<TDupCollectionItem> &CamposDup()
{
    using G = TDupCollectionItem;
    // As with CamposFat, nothing is required, so an entirely empty instalment passes the
    // occurrences. The table also does not relate the instalments to the invoice total.
    static const TCamposXML<G> c = {
        {tcStr, u"#391", u"nDup", 1, 60, 0, &G::nDup, u"Número da duplicata"},
        {tcDat, u"#392", u"dVenc", 10, 10, 0, &G::dVenc, u"Data de vencimento"},
        {tcDe2, u"#393", u"vDup", 1, 15, 0, &G::vDup, u"Valor da duplicata"},
    };
    return c;
}

// Describes a referenced paper document with types that differ from CamposInfNF, even where the
// tags match, so rows cannot be copied between the two without checking the members.
const TCamposXML<TRefNF> &CamposRefNF()
{
    using G = TRefNF;
    // modelo has no converters here: it is plain two-character text, while the "mod" row of
    // CamposInfNF goes through ModeloNFToStr. serie and subserie are tcInt rather than tcStr, and
    // nro has at most six digits, so 999999 is the largest number that fits.
    static const TCamposXML<G> c = {
        {tcStr, u"#401", u"mod", 2, 2, 1, &G::modelo, u"Modelo do Documento Fiscal"},
        {tcInt, u"#402", u"serie", 1, 3, 1, &G::serie, kSerie},
        {tcInt, u"#403", u"subserie", 1, 3, 0, &G::subserie, kSerie},
        {tcInt, u"#404", u"nro", 1, 6, 1, &G::nro, u"Numero do Documento Fiscal"},
        {tcDe2, u"#405", u"valor", 1, 15, 1, &G::valor, u"Valor do documento"},
        {tcDat, u"#406", u"dEmi", 10, 10, 1, &G::dEmi, kDataEmissao},
    };
    return c;
}

// --- modal groups ---

const TCamposXML<TRodo> &CamposRodo2()
{
    using G = TRodo;
    // dPrev is required in this table, although the invoice tables have it as optional. CIOT is
    // optional, but when present it has exactly 12 characters.
    static const TCamposXML<G> c = {
        {tcDat, u"#03", u"dPrev", 10, 10, 1, &G::dPrev, kDataPrevista},
        {tcStr, u"#04", u"lota", 1, 1, 1, &G::lota, LotacaoToStr, StrToLotacao, u"Indicador de lotação"},
        {tcStr, u"#05", u"CIOT", 12, 12, 0, &G::CIOT, u"Código Identificador da Operação de Transporte"},
    };
    return c;
}

const TCamposXML<TOccCollectionItem> &CamposOcc()
{
    using G = TOccCollectionItem;
    // serie is optional here but required in CamposInfNF, so the occurrence must be judged per
    // group and not per tag. nOcc is limited to six digits.
    static const TCamposXML<G> c = {
        {tcStr, u"#07", u"serie", 1, 3, 0, &G::serie, kSerie},
        {tcInt, u"#08", u"nOcc", 1, 6, 1, &G::nOcc, u"Número da Ordem de Coleta"},
        {tcDat, u"#09", u"dEmi", 10, 10, 1, &G::dEmi, kDataEmissao},
    };
    return c;
}

const TCamposXML<TValePedCollectionItem> &CamposValePed()
{
    using G = TValePedCollectionItem;
    // The two CNPJ rows have the same description, so only the tag and ID tell the supplier's from
    // the payer's. CNPJForn is required and CNPJPg may be left out; when present, each has exactly
    // 14 characters.
    static const TCamposXML<G> c = {
        {tcStr, u"#17", u"CNPJForn", 14, 14, 1, &G::CNPJForn, u"CNPJ(MF)"},
        {tcStr, u"#18", u"nCompra", 1, 20, 1, &G::nCompra, u"Número do Comprovante de Compra"},
        {tcStr, u"#19", u"CNPJPg", 14, 14, 0, &G::CNPJPg, u"CNPJ(MF)"},
        {tcDe2, u"#20", u"vValePed", 1, 15, 1, &G::vValePed, u"Valor do Vale-Pedagio"},
    };
    return c;
}

const TCamposXML<TVeicCollectionItem> &CamposVeic()
{
    using G = TVeicCollectionItem;
    // RENAVAM accepts 9 to 11 characters because older registrations have nine digits and current
    // ones eleven. tara and capKG allow up to 999999 and capM3 up to 999. The last four rows are
    // coded, each with its own pair of converters; mixing up a pair would attach the wrong code
    // list to the tag.
    static const TCamposXML<G> c = {
        {tcStr, u"#22", u"cInt", 1, 10, 0, &G::cInt, u"Código interno do Veículo"},
        {tcStr, u"#23", u"RENAVAM", 9, 11, 1, &G::RENAVAM, u"RENAVAM"},
        {tcStr, u"#24", u"placa", 1, 7, 1, &G::placa, u"Placa do Veículo"},
        {tcInt, u"#25", u"tara", 1, 6, 1, &G::tara, u"Tara em KG"},
        {tcInt, u"#26", u"capKG", 1, 6, 1, &G::capKG, u"Capacidade em KG"},
        {tcInt, u"#27", u"capM3", 1, 3, 1, &G::capM3, u"Capacidade em M3"},
        {tcStr, u"#28", u"tpProp", 1, 1, 1, &G::tpProp, TipoPropriedadeToStr, StrToTipoPropriedade,
         u"Tipo de Proprietário"},
        {tcStr, u"#29", u"tpVeic", 1, 1, 1, &G::tpVeic, TipoVeiculoToStr, StrToTipoVeiculo, u"Tipo de Veículo"},
        {tcStr, u"#30", u"tpRod", 2, 2, 1, &G::tpRod, TipoRodadoToStr, StrToTipoRodado, u"Tipo de Rodado"},
        {tcStr, u"#31", u"tpCar", 2, 2, 1, &G::tpCar, TipoCarroceriaToStr, StrToTipoCarroceria, u"Tipo de Carroceria"},
    };
    return c;
}

const TCamposXML<TMotoCollectionItem> &CamposMoto()
{
    using G = TMotoCollectionItem;
    // Both fields are required for each driver, and the CPF has its full 11 characters.
    static const TCamposXML<G> c = {
        {tcStr, u"#44", u"xNome", 2, 60, 1, &G::xNome, u"Razão social ou Nome"},
        {tcStr, u"#45", u"CPF", 11, 11, 1, &G::CPF, u"CPF"},
    };
    return c;
}

const TCamposXML<TAereo> &CamposAereo()
{
    using G = TAereo;
    // nMinu and nOCA are optional but of fixed size, 9 and 11, so a shorter value does not meet
    // the limits as it stands. The two .ate rows end at 3.00: a 3.00 or 4.00 document uses only
    // the first three rows, even if the model still holds values for the others.
    static const TCamposXML<G> c = {
        {tcInt, u"#02", u"nMinu", 9, 9, 0, &G::nMinu, u"Número da Minuta"},
        {tcStr, u"#03", u"nOCA", 11, 11, 0, &G::nOCA, u"Número Operacional do Conhecimento Aéreo"},
        {tcDat, u"#04", u"dPrevAereo", 10, 10, 0, &G::dPrevAereo, kDataPrevista},
        {tcStr, u"#05", u"xLAgEmi", 1, 20, 0, &G::xLAgEmi, u"Identificação do Emissor", {.ate = kV3}},
        {tcStr, u"#06", u"IdT", 1, 14, 0, &G::IdT, u"Identificação Interna do Tomador", {.ate = kV3}},
    };
    return c;
}

const TCamposXML<TTarifa> &CamposTarifa()
{
    using G = TTarifa;
    // vTar is tcDe2 here, while the row with the same tag in CamposDuto is tcDe6; the two tariffs
    // do not share a precision.
    static const TCamposXML<G> c = {
        {tcStr, u"#08", u"CL", 1, 2, 1, &G::CL, u"Classe"},
        {tcStr, u"#09", u"cTar", 1, 4, 0, &G::cTar, u"Código da Tarifa"},
        {tcDe2, u"#10", u"vTar", 1, 15, 1, &G::vTar, u"Valor da Tarifa"},
    };
    return c;
}

// A single table serves every version, so the order of the rows has to be right for each one after
// the .desde and .ate limits have filtered it.
const TCamposXML<TAquav> &CamposAquav()
{
    using G = TAquav;
    // tpNav appears twice because both its place and its occurrence change. In 2.00 it is required
    // and comes before irin; from 3.00 on it is optional and comes last. Both rows fill the same
    // member, so the model does not depend on the version. For 3.00 the table reduces to vPrest,
    // vAFRMM, xNavio, nViag, direc, irin and the final tpNav.
    static const TCamposXML<G> c = {
        {tcDe2, u"#02", u"vPrest", 1, 15, 1, &G::vPrest, u"Valor da prestação BC do AFRMM"},
        {tcDe2, u"#03", u"vAFRMM", 1, 15, 1, &G::vAFRMM, u"Valor da AFRMM"},
        {tcStr, u"#04", u"nBooking", 1, 10, 0, &G::nBooking, u"Número do Booking", {.ate = kV3}},
        {tcStr, u"#05", u"nCtrl", 1, 10, 0, &G::nCtrl, u"Número de Controle", {.ate = kV3}},
        {tcStr, u"#06", u"xNavio", 1, 60, 1, &G::xNavio, u"Identificação do Navio"},
        {tcStr, u"#09", u"nViag", 1, 10, 0, &G::nViag, u"Número da Viagem"},
        {tcStr, u"#10", u"direc", 1, 1, 1, &G::direc, DirecaoToStr, StrToDirecao, u"Direção"},
        {tcStr, u"#11", u"prtEmb", 1, 60, 0, &G::prtEmb, u"Porto de Embarque", {.ate = kV3}},
        {tcStr, u"#12", u"prtTrans", 1, 60, 0, &G::prtTrans, u"Porto de Transbordo", {.ate = kV3}},
        {tcStr, u"#13", u"prtDest", 1, 60, 0, &G::prtDest, u"Porto de Destino", {.ate = kV3}},
        {tcStr,
         u"#14",
         u"tpNav",
         1,
         1,
         1,
         &G::tpNav,
         TipoNavegacaoToStr,
         StrToTipoNavegacao,
         u"Tipo de Navegação",
         {.ate = kV3}},
        {tcStr, u"#15", u"irin", 1, 10, 1, &G::irin, u"Irin do navio sempre deverá ser informado"},
        {tcStr,
         u"#28",
         u"tpNav",
         1,
         1,
         0,
         &G::tpNav,
         TipoNavegacaoToStr,
         StrToTipoNavegacao,
         u"Tipo de Navegação",
         {.desde = kV3}},
    };
    return c;
}

const TCamposXML<TInfNFAquavCollectionItem> &CamposInfNFAquav()
{
    using G = TInfNFAquavCollectionItem;
    // nDoc uses the same digits-only hook as CamposInfNF, so both references to a paper invoice
    // write its number alike. unidRat is optional and its size is limited to 5, far less than the
    // 15 of the monetary rows.
    static const TCamposXML<G> c = {
        {tcStr, u"#22", u"serie", 1, 3, 1, &G::serie, kSerie},
        {tcEsp, u"#23", u"nDoc", 1, 20, 1, &G::nDoc, u"Número da Nota Fiscal", {.escrita = somenteDigitos}},
        {tcDe2, u"#24", u"unidRat", 1, 5, 0, &G::unidRat, u"Quantidade Rateada"},
    };
    return c;
}

const TCamposXML<TDetVagCollectionItem> &CamposDetVag()
{
    using G = TDetVagCollectionItem;
    // nVag has exactly eight digits. The two weights are required, but the capacity and the wagon
    // type are not, so code that reads these items must cope with both being absent.
    static const TCamposXML<G> c = {
        {tcInt, u"#24", u"nVag", 8, 8, 1, &G::nVag, u"Identificação do vagão"},
        {tcDe2, u"#25", u"cap", 1, 5, 0, &G::cap, u"Capacidade em Toneladas"},
        {tcStr, u"#26", u"tpVag", 3, 3, 0, &G::tpVag, u"Tipo de Vagão"},
        {tcDe2, u"#27", u"pesoR", 1, 5, 1, &G::pesoR, u"Peso Real em Toneladas"},
        {tcDe2, u"#28", u"pesoBC", 1, 5, 1, &G::pesoBC, u"Peso Base de Calculo de Frete em Toneladas"},
    };
    return c;
}

const TCamposXML<TDuto> &CamposDuto()
{
    using G = TDuto;
    // The tariff uses tcDe6, for more decimal places than a monetary amount. Both dates are
    // required, but each row is checked on its own, so nothing here ensures that dIni comes before
    // dFim.
    static const TCamposXML<G> c = {
        {tcDe6, u"#02", u"vTar", 1, 15, 0, &G::vTar, u"Valor da Tarifa"},
        {tcDat, u"#03", u"dIni", 10, 10, 1, &G::dIni, u"Data inicial"},
        {tcDat, u"#04", u"dFim", 10, 10, 1, &G::dFim, u"Data final"},
    };
    return c;
}

const TCamposXML<TMultimodal> &CamposMultimodal()
{
    using G = TMultimodal;
    // Both fields are required. indNegociavel is a one-character code kept in the model through
    // its converters, while COTM is free text of up to 255 characters.
    static const TCamposXML<G> c = {
        {tcStr, u"#02", u"COTM", 1, 255, 1, &G::COTM, u"Número do Certificado do Operador de Transporte Multimodal"},
        {tcStr, u"#03", u"indNegociavel", 1, 1, 1, &G::indNegociavel, IndNegociavelToStr, StrToIndNegociavel,
         u"Indicador Negociável"},
    };
    return c;
}

// --- CT-e OS, GTV-e and simplified CT-e ---

const TCamposXML<TinfDocRefCollectionItem> &CamposInfDocRef()
{
    using G = TinfDocRefCollectionItem;
    // subserie allows three characters, one more than subser in CamposIdDocAntPap, and both series
    // fields are optional. nDoc is reduced by somenteDigitos when written.
    static const TCamposXML<G> c = {
        {tcEsp, u"#137", u"nDoc", 1, 20, 1, &G::nDoc, u"Número da Nota Fiscal", {.escrita = somenteDigitos}},
        {tcStr, u"#138", u"serie", 1, 3, 0, &G::serie, kSerie},
        {tcStr, u"#139", u"subserie", 1, 3, 0, &G::subserie, kSerie},
        {tcDat, u"#140", u"dEmi", 10, 10, 1, &G::dEmi, kDataEmissao},
        {tcDe2, u"#141", u"vDoc", 1, 15, 0, &G::vDoc, u"Valor Total do DF-e"},
    };
    return c;
}

const TCamposXML<TinfGTVeCompCollectionItem> &CamposGTVeComp()
{
    using G = TinfGTVeCompCollectionItem;
    // The IDs have no number, so the tag and the description are what identify a row of this
    // table. xComp is optional whatever tpComp holds.
    static const TCamposXML<G> c = {
        {tcStr, u"#", u"tpComp", 1, 1, 1, &G::tpComp, TpCompToStr, StrToTpComp, u"Tipo de Componente"},
        {tcDe2, u"#", u"vComp", 1, 15, 1, &G::vComp, u"Valor do Componente"},
        {tcStr, u"#", u"xComp", 1, 15, 0, &G::xComp, u"Descrição do Componente"},
    };
    return c;
}

const TCamposXML<TinfEspecieCollectionItem> &CamposInfEspecie()
{
    using G = TinfEspecieCollectionItem;
    // IDs #139 to #141 also appear in CamposInfDocRef with other meanings, so an ID only makes
    // sense together with its group. xMoedaEstr is optional for every tpNumerario; the table does
    // not require a currency name when the money is foreign.
    static const TCamposXML<G> c = {
        {tcStr, u"#139", u"tpEspecie", 1, 1, 1, &G::tpEspecie, EspecieToStr, StrToEspecie, u"Tipo de Espécie"},
        {tcDe2, u"#140", u"vEspecie", 1, 15, 1, &G::vEspecie, u"Valor em Espécie"},
        {tcStr, u"#141", u"tpNumerario", 1, 1, 1, &G::tpNumerario, TpNumerarioToStr, StrToTpNumerario,
         u"Tipo de Numerário"},
        {tcStr, u"#142", u"xMoedaEstr", 2, 60, 0, &G::xMoedaEstr, u"Nome da Moeda Estrangeira"},
    };
    return c;
}

const TCamposXML<TinfVeiculoCollectionItem> &CamposInfVeiculo()
{
    using G = TinfVeiculoCollectionItem;
    // Only the plate is required, with the same limits as in CamposVeic. RNTRC may be absent, but
    // otherwise has exactly eight characters.
    static const TCamposXML<G> c = {
        {tcStr, u"#145", u"placa", 1, 7, 1, &G::placa, u"Placa do Veículo"},
        {tcStr, u"#146", u"UF", 2, 2, 0, &G::UF, u"Sigla da UF"},
        {tcStr, u"#147", u"RNTRC", 8, 8, 0, &G::RNTRC, u"Registro Nacional de Transportadores Rodoviários de Carga"},
    };
    return c;
}

const TCamposXML<TdetCollectionItem> &CamposDet()
{
    using G = TdetCollectionItem;
    // The municipality codes have seven digits, the length of the IBGE codes (São Paulo is
    // 3550308). Code and name are separate required rows, so the caller must keep them consistent.
    // vPrest and vRec belong to this one delivery.
    static const TCamposXML<G> c = {
        {tcInt, u"#027", u"cMunIni", 7, 7, 1, &G::cMunIni, u"Código do município de início da prestação"},
        {tcStr, u"#028", u"xMunIni", 2, 60, 1, &G::xMunIni, u"Nome do município"},
        {tcInt, u"#030", u"cMunFim", 7, 7, 1, &G::cMunFim, u"Código do município de término da prestação"},
        {tcStr, u"#031", u"xMunFim", 2, 60, 1, &G::xMunFim, u"Nome do município"},
        {tcDe2, u"#209", u"vPrest", 1, 15, 1, &G::vPrest, u"Valor total da prestação do serviço"},
        {tcDe2, u"#210", u"vRec", 1, 15, 1, &G::vRec, u"Valor a Receber"},
    };
    return c;
}

const TCamposXML<Ttotal> &CamposTotal()
{
    using G = Ttotal;
    // The IDs match those of vPrest and vRec in CamposDet, but the tags and members are different.
    // The values come from the members of Ttotal as they are: the table does not add up the
    // deliveries, so the caller must fill in totals that agree with them.
    static const TCamposXML<G> c = {
        {tcDe2, u"#209", u"vTPrest", 1, 15, 1, &G::vTPrest, u"Valor total da prestação do serviço"},
        {tcDe2, u"#210", u"vTRec", 1, 15, 1, &G::vTRec, u"Valor a Receber"},
    };
    return c;
}

} // namespace cte
