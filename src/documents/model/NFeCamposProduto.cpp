// The field tables of the NF-e item's product group and its sub-groups (imports, exports,
// batches, vehicles, medicines, firearms, fuels), with the checks that follow a field.
#include "documents/model/NFeCampos.h"
#include "documents/model/NFeCamposRegras.h"

#include "documents/dfe/FuncoesFiscais.h"
#include "documents/model/UtilNFe.h"

using namespace dfe;

namespace docfiscal {

using namespace Qt::StringLiterals;

using namespace camposnfe;

namespace {

// The chapter (two digits) or the full code (eight).
bool ncmValido(const QString &ncm)
{
    // Only the digits are counted, so 84 and 84713012 pass, while 8471 fails although its length
    // lies within the row's limits of 2 to 8. A text without digits counts zero and fails.
    const qsizetype n = SomenteNumeros(ncm).size();
    return n == 2 || n == 8;
}

// The drawback number is optional in both tables that use this check, so a blank one must not be
// reported as invalid. Trimming serves the blank test alone: a number with spaces around it goes
// to NumeroDrawbackValido as it is.
bool drawbackVazioOuValido(const QString &nDraw)
{
    return nDraw.trimmed().isEmpty() || NumeroDrawbackValido(nDraw);
}

// Same rule as for the drawback number: blank or spaces mean not given, and anything else has to
// pass NumeroRECOPIValido.
bool recopiVazioOuValido(const QString &recopi)
{
    return recopi.trimmed().isEmpty() || NumeroRECOPIValido(recopi);
}

// Six characters are the exemption word only.
bool codigoANVISAValido(const QString &codigo)
{
    // The comparison is exact, so ISENTO passes but isento and 123456 fail. Other lengths pass
    // here, even an empty code; the limits of 6 to 13 characters come from the row in CamposMed.
    return codigo.size() != 6 || codigo == u"ISENTO";
}

// Unit values got ten decimals with layout 2.00.
constexpr TFormatoDesde kValorUnitario{v200, tcDe10, 21};

} // namespace

// The fields of TProd are spread over several tables, so the order between these groups is set by
// whoever uses them, not here. Within a table, the order of the rows counts.
const TCamposXML<TProd> &CamposProdCodigo()
{
    static const TCamposXML<TProd> campos = {
        {tcStr, u"I02", u"cProd", 1, 60, 1, &TProd::cProd, u"Código do produto ou serviço",
         {.chaveIniAntiga = u"Codigo"}},
    };
    return campos;
}

// Optional and without a layout bound. The taxable unit's bar code has a similar row, cBarraTrib
// in CamposProdTributavel, with the same limits of 3 to 30; the two are separate members, and
// neither stands in for the other.
const TCamposXML<TProd> &CamposProdCodigoBarra()
{
    static const TCamposXML<TProd> campos = {
        {tcStr, u"I03a", u"cBarra", 3, 30, 0, &TProd::cBarra, u"Código de Barras próprio ou de terceiros"},
    };
    return campos;
}

// The two rows differ only in the required flag, 0 and then 1, and in their layout bounds. They
// meet at v200, where .ate stops and .desde starts, so a layout gets one NCM row. Moving one bound
// without the other would leave a gap or give the tag twice.
const TCamposXML<TProd> &CamposProdNCM()
{
    // Required since layout 2.00.
    static const TCamposXML<TProd> campos = {
        {tcStr, u"I05", u"NCM", 2, 8, 0, &TProd::NCM, u"Código NCM", {.ate = v200, .valido = ncmValido}},
        {tcStr, u"I05", u"NCM", 2, 8, 1, &TProd::NCM, u"Código NCM", {.desde = v200, .valido = ncmValido}},
    };
    return campos;
}

// Each code is an element of a collection, so the table describes one entry and is applied to
// each. The length is fixed at six characters, and CodigoNVEValido then checks the content.
const TCamposXML<TNVECollectionItem> &CamposNVE()
{
    static const TCamposXML<TNVECollectionItem> campos = {
        {tcStr, u"I05a", u"NVE", 6, 6, 0, &TNVECollectionItem::NVE, u"Nomenclatura de Valor Aduaneiro e Estatística",
         {.valido = CodigoNVEValido}},
    };
    return campos;
}

// comCEST counts digits rather than characters, so a code made of spaces or punctuation is the
// same as none. From layout 4.00, an item with CEST 2803800 may also carry indEscala and CNPJFab;
// without a CEST those two stay out even if filled in. cBenef has no such condition and depends on
// the layout alone. Before 4.00 the single optional CEST row applies.
const TCamposXML<TProd> &CamposProdCEST()
{
    using T = TProd;
    // Layout 4.00 made the code required when given and added the scale and the manufacturer,
    // which go only with it.
    const auto comCEST = [](const T &p) { return !SomenteNumeros(p.CEST).isEmpty(); };
    // Shared by the two CEST rows. It points to a literal, which outlives the call, so the static
    // table can go on using it.
    const char16_t *cest = u"Código Identificador da Substitução Tributária";
    static const TCamposXML<T> campos = {
        {tcStr, u"I05w", u"CEST", 7, 7, 0, &T::CEST, cest, {.ate = v400, .escrita = digitos}},
        {tcStr, u"I05c", u"CEST", 7, 7, 1, &T::CEST, cest, {.desde = v400, .se = comCEST, .escrita = digitos}},
        {tcStr, u"I05d", u"indEscala", 1, 1, 0, &T::indEscala, IndEscalaToStr, StrToIndEscala,
         u"Indicador de Escala de Produção", {.desde = v400, .se = comCEST}},
        {tcStr, u"I05e", u"CNPJFab", 14, 14, 0, &T::CNPJFab, u"CNPJ do Fabricante da Mercadoria",
         {.desde = v400, .se = comCEST}},
        {tcStr, u"I05f", u"cBenef", 8, 10, 0, &T::cBenef, u"Código de Benefício Fiscal na UF aplicado ao item",
         {.desde = v400}},
    };
    return campos;
}

// Describes one entry of the presumed-credit collection. The three fields are required, so an
// entry is complete or it is an error; an item without such a credit has to have no entry, not a
// blank one.
const TCamposXML<TCredPresumidoCollectionItem> &CamposCredPresumido()
{
    using T = TCredPresumidoCollectionItem;
    static const TCamposXML<T> campos = {
        {tcStr, u"I05h", u"cCredPresumido", 8, 10, 1, &T::cCredPresumido,
         u"Código de Benefício Fiscal de Crédito Presumido na UF aplicado ao item"},
        {tcDe2, u"I05i", u"pCredPresumido", 1, 5, 1, &T::pCredPresumido, u"Percentual do Crédito Presumido",
         {.formato = kAliquota}},
        {tcDe2, u"I05j", u"vCredPresumido", 1, 15, 1, &T::vCredPresumido, u"Valor do Crédito Presumido"},
    };
    return campos;
}

// vUnCom is declared with four decimals and switches to kValorUnitario's ten from layout 2.00,
// while the quantity stays at four and the total at two. The width of 21 is the same in both
// forms, so only the precision changes: 1.23456789 keeps its eight decimals in 2.00 but not in
// earlier layouts.
const TCamposXML<TProd> &CamposProdComercial()
{
    using T = TProd;
    static const TCamposXML<T> campos = {
        {tcStr, u"I06", u"EXTIPI", 2, 3, 0, &T::EXTIPI, u"EX_TIPI"},
        {tcEsp, u"I08", u"CFOP", 4, 4, 1, &T::CFOP, u"CFOP", {.escrita = digitos}},
        {tcStr, u"I09", u"uCom", 1, 6, 1, &T::uCom, u"Unidade Comercial", {.chaveIniAntiga = u"Unidade"}},
        {tcDe4, u"I10", u"qCom", 0, 15, 1, &T::qCom, u"Quantidade Comercial", {.chaveIniAntiga = u"Quantidade"}},
        {tcDe4, u"I10a", u"vUnCom", 0, 21, 1, &T::vUnCom, u"Valor Unitário de Comercialização",
         {.formato = kValorUnitario, .chaveIniAntiga = u"ValorUnitario"}},
        {tcDe2, u"I11", u"vProd", 0, 15, 1, &T::vProd, u"Valor Total Bruto dos Produtos ou Serviços",
         {.chaveIniAntiga = u"ValorTotal"}},
    };
    return campos;
}

// Mirrors the commercial unit, quantity and price for the unit the tax is reckoned on, with the
// same unit-price format; a change of precision belongs in kValorUnitario so that both prices
// follow. The freight, insurance, discount and other charges are optional. The row of indTot
// serves writing alone, so changing its conversion from text here does not change how it is read.
const TCamposXML<TProd> &CamposProdTributavel()
{
    using T = TProd;
    static const TCamposXML<T> campos = {
        {tcStr, u"I12a", u"cBarraTrib", 3, 30, 0, &T::cBarraTrib, u"Código de Barras próprio ou de terceiros (Tributação)"},
        {tcStr, u"I13", u"uTrib", 1, 6, 1, &T::uTrib, u"Unidade Tributável"},
        {tcDe4, u"I14", u"qTrib", 0, 15, 1, &T::qTrib, u"Quantidade Tributável"},
        {tcDe4, u"I14a", u"vUnTrib", 0, 21, 1, &T::vUnTrib, u"Valor unitário de Tributação",
         {.formato = kValorUnitario}},
        {tcDe2, u"I15", u"vFrete", 0, 15, 0, &T::vFrete, u"Valor Total do Frete"},
        {tcDe2, u"I16", u"vSeg", 0, 15, 0, &T::vSeg, u"Valor Total do Seguro"},
        {tcDe2, u"I17", u"vDesc", 0, 15, 0, &T::vDesc, u"Valor do desconto", {.chaveIniAntiga = u"ValorDesconto"}},
        {tcDe2, u"I17a", u"vOutro", 0, 15, 0, &T::vOutro, u"Outras Despesas Acessórias"},
        // Read in code: an indicator that is no number counts as 0.
        {tcStr, u"I17b", u"indTot", 1, 1, 1, &T::IndTot, IndicadorTotalToStr, StrToIndicadorTotal,
         u"Indicador de soma no total da NFe",
         {.desde = v200, .somenteEscrita = true, .chaveIni = u"IndTot", .padraoIni = u"1"}},
    };
    return campos;
}

// The order's item number is text with a width of 6, and passes through digitos when it is
// written. nFCI has a fixed length of 36, so a partly filled control number does not fit the row.
const TCamposXML<TProd> &CamposProdPedido()
{
    using T = TProd;
    static const TCamposXML<T> campos = {
        {tcStr, u"I30", u"xPed", 1, 15, 0, &T::xPed, u"Pedido"},
        {tcStr, u"I31", u"nItemPed", 1, 6, 0, &T::nItemPed, u"Item do Pedido de Compra da DI – adição",
         {.escrita = digitos}},
        {tcStr, u"I70", u"nFCI", 36, 36, 0, &T::nFCI, u"Número de Controle da FCI"},
    };
    return campos;
}

// Kept in a table of its own, apart from the other TProd fields. The number is optional but has
// exactly 20 characters when given, and recopiVazioOuValido lets a blank one through.
const TCamposXML<TProd> &CamposProdRECOPI()
{
    static const TCamposXML<TProd> campos = {
        {tcStr, u"L109", u"nRECOPI", 20, 20, 0, &TProd::nRECOPI, u"Número do RECOPI", {.valido = recopiVazioOuValido}},
    };
    return campos;
}

// Tags, members and text keys differ in case here (nDI and nDi, dDI and dDi), so each row names
// its keys explicitly. The transport route, the merchant-marine fee and the form of import start
// with layout 3.00; the rows before them apply to any layout. The two dates are required.
const TCamposXML<TDICollectionItem> &CamposDI()
{
    using T = TDICollectionItem;
    // The fee's row is optional by its flag, and this condition raises it to required: by sea a
    // missing vAFRMM is an error, by any other route it may be absent. The table outlives this
    // call, so the condition must depend on its argument alone and capture no local variable.
    const auto maritima = [](const T &di) { return di.tpViaTransp == tvMaritima; };
    static const TCamposXML<T> campos = {
        // The text's long name of the number wins over the short one, which is the one written.
        {tcStr, u"I19", u"nDI", 1, 15, 1, &T::nDi, u"Numero do Documento de Importação DI/DSI/DA",
         {.chaveIni = u"NumeroDI", .chaveIniAntiga = u"nDi", .chaveIniEscrita = u"nDi"}},
        {tcDat, u"I20", u"dDI", 10, 10, 1, &T::dDi, u"Data de registro da DI/DSI/DA",
         {.chaveIni = u"dDi", .chaveIniAntiga = u"DataRegistroDI"}},
        {tcStr, u"I21", u"xLocDesemb", 1, 60, 1, &T::xLocDesemb, u"Local de Desembaraço",
         {.chaveIniAntiga = u"LocalDesembaraco"}},
        {tcStr, u"I22", u"UFDesemb", 2, 2, 1, &T::UFDesemb, u"Sigla da UF onde ocorreu o Desembaraço Aduaneiro",
         {.valido = UFValida, .chaveIniAntiga = u"UFDesembaraco"}},
        {tcDat, u"I23", u"dDesemb", 10, 10, 1, &T::dDesemb, u"Data do Desembaraço Aduaneiro",
         {.chaveIniAntiga = u"DataDesembaraco"}},
        {tcStr, u"I23a", u"tpViaTransp", 1, 2, 1, &T::tpViaTransp, TipoViaTranspToStr, StrToTipoViaTransp,
         u"Via de Transporte Internacional", {.desde = v300}},
        // The merchant-marine fee is required for transport by sea.
        {tcDe2, u"I23b", u"vAFRMM", 0, 15, 0, &T::vAFRMM, u"Valor da AFRMM",
         {.desde = v300, .obrigatorioSe = maritima}},
        {tcStr, u"I23c", u"tpIntermedio", 1, 1, 1, &T::tpIntermedio, TipoIntermedioToStr, StrToTipoIntermedio,
         u"Forma de Importação", {.desde = v300}},
    };
    return campos;
}

// The remaining fields of the declaration, in a table apart from CamposDI so that other elements
// can be placed between the two. UFTerceiro is optional and its check accepts a blank, unlike the
// required UFDesemb, which is checked with UFValida.
const TCamposXML<TDICollectionItem> &CamposDIExportador()
{
    using T = TDICollectionItem;
    static const TCamposXML<T> campos = {
        {tcStr, u"I23e", u"UFTerceiro", 2, 2, 0, &T::UFTerceiro, u"Sigla da UF",
         {.desde = v300, .valido = ufVaziaOuValida}},
        {tcStr, u"I24", u"cExportador", 1, 60, 1, &T::cExportador, u"Código do exportador",
         {.chaveIniAntiga = u"CodigoExportador"}},
    };
    return campos;
}

// The addition's number is optional while its sequence is required, which is why the sequence
// needs a default when the text omits it. The tag is nSeqAdic but the member and the text key are
// nSeqAdi; both spellings are in use and must stay.
const TCamposXML<TAdiCollectionItem> &CamposAdi()
{
    using T = TAdiCollectionItem;
    static const TCamposXML<T> campos = {
        // The text's number of the addition is read strictly; its sequence defaults to the
        // section's own number (the reader's).
        {tcInt, u"I26", u"nAdicao", 1, 3, 0, &T::nAdicao, u"Numero da Adição",
         {.chaveIniAntiga = u"NumeroAdicao", .inteiroIni = TLeituraInteiroIni::Estrita}},
        {tcInt, u"I27", u"nSeqAdic", 1, 5, 1, &T::nSeqAdi, u"Numero seqüencial do item dentro da adição",
         {.chaveIni = u"nSeqAdi"}},
        {tcStr, u"I28", u"cFabricante", 1, 60, 1, &T::cFabricante, u"Fabricante",
         {.chaveIniAntiga = u"CodigoFabricante"}},
        {tcDe2, u"I29", u"vDescDI", 0, 15, 0, &T::vDescDI, u"Valor do desconto do item da DI – adição",
         {.chaveIniAntiga = u"DescontoADI"}},
        {tcStr, u"I29a", u"nDraw", 1, 20, 0, &T::nDraw, u"Número do Drawback", {.valido = drawbackVazioOuValido}},
    };
    return campos;
}

// The drawback number alone belongs to this level of the export detail. The registration, the key
// and the quantity are members of the same type but go one level deeper in the XML, so
// CamposExportInd has them.
const TCamposXML<TdetExportCollectionItem> &CamposDetExport()
{
    static const TCamposXML<TdetExportCollectionItem> campos = {
        {tcStr, u"I51", u"nDraw", 1, 20, 0, &TdetExportCollectionItem::nDraw, u"Número do Drawback",
         {.valido = drawbackVazioOuValido}},
    };
    return campos;
}

// The three fields of an indirect export, required as a set. The key is fixed at 44 characters,
// and ChaveAcessoSemFormatacao takes out any formatting on writing, since a key grouped with
// spaces would be longer than that.
const TCamposXML<TdetExportCollectionItem> &CamposExportInd()
{
    using T = TdetExportCollectionItem;
    static const TCamposXML<T> campos = {
        {tcStr, u"I53", u"nRE", 0, 12, 1, &T::nRE, u"Número do Registro de Exportação",
         {.valido = NumeroREValido, .chaveIni = u"nRe"}},
        {tcEsp, u"I54", u"chNFe", 44, 44, 1, &T::chNFe, u"Chave de acesso das NF-e referenciadas",
         {.escrita = ChaveAcessoSemFormatacao, .valido = ChaveAcessoValidaNFe}},
        {tcDe4, u"I55", u"qExport", 0, 15, 1, &T::qExport, u"Qtde Exportada"},
    };
    return campos;
}

// Batch tracking for products in general, with the same four tags that CamposMed uses for
// medicines before layout 4.00: nLote, qLote, dFab and dVal. The types differ, so values filled in
// for one are not seen by the other. No layout bound is set here; cAgreg is the one optional
// field.
const TCamposXML<TRastroCollectionItem> &CamposRastro()
{
    using T = TRastroCollectionItem;
    static const TCamposXML<T> campos = {
        {tcStr, u"I81", u"nLote", 1, 20, 1, &T::nLote, u"Número do Lote do medicamento"},
        {tcDe3, u"I82", u"qLote", 0, 11, 1, &T::qLote, u"Quantidade de produto no Lote do medicamento"},
        {tcDat, u"I83", u"dFab", 10, 10, 1, &T::dFab, u"Data de fabricação"},
        {tcDat, u"I84", u"dVal", 10, 10, 1, &T::dVal, u"Data de validade"},
        {tcStr, u"I85", u"cAgreg", 1, 20, 0, &T::cAgreg, u"Código de Agregação"},
    };
    return campos;
}

// Cilin and CMT each feed two rows that meet at v200: layout 1.10 writes CM3 with exactly 4
// characters and CMKG with exactly 9, later ones write cilin and CMT with up to 4 and 9. The older
// rows stay out of the text, where the newer rows accept CM3 and CMKG as old key names, so each
// member has one row to be read through. The colour code, the seating and the restriction start
// with layout 2.00.
const TCamposXML<TveicProd> &CamposVeicProd()
{
    using T = TveicProd;
    // Layout 2.00 renamed the displacement and the towing capacity and widened them; the older
    // names are only written.
    static const TCamposXML<T> campos = {
        {tcStr, u"J02", u"tpOp", 1, 1, 1, &T::tpOP, TipoOperacaoToStr, StrToTipoOperacao, u"Tipo da operação",
         {.chaveIni = u"tpOP", .padraoIni = u"0"}},
        {tcStr, u"J03", u"chassi", 17, 17, 1, &T::chassi, u"Número do chassi", {.chaveIni = u"Chassi"}},
        {tcStr, u"J04", u"cCor", 1, 4, 1, &T::cCor, u"Cor do Veículo"},
        {tcStr, u"J05", u"xCor", 1, 40, 1, &T::xCor, u"Descrição da Cor"},
        {tcStr, u"J06", u"pot", 1, 4, 1, &T::pot, u"Potência Motor"},
        {tcStr, u"J07", u"cilin", 1, 4, 1, &T::Cilin, u"Cilindradas",
         {.desde = v200, .chaveIni = u"Cilin", .chaveIniAntiga = u"CM3"}},
        {tcStr, u"J07", u"CM3", 4, 4, 1, &T::Cilin, u"Cilindradas",
         {.ate = v200, .somenteEscrita = true, .foraIni = true}},
        {tcStr, u"J08", u"pesoL", 0, 9, 1, &T::pesoL, u"Peso Líquido (em kg)"},
        {tcStr, u"J09", u"pesoB", 0, 9, 1, &T::pesoB, u"Peso Bruto (em kg)"},
        {tcStr, u"J10", u"nSerie", 0, 9, 1, &T::nSerie, u"Número de série"},
        {tcStr, u"J11", u"tpComb", 1, 2, 1, &T::tpComb, u"Tipo de combustível"},
        {tcStr, u"J12", u"nMotor", 0, 21, 1, &T::nMotor, u"Número de Motor"},
        {tcStr, u"J13", u"CMT", 1, 9, 1, &T::CMT, u"Capacidade Máxima de Tração",
         {.desde = v200, .chaveIniAntiga = u"CMKG"}},
        {tcStr, u"J13", u"CMKG", 9, 9, 1, &T::CMT, u"Capacidade Máxima de Tração",
         {.ate = v200, .somenteEscrita = true, .foraIni = true}},
        {tcStr, u"J14", u"dist", 0, 4, 1, &T::dist, u"Distância entre os eixos"},
        {tcInt, u"J16", u"anoMod", 0, 4, 1, &T::anoMod, u"Ano do Modelo de Fabricação"},
        {tcInt, u"J17", u"anoFab", 0, 4, 1, &T::anoFab, u"Ano de Fabricação"},
        {tcStr, u"J18", u"tpPint", 0, 1, 1, &T::tpPint, u"Tipo de Pintura"},
        {tcInt, u"J19", u"tpVeic", 0, 2, 1, &T::tpVeic, u"Tipo de Veículo"},
        {tcInt, u"J20", u"espVeic", 0, 1, 1, &T::espVeic, u"Espécie de veículo"},
        {tcStr, u"J21", u"VIN", 0, 1, 1, &T::VIN, u"Condição do VIN"},
        {tcStr, u"J22", u"condVeic", 0, 1, 1, &T::condVeic, CondicaoVeiculoToStr, StrToCondicaoVeiculo,
         u"Condições do Veículo", {.padraoIni = u"1"}},
        {tcStr, u"J23", u"cMod", 0, 6, 1, &T::cMod, u"Modelo do Veículo"},
        {tcStr, u"J24", u"cCorDENATRAN", 0, 2, 1, &T::cCorDENATRAN, u"Código da Cor DENATRAN", {.desde = v200}},
        {tcInt, u"J25", u"lota", 1, 3, 1, &T::lota, u"Indicador de lotação", {.desde = v200}},
        {tcInt, u"J26", u"tpRest", 1, 1, 1, &T::tpRest, u"Restrição", {.desde = v200}},
    };
    return campos;
}

// The bounds at v400 split the table in two, with vPMC common to both. Before 4.00 the rows are
// nLote, qLote, dFab, dVal and vPMC; from 4.00 they are cProdANVISA, xMotivoIsencao and vPMC. The
// reason for exemption is optional, and no condition ties it to the code ISENTO.
const TCamposXML<TmedCollectionItem> &CamposMed()
{
    using T = TmedCollectionItem;
    // Layout 4.00 moved the batch to rastro and identifies the medicine by its ANVISA code.
    const char16_t *anvisa = u"Código de Produto da ANVISA";
    static const TCamposXML<T> campos = {
        {tcStr, u"K01a", u"cProdANVISA", 6, 13, 1, &T::cProdANVISA, anvisa,
         {.desde = v400, .valido = codigoANVISAValido, .mensagemInvalido = u"Valor inválido."}},
        {tcStr, u"K01b", u"xMotivoIsencao", 1, 255, 0, &T::xMotivoIsencao, anvisa, {.desde = v400}},
        {tcStr, u"K02", u"nLote", 1, 20, 1, &T::nLote, u"Número do Lote do medicamento", {.ate = v400}},
        {tcDe3, u"K03", u"qLote", 0, 11, 1, &T::qLote, u"Quantidade de produto no Lote do medicamento", {.ate = v400}},
        {tcDat, u"K04", u"dFab", 10, 10, 1, &T::dFab, u"Data de fabricação", {.ate = v400}},
        {tcDat, u"K05", u"dVal", 10, 10, 1, &T::dVal, u"Data de validade", {.ate = v400}},
        {tcDe2, u"K06", u"vPMC", 0, 15, 1, &T::vPMC, u"Preço Máximo ao Consumidor"},
    };
    return campos;
}

// The weapon and its barrel have separate serial numbers, and both are required. When the text
// gives no type, tpArma is read as 0.
const TCamposXML<TarmaCollectionItem> &CamposArma()
{
    using T = TarmaCollectionItem;
    static const TCamposXML<T> campos = {
        {tcStr, u"L02", u"tpArma", 1, 1, 1, &T::tpArma, TipoArmaToStr, StrToTipoArma, u"Indicador do tipo de arma de fogo",
         {.padraoIni = u"0"}},
        {tcStr, u"L03", u"nSerie", 1, 15, 1, &T::nSerie, u"Número de série"},
        {tcStr, u"L04", u"nCano", 1, 15, 1, &T::nCano, u"Numero de série do cano"},
        {tcStr, u"L05", u"descr", 1, 256, 1, &T::descr, u"Descrição completa"},
    };
    return campos;
}

// For the GLP code with pGLP 60, pGNn 40 and pGNi 0, the three shares use their four-decimal rows
// and vPart is included. With pGLP 100 that share alone changes to its two-decimal row. For any
// other product code all seven rows drop out. The code is repeated in glp and in the six share
// conditions, so a change has to reach every one of them.
const TCamposXML<TComb> &CamposComb()
{
    using T = TComb;
    // The liquefied-gas shares go with the GLP code only; a share of exactly 100 is written with
    // two decimals and optional, as the layout's examples do.
    const auto glp = [](const T &c) { return c.cProdANP == 210203001; };
    // In each pair of share rows the tests for 100 and not 100 exclude each other, so a tag goes
    // out once. Written with four decimals, 100 would be 100.0000, eight characters against a
    // width of 7, while 33.3333 fits. The two-decimal rows are for writing only, which leaves one
    // row per share for reading. CODIF and qTemp are flagged as required but conditioned on having
    // a value, so a blank code or a zero quantity is left out instead of reported.
    static const TCamposXML<T> campos = {
        {tcInt, u"L102", u"cProdANP", 9, 9, 1, &T::cProdANP, u"Código do produto ANP"},
        {tcDe4, u"L102a", u"pMixGN", 0, 6, 0, &T::pMixGN, u"Percentual de Gás Natural", {.ate = v400}},
        {tcStr, u"LA03", u"descANP", 2, 95, 1, &T::descANP, u"Descrição do produto conforme ANP", {.desde = v400}},
        {tcDe2, u"LA03a", u"pGLP", 1, 7, 0, &T::pGLP, u"Percentual do GLP derivado do petróleo no produto GLP",
         {.desde = v400, .se = [](const T &c) { return c.cProdANP == 210203001 && c.pGLP == 100; }, .somenteEscrita = true}},
        {tcDe4, u"LA03a", u"pGLP", 1, 7, 1, &T::pGLP, u"Percentual do GLP derivado do petróleo no produto GLP",
         {.desde = v400, .se = [](const T &c) { return c.cProdANP == 210203001 && c.pGLP != 100; }}},
        {tcDe2, u"LA03b", u"pGNn", 1, 7, 0, &T::pGNn, u"Percentual de Gás Natural Nacional – GLGNn para o produto GLP",
         {.desde = v400, .se = [](const T &c) { return c.cProdANP == 210203001 && c.pGNn == 100; }, .somenteEscrita = true}},
        {tcDe4, u"LA03b", u"pGNn", 1, 7, 1, &T::pGNn, u"Percentual de Gás Natural Nacional – GLGNn para o produto GLP",
         {.desde = v400, .se = [](const T &c) { return c.cProdANP == 210203001 && c.pGNn != 100; }}},
        {tcDe2, u"LA03c", u"pGNi", 1, 7, 0, &T::pGNi, u"Percentual de Gás Natural Importado – GLGNi para o produto GLP",
         {.desde = v400, .se = [](const T &c) { return c.cProdANP == 210203001 && c.pGNi == 100; }, .somenteEscrita = true}},
        {tcDe4, u"LA03c", u"pGNi", 1, 7, 1, &T::pGNi, u"Percentual de Gás Natural Importado – GLGNi para o produto GLP",
         {.desde = v400, .se = [](const T &c) { return c.cProdANP == 210203001 && c.pGNi != 100; }}},
        {tcDe2, u"LA03d", u"vPart", 1, 15, 1, &T::vPart, u"Valor de partida", {.desde = v400, .se = glp}},
        {tcEsp, u"L103", u"CODIF", 0, 21, 1, &T::CODIF, u"Código de autorização / registro do CODIF",
         {.se = [](const T &c) { return !c.CODIF.trimmed().isEmpty(); }}},
        {tcDe4, u"L104", u"qTemp", 1, 16, 1, &T::qTemp, u"Quantidade de combustível faturada à temperatura ambiente.",
         {.se = [](const T &c) { return c.qTemp != 0; }}},
    };
    return campos;
}

// The same tag and id as the last row of CamposICMSCons, but taken from the fuel itself and not
// from its ICMS group. A change to the length or the id has to be made in both tables.
const TCamposXML<TComb> &CamposCombUFCons()
{
    static const TCamposXML<TComb> campos = {
        {tcStr, u"L120", u"UFCons", 2, 2, 1, &TComb::UFcons, u"Sigla da UF de consumo"},
    };
    return campos;
}

// Optional and without a layout bound, so any restriction by layout has to come from the caller.
// Being a table of its own, it can be placed after other fuel groups.
const TCamposXML<TComb> &CamposCombBio()
{
    static const TCamposXML<TComb> campos = {
        {tcDe4, u"LA17", u"pBio", 1, 7, 0, &TComb::pBio, u"Percentual do índice de mistura do Biodiesel"},
    };
    return campos;
}

// One entry for each origin of the fuel, with that origin's share in pOrig. In the text, cUFOrig
// is read with ZeroSeInvalido, while the addition's number in CamposAdi uses Estrita, so a
// malformed state code is treated differently from a malformed addition number.
const TCamposXML<TorigCombCollectionItem> &CamposOrigComb()
{
    using T = TorigCombCollectionItem;
    static const TCamposXML<T> campos = {
        {tcStr, u"LA19", u"indImport", 1, 1, 1, &T::indImport, IndImportToStr, StrToIndImport, u"indicador de importação",
         {.padraoIni = u"0"}},
        {tcInt, u"LA20", u"cUFOrig", 2, 2, 1, &T::cUFOrig, u"Código IBGE da UF",
         {.inteiroIni = TLeituraInteiroIni::ZeroSeInvalido}},
        {tcDe4, u"LA21", u"pOrig", 1, 7, 1, &T::pOrig, u"Percentual originário para a UF"},
    };
    return campos;
}

// The quantity and the value per unit have four decimals and the resulting amount two: 1000 units
// at 0.1234 give 123.40. The text key qBCprod differs from the tag in the case of one letter and
// must be kept for texts already in use.
const TCamposXML<TCIDE> &CamposCIDE()
{
    static const TCamposXML<TCIDE> campos = {
        {tcDe4, u"L106", u"qBCProd", 1, 16, 1, &TCIDE::qBCProd, u"BC da CIDE", {.chaveIni = u"qBCprod"}},
        {tcDe4, u"L107", u"vAliqProd", 1, 15, 1, &TCIDE::vAliqProd, u"Valor da alíquota (em reais)"},
        {tcDe2, u"L108", u"vCIDE", 1, 15, 1, &TCIDE::vCIDE, u"Valor da CIDE"},
    };
    return campos;
}

// Pump readings have three decimals, like the batch quantities, unlike the four of the fuel
// quantities. The pump number is the one optional field; nozzle, tank and both readings are
// required. That the final reading is not below the initial one is not checked by these rows.
const TCamposXML<Tencerrante> &CamposEncerrante()
{
    using T = Tencerrante;
    static const TCamposXML<T> campos = {
        {tcInt, u"LA12", u"nBico", 1, 3, 1, &T::nBico, u"Número de identificação do bico"},
        {tcInt, u"LA13", u"nBomba", 1, 3, 0, &T::nBomba, u"Número de identificação da bomba"},
        {tcInt, u"LA14", u"nTanque", 1, 3, 1, &T::nTanque, u"Número de identificação do tanque"},
        {tcDe3, u"LA15", u"vEncIni", 1, 15, 1, &T::vEncIni, u"Valor do Encerrante no início do abastecimento"},
        {tcDe3, u"LA16", u"vEncFin", 1, 15, 1, &T::vEncFin, u"Valor do Encerrante no final do abastecimento"},
    };
    return campos;
}

// The four amounts are required and have no condition, so they go together as a group; whether the
// group exists at all is for the caller to decide.
const TCamposXML<TICMSComb> &CamposICMSComb()
{
    using T = TICMSComb;
    static const TCamposXML<T> campos = {
        {tcDe2, u"L110", u"vBCICMS", 1, 15, 1, &T::vBCICMS, u"BC do ICMS"},
        {tcDe2, u"L111", u"vICMS", 1, 15, 1, &T::vICMS, u"Valor do ICMS"},
        {tcDe2, u"L112", u"vBCICMSST", 1, 15, 1, &T::vBCICMSST, u"BC do ICMS ST retido"},
        {tcDe2, u"L113", u"vICMSST", 1, 15, 1, &T::vICMSST, u"Valor do ICMS Substituição Tributaria"},
    };
    return campos;
}

// Covers the destination state's share alone, from its own type, so it can be present or absent
// independently of CamposICMSComb and CamposICMSCons.
const TCamposXML<TICMSInter> &CamposICMSInter()
{
    using T = TICMSInter;
    static const TCamposXML<T> campos = {
        {tcDe2, u"L115", u"vBCICMSSTDest", 1, 15, 1, &T::vBCICMSSTDest, u"BC do ICMS ST da UF de destino"},
        {tcDe2, u"L116", u"vICMSSTDest", 1, 15, 1, &T::vICMSSTDest, u"Valor do ICMS Substituição Tributaria da UF de Destino"},
    };
    return campos;
}

// Unlike the interstate group, this one also names its state, since the amounts refer to the state
// of consumption. UFCons is required here and takes two characters, but no check of the
// abbreviation is attached to the row.
const TCamposXML<TICMSCons> &CamposICMSCons()
{
    using T = TICMSCons;
    static const TCamposXML<T> campos = {
        {tcDe2, u"L118", u"vBCICMSSTCons", 1, 15, 1, &T::vBCICMSSTCons, u"Valor do ICMS ST da UF de consumo"},
        {tcDe2, u"L119", u"vICMSSTCons", 1, 15, 1, &T::vICMSSTCons, u"Valor do ICMS Substituição Tributaria da UF de Consumo"},
        {tcStr, u"L120", u"UFCons", 2, 2, 1, &T::UFcons, u"Sigla da UF de consumo"},
    };
    return campos;
}

} // namespace docfiscal
